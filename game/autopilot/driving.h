#pragma once

// The autopilot's hands and feet: from where the bus is and where it should be, the
// steering, throttle and brake a driver would give. Pure functions of numbers, tested
// without a scene.

#include <glm/glm.hpp>

namespace game::autopilot {

/// What the steering of a bus allows, read from its vehicle controller and wheels.
struct SteerGeometry {
    /// Metres from the front axle to the rear axle.
    float wheelbase = 5.5f;
    float max_steer_degrees = 35.0f;
    /// The vehicle controller's steering law: the sideways pull a held lock may ask for,
    /// m/s^2, from grip_kmh up, on the wheelbase it reckons with (to the driven wheels'
    /// middle), and the least share of the lock left at speed.
    float steer_grip = 3.2f;
    float grip_kmh = 40.0f;
    float grip_wheelbase = 5.5f;
    float high_speed_steer = 0.04f;
};

/// Steering input (-1 left .. +1 right) that turns the bus, whose rear axle is at `rear`
/// heading along the unit `heading` on the ground, onto an arc through `target` (pure
/// pursuit), allowing for the lock the bus has left at `speed_kmh`.
float pursuit_steer(const glm::vec2& rear, const glm::vec2& heading, const glm::vec2& target, float speed_kmh,
                    const SteerGeometry& geometry);

/// Pedals for one frame.
struct Pedals {
    float throttle = 0;
    float brake = 0;
};

/// Throttle or brake that brings `speed` (m/s, along the heading) to `target` (m/s, 0 or
/// more): a firm brake when much too fast, a light one when a little over, throttle that
/// grows with the shortfall; standing still with a target of 0 holds the brake fully.
Pedals speed_pedals(float speed, float target);

/// Which of an axis's two keys a driver holds to bring its stick (now at `stick`) to
/// `wanted`: +1 the positive key, -1 the negative one, 0 neither. A driver lets go to ease
/// the stick back toward the centre, and presses the other key only to lean the other way
/// (the stick snaps through the centre): so an in-between lean is held by feathering.
int key_toward(float wanted, float stick);

} // namespace game::autopilot
