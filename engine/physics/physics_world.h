#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_records.h"

namespace engine {

namespace physics_detail {
class DebugDrawer;
class PairFilter;

/// A pair of colliders in touch during a step; `a` is the trigger for trigger pairs.
struct ContactPair {
    ObjectId a;
    ObjectId b;
    bool operator==(const ContactPair&) const = default;
    bool operator<(const ContactPair& o) const {
        return key_of(a) != key_of(o.a) ? key_of(a) < key_of(o.a) : key_of(b) < key_of(o.b);
    }
};

/// A hook to send after the step, to the nodes of `receiver` (and of its body).
struct ContactEvent {
    enum class Type { trigger_enter, trigger_stay, trigger_exit, collision_enter };
    Type type;
    Ref<Collider> receiver;
    Collision collision; ///< `other` is set for every type
};
} // namespace physics_detail

/// The physics subsystem: one Bullet world (gravity -9.81 on Y) stepped once per engine physics
/// step. Components announce themselves as they are enabled and disabled; the world builds
/// what they need in Bullet before the next step or query. Before each step it moves bodies,
/// triggers and colliders whose nodes moved; after it, it moves the nodes of dynamic bodies
/// and sends the contact hooks gathered from Bullet's contact manifolds.
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The running engine's physics world, or nullptr when there is none.
    static PhysicsWorld* current();

    void physics_step(double dt) override;

    /// Builds whatever components changed since the last step (also done before each query).
    void flush();

    std::vector<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                    bool include_triggers, bool nearest_only);
    const std::vector<DebugLine>& debug_lines();

    /// For the vehicle module: the Bullet world and a body's Bullet body (nullptr when unbuilt).
    /// Unless `wake` is false, a parked body comes back into the world first, ready to be pushed.
    btDiscreteDynamicsWorld& dynamics_world() { return *m_world; }
    btRigidBody* bullet_body(const RigidBody& body, bool wake = true);
    /// True while a sleeping kinematic body is parked out of the per-step work.
    bool is_parked(const RigidBody& body) const;

    // Told by the components.
    void collider_enabled(Collider& c);
    void collider_disabled(Collider& c);
    void collider_changed(Collider& c);
    void body_enabled(RigidBody& b);
    void body_disabled(RigidBody& b);
    /// True while the collider is part of the world (enabled, on an active node).
    bool contains(const Collider& c) const;
    /// The body a collider moves with, as last built.
    RigidBody* body_of(const Collider& c) const;

private:
    using ColliderRecord = physics_detail::ColliderRecord;
    using BodyRecord = physics_detail::BodyRecord;

    ColliderRecord* find(const Collider& c) const;
    BodyRecord* find(const RigidBody& b) const;
    void mark_dirty(ColliderRecord& r);
    void mark_dirty(BodyRecord& r);
    void mark_subtree_dirty(Node& node);
    void remove_record(ColliderRecord& r);
    void forget_pairs(ObjectId id);

    // Building (physics_world_build.cpp).
    void resolve(ColliderRecord& r);
    void build_standalone(ColliderRecord& r);
    void rebuild_body(BodyRecord& r);
    void apply_settings(BodyRecord& r, const BodySettings& s);
    void add_to_world(BodyRecord& r);
    void remove_from_world(BodyRecord& r);
    void park(BodyRecord& r);
    void unpark(BodyRecord& r);
    void wake_parked();
    void refresh_lists();
    void rebalance_resting();
    const std::vector<ColliderRecord*>& loose_colliders();
    BodyRecord* owner_of(const Collider& c) const;

    // Stepping (physics_world.cpp).
    void sync_from_nodes();
    void sync_to_nodes();

    // Contacts (contacts.cpp).
    Collider* collider_of(const btCollisionObject* object, int child_index) const;
    void gather_contacts();
    void deliver_contacts();

    // Bullet, in order of creation; torn down in reverse.
    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btGhostPairCallback> m_ghost_callback;
    std::unique_ptr<physics_detail::PairFilter> m_filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<physics_detail::DebugDrawer> m_debug;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;

    // What the components asked for; each record removes its Bullet objects as it goes.
    std::vector<std::unique_ptr<BodyRecord>> m_bodies;
    std::vector<std::unique_ptr<ColliderRecord>> m_colliders;
    std::unordered_map<std::uint64_t, BodyRecord*> m_body_index;
    std::unordered_map<std::uint64_t, ColliderRecord*> m_collider_index;
    std::vector<ObjectId> m_dirty_colliders;
    std::vector<ObjectId> m_dirty_bodies;
    std::vector<BodyRecord*> m_wake; ///< parked bodies something came near
    /// A parked body as the per-step check reads it: its component and node, and where the
    /// node was when it was parked.
    struct ParkedWatch {
        RigidBody* owner;
        const Node* node;
        BodyRecord* record;
        physics_detail::Pose pose;
        glm::vec3 center_of_mass;
    };
    std::vector<BodyRecord*> m_awake; ///< built bodies not parked
    std::vector<ParkedWatch> m_parked;
    bool m_lists_dirty = true;
    std::vector<ColliderRecord*> m_loose; ///< colliders with objects of their own
    bool m_loose_dirty = true;
    int m_rebalance_in = 0; ///< steps until the broadphase's resting tree is rebuilt

    // Contacts of the last step, sorted, and the hooks waiting to go out.
    std::vector<physics_detail::ContactPair> m_trigger_pairs;
    std::vector<physics_detail::ContactPair> m_touch_pairs;
    std::vector<physics_detail::ContactPair> m_scratch_pairs;
    std::vector<physics_detail::ContactEvent> m_events;
    std::vector<Ref<Component>> m_hook_targets;
    bool m_delivering = false;
};

} // namespace engine
