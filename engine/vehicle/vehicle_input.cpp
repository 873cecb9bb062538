/*
 * Turns written control values, device axes and the mobile steering mode into one steer, throttle,
 * reverse and brake reading. on_frame moves two sticks toward the written values, and the getters
 * merge on demand: devices are read afresh, while smoothed written values are as recent as the
 * last on_frame. With read_devices off, the getters return the written values alone and on_frame
 * writes nothing to Input. The mode, tilt sensitivity, its storage key and the wheel's turn are
 * file-wide, so every VehicleInput sees the same ones.
 */
#include "engine/vehicle/vehicle_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {

MobileInputMode g_mode = MobileInputMode::TouchButtons;
float g_tilt_sensitivity = 1.0f;
float g_wheel = 0.0f;

// A function-local static is built on first use, so the key can be named even while other files'
// globals are still being initialised.
std::string& tilt_key() {
    static std::string key;
    return key;
}

/// A written value made safe: NaN counts as nothing, the rest is clamped.
float sane(float v, float lo, float hi) {
    // NaN needs its own test because std::clamp only compares and would hand it back unchanged.
    return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi);
}

float strongest(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

bool space_or_button_held() {
    return Input::key_held(SDL_SCANCODE_SPACE) || Input::controller_button_held(SDL_CONTROLLER_BUTTON_A);
}

/// The written steering and whatever the mobile mode adds to it.
float written_and_mode_steer(float written) {
    float v = sane(written, -1, 1);
    if (g_mode == MobileInputMode::Tilt) v = strongest(v, sane(Input::tilt() * VehicleInput::tilt_sensitivity(), -1, 1));
    if (g_mode == MobileInputMode::SteeringWheel) v = strongest(v, g_wheel);
    return v;
}

} // namespace

float VehicleInput::written_steer() const {
    return smooth_written ? m_steer.value() : sane(steering, -1, 1);
}

float VehicleInput::written_pedal() const {
    if (smooth_written) return m_pedal.value();
    float forward = sane(forward_throttle, 0, 1), back = sane(reverse_throttle, 0, 1);
    // One signed pedal, so the written values never ask for both ways at once: 0.3 forward with
    // 0.8 back gives -0.8, and equal values go forward.
    return forward >= back ? forward : -back;
}

float VehicleInput::steer() const {
    if (!read_devices) return written_steer();
    return strongest(written_and_mode_steer(written_steer()), Input::device_axis("Horizontal"));
}

float VehicleInput::throttle() const {
    float v = std::max(written_pedal(), 0.0f);
    if (!read_devices) return v;
    v = std::max(v, Input::device_axis("Vertical"));
    return std::max(v, Input::controller_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
}

float VehicleInput::reverse() const {
    float v = std::max(-written_pedal(), 0.0f);
    if (!read_devices) return v;
    v = std::max(v, -Input::device_axis("Vertical"));
    return std::max(v, Input::controller_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
}

float VehicleInput::brake() const {
    float v = sane(hand_brake, 0, 1);
    if (read_devices && space_or_button_held()) v = 1;
    return v;
}

void VehicleInput::set_mode(MobileInputMode mode) { g_mode = mode; }
MobileInputMode VehicleInput::mode() { return g_mode; }
void VehicleInput::set_tilt_sensitivity(float sensitivity) {
    g_tilt_sensitivity = std::isnan(sensitivity) ? 1.0f : std::max(0.0f, sensitivity);
}
void VehicleInput::set_tilt_sensitivity_key(std::string key) { tilt_key() = std::move(key); }
float VehicleInput::tilt_sensitivity() {
    const std::string& key = tilt_key();
    if (key.empty() || !StoredSettings::has_key(key)) return g_tilt_sensitivity;
    // A damaged or hand-edited value must not turn the steering round or stop it dead.
    float stored = StoredSettings::get_float(key, g_tilt_sensitivity);
    return std::isfinite(stored) ? std::max(0.0f, stored) : g_tilt_sensitivity;
}
void VehicleInput::set_wheel_steering(float value) { g_wheel = sane(value, -1, 1); }
float VehicleInput::wheel_steering() { return g_wheel; }

void VehicleInput::on_frame() {
    float dt = Time::delta();
    float road = 0;
    if (const auto* vehicle = node().get_component<VehicleController>()) road = std::abs(vehicle->speed_kmh());
    // At 120 km/h with steer_slowdown_kmh at 40 this is 1 / (1 + 3) = 0.25. The floor of 1 keeps a
    // zero setting from dividing by zero, and a node without a VehicleController counts as
    // standing still.
    float rise_scale = 1.0f / (1.0f + road / std::max(steer_slowdown_kmh, 1.0f));
    // Has to run before written_steer() is read below, so the axis gets this frame's stick
    // position.
    m_steer.step(sane(steering, -1, 1), dt, Input::axis_rates("Horizontal"), rise_scale);
    float forward = sane(forward_throttle, 0, 1), back = sane(reverse_throttle, 0, 1);
    m_pedal.step(forward >= back ? forward : -back, dt, Input::axis_rates("Vertical"));
    if (!read_devices) return;
    Input::set_horizontal_rise_scale(rise_scale);
    // Only what the buttons and the mobile mode add: the devices already feed the axis.
    Input::set_virtual_axis("Horizontal", written_and_mode_steer(written_steer()));
}

void VehicleInput::on_disable() {
    m_steer.reset();
    m_pedal.reset();
    if (read_devices) Input::set_virtual_axis("Horizontal", 0);
}

BUSWAY_REGISTER(VehicleInput) {
    type.field("steering", &VehicleInput::steering)
        .field("forward_throttle", &VehicleInput::forward_throttle)
        .field("reverse_throttle", &VehicleInput::reverse_throttle)
        .field("hand_brake", &VehicleInput::hand_brake)
        .field("read_devices", &VehicleInput::read_devices)
        .field("smooth_written", &VehicleInput::smooth_written)
        .field("steer_slowdown_kmh", &VehicleInput::steer_slowdown_kmh)
        .op("SetSteering", &VehicleInput::SetSteering)
        .op("SetForward", &VehicleInput::SetForward)
        .op("SetReverse", &VehicleInput::SetReverse)
        .op("SetHandBrake", &VehicleInput::SetHandBrake);
}

} // namespace engine
