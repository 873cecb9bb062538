// The panel's driving half: the pedal, brake and steering buttons that write the attached
// bus's input component, the manual gear selector, the brake lights and the control-mode
// choice that starts the level's countdown.

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "game/level/game_control.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

// A node that is not set is skipped, so a panel or bus lacking a part still works.
void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->set_active(on);
}

// An unset node counts as hidden, so a missing gear icon reads as a gear not engaged.
bool shown(const engine::Ref<engine::Node>& node) {
    return node && node->active_self();
}

void press_scale(engine::Node* button, float scale) {
    if (button) button->set_local_scale(glm::vec3(scale));
}

// Tilt steering is as sensitive as the settings screen's slider says.
[[maybe_unused]] const bool tilt_follows_the_slider =
    (engine::VehicleInput::set_tilt_sensitivity_key(keys::tilt_sensitivity), true);

} // namespace

// Read from the store at each call, so the pedals follow a changed setting at the next press; with
// nothing stored the gearbox is automatic.
bool GameControl::manual_gearbox() {
    return engine::StoredSettings::get_int(keys::transmission, 1) == 2;
}

void GameControl::on_start() {
    const bool automatic = engine::StoredSettings::get_int(keys::transmission, 1) == 1;
    show(GearBox, !automatic);
    show(HandBrake, automatic);
}

void GameControl::setDefaultControls(engine::Node* bus) {
    if (!bus) {
        engine::Log::error(
            "GameControl: setDefaultControls was given no bus; the driving buttons stay as they were");
        return;
    }
    // A signal left flashing on the previous bus goes out with it.
    if (isactive) {
        // Must run while `carsignals` still points at the previous bus; after the assignments
        // below its lamps could no longer be reached from here.
        switch_signals_off();
        isactive = false;
    }
    // The bus node itself is tried first, then its children.
    engine::VehicleInput* input = bus->get_component<engine::VehicleInput>();
    if (!input) input = bus->get_component_in_children<engine::VehicleInput>(true);
    if (!input)
        engine::Log::error("GameControl: the bus " + bus->path() +
                           " has no VehicleInput; the driving buttons do nothing");
    // Assigned even when null, so the buttons let go of the previous bus instead of still driving
    // it.
    vehiclecontrols = input;
    backlights = bus->find_child("backlights");
    carsignals = bus->find_child("carsignals");
}

void GameControl::VehicleControlsActive(bool isActive) {
    show(vehicleUiControls, isActive);
}

void GameControl::brake_lights(bool on) {
    show(backlights, on);
}

// Automatic, or manual with `gearDrive` shown, sets the forward throttle to 1.
void GameControl::RaceButtonPressed() {
    engine::VehicleInput* in = vehiclecontrols.get();
    if (!in) return;
    if (manual_gearbox() && !shown(gearDrive)) {
        // Reverse engaged: the pedal drives backwards; no gear engaged: it does nothing.
        if (shown(gearReverse)) {
            in->forward_throttle = 0;
            in->reverse_throttle = 1;
        }
        return;
    }
    in->forward_throttle = 1;
}

void GameControl::RaceButtonReleased() {
    if (engine::VehicleInput* in = vehiclecontrols.get()) {
        // Both throttles are cleared because the press may have set either one, and the gear may
        // have changed since.
        in->forward_throttle = 0;
        in->reverse_throttle = 0;
    }
}

void GameControl::reverse_pedal(bool down) {
    // With the manual gearbox the reverse pedal is a brake; the gear decides the direction.
    if (manual_gearbox()) {
        // Going through the brake buttons sets the hand brake and the brake lights together.
        if (down)
            BreakButtonPressed();
        else
            BreakButtonReleased();
        return;
    }
    if (engine::VehicleInput* in = vehiclecontrols.get()) {
        // Forward throttle is cleared on press and on release alike, so this pedal leaves no
        // forward drive working against reverse.
        in->forward_throttle = 0;
        in->reverse_throttle = down ? 1.0f : 0.0f;
    }
}

void GameControl::ReverseButtonPressed() {
    reverse_pedal(true);
}
void GameControl::ReverseButtonReleased() {
    reverse_pedal(false);
}

// The lights switch even when the bus has no input component.
void GameControl::BreakButtonPressed() {
    if (engine::VehicleInput* in = vehiclecontrols.get()) in->hand_brake = 1;
    brake_lights(true);
}

void GameControl::BreakButtonReleased() {
    if (engine::VehicleInput* in = vehiclecontrols.get()) in->hand_brake = 0;
    brake_lights(false);
}

void GameControl::LeftButtonPressed(engine::Node* obj) {
    press_scale(obj, 0.8f);
    // Steering is set, not added: the last button pressed wins, and releasing either one centres
    // it.
    if (engine::VehicleInput* in = vehiclecontrols.get()) in->steering = -1;
}

void GameControl::LeftButtonReleased(engine::Node* obj) {
    press_scale(obj, 1.0f);
    if (engine::VehicleInput* in = vehiclecontrols.get()) in->steering = 0;
}

void GameControl::RightButtonPressed(engine::Node* obj) {
    press_scale(obj, 0.8f);
    if (engine::VehicleInput* in = vehiclecontrols.get()) in->steering = 1;
}

void GameControl::RightButtonReleased(engine::Node* obj) {
    LeftButtonReleased(obj);
}

// The four gear handlers keep one of `gearDrive` and `gearReverse` shown and the other hidden,
// which is what the pedals read. Here reverse becomes engaged; a throttle already held keeps its
// value until a pedal is pressed or released again.
void GameControl::DriveGearPress(engine::Node*) {
    show(gearDrive, false);
    show(gearReverse, true);
}

void GameControl::ReverseGearPress(engine::Node*) {
    show(gearReverse, false);
    show(gearDrive, true);
}

// Engages drive and swaps the active icons, so the one left showing is for reverse.
void GameControl::DriveGearActivePress(engine::Node*) {
    show(gearDrive, true);
    show(gearDriveActive, false);
    show(gearReverseActive, true);
    show(gearReverse, false);
}

void GameControl::ReverseActivePress(engine::Node*) {
    show(gearReverse, true);
    show(gearReverseActive, false);
    show(gearDriveActive, true);
    show(gearDrive, false);
}

void GameControl::SteeringWheelTurned(float value) {
    // Held by the input class rather than one component, so it needs no attached bus.
    engine::VehicleInput::set_wheel_steering(value);
}

void GameControl::choose_control_mode(engine::MobileInputMode mode) {
    level_state().starttime = true;
    show(controldialoge, false);
    engine::VehicleInput::set_mode(mode);
    // The wheel takes the place of the two steering buttons.
    const bool wheel = mode == engine::MobileInputMode::SteeringWheel;
    show(steeringWheel, wheel);
    show(steerLeft, !wheel);
    show(steerRight, !wheel);
}

void GameControl::TiltControl() {
    choose_control_mode(engine::MobileInputMode::Tilt);
}
void GameControl::SteeringControl() {
    choose_control_mode(engine::MobileInputMode::SteeringWheel);
}
void GameControl::ButtonControl() {
    choose_control_mode(engine::MobileInputMode::TouchButtons);
}

} // namespace game
