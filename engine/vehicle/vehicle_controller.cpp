#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_input.h"

namespace engine {

namespace {

SpeedUnit g_unit = SpeedUnit::Kmh;
constexpr float kmh_per_ms = 3.6f;
constexpr float miles_per_km = 0.621371f;
constexpr float two_pi = 6.28318531f;
/// Below this road speed (km/h) asking the other way backs up instead of braking.
constexpr float reversing_speed = 2.0f;

btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

} // namespace

struct VehicleController::Wheel {
    Ref<Node> node;
    glm::vec3 rest{0.0f};                     ///< in the vehicle node's space
    glm::quat rest_rotation{1, 0, 0, 0};      ///< relative to the vehicle node
    bool steered = false;
    bool driven = false;
    float spin = 0;                           ///< radians about the axle
};

/// Wheel rays see solid things only: never the vehicle's own body, never triggers (a traffic
/// car's trigger volume is no bump in the road).
class VehicleController::Raycaster : public btVehicleRaycaster {
public:
    Raycaster(btCollisionWorld& world, const btCollisionObject* self) : m_world(world), m_self(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Solid : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* self = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != self && o->hasContactResponse();
            }
        };
        Solid hit(from, to);
        hit.self = m_self;
        m_world.rayTest(from, to, hit);
        if (!hit.hasHit()) return nullptr;
        result.m_hitPointInWorld = hit.m_hitPointWorld;
        result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
        result.m_distFraction = hit.m_closestHitFraction;
        // Bullet treats every ground as fixed; it only needs to know something was hit.
        return const_cast<btCollisionObject*>(hit.m_collisionObject);
    }

private:
    btCollisionWorld& m_world;
    const btCollisionObject* m_self;
};

/// A raycast vehicle that costs nothing while its body sleeps or is held kinematic.
class VehicleController::Vehicle : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld*, btScalar step) override {
        btRigidBody* chassis = getRigidBody();
        if (chassis->isStaticOrKinematicObject() || !chassis->isActive()) return;
        updateVehicle(step);
    }
};

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() {
    if (auto* world = PhysicsWorld::current()) world->remove_step_hook(*this);
    detach();
}

void VehicleController::set_speed_unit(SpeedUnit unit) { g_unit = unit == SpeedUnit::Mph ? SpeedUnit::Mph : SpeedUnit::Kmh; }
SpeedUnit VehicleController::speed_unit() { return g_unit; }
float VehicleController::convert_speed(float kmh, SpeedUnit unit) {
    return unit == SpeedUnit::Mph ? kmh * miles_per_km : kmh;
}

int VehicleController::wheels_on_ground() const {
    if (!m_vehicle) return 0;
    int n = 0;
    for (int i = 0; i < m_vehicle->getNumWheels(); ++i) n += m_vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

void VehicleController::SetDrive() {
    if (m_gearbox.gear() <= 0) m_gearbox.engage(1);
}
void VehicleController::SetReverseGear() { m_gearbox.engage(-1); }
void VehicleController::SetNeutral() { m_gearbox.engage(0); }

void VehicleController::on_start() { find_wheels(); }

void VehicleController::on_enable() {
    if (auto* world = PhysicsWorld::current()) world->add_step_hook(*this, *this);
}

void VehicleController::on_disable() {
    if (auto* world = PhysicsWorld::current()) world->remove_step_hook(*this);
    detach();
}

void VehicleController::find_wheels() {
    m_wheels_found = true;
    m_wheels.clear();
    std::vector<Node*> nodes;
    for (const Ref<Node>& w : wheels)
        if (Node* n = w.get()) nodes.push_back(n);
    if (wheels.empty()) {
        auto gather = [&](auto&& self, Node& n) -> void {
            for (std::size_t i = 0; i < n.child_count(); ++i) {
                Node& c = *n.child(i);
                if (c.name().rfind("Wheel", 0) == 0) nodes.push_back(&c);
                self(self, c);
            }
        };
        gather(gather, node());
    }
    if (nodes.empty()) Log::warn("vehicle: " + node().path() + " has no wheels; it will not drive");

    glm::quat inverse = glm::conjugate(node().world_rotation());
    glm::vec3 origin = node().world_position();
    glm::vec3 scale = node().world_scale();
    auto* body = node().get_component<RigidBody>();
    float centre_z = body ? body->center_of_mass.z : 0.0f;
    for (Node* n : nodes) {
        Wheel w;
        w.node = n;
        w.rest = (inverse * (n->world_position() - origin)) / scale;
        w.rest_rotation = inverse * n->world_rotation();
        // Forward is -z: wheels ahead of the centre of mass steer, those behind drive.
        w.steered = w.rest.z < centre_z;
        w.driven = !w.steered;
        m_wheels.push_back(w);
    }
    // A vehicle with every wheel on one side of its centre still needs to go somewhere.
    if (std::none_of(m_wheels.begin(), m_wheels.end(), [](const Wheel& w) { return w.driven; }))
        for (Wheel& w : m_wheels) w.driven = true;
    // The wheelbase the steering turns on: from the steered wheels' middle to the driven ones'.
    float front = 0, rear = 0;
    int fronts = 0, rears = 0;
    for (const Wheel& w : m_wheels) {
        if (w.steered) front += w.rest.z, ++fronts;
        else rear += w.rest.z, ++rears;
    }
    if (fronts > 0 && rears > 0) m_wheelbase = std::max(rear / rears - front / fronts, 0.5f);
    detach(); // the wheels are built into the Bullet vehicle
}

bool VehicleController::attach() {
    auto* body = node().get_component<RigidBody>();
    PhysicsWorld* world = PhysicsWorld::current();
    if (!body || !world || m_wheels.empty()) return false;
    btRigidBody* chassis = world->bullet_body(*body, false);
    if (!chassis) return false;

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspension_stiffness;
    tuning.m_suspensionCompression = suspension_compression;
    tuning.m_suspensionDamping = suspension_damping;
    tuning.m_maxSuspensionTravelCm = suspension_travel * 100.0f;
    tuning.m_frictionSlip = tire_friction;
    tuning.m_maxSuspensionForce = max_suspension_force;

    m_raycaster = std::make_unique<Raycaster>(world->dynamics_world(), chassis);
    m_vehicle = std::make_unique<Vehicle>(tuning, chassis, m_raycaster.get());
    m_vehicle->setCoordinateSystem(0, 1, 2);
    glm::vec3 scale = node().world_scale();
    glm::vec3 centre = body->center_of_mass * scale;
    for (const Wheel& w : m_wheels) {
        // The suspension hangs from a point above the wheel, so at rest the wheel sits
        // where the scene put it; positions are measured from the centre of mass.
        glm::vec3 hardpoint = w.rest * scale - centre + glm::vec3(0, suspension_rest_length, 0);
        btWheelInfo& info = m_vehicle->addWheel(to_bt(hardpoint), btVector3(0, -1, 0), btVector3(1, 0, 0),
                                                suspension_rest_length, wheel_radius, tuning, w.steered);
        info.m_rollInfluence = roll_influence;
    }
    m_vehicle->resetSuspension();
    world->dynamics_world().addAction(m_vehicle.get());
    m_world = world;
    m_chassis = chassis;
    m_wheels_moved = true;
    return true;
}

void VehicleController::detach() {
    if (m_vehicle && m_world && m_world == PhysicsWorld::current()) m_world->dynamics_world().removeAction(m_vehicle.get());
    m_vehicle.reset();
    m_raycaster.reset();
    m_world = nullptr;
    m_chassis = nullptr;
}

void VehicleController::before_body_step() {
    if (!m_wheels_found) find_wheels();
    // Looked up again only when gone: a parked vehicle's step should cost next to nothing.
    if (!m_body.get()) m_body = node().get_component<RigidBody>();
    if (!m_input.get()) m_input = node().get_component<VehicleInput>();
    RigidBody* body = m_body.get();
    if (body && body->is_kinematic) {
        // Held: the vehicle leaves the world until it is let go, so a held bus costs a field
        // test a step and nothing can reach a body the world rebuilt meanwhile.
        if (m_vehicle) detach();
        m_speed_kmh = 0;
        m_rpm = idle_rpm;
        return;
    }
    PhysicsWorld* world = PhysicsWorld::current();
    // The physics world rebuilds a body when its colliders change: follow it to the new one.
    btRigidBody* chassis = body && world ? world->bullet_body(*body, false) : nullptr;
    if (chassis != m_chassis || world != m_world) {
        detach();
        if (chassis) attach();
    }
    if (!m_vehicle) return;
    if (chassis->isStaticOrKinematicObject()) {
        m_speed_kmh = 0;
        m_rpm = idle_rpm;
        return;
    }
    // Frozen in place altogether (passengers boarding): the wheels stand as they are,
    // whatever the keys say, until the bus is let go.
    const bool frozen = body->freeze_position_x && body->freeze_position_y && body->freeze_position_z &&
                        body->freeze_rotation_x && body->freeze_rotation_y && body->freeze_rotation_z;
    if (frozen) {
        chassis->setLinearVelocity(btVector3(0, 0, 0));
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        for (std::size_t i = 0; i < m_wheels.size(); ++i) {
            m_vehicle->applyEngineForce(0, static_cast<int>(i));
            m_vehicle->setBrake(0, static_cast<int>(i));
        }
        m_speed_kmh = 0;
        m_rpm = idle_rpm;
        return;
    }
    // A frozen axis keeps no motion it had when it was frozen (the body's settings are
    // read, since Bullet takes them only after this hook).
    auto free = [](bool frozen) { return frozen ? btScalar(0) : btScalar(1); };
    btVector3 linear(free(body->freeze_position_x), free(body->freeze_position_y), free(body->freeze_position_z));
    btVector3 angular(free(body->freeze_rotation_x), free(body->freeze_rotation_y), free(body->freeze_rotation_z));
    chassis->setLinearVelocity(chassis->getLinearVelocity() * linear);
    chassis->setAngularVelocity(chassis->getAngularVelocity() * angular);
    drive(m_input.get(), static_cast<float>(Time::fixed_delta));
}

void VehicleController::drive(const VehicleInput* input, float dt) {
    btRigidBody& chassis = *m_chassis;
    float steer_in = input ? input->steer() : 0.0f;
    float forward_in = input ? input->throttle() : 0.0f;
    float reverse_in = input ? input->reverse() : 0.0f;
    float brake_in = input ? input->brake() : 0.0f;
    bool asked = steer_in != 0 || forward_in > 0 || reverse_in > 0;
    if (asked && !chassis.isActive()) chassis.activate(true);
    if (!chassis.isActive()) {
        m_speed_kmh = 0;
        m_rpm = idle_rpm;
        return;
    }

    m_wheels_moved = true;
    btVector3 heading = chassis.getWorldTransform().getBasis() * btVector3(0, 0, -1);
    float speed_ms = static_cast<float>(chassis.getLinearVelocity().dot(heading));
    m_speed_kmh = speed_ms * kmh_per_ms;
    float road = std::abs(m_speed_kmh);

    // Steering narrows with speed and the wheels turn toward it at a steady rate.
    float target = steer_in * steer_reach(road);
    float step = steer_rate * dt;
    m_steer += std::clamp(target - m_steer, -step, step);
    float angle = -m_steer * glm::radians(max_steer_degrees); // Bullet turns left for positive

    // Which way the driver wants to go, and whether that first means braking.
    int direction = 0;
    float pedal = 0, service = 0;
    if (automatic) {
        if (forward_in > 0 && forward_in >= reverse_in) {
            if (m_speed_kmh < -reversing_speed) service = forward_in;
            else direction = 1, pedal = forward_in;
        } else if (reverse_in > 0) {
            if (m_speed_kmh > reversing_speed) service = reverse_in;
            else direction = -1, pedal = reverse_in;
        }
        if (direction > 0 && m_gearbox.gear() <= 0) m_gearbox.engage(1);
        if (direction < 0) m_gearbox.engage(-1);
        if (direction == 0 && m_speed_kmh > reversing_speed && m_gearbox.gear() < 0) m_gearbox.engage(1);
    } else {
        int g = m_gearbox.gear();
        direction = g > 0 ? 1 : g < 0 ? -1 : 0;
        pedal = direction != 0 ? forward_in : 0.0f;
        service = reverse_in;
    }

    float wheel_rpm = speed_ms / (two_pi * wheel_radius) * 60.0f;
    m_gearbox.update(*this, wheel_rpm);
    m_rpm = Gearbox::engine_rpm(*this, m_gearbox.gear(), wheel_rpm, pedal);

    // The engine fades out over the last tenth of the top speed in either direction.
    float limit = direction < 0 ? reverse_top_speed : top_speed;
    float along = direction < 0 ? -m_speed_kmh : m_speed_kmh;
    float fade = std::clamp((limit - along) / std::max(0.1f * limit, 0.1f), 0.0f, 1.0f);
    float force = direction * pedal * fade * max_engine_force * Gearbox::force_share(*this, m_gearbox.gear());

    int driven = static_cast<int>(std::count_if(m_wheels.begin(), m_wheels.end(), [](const Wheel& w) { return w.driven; }));
    float count = static_cast<float>(m_wheels.size());
    float weight = 9.81f / static_cast<float>(chassis.getInvMass());
    float braking = std::max(brake_in * brake_force, service * service_brake_force);
    // Brakes are an impulse per step in Bullet; a driven wheel under power ignores its brake.
    float brake_impulse = (braking + rolling_resistance * weight) / count * dt;
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        Wheel& w = m_wheels[i];
        int index = static_cast<int>(i);
        bool powered = w.driven && braking == 0 && force != 0;
        m_vehicle->applyEngineForce(powered ? force / static_cast<float>(driven) : 0.0f, index);
        m_vehicle->setBrake(powered ? 0.0f : brake_impulse, index);
        m_vehicle->setSteeringValue(w.steered ? angle : 0.0f, index);
        // Rolling forward turns the top of the wheel ahead: negative about +x.
        if (brake_in == 0) w.spin = std::fmod(w.spin - speed_ms * dt / wheel_radius, two_pi);
    }
}

void VehicleController::after_body_step() {
    // A held vehicle's wheels stand where they were: nothing to write.
    if (m_wheels_moved) place_wheels();
    m_wheels_moved = false;
}

void VehicleController::place_wheels() {
    if (!m_vehicle) return;
    glm::quat rotation = node().world_rotation();
    glm::vec3 origin = node().world_position();
    glm::vec3 scale = node().world_scale();
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        Wheel& w = m_wheels[i];
        Node* n = w.node.get();
        if (!n) continue;
        const btWheelInfo& info = m_vehicle->getWheelInfo(static_cast<int>(i));
        float rise = info.m_raycastInfo.m_isInContact ? suspension_rest_length - info.m_raycastInfo.m_suspensionLength : 0.0f;
        glm::vec3 local = w.rest + glm::vec3(0, rise / scale.y, 0);
        glm::quat turn = glm::angleAxis(static_cast<float>(info.m_steering), glm::vec3(0, 1, 0)) *
                         glm::angleAxis(w.spin, glm::vec3(1, 0, 0));
        if (n->parent() == &node()) {
            n->set_local_position(local);
            n->set_local_rotation(turn * w.rest_rotation);
        } else {
            n->set_world_position(origin + rotation * (local * scale));
            n->set_world_rotation(rotation * turn * w.rest_rotation);
        }
    }
}

BUSWAY_REGISTER(VehicleController) {
    type.field("wheels", &VehicleController::wheels)
        .field("wheel_radius", &VehicleController::wheel_radius)
        .field("max_engine_force", &VehicleController::max_engine_force)
        .field("top_speed", &VehicleController::top_speed)
        .field("reverse_top_speed", &VehicleController::reverse_top_speed)
        .field("brake_force", &VehicleController::brake_force)
        .field("service_brake_force", &VehicleController::service_brake_force)
        .field("rolling_resistance", &VehicleController::rolling_resistance)
        .field("automatic", &VehicleController::automatic)
        .field("max_steer_degrees", &VehicleController::max_steer_degrees)
        .field("steer_grip", &VehicleController::steer_grip)
        .field("grip_kmh", &VehicleController::grip_kmh)
        .field("high_speed_steer", &VehicleController::high_speed_steer)
        .field("steer_rate", &VehicleController::steer_rate)
        .field("suspension_rest_length", &VehicleController::suspension_rest_length)
        .field("suspension_travel", &VehicleController::suspension_travel)
        .field("suspension_stiffness", &VehicleController::suspension_stiffness)
        .field("suspension_compression", &VehicleController::suspension_compression)
        .field("suspension_damping", &VehicleController::suspension_damping)
        .field("max_suspension_force", &VehicleController::max_suspension_force)
        .field("tire_friction", &VehicleController::tire_friction)
        .field("roll_influence", &VehicleController::roll_influence)
        .field("gear_ratios", &GearboxSettings::ratios)
        .field("reverse_ratio", &GearboxSettings::reverse_ratio)
        .field("final_drive", &GearboxSettings::final_drive)
        .field("idle_rpm", &GearboxSettings::idle_rpm)
        .field("max_rpm", &GearboxSettings::max_rpm)
        .field("shift_up_rpm", &GearboxSettings::shift_up_rpm)
        .field("shift_down_rpm", &GearboxSettings::shift_down_rpm)
        .op("SetDrive", &VehicleController::SetDrive)
        .op("SetReverseGear", &VehicleController::SetReverseGear)
        .op("SetNeutral", &VehicleController::SetNeutral);
}

} // namespace engine
