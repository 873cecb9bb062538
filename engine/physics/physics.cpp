/*
 * Answers ray queries, produces debug lines and handles gravity on top of the Bullet world. The
 * static Physics calls go to the current PhysicsWorld and, when there is none, give an empty
 * result or a default instead. Rays all take one path: Bullet reports its hits into a buffer,
 * which is sorted by distance and then filtered down to at most one hit per collider. The camera
 * helpers work on that sorted list. Ray and debug buffers belong to the world and are refilled by
 * each call, so these queries must not overlap.
 */
#include "engine/physics/physics.h"

#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/debug_draw.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics_detail;

namespace {

/// Keeps every hit, so that colliders the ray starts inside can be dropped afterwards.
struct RayCollector : btCollisionWorld::RayResultCallback {
    // Borrows the caller's buffer and empties it, so its capacity carries over from one ray to the
    // next.
    explicit RayCollector(std::vector<PhysicsWorld::RayHit>& into) : hits(into) { hits.clear(); }
    std::vector<PhysicsWorld::RayHit>& hits;
    bool include_triggers = true;

    // Replaces Bullet's group and mask test. Parked triggers keep trigger_group on their proxy, so
    // they are left out in the same way as live ones.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return include_triggers || !(proxy->m_collisionFilterGroup & trigger_group);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const btCollisionObject* o = r.m_collisionObject;
        // For a compound this index is the child's number, which collider_of uses to pick the
        // part; for a mesh it is the triangle. Simple shapes carry no shape info and get -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        btVector3 n =
            normal_in_world ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({o, child, r.m_hitFraction, n});
        m_collisionObject = o;
        return m_closestHitFraction; // keep looking: the nearest hit may be one to drop
    }
};

/// True when `point` lies inside a convex shape (or a compound child) or below a plane. Meshes
/// have no inside of their own: rays skip their back faces instead.
bool starts_inside(const btCollisionShape* shape, const btTransform& at, int child, const btVector3& point) {
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        auto test = [&](int i) {
            return starts_inside(compound->getChildShape(i), at * compound->getChildTransform(i), -1, point);
        };
        // With a known child only that part is tested, so a ray that starts inside one part of a
        // body can still hit another part. Without one, being inside any child counts.
        if (child >= 0 && child < compound->getNumChildShapes()) return test(child);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            if (test(i)) return true;
        }
        return false;
    }
    if (shape->getShapeType() == STATIC_PLANE_PROXYTYPE) {
        const auto* plane = static_cast<const btStaticPlaneShape*>(shape);
        // Compared in the plane's own space: with normal (0, 1, 0) and constant 0, a point at y =
        // -0.5 gives -0.5 < 0 and is inside.
        return plane->getPlaneNormal().dot(at.invXform(point)) < plane->getPlaneConstant();
    }
    if (!shape->isConvex()) return false;
    // The point is treated as a sphere of radius 0; the signed distance is negative when it lies
    // within the shape.
    btGjkEpaSolver2::sResults results;
    return btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(shape), at, results) <
           0;
}

} // namespace

void PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                           bool include_triggers, bool nearest_only, std::vector<RaycastHit>& out) {
    out.clear();
    float norm = glm::length(direction);
    // The negated comparisons also reject NaN, which fails every ordering test. Since out is
    // already cleared, bad input reads as no hit.
    if (!(length > 0) || !(norm > 0) || !std::isfinite(length * norm)) return;
    flush();
    glm::vec3 dir = direction / norm;
    btVector3 from = physics_detail::to_bt(origin);
    btVector3 to = physics_detail::to_bt(origin + dir * length);

    RayCollector collector(m_ray_hits);
    collector.include_triggers = include_triggers;
    collector.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    collector.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    // Triangle normals as built, so that back faces can be told apart below.
    collector.m_flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
    m_world->rayTest(from, to, collector);

    // Bullet reports hits in no useful order. Everything below relies on this sort: the first hit
    // kept for a collider is its nearest, and nearest_only can stop at the first one kept.
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& hit : collector.hits) {
        Collider* c = collider_of(hit.object, hit.child);
        if (!c) continue;
        const btCollisionShape* shape = hit.object->getCollisionShape();
        if (starts_inside(shape, hit.object->getWorldTransform(), hit.child, from)) continue;
        btVector3 normal = hit.normal;
        // Planes count as concave in Bullet, so they must be handled before the mesh test, which
        // would drop them when the normal points along the ray.
        if (shape->getShapeType() == STATIC_PLANE_PROXYTYPE) {
            if (normal.dot(to - from) > 0) normal = -normal;
        } else if (shape->isConcave() && normal.dot(to - from) > 0) {
            continue; // the back of a mesh face: the ray came from inside
        }
        // One collider can be hit several times, such as by two triangles of a mesh; only the
        // nearest is kept.
        bool seen = std::any_of(out.begin(), out.end(), [c](const RaycastHit& h) { return h.collider == c; });
        if (seen) continue;
        RaycastHit h;
        h.collider = c;
        h.node = &c->node();
        // The fraction runs over the whole ray: 0.25 of a length of 20 is a distance of 5.
        h.distance = static_cast<float>(hit.fraction) * length;
        h.point = origin + dir * h.distance;
        // A zero normal cannot be normalized, so the hit then faces straight back along the ray.
        h.normal = normal.length2() > 0 ? to_glm(normal.normalized()) : -dir;
        out.push_back(h);
        if (nearest_only) break;
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast_nearest(const glm::vec3& origin, const glm::vec3& direction,
                                                        float length, bool include_triggers) {
    raycast(origin, direction, length, include_triggers, true, m_nearest_hit);
    if (m_nearest_hit.empty()) return std::nullopt;
    return m_nearest_hit.front();
}

const std::vector<DebugLine>& PhysicsWorld::debug_lines() {
    flush();
    m_debug->lines.clear();
    m_world->debugDrawWorld();
    // Parked bodies are in the broadphase only, where the world's own drawing does not look.
    for (const auto& r : m_bodies) {
        if (r->parked)
            m_world->debugDrawObject(r->rigid->getWorldTransform(), r->rigid->getCollisionShape(),
                                     btVector3(0, 1, 0));
    }
    for (const auto& r : m_colliders) {
        if (r->parked)
            m_world->debugDrawObject(r->object->getWorldTransform(), r->object->getCollisionShape(),
                                     btVector3(0, 1, 0));
    }
    return m_debug->lines;
}

// --- Physics ----------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                           bool include_triggers) {
    auto* w = PhysicsWorld::current();
    return w ? w->raycast_nearest(origin, direction, length, include_triggers) : std::nullopt;
}

std::vector<RaycastHit> Physics::raycast_all(const glm::vec3& origin, const glm::vec3& direction,
                                             float length, bool include_triggers) {
    std::vector<RaycastHit> out;
    if (auto* w = PhysicsWorld::current()) w->raycast(origin, direction, length, include_triggers, false, out);
    return out;
}

std::optional<RaycastHit> Physics::first_solid_between(const glm::vec3& from, const glm::vec3& to,
                                                       const Node* own) {
    const glm::vec3 way = to - from;
    const float length = glm::length(way);
    // Also keeps the division by length below away from zero.
    if (length < 1e-4f) return std::nullopt;
    for (RaycastHit& hit : raycast_all(from, way / length, length, false)) {
        const Node* n = hit.node.get();
        // Hits on the subject are passed over rather than ending the search, so a wall behind it
        // is still found. A null own excludes nothing.
        if (n && own && (n == own || n->is_descendant_of(own))) continue;
        return hit;
    }
    return std::nullopt;
}

glm::vec3 Physics::clear_view(const glm::vec3& from, const glm::vec3& to, const Node* own, float margin,
                              float nearest) {
    std::optional<RaycastHit> hit = first_solid_between(from, to, own);
    if (!hit) return to;
    const glm::vec3 way = glm::normalize(to - from);
    // With margin 0.4 and nearest 1.5, a hit at 5 gives 4.6 and a hit at 1.7 gives 1.5. A hit at 1
    // gives 1: the inner min keeps the result from passing through the obstacle.
    return from + way * std::max(hit->distance - margin, std::min(nearest, hit->distance));
}

const std::vector<DebugLine>& Physics::debug_lines() {
    // Outlives the call, so a reference can be returned even without a world.
    static const std::vector<DebugLine> none;
    auto* w = PhysicsWorld::current();
    return w ? w->debug_lines() : none;
}

glm::vec3 Physics::gravity() {
    auto* w = PhysicsWorld::current();
    return w ? to_glm(w->dynamics_world().getGravity()) : glm::vec3(0, -9.81f, 0);
}

void Physics::set_gravity(const glm::vec3& g) {
    auto* w = PhysicsWorld::current();
    if (!w) return;
    w->dynamics_world().setGravity(physics_detail::to_bt(g));
    // Bodies take the world's gravity when they are added; those already in take it now.
    btCollisionObjectArray& objects = w->dynamics_world().getCollisionObjectArray();
    // Parked bodies have been removed from the world and are not in this array; they pick up the
    // new gravity when they are added back.
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* rb = btRigidBody::upcast(objects[i]);
        if (rb && !(rb->getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
            rb->setGravity(physics_detail::to_bt(g));
            // A sleeping body is not simulated, so without this it would stay at rest under the
            // new gravity.
            rb->activate(true);
        }
    }
}

} // namespace engine
