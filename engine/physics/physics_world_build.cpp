// Building Bullet objects for the components: which body a collider belongs to, the shape of
// each body, and the settings a body carries.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;
using Kind = ColliderRecord::Kind;

namespace {

/// Drag as a share of velocity lost per second, turned into Bullet's damping for one step.
btScalar damping_for(float drag, double dt) {
    // Written as a negated test so that NaN drag, like zero or negative drag, gives no damping.
    if (!(drag > 0)) return 0;
    // Bullet scales velocity by (1 - damping)^dt each step, so this works out to a factor of 1 /
    // (1 + drag * dt). With drag 1 and dt 0.02, damping is 1 - 1.02^-50, about 0.63, and each step
    // keeps 1 / 1.02 of the velocity.
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

btTransform offset(const glm::vec3& v) {
    return btTransform(btQuaternion::getIdentity(), physics_detail::to_bt(v));
}

// Bullet takes a mass of zero to mean a body that cannot move, so dynamic bodies are kept above
// it.
constexpr float min_mass = 0.001f;

} // namespace

void PhysicsWorld::flush() {
    if (m_dirty_colliders.empty() && m_dirty_bodies.empty()) return;
    auto drain = [](std::vector<ObjectId>& dirty, const auto& index, auto&& build) {
        std::vector<ObjectId> ids;
        // Taking the whole list first leaves `dirty` free to grow while records are built, without
        // disturbing this loop.
        ids.swap(dirty);
        for (ObjectId id : ids) {
            auto it = index.find(key_of(id));
            if (it == index.end()) continue; // gone since it was marked
            // Cleared before the build, so that a mark set during it survives.
            it->second->dirty = false;
            build(*it->second);
        }
    };
    // Colliders first: deciding where each belongs marks the bodies whose shapes change.
    drain(m_dirty_colliders, m_collider_index, [this](ColliderRecord& r) { resolve(r); });
    drain(m_dirty_bodies, m_body_index, [this](BodyRecord& r) { rebuild_body(r); });
}

// The search starts at the collider's own node, so the nearest body wins. A RigidBody without a
// record is passed over, and the collider then goes to a body further up.
PhysicsWorld::BodyRecord* PhysicsWorld::owner_of(const Collider& c) const {
    for (const Node* n = &c.node(); n; n = n->parent()) {
        for (RigidBody* b : n->get_components<RigidBody>()) {
            if (BodyRecord* r = find(*b)) return r;
        }
    }
    return nullptr;
}

void PhysicsWorld::resolve(ColliderRecord& r) {
    Collider* c = r.collider.get();
    if (!c) return;
    // The old body must be marked before `r.body` is overwritten: a collider moving from body A to
    // body B changes the shape of both.
    if (r.kind == Kind::part && r.body) mark_dirty(*r.body);
    // Out of the world while it is rebuilt (no hooks: the contact lists keep it).
    if (r.object) r.parked.drop(*r.object);
    // The world holds a raw pointer to the object, and the object one to the shape, so they go in
    // that order: out of the world, then the object, then the shape.
    if (r.world && r.object) r.world->removeCollisionObject(r.object.get());
    r.world = nullptr;
    r.object.reset();
    watch(r, false);
    m_loose_dirty = true;
    r.shape.reset();
    r.shape_failed = false;

    BodyRecord* owner = owner_of(*c);
    // Tested before ownership, so a trigger under a body never joins its solid shape. It only
    // remembers the body, which may be null.
    if (c->is_trigger) {
        r.kind = Kind::trigger;
        r.body = owner;
        build_standalone(r);
    } else if (owner && c->can_move()) {
        // A part gets no shape or object here; rebuild_body() finds it through `kind` and `body`
        // and builds its shape.
        r.kind = Kind::part;
        r.body = owner;
        mark_dirty(*owner);
    } else {
        if (owner) {
            Log::warn("physics: " + std::string(c->type().name()) + " on " + c->node().path() +
                      " cannot move with a rigid body; it stays static");
        }
        r.kind = Kind::fixed;
        r.body = nullptr;
        build_standalone(r);
    }
}

void PhysicsWorld::build_standalone(ColliderRecord& r) {
    Collider& c = *r.collider;
    glm::vec3 scale = c.node().world_scale();
    r.shape = c.build_shape(scale);
    if (!r.shape) {
        // A failed shape leaves the record without an object, outside the world and not watching
        // its node.
        r.shape_failed = true;
        return;
    }
    std::unique_ptr<btCollisionObject> object;
    int group = 0, mask = 0;
    if (r.kind == Kind::trigger) {
        object = std::make_unique<btPairCachingGhostObject>();
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both objects are inactive; staying active keeps the trigger
        // tested against sleeping bodies.
        object->forceActivationState(DISABLE_DEACTIVATION);
        group = trigger_group, mask = trigger_mask;
    } else if (r.moving) {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        object->forceActivationState(DISABLE_DEACTIVATION);
        // Bullet pairs two objects only if each one's mask holds the other's group. A trigger's
        // mask is 1 | 4 = 5, which accepts the kinematic group 4 but not the static group 2, so a
        // fixed collider meets triggers only once it is `moving`.
        group = kinematic_group, mask = kinematic_mask;
    } else {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        object->forceActivationState(ISLAND_SLEEPING);
        group = static_group, mask = static_mask;
    }
    object->setCollisionShape(r.shape->shape.get());
    object->setUserPointer(&r);
    object->setUserIndex(static_cast<int>(Owner::collider));
    r.pose = world_pose(c.node());
    // Pose has no scale, so the centre is scaled by hand: a centre of (0, 1, 0) at scale 2 sits 2
    // units from the node. The pose then rotates it.
    r.offset = offset(c.center * scale);
    object->setWorldTransform(physics_detail::to_bt(r.pose) * r.offset);
    // The transform and shape must be set by now, since Bullet computes the broadphase box from
    // them on adding.
    m_world->addCollisionObject(object.get(), group, mask);
    r.object = std::move(object);
    r.world = m_world.get();
    m_loose_dirty = true;
    // From now on it follows its node, and hears of the node's moves to do so.
    watch(r, true);
}

// Builds the Bullet body anew from the node's pose and the colliders resolve() assigned to it.
// Only the velocities carry over from the old body.
void PhysicsWorld::rebuild_body(BodyRecord& r) {
    RigidBody* b = r.owner;
    Node& node = *r.node;
    const BodySettings settings = b->settings();

    // The parts, in a stable order: this node's colliders, then its children's, depth first.
    std::vector<Collider*> parts;
    auto gather = [&](auto&& self, const Node& n) -> void {
        for (Collider* c : n.get_components<Collider>()) {
            ColliderRecord* cr = find(*c);
            // The walk also enters child nodes that have their own body; the test on `body` is
            // what leaves their colliders out.
            if (cr && cr->kind == Kind::part && cr->body == &r) parts.push_back(c);
        }
        for (std::size_t i = 0; i < n.child_count(); ++i)
            self(self, *n.child(i));
    };
    gather(gather, node);

    btVector3 velocity(0, 0, 0), spin(0, 0, 0);
    bool had_body = r.rigid != nullptr;
    if (had_body) {
        velocity = r.rigid->getLinearVelocity();
        spin = r.rigid->getAngularVelocity();
    }
    remove_from_world(r);
    // Destroyed from user to used: the body points at the compound, and the compound at the part
    // shapes.
    r.rigid.reset();
    r.compound.reset();
    r.part_shapes.clear();
    r.parts.clear();

    Pose pose = world_pose(node);
    glm::quat inverse = glm::conjugate(pose.rotation);
    glm::vec3 body_scale = node.world_scale();
    glm::vec3 mass_centre = settings.center_of_mass * body_scale;
    r.mass_offset = offset(mass_centre);

    // Each part's place in the body, measured from the centre of mass.
    std::vector<btTransform> places;
    for (Collider* c : parts) {
        glm::vec3 scale = c->node().world_scale();
        auto shape = c->build_shape(scale);
        // Skipped before any of the three lists grows, so one index means the same part in
        // `places`, `part_shapes` and `parts`.
        if (!shape) continue;
        Pose at = world_pose(c->node());
        glm::quat rel_rotation = inverse * at.rotation;
        // Example without rotation or scaling: body at x = 10, part node at x = 12 and collider
        // centre 0.5 give 2.5. With the mass centre at 0.5, the part is placed at x = 2, because
        // Bullet puts a body's origin at its centre of mass.
        glm::vec3 rel_position = inverse * (at.position - pose.position) + rel_rotation * (c->center * scale);
        places.push_back(physics_detail::to_bt(Pose{rel_position - mass_centre, rel_rotation}));
        r.part_shapes.push_back(std::move(shape));
        r.parts.emplace_back(c);
    }
    btCollisionShape* shape = nullptr;
    // A lone part within 1e-6 units of the mass centre and practically unrotated needs no
    // compound. The absolute value is there because q and -q are the same rotation.
    bool centred = places.size() == 1 && places[0].getOrigin().length2() < 1e-12f &&
                   std::abs(places[0].getRotation().getW()) > 1 - 1e-6f;
    if (centred) {
        shape = r.part_shapes[0]->shape.get();
    } else {
        // Also taken with no parts at all: the body then has an empty compound and still moves.
        r.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(places.size()));
        for (std::size_t i = 0; i < places.size(); ++i)
            r.compound->addChildShape(places[i], r.part_shapes[i]->shape.get());
        shape = r.compound.get();
    }

    float mass = std::max(settings.mass, min_mass);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, btVector3(0, 0, 0));
    r.rigid = std::make_unique<btRigidBody>(info);
    r.rigid->setUserPointer(&r);
    r.rigid->setUserIndex(static_cast<int>(Owner::body));
    btTransform t = physics_detail::to_bt(pose) * r.mass_offset;
    r.rigid->setWorldTransform(t);
    r.rigid->setInterpolationWorldTransform(t);
    r.pose = pose;
    r.applied = settings;
    // apply_settings() sees a kinematic switch and so brings the body to rest, which is why the
    // saved velocities are put back only afterwards.
    r.applied.is_kinematic = !settings.is_kinematic; // forces the full first application
    apply_settings(r, settings);
    if (had_body && !settings.is_kinematic) {
        r.rigid->setLinearVelocity(velocity);
        r.rigid->setAngularVelocity(spin);
    }
}

void PhysicsWorld::apply_settings(BodyRecord& r, const BodySettings& s) {
    btRigidBody& rb = *r.rigid;
    // The body leaves the world and is added again below, because its broadphase group and mask
    // are chosen on adding.
    remove_from_world(r);
    bool switched = s.is_kinematic != r.applied.is_kinematic;
    if (s.mass < min_mass && r.applied.mass != s.mass) {
        Log::warn("physics: RigidBody on " + r.node->path() + ": mass " + std::to_string(s.mass) +
                  " is too small; using " + std::to_string(min_mass));
    }
    float mass = std::max(s.mass, min_mass);
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (s.is_kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Must follow setMassProps(), which marks a body of zero mass as static; these flags,
        // worked out earlier, overwrite that mark.
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        // An empty compound has no size to derive inertia from. A solid ball has 0.4 * m * r², so
        // radius 0.5 gives 0.1 * m.
        if (r.parts.empty())
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a ball of half a metre
        else
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
    }
    auto free = [](bool frozen) { return frozen ? btScalar(0) : btScalar(1); };
    rb.setLinearFactor(
        btVector3(free(s.freeze_position_x), free(s.freeze_position_y), free(s.freeze_position_z)));
    rb.setAngularFactor(
        btVector3(free(s.freeze_rotation_x), free(s.freeze_rotation_y), free(s.freeze_rotation_z)));
    // Bullet's factors only scale what is pushed from now on: a newly frozen axis must also
    // lose its velocity and the forces already gathered for this step.
    bool newly_frozen = (s.freeze_position_x && !r.applied.freeze_position_x) ||
                        (s.freeze_position_y && !r.applied.freeze_position_y) ||
                        (s.freeze_position_z && !r.applied.freeze_position_z) ||
                        (s.freeze_rotation_x && !r.applied.freeze_rotation_x) ||
                        (s.freeze_rotation_y && !r.applied.freeze_rotation_y) ||
                        (s.freeze_rotation_z && !r.applied.freeze_rotation_z);
    // This drops the gathered forces on every axis, not just the frozen ones.
    if (newly_frozen) rb.clearForces();
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    // setMassProps() changes only the local inertia; the world-space tensor has to be refreshed
    // from it.
    rb.updateInertiaTensor();
    rb.setDamping(damping_for(s.drag, Time::fixed_delta), damping_for(s.angular_drag, Time::fixed_delta));
    if (s.use_gravity) {
        // Clearing the flag is enough, as addRigidBody() gives a dynamic body the world's gravity
        // when it is added again below.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (switched) {
        // Held by a kinematic switch, or let go: either way from rest.
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        // Bullet derives a kinematic body's velocity from the gap between this transform and the
        // current one, so an old value would read as motion.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    // Stored before add_to_world(), which picks the group through `r.kinematic()` and so reads
    // `applied`.
    r.applied = s;
    add_to_world(r);
    // The forced form is needed because a plain activate() ignores kinematic bodies.
    rb.activate(true);
}

void PhysicsWorld::add_to_world(BodyRecord& r) {
    m_lists_dirty = true;
    if (r.world || !r.rigid) return;
    if (r.kinematic())
        m_world->addRigidBody(r.rigid.get(), kinematic_group, kinematic_mask);
    else
        m_world->addRigidBody(r.rigid.get(), dynamic_group, dynamic_mask);
    r.world = m_world.get();
}

void PhysicsWorld::remove_from_world(BodyRecord& r) {
    m_lists_dirty = true;
    // A parked body is out of the world but still has a proxy and a watch, so both go before the
    // early return.
    r.drop_parked_proxy();
    watch(r, false);
    if (!r.world || !r.rigid) return;
    r.world->removeRigidBody(r.rigid.get());
    r.world = nullptr;
}

} // namespace engine
