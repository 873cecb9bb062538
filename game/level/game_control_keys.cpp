/*
 * Turns desktop key presses into calls on the control panel's own button handlers, so a key and
 * its button share one behaviour. A single table drives both the polling in on_frame and the help
 * text, which keeps the two in step. The help switch works without a panel and during a pause; the
 * other presses need a panel, and under the pause dialog only the pause key gets through.
 */
#include "game/level/game_control_keys.h"

#include <string>

#include "engine/input/input.h"

namespace game {

namespace {

enum class Action { Horn, Radio, LeftSignal, RightSignal, Hazard, Door, Camera, Pause, Help };

// The scancode is what gets polled; key_name and what are only printed in the help.
struct Shortcut {
    SDL_Scancode key;
    const char* key_name;
    const char* what;
    Action action;
};

// Letters away from the driving keys (arrows, WASD, Space, Q/E).
constexpr Shortcut shortcuts[] = {
    {SDL_SCANCODE_H, "H", "horn (hold)", Action::Horn},
    {SDL_SCANCODE_R, "R", "radio: next station", Action::Radio},
    {SDL_SCANCODE_Z, "Z", "left indicator", Action::LeftSignal},
    {SDL_SCANCODE_X, "X", "right indicator", Action::RightSignal},
    {SDL_SCANCODE_V, "V", "hazard lights", Action::Hazard},
    {SDL_SCANCODE_F, "F", "door (at a bay)", Action::Door},
    {SDL_SCANCODE_C, "C", "camera", Action::Camera},
    {SDL_SCANCODE_P, "P / Esc", "pause, resume", Action::Pause},
    {SDL_SCANCODE_F1, "F1", "this help", Action::Help},
};

// These keys are not in the table, so this text has to be kept in step by hand.
constexpr const char* driving_help =
    "Arrows / WASD  drive and steer\nSpace  hand brake\nQ / E  tilt steering\n";

} // namespace

// Each table row adds one line after the driving keys, for example "H  horn (hold)".
std::string PanelKeys::help_text() {
    std::string out = driving_help;
    for (const Shortcut& s : shortcuts)
        out += std::string(s.key_name) + "  " + s.what + "\n";
    return out;
}

void PanelKeys::on_frame() {
    using engine::Input;
    GameControl* p = panel.get();
    // Handled ahead of the pause check, so a horn held while the pause dialog opens still stops on
    // release.
    if (p && Input::key_up(SDL_SCANCODE_H)) p->HornBtnOff(nullptr);
    for (const Shortcut& s : shortcuts) {
        // Keys pressed in the same frame are handled in table order: with H and P together, the
        // horn sounds before the pause.
        if (!Input::key_down(s.key)) continue;
        if (s.action == Action::Help) {
            help = !help;
            continue;
        }
        if (!p) continue;
        // Under the pause dialog only the pause key acts, as only its buttons can be pressed.
        if (p->paused() && s.action != Action::Pause) continue;
        switch (s.action) {
        case Action::Horn:
            p->HornBtnClick(nullptr);
            break;
        case Action::Radio:
            p->radiobtn();
            break;
        case Action::LeftSignal:
            p->leftSignal(nullptr);
            break;
        case Action::RightSignal:
            p->rightSignal(nullptr);
            break;
        case Action::Hazard:
            p->ParkingSignal(nullptr);
            break;
        case Action::Door:
            // The door key is the door button: it works only while that button is offered.
            if (p->busdoorbtn && p->busdoorbtn->active_in_hierarchy()) p->BusDoor();
            break;
        case Action::Camera:
            for (const engine::OpCall& call : camera_button)
                call.invoke();
            break;
        case Action::Pause:
            // Escape is the panel's own back key; P does the same.
            if (p->paused())
                p->ResumeButtonClicked(nullptr);
            else
                p->PauseButtonClicked(nullptr);
            break;
        // Help was handled before the switch; the case keeps every Action listed.
        case Action::Help:
            break;
        }
    }
}

BUSWAY_REGISTER(PanelKeys) {
    type.field("panel", &PanelKeys::panel)
        .field("camera_button", &PanelKeys::camera_button)
        .field("help", &PanelKeys::help);
}

} // namespace game
