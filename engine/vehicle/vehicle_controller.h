#pragma once

// Drives a vehicle's rigid body on Bullet's raycast vehicle: each wheel is a suspension ray
// with tyre friction, the engine pushes the driven wheels through an automatic gearbox, and
// the wheel nodes turn and spin with it. It reads the VehicleInput on its own node.
//
// The selection screen's four bars stand for these settings: speed = top_speed,
// engine = max_engine_force, steering = max_steer_degrees, power = max_engine_force per
// tonne of mass (how briskly the bus pulls away).

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/gearbox.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
class RigidBody;
class VehicleInput;

/// The share of a vehicle's steering lock usable at `kmh`: all of it while a held lock's
/// circle (of a vehicle with that wheelbase, in metres) pulls no harder sideways than the
/// vehicle may, then as much as pulls that, never below `least`. It may pull `grip` m/s^2
/// from `grip_kmh` up and less below, with the square root of the speed: so a held key
/// takes a corner at the lights at a crawl without cutting onto the pavement, a wide bend
/// at speed, and never flings the bus off the road.
inline float steer_reach(float kmh, float wheelbase, float lock_degrees, float grip, float grip_kmh, float least) {
    const float road = std::abs(kmh), v = road / 3.6f;
    const float lock = std::max(lock_degrees, 0.1f) * 0.017453293f;
    if (!(v * v > 1e-4f)) return 1.0f;
    const float pull = std::max(grip, 0.0f) * std::sqrt(std::min(road / std::max(grip_kmh, 1.0f), 1.0f));
    const float angle = std::atan(std::max(wheelbase, 0.1f) * pull / (v * v));
    return std::clamp(std::max(angle / lock, least), 0.0f, 1.0f);
}

/// How road speeds are shown to the player.
enum class SpeedUnit { Kmh = 0, Mph = 1 };

/// Runs as a step hook of its body rather than a per-step hook of its own, so a parked vehicle's
/// controller is never called at all.
class VehicleController : public Component, public GearboxSettings, public BodyStepHook {
    BUSWAY_COMPONENT(VehicleController)
public:
    VehicleController();
    ~VehicleController() override;

    /// The wheel nodes (children of the vehicle). Empty: every node below whose name starts
    /// with "Wheel", in tree order. Wheels ahead of the centre of mass steer; those behind
    /// are driven. 4 or 6 wheels are expected; any number from 1 works.
    std::vector<Ref<Node>> wheels;
    float wheel_radius = 0.5f;

    // Drive.
    /// Newtons at the wheels in first gear at full throttle, shared by the driven wheels.
    float max_engine_force = 20000.0f;
    /// km/h; the engine fades out over the last tenth.
    float top_speed = 90.0f;
    float reverse_top_speed = 20.0f;
    /// Newtons on all wheels under the hand brake.
    float brake_force = 60000.0f;
    /// Newtons on all wheels when the driver asks the other way while still rolling.
    float service_brake_force = 45000.0f;
    /// Rolling resistance as a share of the weight: why a released bus slowly rolls out.
    float rolling_resistance = 0.012f;
    /// False: a manual gearbox, where the driver picks drive or reverse (SetDrive,
    /// SetReverseGear, SetNeutral); the throttle then drives that way and the reverse input
    /// brakes. True: the throttle drives forward and the reverse input brakes, then backs up.
    bool automatic = true;

    // Steering.
    float max_steer_degrees = 35.0f;
    /// m/s^2: the sideways pull a held lock may ask for from grip_kmh up (less below);
    /// faster than the whole lock allows it, the lock narrows (see steer_reach).
    float steer_grip = 3.2f;
    float grip_kmh = 40.0f;
    /// The least share of the lock left at any speed.
    float high_speed_steer = 0.04f;
    /// Full lock to full lock takes 2 / steer_rate seconds.
    float steer_rate = 5.0f;

    // Suspension and tyres.
    float suspension_rest_length = 0.35f;
    /// Metres the suspension may compress.
    float suspension_travel = 0.3f;
    /// Per unit of the vehicle's mass: 20 to 50 suits a heavy bus.
    float suspension_stiffness = 30.0f;
    float suspension_compression = 5.0f;
    float suspension_damping = 5.0f;
    float max_suspension_force = 1.0e6f;
    float tire_friction = 1.6f;
    /// How much of the side forces may roll the body (0: none, 1: all); low keeps a bus upright.
    float roll_influence = 0.1f;

    // The speed unit the game shows (one setting for the whole game).
    static void set_speed_unit(SpeedUnit unit);
    static SpeedUnit speed_unit();
    /// km/h in the given unit.
    static float convert_speed(float kmh, SpeedUnit unit);

    /// Road speed along the vehicle's heading, km/h: negative when rolling backwards.
    float speed_kmh() const { return m_speed_kmh; }
    /// Road speed in the game's speed unit.
    float speed() const { return convert_speed(m_speed_kmh, speed_unit()); }
    /// Engine turns per minute.
    float engine_rpm() const { return m_rpm; }
    /// -1 reverse, 0 neutral, 1.. forward gears.
    int gear() const { return m_gearbox.gear(); }
    /// The steering as the wheels now stand, -1..1 (positive right).
    float steer_value() const { return m_steer; }
    /// The share of the lock the steering may use at `kmh`.
    float steer_reach(float kmh) const {
        return engine::steer_reach(kmh, m_wheelbase, max_steer_degrees, steer_grip, grip_kmh, high_speed_steer);
    }
    /// Metres from the steered wheels to the driven ones (their middles), once the wheels are found.
    float wheelbase() const { return m_wheelbase; }
    /// True while the raycast vehicle is built on the Bullet body (not while the body is held kinematic).
    bool attached() const { return m_vehicle != nullptr; }
    /// How many wheels are touching the ground.
    int wheels_on_ground() const;

    void SetDrive();
    void SetReverseGear();
    void SetNeutral();

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    /// Drives: after every component's on_physics_step, so this step's input counts.
    void before_body_step() override;
    /// Turns and raises the wheel nodes as the step left them.
    void after_body_step() override;

private:
    struct Wheel;
    class Raycaster;
    class Vehicle;

    void find_wheels();
    bool attach();
    void detach();
    void drive(const VehicleInput* input, float dt);
    void place_wheels();

    std::vector<Wheel> m_wheels;
    std::unique_ptr<Raycaster> m_raycaster;
    std::unique_ptr<Vehicle> m_vehicle;
    Ref<RigidBody> m_body;
    Ref<VehicleInput> m_input;
    PhysicsWorld* m_world = nullptr;
    btRigidBody* m_chassis = nullptr;
    Gearbox m_gearbox;
    float m_speed_kmh = 0;
    float m_rpm = 0;
    float m_steer = 0;
    float m_wheelbase = 5.5f;
    bool m_wheels_found = false;
    bool m_wheels_moved = false; ///< the wheels need writing to their nodes this frame
};

} // namespace engine
