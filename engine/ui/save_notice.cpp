/*
 * Turns a rising count of failed saves into a timed banner: update restarts or runs down the
 * countdown, and draw only reads it.
 */
#include "engine/ui/save_notice.h"

#include <algorithm>

#include <imgui.h>

#include "engine/core/stored_settings.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void SaveNotice::update(float real_dt) {
    const int failures = StoredSettings::save_failures();
    // A new session of the store starts counting again.
    if (failures < m_seen) m_seen = 0;
    // Several failures between two updates restart the time just once, and an unchanged count lets
    // it run out.
    if (failures > m_seen) {
        m_seen = failures;
        m_left = shown_for;
    } else {
        m_left = std::max(0.0f, m_left - real_dt);
    }
}

void SaveNotice::draw(ImDrawList* list, const ImFont* font, glm::vec2 screen) const {
    if (!showing() || !list) return;
    // A screen 720 pixels high gives 25.2 pixel text in a band about 55 high; the limits hold
    // below 400 and above about 914.
    const float size = std::clamp(screen.y * 0.035f, 14.0f, 32.0f);
    const float height = size * 2.2f;
    const ScreenRect band{{0.0f, 0.0f}, {screen.x, height}};
    // Fades out over its last second.
    const float alpha = std::min(1.0f, m_left);
    list->AddRectFilled(ImVec2(band.min.x, band.min.y), ImVec2(band.max.x, band.max.y),
                        pack_color({0.55f, 0.12f, 0.08f, 0.9f * alpha}));
    draw_text(list, font, band, text, size, pack_color({1.0f, 1.0f, 1.0f, alpha}), TextAlign::MiddleCenter, true);
}

} // namespace engine::ui
