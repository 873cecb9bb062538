#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_input.h"

namespace engine {

using physics_detail::to_bt;

/// Wheel rays: they see solid things only, never the vehicle's own body or a trigger.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : m_world(world), m_self(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self = nullptr;
            Ray(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == self || !o->hasContactResponse()) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
        };
        Ray ray(from, to);
        ray.self = m_self;
        m_world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        // Bullet only asks whether something was hit; the wheels push against a fixed body.
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld& m_world;
    const btCollisionObject* m_self;
};

namespace {

constexpr float kmh_per_mph = 1.609344f;
/// Below this the vehicle counts as standing: a pedal then picks the direction.
constexpr float standing_kmh = 1.0f;

bool driven(const VehicleController& v, int wheel) {
    return v.front_wheel_drive ? wheel < v.steered_wheels : wheel >= v.steered_wheels;
}

} // namespace

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
    release();
}

void VehicleController::on_enable() {
    m_chassis = nullptr;
}

void VehicleController::on_disable() {
    release();
}

void VehicleController::release() {
    m_vehicle.reset();
    m_raycaster.reset();
    m_chassis = nullptr;
}

float VehicleController::speed() const {
    return speed_unit == SpeedUnit::mph ? m_speed_kmh / kmh_per_mph : m_speed_kmh;
}

int VehicleController::wheels_on_ground() const {
    if (!m_vehicle) return 0;
    int n = 0;
    for (int i = 0; i < m_vehicle->getNumWheels(); ++i)
        n += m_vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

bool VehicleController::build(btRigidBody& chassis) {
    auto* world = PhysicsWorld::current();
    const RigidBody* body = get_component<RigidBody>();
    std::vector<Node*> mounts;
    for (const Ref<Node>& w : wheels) {
        if (w) mounts.push_back(w.get());
    }
    if (mounts.empty()) {
        Log::error("vehicle: VehicleController on " + node().path() + " has no wheels");
        return false;
    }
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspension_stiffness;
    tuning.m_suspensionCompression = suspension_compression;
    tuning.m_suspensionDamping = suspension_damping;
    tuning.m_frictionSlip = friction_slip;
    tuning.m_maxSuspensionForce = max_suspension_force;
    tuning.m_maxSuspensionTravelCm = suspension_rest * 100.0f;
    m_raycaster = std::make_unique<VehicleRaycaster>(world->dynamics_world(), &chassis);
    m_vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, m_raycaster.get());
    m_vehicle->setCoordinateSystem(0, 1, 2);
    if (m_mounts.size() != mounts.size()) {
        m_mounts.clear();
        for (Node* m : mounts)
            m_mounts.push_back(node().inverse_transform_point(m->world_position()));
    }
    // Mounts in the body's frame, which sits at the centre of mass.
    glm::vec3 centre = body ? body->center_of_mass : glm::vec3(0.0f);
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        bool front = static_cast<int>(i) < steered_wheels;
        btWheelInfo& w =
            m_vehicle->addWheel(to_bt(m_mounts[i] - centre), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                suspension_rest, wheel_radius, tuning, front);
        w.m_wheelsDampingRelaxation = suspension_damping;
        w.m_wheelsDampingCompression = suspension_compression;
        w.m_rollInfluence = roll_influence;
    }
    m_vehicle->resetSuspension();
    m_chassis = &chassis;
    return true;
}

void VehicleController::on_physics_step() {
    auto* world = PhysicsWorld::current();
    RigidBody* body = get_component<RigidBody>();
    if (!world || !body) return;
    // A kinematic (held) bus may be parked by the world; leave it there until it drives again.
    btRigidBody* chassis = world->bullet_body(*body, !body->is_kinematic);
    if (!chassis) return;
    if (chassis != m_chassis) {
        // First step, or the body was rebuilt (a collider added, the centre of mass moved).
        release();
        if (!build(*chassis)) return;
    }
    VehicleInput* input = get_component<VehicleInput>();
    if (input) input->sample();
    m_speed_kmh = -static_cast<float>(m_vehicle->getCurrentSpeedKmHour());
    // A kinematic body is held by game code; Bullet's wheels would divide by its zero mass.
    if (body->is_kinematic) return;
    if (input)
        drive(input->forward_now(), input->reverse_now(), input->steering_now(), input->hand_brake_now());
    else
        drive(0, 0, 0, false);
    m_vehicle->updateVehicle(static_cast<btScalar>(Time::fixed_delta));
    log_speed();
}

void VehicleController::log_speed() {
    if (!(log_speed_step_kmh > 0)) return;
    float kmh = std::abs(m_speed_kmh);
    int reached = static_cast<int>(std::floor(kmh / log_speed_step_kmh + 1e-3f));
    if (reached > m_logged_step) {
        for (int s = m_logged_step + 1; s <= reached; ++s) {
            Log::info("vehicle: " + node().name() + " at " +
                      std::to_string(static_cast<int>(std::lround(s * log_speed_step_kmh))) + " km/h");
        }
        m_logged_rest = false;
    }
    m_logged_step = std::max(reached, kmh < log_speed_step_kmh * 0.5f ? 0 : m_logged_step);
    if (kmh < 0.1f && !m_logged_rest) {
        Log::info("vehicle: " + node().name() + " at rest");
        m_logged_rest = true;
        m_logged_step = 0;
    }
}

void VehicleController::drive(float throttle, float reverse, float steer, bool hand_brake) {
    const float dt = static_cast<float>(Time::fixed_delta);
    const float kmh = m_speed_kmh;
    const int count = m_vehicle->getNumWheels();
    if (throttle > 0 || reverse > 0 || steer != 0 || hand_brake) m_chassis->activate(true);

    // Steering: the lock narrows with speed and the wheels turn toward it at a steady rate.
    float fade = std::clamp(std::abs(kmh) / std::max(steer_fade_kmh, 1.0f), 0.0f, 1.0f);
    float lock = max_steer_degrees + (min_steer_degrees - max_steer_degrees) * fade;
    float turn = steer_rate_degrees * dt;
    m_steer += std::clamp(steer * lock - m_steer, -turn, turn);

    // Pedals: which way the driver wants to go, and how hard to brake.
    int want = 0; // +1 forward, -1 backward
    float pedal = 0, brake = 0;
    if (automatic) {
        if (throttle > 0 && reverse == 0) {
            if (kmh < -standing_kmh)
                brake = brake_force * throttle;
            else
                want = 1, pedal = throttle;
        } else if (reverse > 0 && throttle == 0) {
            if (kmh > standing_kmh)
                brake = brake_force * reverse;
            else
                want = -1, pedal = reverse;
        } else if (throttle > 0 && reverse > 0) {
            brake = brake_force * std::max(throttle, reverse);
        }
    } else {
        int lever = drive_forward ? 1 : -1;
        if (throttle > 0) {
            if (kmh * lever < -standing_kmh)
                brake = brake_force * throttle;
            else
                want = lever, pedal = throttle;
        }
        brake += brake_force * reverse;
        if (reverse > 0) want = 0;
    }

    // Gearbox: forward gears follow the engine speed; reverse has one gear.
    if (want > 0 && m_gear <= 0) m_gear = 1;
    if (want < 0) m_gear = -1;
    if (want == 0 && m_gear < 0 && kmh > standing_kmh) m_gear = 1;
    const int top_gear = static_cast<int>(gear_ratios.size());
    auto ratio_of = [&](int gear) {
        if (gear < 0 || top_gear == 0) return reverse_ratio;
        return gear_ratios[static_cast<std::size_t>(std::clamp(gear, 1, top_gear) - 1)];
    };
    auto rpm_at = [&](int gear) {
        float wheel_rpm = std::abs(kmh) / 3.6f / wheel_radius * 60.0f / (2.0f * float(M_PI));
        return std::max(idle_rpm, wheel_rpm * ratio_of(gear) * final_drive);
    };
    if (m_gear > 0) {
        if (m_gear < top_gear && rpm_at(m_gear) > shift_up_rpm)
            ++m_gear;
        else if (m_gear > 1 && rpm_at(m_gear) < shift_down_rpm)
            --m_gear;
    }
    m_rpm = rpm_at(m_gear);

    float force = 0;
    if (want != 0) {
        float limit = want > 0 ? top_speed_kmh : top_reverse_speed_kmh;
        float first = gear_ratios.empty() ? reverse_ratio : gear_ratios.front();
        if (m_rpm < max_rpm && std::abs(kmh) < limit) force = engine_force * ratio_of(m_gear) / first * pedal;
        m_rpm = std::max(m_rpm, idle_rpm + (max_rpm - idle_rpm) * 0.3f * pedal);
    } else if (std::abs(kmh) > standing_kmh) {
        brake += engine_braking;
    }

    int driven_count = 0;
    for (int i = 0; i < count; ++i)
        driven_count += driven(*this, i);
    driven_count = std::max(driven_count, 1);
    for (int i = 0; i < count; ++i) {
        bool is_driven = driven(*this, i);
        // Bullet's wheels roll along +Z; ours drive along -Z.
        float wheel_force = is_driven && brake == 0 ? -want * force / float(driven_count) : 0.0f;
        // Bullet takes brakes as the most impulse a wheel may give in one step.
        float impulse = brake * dt / float(count);
        if (hand_brake && is_driven) impulse += hand_brake_force * dt / float(driven_count);
        m_vehicle->applyEngineForce(impulse > 0 ? 0.0f : wheel_force, i);
        m_vehicle->setBrake(impulse, i);
        m_vehicle->setSteeringValue(i < steered_wheels ? -glm::radians(m_steer) : 0.0f, i);
    }
}

void VehicleController::on_late_frame() {
    if (!m_vehicle) return;
    // The wheel nodes show the wheels: down on their springs, steered and spinning.
    std::size_t n =
        std::min({m_mounts.size(), wheels.size(), static_cast<std::size_t>(m_vehicle->getNumWheels())});
    glm::quat body = node().world_rotation();
    for (std::size_t i = 0; i < n; ++i) {
        Node* w = wheels[i].get();
        if (!w) continue;
        const btWheelInfo& info = m_vehicle->getWheelInfo(static_cast<int>(i));
        float drop = info.m_raycastInfo.m_suspensionLength;
        w->set_world_position(node().transform_point(m_mounts[i] - glm::vec3(0, drop, 0)));
        glm::quat steer(1, 0, 0, 0);
        if (static_cast<int>(i) < steered_wheels)
            steer = glm::angleAxis(glm::radians(-m_steer), glm::vec3(0, 1, 0));
        w->set_world_rotation(body * steer * glm::angleAxis(-info.m_rotation, glm::vec3(1, 0, 0)));
    }
}

BUSWAY_REGISTER(VehicleController) {
    type.field("wheels", &VehicleController::wheels)
        .field("steered_wheels", &VehicleController::steered_wheels)
        .field("front_wheel_drive", &VehicleController::front_wheel_drive)
        .field("wheel_radius", &VehicleController::wheel_radius)
        .field("suspension_rest", &VehicleController::suspension_rest)
        .field("suspension_stiffness", &VehicleController::suspension_stiffness)
        .field("suspension_damping", &VehicleController::suspension_damping)
        .field("suspension_compression", &VehicleController::suspension_compression)
        .field("max_suspension_force", &VehicleController::max_suspension_force)
        .field("friction_slip", &VehicleController::friction_slip)
        .field("roll_influence", &VehicleController::roll_influence)
        .field("engine_force", &VehicleController::engine_force)
        .field("gear_ratios", &VehicleController::gear_ratios)
        .field("reverse_ratio", &VehicleController::reverse_ratio)
        .field("final_drive", &VehicleController::final_drive)
        .field("idle_rpm", &VehicleController::idle_rpm)
        .field("max_rpm", &VehicleController::max_rpm)
        .field("shift_up_rpm", &VehicleController::shift_up_rpm)
        .field("shift_down_rpm", &VehicleController::shift_down_rpm)
        .field("automatic", &VehicleController::automatic)
        .field("drive_forward", &VehicleController::drive_forward)
        .field("top_speed_kmh", &VehicleController::top_speed_kmh)
        .field("top_reverse_speed_kmh", &VehicleController::top_reverse_speed_kmh)
        .field("brake_force", &VehicleController::brake_force)
        .field("hand_brake_force", &VehicleController::hand_brake_force)
        .field("engine_braking", &VehicleController::engine_braking)
        .field("max_steer_degrees", &VehicleController::max_steer_degrees)
        .field("min_steer_degrees", &VehicleController::min_steer_degrees)
        .field("steer_fade_kmh", &VehicleController::steer_fade_kmh)
        .field("steer_rate_degrees", &VehicleController::steer_rate_degrees)
        .field("speed_unit", &VehicleController::speed_unit)
        .field("log_speed_step_kmh", &VehicleController::log_speed_step_kmh);
}

} // namespace engine
