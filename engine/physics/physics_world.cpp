#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/subsystem_registry.h"
#include "engine/physics/debug_draw.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace physics_detail {

btTransform to_bt(const Pose& pose) {
    const glm::quat& q = pose.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), to_bt(pose.position));
}

Pose to_pose(const btTransform& t) {
    btQuaternion q = t.getRotation();
    return {to_glm(t.getOrigin()), glm::normalize(glm::quat(q.w(), q.x(), q.y(), q.z()))};
}

void ParkedProxy::create(btCollisionObject& object, btBroadphaseInterface& in, btDispatcher& d, int group,
                         int mask, btScalar margin) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    btVector3 grow(margin, margin, margin);
    proxy = in.createProxy(lo - grow, hi + grow, object.getCollisionShape()->getShapeType(), &object, group, mask,
                           &d);
    broadphase = &in;
    dispatcher = &d;
    object.setBroadphaseHandle(proxy);
}

void ParkedProxy::drop(btCollisionObject& object) {
    if (!proxy) return;
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher);
    broadphase->destroyProxy(proxy, dispatcher);
    object.setBroadphaseHandle(nullptr);
    proxy = nullptr;
}

// A record that still watches its node when it goes is one the world is tearing down with
// its component alive: the node stays, so its watch must go.
ColliderRecord::~ColliderRecord() {
    if (object) parked.drop(*object);
    if (world && object) world->removeCollisionObject(object.get());
    if (watching && collider.get()) node->remove_move_watch();
}

BodyRecord::~BodyRecord() {
    drop_parked_proxy();
    if (world && rigid) world->removeRigidBody(rigid.get());
    if (watching && component.get()) node->remove_move_watch();
}

void BodyRecord::drop_parked_proxy() {
    if (rigid) parked.drop(*rigid);
}

Collider* BodyRecord::part(int child_index) const {
    if (parts.empty()) return nullptr;
    if (!compound) return parts.front().get();
    if (child_index < 0 || static_cast<std::size_t>(child_index) >= parts.size()) return nullptr;
    return parts[static_cast<std::size_t>(child_index)].get();
}

/// The body a Bullet object belongs to, for telling a body's own triggers from strangers.
const void* body_behind(const btCollisionObject* o) {
    switch (static_cast<Owner>(o->getUserIndex())) {
    case Owner::body:
        return o->getUserPointer();
    case Owner::collider:
        return static_cast<const ColliderRecord*>(o->getUserPointer())->body;
    case Owner::none:
        break;
    }
    return nullptr;
}

/// Bullet's group test, plus: a trigger never reports the body it rides on (nor wakes it when
/// parked), and a parked body or trigger that something comes near is put on the list to wake
/// (its pair waits till then). Two parked things near each other both sleep on.
class PairFilter : public btOverlapFilterCallback {
public:
    PairFilter(std::vector<BodyRecord*>& wake, std::vector<ColliderRecord*>& wake_triggers)
        : m_wake(wake), m_wake_triggers(wake_triggers) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const void* b0 = body_behind(o0);
        const void* b1 = body_behind(o1);
        if (b0 && b0 == b1) return false;
        bool parked0 = parked(o0), parked1 = parked(o1);
        if (parked0 && !parked1) wake(o0);
        if (parked1 && !parked0) wake(o1);
        return !parked0 && !parked1;
    }

private:
    static bool parked(const btCollisionObject* o) {
        switch (static_cast<Owner>(o->getUserIndex())) {
        case Owner::body:
            return bool(static_cast<const BodyRecord*>(o->getUserPointer())->parked);
        case Owner::collider:
            return bool(static_cast<const ColliderRecord*>(o->getUserPointer())->parked);
        case Owner::none:
            break;
        }
        return false;
    }
    void wake(const btCollisionObject* o) const {
        if (static_cast<Owner>(o->getUserIndex()) == Owner::body)
            m_wake.push_back(static_cast<BodyRecord*>(o->getUserPointer()));
        else
            m_wake_triggers.push_back(static_cast<ColliderRecord*>(o->getUserPointer()));
    }

    std::vector<BodyRecord*>& m_wake;
    std::vector<ColliderRecord*>& m_wake_triggers;
};

} // namespace physics_detail

using namespace physics_detail;

namespace {

PhysicsWorld* g_world = nullptr;

[[maybe_unused]] const bool registered =
    SubsystemRegistry::add("physics", SubsystemOrder::Physics, [](Engine&, const RunMode&) -> std::unique_ptr<Subsystem> {
        return std::make_unique<PhysicsWorld>();
    });

/// Drops the record at `slot`, moving the last one into its place.
template <class R> void swap_remove(std::vector<std::unique_ptr<R>>& records, std::size_t slot) {
    if (slot + 1 != records.size()) {
        std::swap(records[slot], records.back());
        records[slot]->slot = slot;
    }
    records.pop_back();
}

void register_live(PhysicsWorld& world, Node& node) {
    for (const auto& c : node.components()) {
        if (!c->is_active_and_enabled()) continue;
        if (auto* body = dynamic_cast<RigidBody*>(c.get())) world.body_enabled(*body);
        if (auto* collider = dynamic_cast<Collider*>(c.get())) world.collider_enabled(*collider);
        if (auto* hook = dynamic_cast<BodyStepHook*>(c.get())) world.add_step_hook(*c, *hook);
    }
    for (std::size_t i = 0; i < node.child_count(); ++i)
        register_live(world, *node.child(i));
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_ghost_callback = std::make_unique<btGhostPairCallback>();
    m_broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(m_ghost_callback.get());
    // Moved objects meet the resting ones in one tree-against-tree pass per step, rather
    // than each walking the resting tree on its own as it moves.
    m_broadphase->m_deferedcollide = true;
    m_filter = std::make_unique<PairFilter>(m_wake, m_wake_triggers);
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_debug = std::make_unique<DebugDrawer>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_config.get());
    m_world->setGravity(btVector3(0, btScalar(-9.81), 0));
    // Sleeping and static objects keep their boxes; whatever we move gets its box updated.
    m_world->setForceUpdateAllAabbs(false);
    m_world->setDebugDrawer(m_debug.get());
    if (!g_world) g_world = this;
    // Components already live (a world added after the scene was built) join now.
    if (Engine::exists()) register_live(*this, Engine::current().scene().hidden_root());
}

PhysicsWorld::~PhysicsWorld() {
    // Records first: each takes its objects out of the Bullet world before that goes.
    m_colliders.clear();
    m_bodies.clear();
    if (g_world == this) g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
    return g_world;
}

// --- Records ----------------------------------------------------------------------------------

PhysicsWorld::ColliderRecord* PhysicsWorld::find(const Collider& c) const {
    auto it = m_collider_index.find(key_of(c.id()));
    return it == m_collider_index.end() ? nullptr : it->second;
}

PhysicsWorld::BodyRecord* PhysicsWorld::find(const RigidBody& b) const {
    auto it = m_body_index.find(key_of(b.id()));
    return it == m_body_index.end() ? nullptr : it->second;
}

bool PhysicsWorld::contains(const Collider& c) const {
    return find(c) != nullptr;
}

RigidBody* PhysicsWorld::body_of(const Collider& c) const {
    const_cast<PhysicsWorld*>(this)->flush();
    ColliderRecord* r = find(c);
    return r && r->body && r->kind == ColliderRecord::Kind::part ? r->body->component.get() : nullptr;
}

btRigidBody* PhysicsWorld::bullet_body(const RigidBody& body, bool wake) {
    flush();
    BodyRecord* r = find(body);
    if (!r) return nullptr;
    if (wake) unpark(*r);
    return r->rigid.get();
}

bool PhysicsWorld::is_parked(const RigidBody& body) const {
    BodyRecord* r = find(body);
    return r && r->parked;
}

bool PhysicsWorld::is_parked(const Collider& trigger) const {
    ColliderRecord* r = find(trigger);
    return r && r->parked;
}

void PhysicsWorld::watch(ColliderRecord& r, bool on) {
    set_watch(*r.node, r.watching, on, {&r, nullptr});
}

void PhysicsWorld::watch(BodyRecord& r, bool on) {
    set_watch(*r.node, r.watching, on, {nullptr, &r});
}

void PhysicsWorld::set_watch(Node& node, bool& watching, bool on, const Watcher& w) {
    if (watching == on) return;
    watching = on;
    std::uint64_t key = key_of(node.id());
    if (on) {
        node.add_move_watch();
        m_watchers[key].push_back(w);
        return;
    }
    node.remove_move_watch();
    if (auto it = m_watchers.find(key); it != m_watchers.end()) {
        std::erase(it->second, w);
        if (it->second.empty()) m_watchers.erase(it);
    }
}

template <class F> void PhysicsWorld::each_watcher_below(Node& top, F&& visit) {
    // Only branches that hold watches need looking at.
    m_visit.assign(1, &top);
    while (!m_visit.empty()) {
        Node* at = m_visit.back();
        m_visit.pop_back();
        if (at->move_watched()) {
            if (auto it = m_watchers.find(key_of(at->id())); it != m_watchers.end()) {
                for (const Watcher& w : it->second) visit(w);
            }
        }
        for (std::size_t i = 0; i < at->child_count(); ++i) {
            Node* child = at->child(i);
            if (child->move_watched_below()) m_visit.push_back(child);
        }
    }
}

void PhysicsWorld::mark_dirty(ColliderRecord& r) {
    if (r.dirty) return;
    r.dirty = true;
    m_dirty_colliders.push_back(r.id);
}

void PhysicsWorld::mark_dirty(BodyRecord& r) {
    if (r.dirty) return;
    r.dirty = true;
    m_dirty_bodies.push_back(r.id);
}

void PhysicsWorld::mark_subtree_dirty(Node& node) {
    for (const auto& c : node.components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get())) {
            if (ColliderRecord* r = find(*collider)) mark_dirty(*r);
        }
    }
    for (std::size_t i = 0; i < node.child_count(); ++i)
        mark_subtree_dirty(*node.child(i));
}

void PhysicsWorld::collider_enabled(Collider& c) {
    if (find(c)) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->owner = &c;
    r->node = &c.node();
    r->id = c.id();
    r->slot = m_colliders.size();
    m_collider_index[key_of(r->id)] = r.get();
    m_dirty_colliders.push_back(r->id);
    m_colliders.push_back(std::move(r));
}

void PhysicsWorld::collider_disabled(Collider& c) {
    ColliderRecord* r = find(c);
    if (!r) return;
    if (r->kind == ColliderRecord::Kind::part && r->body) mark_dirty(*r->body);
    forget_pairs(r->id);
    remove_record(*r);
}

void PhysicsWorld::collider_changed(Collider& c) {
    if (ColliderRecord* r = find(c)) mark_dirty(*r);
}

void PhysicsWorld::remove_record(ColliderRecord& r) {
    m_loose_dirty = true;
    watch(r, false);
    std::erase(m_wake_triggers, &r);
    std::erase(m_moved_colliders, &r);
    m_collider_index.erase(key_of(r.id));
    swap_remove(m_colliders, r.slot);
}

void PhysicsWorld::body_enabled(RigidBody& b) {
    if (find(b)) return;
    auto r = std::make_unique<BodyRecord>();
    r->component = &b;
    r->owner = &b;
    r->node = &b.node();
    r->id = b.id();
    r->slot = m_bodies.size();
    m_body_index[key_of(r->id)] = r.get();
    m_dirty_bodies.push_back(r->id);
    m_bodies.push_back(std::move(r));
    // Colliders below it that stood alone until now become its parts.
    mark_subtree_dirty(b.node());
}

void PhysicsWorld::body_disabled(RigidBody& b) {
    BodyRecord* r = find(b);
    if (!r) return;
    // Its parts and triggers stay in the world, on their own (or on a body further up).
    for (auto& c : m_colliders) {
        if (c->body != r) continue;
        c->body = nullptr;
        mark_dirty(*c);
    }
    std::erase(m_wake, r);
    watch(*r, false);
    m_lists_dirty = true;
    m_body_index.erase(key_of(r->id));
    swap_remove(m_bodies, r->slot);
}

void PhysicsWorld::add_step_hook(Component& owner, BodyStepHook& hook) {
    std::vector<StepHook>& hooks = m_step_hooks[key_of(owner.node().id())];
    for (const StepHook& h : hooks)
        if (h.owner.id() == owner.id() && h.hook == &hook) return;
    hooks.push_back({&owner, &hook});
    m_lists_dirty = true;
}

void PhysicsWorld::remove_step_hook(Component& owner) {
    // By id: the owner may be on its way out, its node with it.
    auto it = m_step_hooks.find(key_of(owner.node().id()));
    if (it == m_step_hooks.end()) return;
    std::erase_if(it->second, [&owner](const StepHook& h) { return h.owner.id() == owner.id(); });
    if (it->second.empty()) m_step_hooks.erase(it);
    m_lists_dirty = true;
}

void PhysicsWorld::run_step_hooks(HookTime when) {
    // The bodies in the step as it starts; after it, the same ones, also one that parked in it.
    // A copy: a hook may add or remove hooks, or park and wake bodies.
    if (when == HookTime::before) {
        refresh_lists();
        m_hooks_due.clear();
        for (const std::vector<StepHook>* hooks : m_hooked)
            m_hooks_due.insert(m_hooks_due.end(), hooks->begin(), hooks->end());
    }
    for (const StepHook& h : m_hooks_due) {
        Component* c = h.owner.get();
        if (!c || !c->is_active_and_enabled() || !c->has_started() || c->is_destroy_pending()) continue;
        if (when == HookTime::before)
            h.hook->before_body_step();
        else
            h.hook->after_body_step();
    }
}

// --- Stepping ---------------------------------------------------------------------------------

void PhysicsWorld::physics_step(double dt) {
    if (m_delivering) return;
    flush();
    wake_parked();
    check_parked();
    run_step_hooks(HookTime::before);
    flush();
    sync_from_nodes();
    // No sub-stepping: the engine already runs fixed steps, one Bullet step each.
    m_world->stepSimulation(static_cast<btScalar>(dt), 0);
    sync_to_nodes();
    run_step_hooks(HookTime::after);
    wake_parked();
    rebalance_resting();
    gather_contacts();
    deliver_contacts();
}

void PhysicsWorld::refresh_lists() {
    if (!m_lists_dirty) return;
    m_awake.clear();
    m_parked.clear();
    m_hooked.clear();
    for (auto& r : m_bodies) {
        if (!r->rigid) continue;
        if (r->parked) {
            m_parked.push_back({r->owner, r.get()});
            continue;
        }
        m_awake.push_back(r.get());
        if (m_step_hooks.empty()) continue;
        if (auto it = m_step_hooks.find(key_of(r->node->id())); it != m_step_hooks.end())
            m_hooked.push_back(&it->second);
    }
    m_lists_dirty = false;
}

void PhysicsWorld::take_moves() {
    Node::take_moved(m_moved_nodes);
    for (const Ref<Node>& moved : m_moved_nodes) {
        Node* top = moved.get();
        if (!top) continue;
        each_watcher_below(*top, [this](const Watcher& w) {
            if (w.body) {
                m_wake.push_back(w.body);
            } else if (!w.collider->moved) {
                w.collider->moved = true;
                m_moved_colliders.push_back(w.collider);
            }
        });
    }
    m_moved_nodes.clear();
}

void PhysicsWorld::check_parked() {
    // Parked bodies whose nodes moved wake, and so do those let go. Other settings wait until
    // the body wakes: held kinematic, nothing else changes where its shape is (a new centre of
    // mass rebuilds the body around the same shape).
    take_moves();
    refresh_lists();
    constexpr std::size_t ahead = 16; // parked bodies are cold: ask for their memory early
    for (std::size_t i = 0; i < m_parked.size(); ++i) {
        if (i + ahead < m_parked.size()) __builtin_prefetch(&m_parked[i + ahead].owner->is_kinematic);
        const ParkedWatch& p = m_parked[i];
        const RigidBody& b = *p.owner;
        if (!b.is_kinematic) m_wake.push_back(p.record);
    }
    wake_parked();
}

void PhysicsWorld::sync_from_nodes() {
    // Whatever the step hooks moved.
    take_moves();
    wake_parked();
    refresh_lists();
    for (BodyRecord* rp : m_awake) {
        BodyRecord& r = *rp;
        const BodySettings& s = r.owner->settings();
        Pose pose = world_pose(*r.node);
        bool moved = pose != r.pose;
        bool changed = !(s == r.applied);
        if (changed) {
            if (s.center_of_mass != r.applied.center_of_mass)
                rebuild_body(r);
            else
                apply_settings(r, s);
        }
        btRigidBody& rb = *r.rigid;
        if (moved) {
            // Game code moved the node: a kinematic body follows it, a dynamic one is put there.
            r.pose = pose;
            btTransform t = physics_detail::to_bt(pose) * r.mass_offset;
            rb.setWorldTransform(t);
            if (!r.kinematic()) rb.setInterpolationWorldTransform(t);
            rb.activate(true);
        }
        r.pre_step_velocity = rb.getLinearVelocity();
        r.pre_step_angular = rb.getAngularVelocity();
    }
    // Loose colliders whose nodes moved (a trigger on a car, a gate swung open).
    for (ColliderRecord* rp : m_moved_colliders) {
        ColliderRecord& r = *rp;
        r.moved = false;
        if (!r.object) continue;
        Pose pose = world_pose(*r.node);
        if (pose == r.pose) continue;
        unpark_trigger(r);
        r.pose = pose;
        if (r.kind == ColliderRecord::Kind::fixed && !r.moving) {
            // A collider seen to move once is moving from now on: it also meets triggers.
            r.moving = true;
            m_world->removeCollisionObject(r.object.get());
            r.object->setCollisionFlags(
                (r.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            r.object->forceActivationState(DISABLE_DEACTIVATION);
            m_world->addCollisionObject(r.object.get(), kinematic_group, kinematic_mask);
        }
        // Moving objects stay active, so the step itself refreshes their bounding boxes.
        r.object->setWorldTransform(physics_detail::to_bt(pose) * r.offset);
    }
    m_moved_colliders.clear();
}

void PhysicsWorld::sync_to_nodes() {
    refresh_lists();
    for (BodyRecord* rp : m_awake) {
        BodyRecord& r = *rp;
        if (r.kinematic()) {
            if (r.rigid->getActivationState() == ISLAND_SLEEPING) park(r);
            continue;
        }
        if (!r.rigid->isActive()) continue;
        Pose pose = to_pose(r.rigid->getWorldTransform() * r.mass_offset.inverse());
        r.node->set_world_rotation(pose.rotation);
        r.node->set_world_position(pose.position);
        // Read back what the node now holds, so the next step sees no move of its own making.
        r.pose = world_pose(*r.node);
    }
}

const std::vector<PhysicsWorld::ColliderRecord*>& PhysicsWorld::loose_colliders() {
    if (m_loose_dirty) {
        m_loose.clear();
        for (auto& c : m_colliders) {
            if (c->object && !c->parked) m_loose.push_back(c.get());
        }
        m_loose_dirty = false;
    }
    return m_loose;
}

// --- Parking ----------------------------------------------------------------------------------

namespace {
/// How far around a parked body something must come to wake it: a step's travel at speed,
/// so it is back in the world before the first touch.
constexpr btScalar park_margin = 1.0f;
/// Steps until parked proxies have settled among the broadphase's resting objects.
constexpr int rebalance_delay = 4;
} // namespace

void PhysicsWorld::rebalance_resting() {
    if (m_rebalance_in <= 0 || --m_rebalance_in > 0) return;
    // Bullet grows its tree of resting objects one insert at a time; around a ground that big,
    // a crowd of parked bodies piles up into a long chain that the moving objects have to
    // walk. A top-down rebuild makes it shallow again.
    m_broadphase->m_sets[1].optimizeTopDown();
}

void PhysicsWorld::park(BodyRecord& r) {
    if (r.parked || !r.world) return;
    btRigidBody& rb = *r.rigid;
    // Something resting on it or overlapping it keeps it in the world: parked, their pair
    // would be dropped and found again, and whatever lies on it would sag for a step.
    const btBroadphasePairArray& pairs = m_world->getPairCache()->getOverlappingPairArray();
    const btBroadphaseProxy* own = rb.getBroadphaseHandle();
    for (int i = 0; i < pairs.size(); ++i) {
        if (pairs[i].m_pProxy0 == own || pairs[i].m_pProxy1 == own) return;
    }
    m_world->removeRigidBody(&rb);
    r.world = nullptr;
    r.parked.create(rb, *m_broadphase, *m_dispatcher, kinematic_group, kinematic_mask, park_margin);
    watch(r, true);
    park_triggers_of(r);
    m_rebalance_in = rebalance_delay;
    m_lists_dirty = true;
}

void PhysicsWorld::unpark(BodyRecord& r) {
    if (!r.parked) return;
    r.drop_parked_proxy();
    watch(r, false);
    add_to_world(r);
    r.rigid->activate(true);
}

void PhysicsWorld::park_triggers_of(BodyRecord& body) {
    // Triggers ride the nearest body above them, so they are all in its node's subtree, and
    // they watch their nodes.
    each_watcher_below(*body.node, [this, &body](const Watcher& w) {
        if (w.collider && w.collider->body == &body) park_trigger(*w.collider);
    });
}

void PhysicsWorld::park_trigger(ColliderRecord& r) {
    if (r.parked || !r.world || r.kind != ColliderRecord::Kind::trigger) return;
    // One with something inside keeps reporting it: it waits until it is empty.
    auto* ghost = static_cast<btPairCachingGhostObject*>(r.object.get());
    if (ghost->getNumOverlappingObjects() > 0) return;
    m_world->removeCollisionObject(ghost);
    r.world = nullptr;
    r.parked.create(*ghost, *m_broadphase, *m_dispatcher, trigger_group, trigger_mask, park_margin);
    m_rebalance_in = rebalance_delay;
    m_loose_dirty = true;
}

void PhysicsWorld::unpark_trigger(ColliderRecord& r) {
    if (!r.parked) return;
    r.parked.drop(*r.object);
    r.empty_steps = 0;
    m_world->addCollisionObject(r.object.get(), trigger_group, trigger_mask);
    r.world = m_world.get();
    m_loose_dirty = true;
}

void PhysicsWorld::wake_parked() {
    while (!m_wake.empty() || !m_wake_triggers.empty()) {
        std::vector<BodyRecord*> wake;
        wake.swap(m_wake);
        for (BodyRecord* r : wake)
            unpark(*r);
        std::vector<ColliderRecord*> triggers;
        triggers.swap(m_wake_triggers);
        for (ColliderRecord* r : triggers)
            unpark_trigger(*r);
    }
}

} // namespace engine
