#pragma once

#include "engine/core/component.h"

namespace engine {

/// How a phone player steers: on-screen buttons, tilting the device, or an on-screen wheel.
/// One mode for the whole game.
enum class ControlMode { buttons, tilt, wheel };

/// The driver's controls of a vehicle. The game's on-screen buttons write the four values
/// (each 0 or 1); every physics step the keyboard (arrows and WASD, Space for the hand
/// brake) and a game controller (left stick, triggers, A) are merged in, the strongest
/// wins, so a desktop player drives without touching a button.
class VehicleInput : public Component {
    BUSWAY_COMPONENT(VehicleInput)
public:
    /// -1 (full left) .. 1 (full right).
    float steering = 0;
    /// 0 .. 1.
    float forward = 0;
    float reverse = 0;
    float hand_brake = 0;
    /// Off: the devices are ignored and only the written values count.
    bool read_devices = true;

    /// The controls merged with the devices, as the vehicle uses them this step.
    float steering_now() const { return m_steering; }
    float forward_now() const { return m_forward; }
    float reverse_now() const { return m_reverse; }
    bool hand_brake_now() const { return m_hand_brake; }

    /// Reads the devices and merges; the vehicle calls it before it drives.
    void sample();

    /// The game's control mode. In tilt mode the device's tilt (or, without an
    /// accelerometer, a controller's stick or the Q and E keys) steers; the buttons and the
    /// wheel write `steering` themselves.
    static ControlMode control_mode();
    static void set_control_mode(ControlMode mode);

    // Operations for the on-screen controls and scripts.
    void SetSteering(float value) { steering = value; }
    void SetForward(float value) { forward = value; }
    void SetReverse(float value) { reverse = value; }
    void SetHandBrake(float value) { hand_brake = value; }

private:
    float m_steering = 0;
    float m_forward = 0;
    float m_reverse = 0;
    bool m_hand_brake = false;
};

} // namespace engine
