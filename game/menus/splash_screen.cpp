/*
 * Turns the time waited since the consent question went away into a bar fill and a status line,
 * reading the ad manager's delay but loading nothing itself.
 */
#include "game/menus/splash_screen.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/ads/ads_manager.h"

namespace game {

void SplashScreen::on_frame() {
    const AdsManager* ads = AdsManager::instance();
    const bool asking = ads && ads->GDPRDialoge && ads->GDPRDialoge->active_in_hierarchy();
    float fill = 0.0f;
    if (!asking) {
        m_waited += engine::Time::delta();
        // A delay of 2 s fills the bar at 1.8 s; without an ad manager the delay is 0 and the bar
        // is full at once.
        const float wait = ads ? ads->sceneLoadDelayTime : 0.0f;
        // Full a little before the load, so the last step is seen.
        fill = wait > 0.0f ? std::min(1.0f, m_waited / (wait * 0.9f)) : 1.0f;
    }
    if (engine::ui::Image* b = bar.get()) b->set_fill_amount(fill);
    if (engine::Text* t = status.get()) t->set_text(asking ? "" : fill < 1.0f ? "Loading the town..." : "Ready!");
}

BUSWAY_REGISTER(SplashScreen) {
    type.field("bar", &SplashScreen::bar).field("status", &SplashScreen::status);
}

} // namespace game
