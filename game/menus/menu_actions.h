#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "game/sound/sound_manager.h"

// What every menu button does the same way: the click, the pressed scale, the native ad
// panel that comes and goes with a dialog, and links handed to the system browser.
namespace game::menu {

/// The scene's click sound; nothing when the screen has no sound manager.
void click(const engine::Ref<SoundManager>& sound);
/// Sets a button's local scale to `s` on all axes (a null button is skipped).
void scale(engine::Node* button, float s);
/// The pressed look: scale `s`, but only while a pointer still holds the button. A click
/// arrives after the finger has lifted and the release has put the button back, and
/// shrinking it then would leave it small until the next touch.
void press(engine::Node* button, float s);
/// Shows or hides the native ad panel, when an ad manager runs.
void native_ad(bool show);
/// Activates or deactivates a scene object held by a field, if it is still there.
void set_active(const engine::Ref<engine::Node>& node, bool active);
bool is_active(const engine::Ref<engine::Node>& node);
/// The click, then `url` to the system browser (the opener refuses anything but http/https).
void open_url(const engine::Ref<SoundManager>& sound, const std::string& url);

} // namespace game::menu
