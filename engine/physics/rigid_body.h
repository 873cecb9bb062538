#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

/// The settings of a rigid body as scene files and game code write them. The physics world
/// compares them each step, so a field written by game code takes effect on the next step.
struct BodySettings {
    /// Kilograms; at least 0.001.
    float mass = 1.0f;
    bool is_kinematic = false;
    bool use_gravity = true;
    /// Slows the body by `drag` times its velocity per second.
    float drag = 0.0f;
    float angular_drag = 0.05f;
    /// Where the mass sits, in the node's space (a tall vehicle keeps it low so it does not tip).
    glm::vec3 center_of_mass{0.0f};
    // Freeze constraints: a frozen axis neither moves nor turns, whatever the forces.
    bool freeze_position_x = false;
    bool freeze_position_y = false;
    bool freeze_position_z = false;
    bool freeze_rotation_x = false;
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;

    bool operator==(const BodySettings&) const = default;
};

/// Makes its node a rigid body moved by the physics world. Its shape is every collider on
/// its node and on its child nodes that are not under another rigid body. After each
/// physics step the node follows the body; moving the node moves the body (a kinematic body
/// is moved only that way). A kinematic body holds its place against gravity and pushes
/// dynamic bodies aside; switched back to dynamic it resumes from rest.
class RigidBody : public Component, public BodySettings {
    BUSWAY_COMPONENT(RigidBody)
public:
    ~RigidBody() override;

    /// Metres per second, world space (zero while there is no physics world).
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    /// Radians per second about each world axis.
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(const glm::vec3& w);

    /// A force in newtons, applied over the next physics step at the centre of mass.
    void add_force(const glm::vec3& force);
    /// A force at a world point: it also turns the body.
    void add_force_at(const glm::vec3& force, const glm::vec3& point);
    /// A change of momentum in newton seconds, applied at once.
    void add_impulse(const glm::vec3& impulse);
    void add_torque(const glm::vec3& torque);

    /// Stops the body and lets the world skip it until something touches it or wake_up().
    void sleep();
    bool is_sleeping() const;
    void wake_up();

    /// Sets every freeze constraint at once.
    void freeze_all(bool frozen);
    const BodySettings& settings() const { return *this; }

    void on_enable() override;
    void on_disable() override;
};

} // namespace engine
