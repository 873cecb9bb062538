/*
 * Fills the help texts once at start, then keeps the overlay's active state in step with one open
 * flag. With panel keys that flag is their `help`, without them it is `shown`; visible() makes the
 * choice, and show_overlay() carries the answer to the node. The button operations go through
 * set_visible(), which writes the flag before the overlay is updated.
 */
#include "game/menus/controls_help.h"

#include "engine/input/input.h"
#include "game/menus/menu_actions.h"

namespace game {

std::string ControlsHelp::goal_text() {
    return "Drive to the station and stop in its bay so the passengers can board. "
           "Then take them to the final stop before the fuel runs out.";
}

std::string ControlsHelp::keyboard_text() {
    std::string out = "Esc  back (in the menus)\nF2  frame rate\nF11  full screen\nF12  screenshot\n";
    // The two parts are joined as they are, so a line break between them has to come from the
    // PanelKeys text.
    return PanelKeys::help_text() + out;
}

std::string ControlsHelp::controller_text() {
    return "Left stick  steer\n"
           "Right trigger  accelerate\n"
           "Left trigger  brake, reverse\n"
           "A  hand brake\n"
           "Back  pause, back\n";
}

std::string ControlsHelp::touch_text() {
    return "Arrow buttons  steer\n"
           "Green pedal  accelerate\n"
           "Red pedal  brake, reverse\n"
           "Hand  hand brake\n"
           "Tilt  steer by tilting (chosen at the start)\n"
           "Wheel  drag the steering wheel\n"
           "Door button  open the door at a bay\n"
           "Map button  whole-town map\n";
}

void ControlsHelp::on_start() {
    if (engine::Text* t = keyboard.get()) t->set_text(keyboard_text());
    if (engine::Text* t = controller.get()) t->set_text(controller_text());
    if (engine::Text* t = touch.get()) t->set_text(touch_text());
    if (engine::Text* t = goal.get()) t->set_text(goal_text());
    show_overlay();
}

void ControlsHelp::on_frame() {
    // The panel keys read F1 in a level; without them, this does.
    if (!keys && engine::Input::key_down(SDL_SCANCODE_F1)) shown = !shown;
    // Runs every frame because the panel keys can flip `help` without telling this component.
    show_overlay();
}

bool ControlsHelp::visible() const {
    if (const PanelKeys* k = keys.get()) return k->help;
    return shown;
}

void ControlsHelp::set_visible(bool on) {
    if (PanelKeys* k = keys.get()) k->help = on;
    // Written even with panel keys, so the last state set here remains if they go away.
    shown = on;
    show_overlay();
}

void ControlsHelp::show_overlay() {
    const bool on = visible();
    // The comparison limits set_active to real changes, as this is called each frame.
    if (menu::is_active(overlay) != on) menu::set_active(overlay, on);
}

// Flips visible() rather than `shown`, which can be out of date while panel keys hold the switch.
void ControlsHelp::Toggle() { set_visible(!visible()); }
void ControlsHelp::Show() { set_visible(true); }
void ControlsHelp::Hide() { set_visible(false); }

BUSWAY_REGISTER(ControlsHelp) {
    type.field("overlay", &ControlsHelp::overlay)
        .field("keyboard", &ControlsHelp::keyboard)
        .field("controller", &ControlsHelp::controller)
        .field("touch", &ControlsHelp::touch)
        .field("goal", &ControlsHelp::goal)
        .field("keys", &ControlsHelp::keys)
        .field("shown", &ControlsHelp::shown)
        .op("Toggle", &ControlsHelp::Toggle)
        .op("Show", &ControlsHelp::Show)
        .op("Hide", &ControlsHelp::Hide);
}

} // namespace game
