#pragma once

// The bus's input component: what the driving controls ask of the bus this step. The game's
// on-screen buttons write its four fields; the keyboard, a game controller and the chosen
// mobile input mode (tilt or an on-screen wheel) are merged in when they are read, so the
// bus can be driven on a desktop without touching a button.

#include <string>

#include "engine/core/component.h"
#include "engine/input/axis_stick.h"

namespace engine {

/// How a phone player steers: the on-screen buttons, tilting the device, or an on-screen
/// steering wheel. One mode for the whole game.
enum class MobileInputMode { TouchButtons, Tilt, SteeringWheel };

class VehicleInput : public Component {
    BUSWAY_COMPONENT(VehicleInput)
public:
    // Written by the game's buttons (and scripts); they stay until written again.
    /// -1 full left, 0 straight, +1 full right.
    float steering = 0;
    /// 0..1 (the buttons write 0 or 1).
    float forward_throttle = 0;
    float reverse_throttle = 0;
    float hand_brake = 0;
    /// Merge the keyboard, controller and mobile mode: on for the player's bus; off for a
    /// bus driven only by code.
    bool read_devices = true;
    /// The written steering and pedals are on/off buttons: they move like the keyboard's
    /// sticks (the "Horizontal" and "Vertical" axis rates). Off for a driver in code that
    /// writes the values it means.
    bool smooth_written = true;
    /// The steering sticks rise at half their rate at rest at this road speed, a third at
    /// twice it, and so on: the same tap turns the wheel less the faster the bus goes.
    float steer_slowdown_kmh = 40.0f;

    /// Steering after merging, -1..1: the largest magnitude of the buttons, the mobile mode
    /// and the devices.
    float steer() const;
    /// Forward throttle after merging, 0..1.
    float throttle() const;
    /// Reverse throttle after merging, 0..1.
    float reverse() const;
    /// Hand brake after merging, 0..1.
    float brake() const;

    // The global mobile input mode and its settings (the settings screen and the control-
    // mode dialog set them).
    static void set_mode(MobileInputMode mode);
    static MobileInputMode mode();
    /// Multiplies the tilt reading before it is clamped to -1..1; 1 by default.
    static void set_tilt_sensitivity(float sensitivity);
    /// The stored setting the player's sensitivity is kept under (the game's settings
    /// slider); while one is named and stored, it wins over set_tilt_sensitivity. Empty
    /// names none.
    static void set_tilt_sensitivity_key(std::string key);
    /// The sensitivity tilt steering uses now (never negative).
    static float tilt_sensitivity();
    /// The on-screen wheel's turn, -1..1, written by the interface while the wheel mode is on.
    static void set_wheel_steering(float value);
    static float wheel_steering();

    void SetSteering(float v) { steering = v; }
    void SetForward(float v) { forward_throttle = v; }
    void SetReverse(float v) { reverse_throttle = v; }
    void SetHandBrake(float v) { hand_brake = v; }

    /// Moves the sticks of the written values, sets how fast the keyboard's steering rises
    /// at the bus's speed and feeds the merged steering into the "Horizontal" axis, so the
    /// cab's wheel follows the on-screen controls too.
    void on_frame() override;
    void on_disable() override;

private:
    /// The written steering after its stick (or as written when not smoothed).
    float written_steer() const;
    float written_pedal() const;

    AxisStick m_steer;
    /// Forward throttle positive, reverse negative.
    AxisStick m_pedal;
};

} // namespace engine
