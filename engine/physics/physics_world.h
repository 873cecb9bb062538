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

/// Work a component does for the rigid body on its node on every physics step, but only while
/// that body takes part in the step: a parked vehicle's controller then costs nothing at all.
/// Hooks run only for enabled, started components, in the order they were added.
class BodyStepHook {
public:
    virtual ~BodyStepHook() = default;
    /// After every component's on_physics_step, before the world steps.
    virtual void before_body_step() {}
    /// After the step has moved the node, before the contact hooks; for every body whose
    /// before_body_step ran, also one that has just parked.
    virtual void after_body_step() {}
};

/// The physics subsystem: one Bullet world (gravity -9.81 on Y) stepped once per engine physics
/// step. Components announce themselves as they are enabled and disabled; the world builds
/// what they need in Bullet before the next step or query. Before each step it moves bodies,
/// triggers and colliders whose nodes moved; after it, it moves the nodes of dynamic bodies
/// and sends the contact hooks gathered from Bullet's contact manifolds.
///
/// A kinematic body that sleeps is parked: out of Bullet's world, in its broadphase only, with
/// the empty triggers riding on it. Its node and theirs are watched through the nodes' move
/// report, so a parked vehicle costs nothing per step until something moves it, comes near,
/// or lets it go (its kinematic switch, read each step).
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The running engine's physics world, or nullptr when there is none.
    static PhysicsWorld* current();

    void physics_step(double dt) override;

    /// Builds whatever components changed since the last step (also done before each query).
    void flush();

    /// The colliders along the ray into `out` (cleared first), nearest first; with
    /// `nearest_only`, the nearest alone.
    void raycast(const glm::vec3& origin, const glm::vec3& direction, float length, bool include_triggers,
                 bool nearest_only, std::vector<RaycastHit>& out);
    /// What a ray met, before the hits that do not count are dropped.
    struct RayHit {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 normal;
    };
    /// The nearest collider along the ray, or nothing.
    std::optional<RaycastHit> raycast_nearest(const glm::vec3& origin, const glm::vec3& direction, float length,
                                              bool include_triggers);
    const std::vector<DebugLine>& debug_lines();

    /// For the vehicle module: the Bullet world and a body's Bullet body (nullptr when unbuilt).
    /// Unless `wake` is false, a parked body comes back into the world first, ready to be pushed.
    btDiscreteDynamicsWorld& dynamics_world() { return *m_world; }
    btRigidBody* bullet_body(const RigidBody& body, bool wake = true);
    /// True while a sleeping kinematic body is parked out of the per-step work.
    bool is_parked(const RigidBody& body) const;
    /// True while an empty trigger riding on a parked body is parked with it.
    bool is_parked(const Collider& trigger) const;

    // Told by the components.
    void collider_enabled(Collider& c);
    void collider_disabled(Collider& c);
    void collider_changed(Collider& c);
    void body_enabled(RigidBody& b);
    void body_disabled(RigidBody& b);
    /// `hook` (a part of `owner`) runs each step for the body on `owner`'s node while that body
    /// is not parked, from now until remove_step_hook(owner).
    void add_step_hook(Component& owner, BodyStepHook& hook);
    void remove_step_hook(Component& owner);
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
    void park_trigger(ColliderRecord& r);
    void unpark_trigger(ColliderRecord& r);
    /// Parks the empty triggers riding on `body` (they sit in its node's subtree).
    void park_triggers_of(BodyRecord& body);
    void wake_parked();
    void watch(ColliderRecord& r, bool on);
    void watch(BodyRecord& r, bool on);
    struct Watcher;
    void set_watch(Node& node, bool& watching, bool on, const Watcher& w);
    /// Calls `visit` for every watcher on `top` and the nodes below it.
    template <class F> void each_watcher_below(Node& top, F&& visit);
    /// Reads the nodes' move report: parked things whose nodes moved wake, and loose colliders
    /// whose nodes moved go on the list to follow them.
    void take_moves();
    void refresh_lists();
    void rebalance_resting();
    const std::vector<ColliderRecord*>& loose_colliders();
    BodyRecord* owner_of(const Collider& c) const;

    // Stepping (physics_world.cpp).
    void check_parked();
    enum class HookTime { before, after };
    void run_step_hooks(HookTime when);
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
    std::vector<BodyRecord*> m_wake;                ///< parked bodies something came near
    std::vector<ColliderRecord*> m_wake_triggers;   ///< parked triggers something came near
    /// A parked body as the per-step check of its kinematic switch reads it.
    struct ParkedWatch {
        RigidBody* owner;
        BodyRecord* record;
    };
    /// What the world keeps of each watched node: loose colliders and parked bodies on it.
    struct Watcher {
        ColliderRecord* collider = nullptr;
        BodyRecord* body = nullptr;
        bool operator==(const Watcher&) const = default;
    };
    std::unordered_map<std::uint64_t, std::vector<Watcher>> m_watchers;
    std::vector<Ref<Node>> m_moved_nodes;
    std::vector<Node*> m_visit;
    std::vector<ColliderRecord*> m_moved_colliders; ///< loose colliders to bring to their nodes
    std::vector<BodyRecord*> m_awake; ///< built bodies not parked
    /// Step hooks by the key of the node they were added for; a record points at its node's.
    std::unordered_map<std::uint64_t, std::vector<physics_detail::StepHook>> m_step_hooks;
    std::vector<const std::vector<physics_detail::StepHook>*> m_hooked; ///< of the awake bodies
    std::vector<physics_detail::StepHook> m_hooks_due;                    ///< this step's, copied
    std::vector<ParkedWatch> m_parked;
    bool m_lists_dirty = true;
    std::vector<ColliderRecord*> m_loose; ///< colliders with objects of their own
    bool m_loose_dirty = true;
    int m_rebalance_in = 0; ///< steps until the broadphase's resting tree is rebuilt
    // Cars, walkers and the autopilot cast rays every frame: the lists are kept between rays
    // instead of made anew.
    std::vector<RayHit> m_ray_hits;
    std::vector<RaycastHit> m_nearest_hit;

    // Contacts of the last step, sorted, and the hooks waiting to go out.
    std::vector<physics_detail::ContactPair> m_trigger_pairs;
    std::vector<physics_detail::ContactPair> m_touch_pairs;
    std::vector<physics_detail::ContactPair> m_scratch_pairs;
    std::vector<physics_detail::ContactEvent> m_events;
    std::vector<Ref<Component>> m_hook_targets;
    bool m_delivering = false;
};

} // namespace engine
