#include "engine/vehicle/vehicle_input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace engine {

namespace {

/// The one of two readings that is further from rest.
float strongest(float a, float b) {
    return std::abs(a) >= std::abs(b) ? a : b;
}

ControlMode g_mode = ControlMode::buttons;

} // namespace

ControlMode VehicleInput::control_mode() {
    return g_mode;
}

void VehicleInput::set_control_mode(ControlMode mode) {
    g_mode = mode;
}

void VehicleInput::sample() {
    float steer = std::clamp(steering, -1.0f, 1.0f);
    float ahead = std::clamp(forward, 0.0f, 1.0f);
    float back = std::clamp(reverse, 0.0f, 1.0f);
    bool brake = hand_brake > 0.5f;
    if (read_devices) {
        // The keys and the left stick, as the engine's axes read them (not the game's own
        // feed into "Horizontal", which may well be this very steering).
        steer = strongest(steer, Input::device_axis("Horizontal"));
        if (g_mode == ControlMode::tilt) steer = strongest(steer, Input::tilt());
        float vertical = Input::device_axis("Vertical");
        ahead = std::max({ahead, vertical, Input::controller_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)});
        back = std::max({back, -vertical, Input::controller_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)});
        brake = brake || Input::key_held(SDL_SCANCODE_SPACE) ||
                Input::controller_button_held(SDL_CONTROLLER_BUTTON_A);
    }
    m_steering = std::clamp(steer, -1.0f, 1.0f);
    m_forward = std::clamp(ahead, 0.0f, 1.0f);
    m_reverse = std::clamp(back, 0.0f, 1.0f);
    m_hand_brake = brake;
}

BUSWAY_REGISTER(VehicleInput) {
    type.field("steering", &VehicleInput::steering)
        .field("forward", &VehicleInput::forward)
        .field("reverse", &VehicleInput::reverse)
        .field("hand_brake", &VehicleInput::hand_brake)
        .field("read_devices", &VehicleInput::read_devices)
        .op("SetSteering", &VehicleInput::SetSteering)
        .op("SetForward", &VehicleInput::SetForward)
        .op("SetReverse", &VehicleInput::SetReverse)
        .op("SetHandBrake", &VehicleInput::SetHandBrake);
}

} // namespace engine
