#pragma once

// The physics world's own bookkeeping: what it built in Bullet for each collider and rigid
// body component. Only engine/physics includes this.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

namespace engine {
class BodyStepHook;
class Collider;
class Component;
} // namespace engine

namespace engine::physics_detail {

// Broadphase groups. Triggers see moving things only: never the static world, never each
// other, so a car's trigger costs nothing while it drives along an empty road.
enum Group : int { dynamic_group = 1, static_group = 2, kinematic_group = 4, trigger_group = 8 };
constexpr int dynamic_mask = dynamic_group | static_group | kinematic_group | trigger_group;
constexpr int static_mask = dynamic_group;
constexpr int kinematic_mask = dynamic_group | trigger_group;
constexpr int trigger_mask = dynamic_group | kinematic_group;

/// A shape and the data it points into (triangle meshes keep their vertices here).
struct OwnedShape {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionShape> inner; ///< a shape offset inside `shape` (finite planes)
    std::unique_ptr<btCollisionShape> shape;
};

/// A node's place in the world, without scale.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose&) const = default;
};

/// Walks up the parents once; Node's own getters would each walk them again. Inline: the
/// world calls it for every body and loose collider on every step.
inline Pose world_pose(const Node& node) {
    Pose p{node.local_position(), node.local_rotation()};
    for (const Node* a = node.parent(); a; a = a->parent()) {
        p.position = a->local_rotation() * (a->local_scale() * p.position) + a->local_position();
        p.rotation = a->local_rotation() * p.rotation;
    }
    return p;
}
btTransform to_bt(const Pose& pose);
Pose to_pose(const btTransform& t);
inline btVector3 to_bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

/// What a Bullet object's user index says its user pointer is.
enum class Owner : int { none = 0, body = 1, collider = 2 };

inline std::uint64_t key_of(ObjectId id) {
    return (std::uint64_t(id.generation) << 32) | id.index;
}

struct BodyRecord;

/// A component's work for its node's body each step (see PhysicsWorld::add_step_hook).
struct StepHook {
    Ref<Component> owner;
    BodyStepHook* hook = nullptr; ///< part of `owner`: called only while `owner` is alive
};

/// A broadphase proxy standing in for an object taken out of the world while it sleeps: it
/// still meets whatever comes near, and rays, at no cost per step.
struct ParkedProxy {
    btBroadphaseProxy* proxy = nullptr;
    btBroadphaseInterface* broadphase = nullptr;
    btDispatcher* dispatcher = nullptr;

    explicit operator bool() const { return proxy != nullptr; }
    /// Puts `object` in the broadphase alone, its box grown by `margin` on every side.
    void create(btCollisionObject& object, btBroadphaseInterface& in, btDispatcher& d, int group, int mask,
                btScalar margin);
    void drop(btCollisionObject& object);
};

/// A collider's share of the world. A part lives in its body's shape; a trigger is a ghost
/// object; a static collider is a plain collision object that may turn out to move.
struct ColliderRecord {
    enum class Kind { unresolved, part, trigger, fixed };

    ~ColliderRecord();

    Ref<Collider> collider;
    /// The component and its node: valid as long as the record, which the component
    /// removes before it goes. The per-step loops use these instead of looking up the Ref.
    Collider* owner = nullptr;
    Node* node = nullptr;
    ObjectId id;
    Kind kind = Kind::unresolved;
    /// A part's body, or the body a trigger belongs to (its node hears the trigger's hooks).
    BodyRecord* body = nullptr;
    std::unique_ptr<OwnedShape> shape;
    btCollisionWorld* world = nullptr; ///< set while `object` is in it
    std::unique_ptr<btCollisionObject> object;
    Pose pose;
    btTransform offset = btTransform::getIdentity(); ///< the shape's centre from its node, scaled
    bool moving = false; ///< a static collider whose node has moved: treated as kinematic
    bool watching = false; ///< its node's moves are reported (while it has an object)
    bool moved = false;    ///< on the list of colliders to bring to their nodes before the step
    /// A trigger riding a parked body, empty, is parked with it (see BodyRecord::parked).
    ParkedProxy parked;
    int empty_steps = 0; ///< steps in a row it has been empty while its body was parked
    bool dirty = true;
    bool shape_failed = false;
    std::size_t slot = 0;
};

/// A rigid body component's Bullet body and the shapes of its parts.
struct BodyRecord {
    ~BodyRecord();

    Ref<RigidBody> component;
    RigidBody* owner = nullptr; ///< valid as long as the record (see ColliderRecord::owner)
    Node* node = nullptr;
    ObjectId id;
    std::vector<std::unique_ptr<OwnedShape>> part_shapes;
    std::unique_ptr<btCompoundShape> compound; ///< null when one centred part is the shape
    /// The collider behind each compound child (or the one direct shape).
    std::vector<Ref<Collider>> parts;
    btDiscreteDynamicsWorld* world = nullptr; ///< set while `rigid` is in it
    std::unique_ptr<btRigidBody> rigid;
    BodySettings applied;
    Pose pose;                                            ///< the node's pose as last read or written
    btTransform mass_offset = btTransform::getIdentity(); ///< from the node to the centre of mass
    btVector3 pre_step_velocity{0, 0, 0};
    btVector3 pre_step_angular{0, 0, 0};
    bool dirty = true;
    std::size_t slot = 0;
    /// A sleeping kinematic body is parked: out of the dynamics world's lists, so it costs
    /// no work per step, and present in the broadphase only, so that anything coming near,
    /// and any ray, still finds it.
    ParkedProxy parked;
    bool watching = false; ///< its node's moves are reported (while it is parked)
    /// The step hooks added for its node (owned by the world's table), or nullptr.
    const std::vector<StepHook>* hooks = nullptr;

    void drop_parked_proxy();
    bool kinematic() const { return applied.is_kinematic; }
    /// The collider a contact or ray reported, by compound child index.
    Collider* part(int child_index) const;
};

} // namespace engine::physics_detail
