/*
 * Applies two stored player choices, the shadow quality and the frame-rate display, straight from
 * the stored settings, so neither needs the settings dialog to have been opened.
 */
#include "game/menus/player_comfort.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/input/input.h"
#include "engine/render/quality.h"
#include "game/menus/game_settings.h"
#include "game/menus/menu_actions.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {
constexpr const char* show_fps_key = "showfps";
}

void StoredShadows::apply() {
    const bool shadows = engine::StoredSettings::get_int(keys::shadows) == 1;
    const int level = shadows ? GameSettings::shadows_quality : GameSettings::plain_quality;
    engine::Quality::set_level(level);
    engine::Log::info("settings: quality level " + std::to_string(level) + (shadows ? " (shadows)" : " (no shadows)"));
}

void FrameRateSwitch::on_start() {
    menu::set_active(display, engine::StoredSettings::get_int(show_fps_key) == 1);
}

void FrameRateSwitch::on_frame() {
    if (engine::Input::key_down(SDL_SCANCODE_F2)) Toggle();
}

void FrameRateSwitch::Toggle() {
    // The new state comes from the display itself and not from the stored value, so the two agree
    // again after each toggle: a hidden display is shown and stored as 1, a shown one is hidden
    // and stored as 0.
    const bool on = !menu::is_active(display);
    menu::set_active(display, on);
    engine::StoredSettings::set_int(show_fps_key, on ? 1 : 0);
}

BUSWAY_REGISTER(StoredShadows) {}

BUSWAY_REGISTER(FrameRateSwitch) {
    type.field("display", &FrameRateSwitch::display).op("Toggle", &FrameRateSwitch::Toggle);
}

} // namespace game
