// Contacts: read from Bullet's contact manifolds after each step, compared with the step
// before, and sent to the components as hooks once Bullet is done.

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;
using Kind = ColliderRecord::Kind;
using Type = ContactEvent::Type;

namespace {
/// Bullet puts a body to sleep after two seconds at rest.
constexpr int trigger_sleep_steps = 100;
} // namespace

namespace {

ContactPair ordered(ObjectId a, ObjectId b) {
    return key_of(a) < key_of(b) ? ContactPair{a, b} : ContactPair{b, a};
}

void sort_unique(std::vector<ContactPair>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

/// A point's velocity on a Bullet object as it was before the step (before the contact was
/// resolved); zero for anything that is not a rigid body.
btVector3 velocity_before(const btCollisionObject* o, const btVector3& point) {
    if (static_cast<Owner>(o->getUserIndex()) != Owner::body) return btVector3(0, 0, 0);
    const auto* r = static_cast<const BodyRecord*>(o->getUserPointer());
    btVector3 arm = point - o->getWorldTransform().getOrigin();
    return r->pre_step_velocity + r->pre_step_angular.cross(arm);
}

/// A solid contact found this step, with what its enter hook needs.
struct Touch {
    ContactPair pair;
    Ref<Collider> c0, c1;
    btVector3 point, normal_on_1, velocity_0, velocity_1;
};

} // namespace

Collider* PhysicsWorld::collider_of(const btCollisionObject* object, int child_index) const {
    switch (static_cast<Owner>(object->getUserIndex())) {
    case Owner::body:
        return static_cast<const BodyRecord*>(object->getUserPointer())->part(child_index);
    case Owner::collider:
        return static_cast<const ColliderRecord*>(object->getUserPointer())->collider.get();
    case Owner::none:
        break;
    }
    return nullptr;
}

void PhysicsWorld::forget_pairs(ObjectId id) {
    auto involves = [id](const ContactPair& p) { return p.a == id || p.b == id; };
    std::erase_if(m_trigger_pairs, involves);
    std::erase_if(m_touch_pairs, involves);
}

void PhysicsWorld::gather_contacts() {
    m_events.clear();

    // Triggers: the ghost's overlap list only names candidates; a pair counts while this
    // step's manifold has a point at or inside the surface.
    m_scratch_pairs.clear();
    btAlignedObjectArray<btPersistentManifold*> manifolds;
    btOverlappingPairCache* world_pairs = m_world->getPairCache();
    for (ColliderRecord* rp : loose_colliders()) {
        ColliderRecord& r = *rp;
        if (r.kind != Kind::trigger) continue;
        auto* ghost = static_cast<btPairCachingGhostObject*>(r.object.get());
        btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
        // Woken on a parked body by something passing: once empty for as long as a body
        // takes to fall asleep, it sleeps again with the body.
        if (pairs.size() == 0 && r.body && r.body->parked) {
            if (++r.empty_steps >= trigger_sleep_steps) park_trigger(r);
            continue;
        }
        r.empty_steps = 0;
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair* pair = world_pairs->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            if (!pair || !pair->m_algorithm) continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                btPersistentManifold* manifold = manifolds[m];
                bool ghost_first = manifold->getBody0() == ghost;
                const btCollisionObject* other = ghost_first ? manifold->getBody1() : manifold->getBody0();
                for (int p = 0; p < manifold->getNumContacts(); ++p) {
                    const btManifoldPoint& point = manifold->getContactPoint(p);
                    if (point.getDistance() > 0) continue;
                    if (Collider* c = collider_of(other, ghost_first ? point.m_index1 : point.m_index0)) {
                        m_scratch_pairs.push_back({r.id, c->id()});
                    }
                }
                // Nothing pushes on a trigger, so its points carry nothing into the next step;
                // kept, a point from the far side would linger after the shapes part.
                manifold->clearManifold();
            }
        }
    }
    sort_unique(m_scratch_pairs);

    auto add_trigger = [this](Type type, const ContactPair& p) {
        Ref<Collider> trigger(static_cast<Collider*>(Object::lookup(p.a)));
        Ref<Collider> other(static_cast<Collider*>(Object::lookup(p.b)));
        ContactEvent to_trigger{type, trigger, {}};
        to_trigger.collision.other = other;
        ContactEvent to_other{type, other, {}};
        to_other.collision.other = trigger;
        m_events.push_back(to_trigger);
        m_events.push_back(to_other);
    };
    std::vector<ContactPair>& before = m_trigger_pairs;
    std::vector<ContactPair>& now = m_scratch_pairs;
    for (const ContactPair& p : now) {
        if (!std::binary_search(before.begin(), before.end(), p)) add_trigger(Type::trigger_enter, p);
    }
    for (const ContactPair& p : now)
        add_trigger(Type::trigger_stay, p);
    for (const ContactPair& p : before) {
        if (!std::binary_search(now.begin(), now.end(), p)) add_trigger(Type::trigger_exit, p);
    }
    m_trigger_pairs.swap(m_scratch_pairs);

    // Solid contacts: any point in a manifold between two responding objects is a touch.
    std::vector<Touch> touches;
    for (int i = 0; i < m_dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* c0 = collider_of(o0, point.m_index0);
            Collider* c1 = collider_of(o1, point.m_index1);
            if (!c0 || !c1) continue;
            btVector3 at = point.getPositionWorldOnB();
            touches.push_back({ordered(c0->id(), c1->id()), c0, c1, at, point.m_normalWorldOnB,
                               velocity_before(o0, at), velocity_before(o1, at)});
        }
    }
    std::stable_sort(touches.begin(), touches.end(),
                     [](const Touch& x, const Touch& y) { return x.pair < y.pair; });
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.pair == y.pair; }),
                  touches.end());
    m_scratch_pairs.clear();
    for (const Touch& t : touches) {
        m_scratch_pairs.push_back(t.pair);
        if (std::binary_search(m_touch_pairs.begin(), m_touch_pairs.end(), t.pair)) continue;
        // The manifold's normal points from the second object to the first.
        ContactEvent to_0{Type::collision_enter, t.c0, {}};
        to_0.collision = {t.c1, to_glm(t.point), to_glm(t.normal_on_1), to_glm(t.velocity_0 - t.velocity_1)};
        ContactEvent to_1{Type::collision_enter, t.c1, {}};
        to_1.collision = {t.c0, to_glm(t.point), -to_glm(t.normal_on_1), to_glm(t.velocity_1 - t.velocity_0)};
        m_events.push_back(to_0);
        m_events.push_back(to_1);
    }
    m_touch_pairs.swap(m_scratch_pairs);
}

void PhysicsWorld::deliver_contacts() {
    m_delivering = true;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        const ContactEvent event = m_events[i];
        Collider* self = event.receiver.get();
        Collider* other = event.collision.other.get();
        // Either side may have left the world in an earlier hook: then nothing more is said.
        if (!self || !other || !contains(*self) || !contains(*other)) continue;
        Node* nodes[2] = {&self->node(), nullptr};
        ColliderRecord* r = find(*self);
        if (r->body) {
            if (RigidBody* b = r->body->component.get(); b && &b->node() != nodes[0]) nodes[1] = &b->node();
        }
        for (Node* node : nodes) {
            if (!node) continue;
            m_hook_targets.clear();
            for (const auto& c : node->components())
                m_hook_targets.emplace_back(c.get());
            for (const Ref<Component>& target : m_hook_targets) {
                Component* c = target.get();
                if (!c || !c->is_active_and_enabled() || !event.collision.other) continue;
                Collider& o = *event.collision.other;
                switch (event.type) {
                case Type::trigger_enter:
                    c->on_trigger_enter(o);
                    break;
                case Type::trigger_stay:
                    c->on_trigger_stay(o);
                    break;
                case Type::trigger_exit:
                    c->on_trigger_exit(o);
                    break;
                case Type::collision_enter:
                    c->on_collision_enter(event.collision);
                    break;
                }
            }
        }
    }
    m_delivering = false;
}

} // namespace engine
