/*
 * Passes calls on a RigidBody to the Bullet body that the current PhysicsWorld holds for it. The
 * component keeps only its settings, so velocity, forces and sleep state are looked up afresh on
 * each call. Reads go through bullet(), while pushes and velocity changes go through awake(),
 * which also activates the body. Without a world or a Bullet body, reads give zero or false and
 * changes are dropped.
 */
#include "engine/physics/rigid_body.h"

#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::to_bt;
using physics_detail::to_glm;

namespace {

/// The body to read; a parked one stays parked.
btRigidBody* bullet(const RigidBody& body) {
    auto* w = PhysicsWorld::current();
    return w ? w->bullet_body(body, false) : nullptr;
}

/// Wakes a body for a push; kinematic bodies need the forced form.
btRigidBody* awake(const RigidBody& body) {
    auto* w = PhysicsWorld::current();
    btRigidBody* rb = w ? w->bullet_body(body, true) : nullptr;
    // Anything that must not wake the body has to use bullet() instead.
    if (rb) rb->activate(true);
    return rb;
}

} // namespace

RigidBody::~RigidBody() {
    // The world's record keeps raw pointers to this component and its node, so it has to be gone
    // before the component is.
    if (auto* w = PhysicsWorld::current()) w->body_disabled(*this);
}

void RigidBody::on_enable() {
    if (auto* w = PhysicsWorld::current()) w->body_enabled(*this);
}

void RigidBody::on_disable() {
    if (auto* w = PhysicsWorld::current()) w->body_disabled(*this);
}

void RigidBody::freeze_all(bool frozen) {
    // Only the fields change here; the Bullet body follows when the world next applies the
    // settings.
    freeze_position_x = freeze_position_y = freeze_position_z = frozen;
    freeze_rotation_x = freeze_rotation_y = freeze_rotation_z = frozen;
}

glm::vec3 RigidBody::velocity() const {
    btRigidBody* rb = bullet(*this);
    return rb ? to_glm(rb->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 RigidBody::angular_velocity() const {
    btRigidBody* rb = bullet(*this);
    return rb ? to_glm(rb->getAngularVelocity()) : glm::vec3(0.0f);
}

// A frozen axis keeps no velocity either, or the body would drift along it.
void RigidBody::set_velocity(const glm::vec3& v) {
    if (btRigidBody* rb = awake(*this)) rb->setLinearVelocity(to_bt(v) * rb->getLinearFactor());
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
    if (btRigidBody* rb = awake(*this)) rb->setAngularVelocity(to_bt(w) * rb->getAngularFactor());
}

void RigidBody::add_force(const glm::vec3& force) {
    if (btRigidBody* rb = awake(*this)) rb->applyCentralForce(to_bt(force));
}

void RigidBody::add_force_at(const glm::vec3& force, const glm::vec3& point) {
    // Bullet wants the arm from the centre of mass, not a world point. With the centre at (1, 0,
    // 0), a force (0, 0, 5) at (2, 0, 0) has the arm (1, 0, 0) and gives a torque of (0, -5, 0).
    if (btRigidBody* rb = awake(*this))
        rb->applyForce(to_bt(force), to_bt(point) - rb->getCenterOfMassPosition());
}

void RigidBody::add_impulse(const glm::vec3& impulse) {
    if (btRigidBody* rb = awake(*this)) rb->applyCentralImpulse(to_bt(impulse));
}

void RigidBody::add_torque(const glm::vec3& torque) {
    if (btRigidBody* rb = awake(*this)) rb->applyTorque(to_bt(torque));
}

void RigidBody::sleep() {
    // Fetched with bullet(), since awake() would activate the very body being put to sleep.
    btRigidBody* rb = bullet(*this);
    if (rb && rb->getActivationState() == ISLAND_SLEEPING) return;
    if (!rb) return;
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    // The forced form sets the state even on a body whose deactivation is disabled, where
    // setActivationState() would do nothing.
    rb->forceActivationState(ISLAND_SLEEPING);
}

bool RigidBody::is_sleeping() const {
    btRigidBody* rb = bullet(*this);
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wake_up() {
    // The lookup itself does the waking, so the returned body is not needed.
    awake(*this);
}

BUSWAY_REGISTER(RigidBody) {
    // The names are plain strings, so renaming a C++ member does not rename its field here.
    type.field("mass", &RigidBody::mass)
        .field("is_kinematic", &RigidBody::is_kinematic)
        .field("use_gravity", &RigidBody::use_gravity)
        .field("drag", &RigidBody::drag)
        .field("angular_drag", &RigidBody::angular_drag)
        .field("center_of_mass", &RigidBody::center_of_mass)
        .field("freeze_position_x", &RigidBody::freeze_position_x)
        .field("freeze_position_y", &RigidBody::freeze_position_y)
        .field("freeze_position_z", &RigidBody::freeze_position_z)
        .field("freeze_rotation_x", &RigidBody::freeze_rotation_x)
        .field("freeze_rotation_y", &RigidBody::freeze_rotation_y)
        .field("freeze_rotation_z", &RigidBody::freeze_rotation_z)
        .op("sleep", &RigidBody::sleep)
        .op("wake_up", &RigidBody::wake_up);
}

} // namespace engine
