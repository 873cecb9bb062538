#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/subsystem_registry.h"
#include "engine/physics/debug_draw.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace physics_detail {

Pose world_pose(const Node& node) {
    Pose p{node.local_position(), node.local_rotation()};
    for (const Node* a = node.parent(); a; a = a->parent()) {
        p.position = a->local_rotation() * (a->local_scale() * p.position) + a->local_position();
        p.rotation = a->local_rotation() * p.rotation;
    }
    return p;
}

btTransform to_bt(const Pose& pose) {
    const glm::quat& q = pose.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), to_bt(pose.position));
}

Pose to_pose(const btTransform& t) {
    btQuaternion q = t.getRotation();
    return {to_glm(t.getOrigin()), glm::normalize(glm::quat(q.w(), q.x(), q.y(), q.z()))};
}

ColliderRecord::~ColliderRecord() {
    if (world && object) world->removeCollisionObject(object.get());
}

BodyRecord::~BodyRecord() {
    if (world && rigid) world->removeRigidBody(rigid.get());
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
    case Owner::body: return o->getUserPointer();
    case Owner::collider: return static_cast<const ColliderRecord*>(o->getUserPointer())->body;
    case Owner::none: break;
    }
    return nullptr;
}

/// Bullet's group test, plus: a trigger never reports the body it rides on.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        const void* b0 = body_behind(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const void* b1 = body_behind(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !b0 || b0 != b1;
    }
};

} // namespace physics_detail

using namespace physics_detail;

namespace {

PhysicsWorld* g_world = nullptr;

[[maybe_unused]] const bool registered = SubsystemRegistry::add(
    "physics", 200, [](Engine&, const RunMode&) -> std::unique_ptr<Subsystem> { return std::make_unique<PhysicsWorld>(); });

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
    }
    for (std::size_t i = 0; i < node.child_count(); ++i) register_live(world, *node.child(i));
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_ghost_callback = std::make_unique<btGhostPairCallback>();
    m_broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(m_ghost_callback.get());
    m_filter = std::make_unique<PairFilter>();
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_debug = std::make_unique<DebugDrawer>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_config.get());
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

PhysicsWorld* PhysicsWorld::current() { return g_world; }

// --- Records ----------------------------------------------------------------------------------

PhysicsWorld::ColliderRecord* PhysicsWorld::find(const Collider& c) const {
    auto it = m_collider_index.find(key_of(c.id()));
    return it == m_collider_index.end() ? nullptr : it->second;
}

PhysicsWorld::BodyRecord* PhysicsWorld::find(const RigidBody& b) const {
    auto it = m_body_index.find(key_of(b.id()));
    return it == m_body_index.end() ? nullptr : it->second;
}

bool PhysicsWorld::contains(const Collider& c) const { return find(c) != nullptr; }

RigidBody* PhysicsWorld::body_of(const Collider& c) const {
    const_cast<PhysicsWorld*>(this)->flush();
    ColliderRecord* r = find(c);
    return r && r->body && r->kind == ColliderRecord::Kind::part ? r->body->component.get() : nullptr;
}

btRigidBody* PhysicsWorld::bullet_body(const RigidBody& body) {
    flush();
    BodyRecord* r = find(body);
    return r ? r->rigid.get() : nullptr;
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
    for (std::size_t i = 0; i < node.child_count(); ++i) mark_subtree_dirty(*node.child(i));
}

void PhysicsWorld::collider_enabled(Collider& c) {
    if (find(c)) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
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
    m_collider_index.erase(key_of(r.id));
    swap_remove(m_colliders, r.slot);
}

void PhysicsWorld::body_enabled(RigidBody& b) {
    if (find(b)) return;
    auto r = std::make_unique<BodyRecord>();
    r->component = &b;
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
    m_body_index.erase(key_of(r->id));
    swap_remove(m_bodies, r->slot);
}

// --- Stepping ---------------------------------------------------------------------------------

void PhysicsWorld::physics_step(double dt) {
    if (m_delivering) return;
    flush();
    sync_from_nodes();
    // No sub-stepping: the engine already runs fixed steps, one Bullet step each.
    m_world->stepSimulation(static_cast<btScalar>(dt), 0);
    sync_to_nodes();
    gather_contacts();
    deliver_contacts();
}

void PhysicsWorld::sync_from_nodes() {
    for (auto& up : m_bodies) {
        BodyRecord& r = *up;
        RigidBody* b = r.component.get();
        if (!b || !r.rigid) continue;
        BodySettings s = b->settings();
        if (!(s == r.applied)) {
            if (s.center_of_mass != r.applied.center_of_mass) rebuild_body(r);
            else apply_settings(r, s);
        }
        btRigidBody& rb = *r.rigid;
        Pose pose = world_pose(b->node());
        if (pose != r.pose) {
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
    for (auto& up : m_colliders) {
        ColliderRecord& r = *up;
        if (!r.object) continue;
        Collider* c = r.collider.get();
        if (!c) continue;
        Pose pose = world_pose(c->node());
        if (pose == r.pose) continue;
        r.pose = pose;
        if (r.kind == ColliderRecord::Kind::fixed && !r.moving) {
            // A collider seen to move once is moving from now on: it also meets triggers.
            r.moving = true;
            m_world->removeCollisionObject(r.object.get());
            r.object->setCollisionFlags((r.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
            r.object->forceActivationState(DISABLE_DEACTIVATION);
            m_world->addCollisionObject(r.object.get(), kinematic_group, kinematic_mask);
        }
        glm::vec3 offset = c->center * c->node().world_scale();
        r.object->setWorldTransform(physics_detail::to_bt(pose) *
                                    btTransform(btQuaternion::getIdentity(), physics_detail::to_bt(offset)));
        m_world->updateSingleAabb(r.object.get());
    }
}

void PhysicsWorld::sync_to_nodes() {
    for (auto& up : m_bodies) {
        BodyRecord& r = *up;
        if (!r.rigid || r.kinematic() || !r.rigid->isActive()) continue;
        RigidBody* b = r.component.get();
        if (!b) continue;
        Pose pose = to_pose(r.rigid->getWorldTransform() * r.mass_offset.inverse());
        Node& node = b->node();
        node.set_world_rotation(pose.rotation);
        node.set_world_position(pose.position);
        // Read back what the node now holds, so the next step sees no move of its own making.
        r.pose = world_pose(node);
    }
}

} // namespace engine
