/*
 * Averages the real frame time over recent frames, derives the milliseconds and the rate from it
 * for `fpsText`, and separately draws the fixed `text` line through ImGui.
 */
#include "game/menus/fps_display.h"

#include <cstdio>

#include <imgui.h>

#include "engine/core/time.h"
#include "engine/ui/label.h"

namespace game {

std::string FPSDisplay::format(float msec, float fps) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", static_cast<double>(msec), static_cast<double>(fps));
    return buffer;
}

void FPSDisplay::on_frame() {
    // Moves a tenth of the way to the newest frame time: from 0, steady frames of 0.016 s give
    // 0.0016, then 0.00304, and so on towards 0.016.
    deltaTime += (engine::Time::real_delta() - deltaTime) * 0.1f;
    msec = deltaTime * 1000.0f;
    fps = 1.0f / deltaTime;
    if (engine::Text* t = fpsText.get()) t->set_text(format(msec, fps));
}

void FPSDisplay::on_gui() {
    // GetIO() needs a current ImGui context.
    if (!ImGui::GetCurrentContext()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const int w = static_cast<int>(screen.x);
    // Two percent of the height in whole pixels: 1080 gives 2160 / 100 = 21, used for both the box
    // and the text size.
    const int h = static_cast<int>(screen.y) * 2 / 100;
    engine::ui::ScreenRect rect{{0.0f, 0.0f}, {static_cast<float>(w), static_cast<float>(h)}};
    engine::ui::label(rect, text, static_cast<float>(h), {0.0f, 0.0f, 0.5f, 1.0f}, engine::TextAlign::UpperLeft);
}

BUSWAY_REGISTER(FPSDisplay) {
    type.field("fpsText", &FPSDisplay::fpsText).field("text", &FPSDisplay::text);
}

} // namespace game
