#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"

class btRaycastVehicle;
class btRigidBody;

namespace engine {

class RigidBody;
class VehicleRaycaster;

/// How road speed is shown.
enum class SpeedUnit { kmh, mph };

/// Drives a rigid body as a road vehicle on Bullet's ray-cast wheels. The body's node
/// carries the chassis colliders and a RigidBody (its mass and centre of mass); `wheels`
/// names child nodes whose places are the wheel mounts (front first: the first
/// `steered_wheels` steer) and which are turned and spun to show the wheels. Each physics
/// step it reads the driver's controls from a VehicleInput on its node. The tuning fields are
/// scene data, so that buses differ in top speed, engine, steering and power.
class VehicleController : public Component {
    BUSWAY_COMPONENT(VehicleController)
public:
    VehicleController();
    ~VehicleController() override;

    // Wheels and suspension.
    std::vector<Ref<Node>> wheels;
    int steered_wheels = 2;
    bool front_wheel_drive = false;
    float wheel_radius = 0.5f;
    float suspension_rest = 0.4f;
    /// Per unit of chassis mass: 20 to 50 suits anything from a car to a bus.
    float suspension_stiffness = 30.0f;
    float suspension_damping = 4.0f;
    float suspension_compression = 2.5f;
    float max_suspension_force = 1e6f;
    float friction_slip = 1.6f;
    /// Below 1 the wheels' side forces roll the body less than they would (less tipping).
    float roll_influence = 0.1f;

    // Engine and gearbox.
    /// Force at the wheels in first gear with the pedal down, newtons.
    float engine_force = 20000.0f;
    std::vector<float> gear_ratios{4.0f, 2.5f, 1.6f, 1.1f, 0.8f};
    float reverse_ratio = 4.0f;
    float final_drive = 4.5f;
    float idle_rpm = 700.0f;
    float max_rpm = 2600.0f;
    float shift_up_rpm = 2100.0f;
    float shift_down_rpm = 1100.0f;
    bool automatic = true;
    float top_speed_kmh = 80.0f;
    float top_reverse_speed_kmh = 15.0f;

    // Brakes and steering.
    /// All wheels together, newtons.
    float brake_force = 80000.0f;
    /// On the driven wheels, newtons.
    float hand_brake_force = 50000.0f;
    /// What the engine holds back with the pedal up, newtons.
    float engine_braking = 3000.0f;
    float max_steer_degrees = 35.0f;
    /// The lock left at `steer_fade_kmh` and above: a bus at speed turns gently.
    float min_steer_degrees = 8.0f;
    float steer_fade_kmh = 70.0f;
    /// How fast the wheels turn toward the driver's lock, degrees per second.
    float steer_rate_degrees = 90.0f;

    SpeedUnit speed_unit = SpeedUnit::kmh;
    /// When above 0, logs "vehicle: <node> at N km/h" each time the speed reaches a new
    /// multiple of this, and "vehicle: <node> at rest" when it comes to a stop (scripts wait
    /// for these lines).
    float log_speed_step_kmh = 0;

    /// Road speed in km/h along the body's forward (-Z) axis: negative when reversing.
    float speed_kmh() const { return m_speed_kmh; }
    /// The same in the chosen unit.
    float speed() const;
    float engine_rpm() const { return m_rpm; }
    /// 1.. forward gears, -1 reverse, 0 neutral.
    int gear() const { return m_gear; }
    /// For the manual box: drive forward (true) or backward.
    bool drive_forward = true;
    /// The wheels' present steering angle, degrees (positive: to the right).
    float steer_degrees() const { return m_steer; }
    /// How many wheels touch the ground now.
    int wheels_on_ground() const;

    void on_enable() override;
    void on_disable() override;
    void on_physics_step() override;
    void on_late_frame() override;

private:
    bool build(btRigidBody& chassis);
    void release();
    void drive(float throttle, float reverse, float steer, bool hand_brake);
    void log_speed();

    std::unique_ptr<VehicleRaycaster> m_raycaster;
    std::unique_ptr<btRaycastVehicle> m_vehicle;
    btRigidBody* m_chassis = nullptr; ///< the body m_vehicle was built on, checked every step
    /// Wheel mounts in the node's space, read once: the wheel nodes move with the springs.
    std::vector<glm::vec3> m_mounts;
    float m_speed_kmh = 0;
    float m_rpm = 0;
    int m_gear = 1;
    float m_steer = 0;
    int m_logged_step = 0; ///< the multiple of log_speed_step_kmh last logged
    bool m_logged_rest = true;
};

} // namespace engine
