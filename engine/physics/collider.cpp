/*
 * Turns collider components into Bullet collision shapes and tells the current physics world when
 * a collider comes, goes or changes. The hooks look the world up afresh on each call and do
 * nothing when there is none. A build_shape applies the scale it is given, checks the result and
 * hands back an OwnedShape, which keeps the Bullet shape together with the data that shape points
 * into; on bad sizes it logs an error and returns null. The registration blocks at the end name
 * the fields.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::OwnedShape;

namespace {

// Takes over a raw Bullet shape that needs no side data. The mesh and the bounded plane fill an
// OwnedShape themselves, since their shapes point at memory that must live as long as they do.
std::unique_ptr<OwnedShape> own(btCollisionShape* shape) {
    auto out = std::make_unique<OwnedShape>();
    out->shape.reset(shape);
    return out;
}

/// Bullet keeps a box's margin inside its half extents; a margin larger than the box would
/// turn it inside out, so small boxes get a smaller one.
void fit_margin(btConvexInternalShape& shape, const btVector3& half) {
    btScalar smallest = std::min({half.x(), half.y(), half.z()});
    // Half extents of 0.5 keep the full 0.04; a plate with a smallest half extent of 0.01 gets
    // 0.005. The call is virtual: Bullet's boxes and cylinders re-fit their stored extents in it,
    // so the outer size stays the same.
    shape.setMargin(std::min(btScalar(0.04), smallest * btScalar(0.5)));
}

// Signs are dropped so that a mirrored scale counts by its size: -2 and 1 give 2.
float largest(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

/// The endless ground, with a bounding box of 50 km each way instead of Bullet's 1e18:
/// boxes that big turn the broadphase's tree arithmetic to infinities, and with them its
/// rebuilds and its balance. Nothing in a scene comes near the edge.
class GroundPlaneShape : public btStaticPlaneShape {
public:
    GroundPlaneShape() : btStaticPlaneShape(btVector3(0, 1, 0), 0) {}
    void getAabb(const btTransform& t, btVector3& lo, btVector3& hi) const override {
        // The base must fill the box first, as the two calls below only cut back what it wrote.
        btStaticPlaneShape::getAabb(t, lo, hi);
        const btVector3 edge(50000, 50000, 50000);
        lo.setMax(-edge);
        hi.setMin(edge);
    }
};

bool shape_error(const Collider& c, const std::string& what) {
    Log::error("physics: " + std::string(c.type().name()) + " on " + c.node().path() + ": " + what);
    return false;
}

} // namespace

// --- Collider ---------------------------------------------------------------------------------

Collider::~Collider() {
    // A collider destroyed without being disabled first (its engine going away) still leaves.
    if (auto* w = PhysicsWorld::current()) w->collider_disabled(*this);
}

void Collider::on_enable() {
    if (auto* w = PhysicsWorld::current()) w->collider_enabled(*this);
}

void Collider::on_disable() {
    if (auto* w = PhysicsWorld::current()) w->collider_disabled(*this);
}

void Collider::refresh() {
    if (auto* w = PhysicsWorld::current()) w->collider_changed(*this);
}

// Null without a world; otherwise the world decides which body the collider belongs to.
RigidBody* Collider::attached_rigid_body() const {
    auto* w = PhysicsWorld::current();
    return w ? w->body_of(*this) : nullptr;
}

std::unique_ptr<OwnedShape> Collider::build_shape(const glm::vec3&) const {
    shape_error(*this, "a bare Collider has no shape; use a box, sphere, capsule, cylinder, mesh or plane");
    return nullptr;
}

// --- Shapes -----------------------------------------------------------------------------------

std::unique_ptr<OwnedShape> BoxCollider::build_shape(const glm::vec3& scale) const {
    glm::vec3 half = glm::abs(size * scale) * 0.5f;
    // Written as a negated test so that a NaN size fails too; `<= 0` would let it through.
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) {
        shape_error(*this, "size must be above 0 on every axis");
        return nullptr;
    }
    auto* box = new btBoxShape(physics_detail::to_bt(half));
    fit_margin(*box, physics_detail::to_bt(half));
    return own(box);
}

std::unique_ptr<OwnedShape> SphereCollider::build_shape(const glm::vec3& scale) const {
    // A Bullet sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2,
    // 3) becomes 1.5.
    float r = radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (!(r > 0)) {
        shape_error(*this, "radius must be above 0");
        return nullptr;
    }
    return own(new btSphereShape(r));
}

namespace {

/// A round shape's radius and length at `scale`: the radius takes the larger of the two
/// scales across its axis.
std::pair<float, float> round_extent(Axis direction, float radius, float height, const glm::vec3& scale) {
    // Along Y, radius 0.5 and height 2 at scale (1, 3, 2) give radius 1 and length 6.
    switch (direction) {
    case Axis::X:
        return {radius * largest(scale.y, scale.z), height * std::abs(scale.x)};
    case Axis::Y:
        return {radius * largest(scale.x, scale.z), height * std::abs(scale.y)};
    case Axis::Z:
        return {radius * largest(scale.x, scale.y), height * std::abs(scale.z)};
    }
    // Reached only when `direction` holds none of the three axes; the zero radius makes both
    // callers reject the shape.
    return {0.0f, 0.0f};
}

} // namespace

std::unique_ptr<OwnedShape> CapsuleCollider::build_shape(const glm::vec3& scale) const {
    auto [r, length] = round_extent(direction, radius, height, scale);
    if (!(r > 0)) {
        shape_error(*this, "radius must be above 0");
        return nullptr;
    }
    // Bullet measures only the straight part between the two caps.
    float straight = std::max(0.0f, length - 2 * r);
    // Height counts the caps: radius 0.5 and length 2 leave a straight part of 1. A length under
    // twice the radius leaves 0, which is a plain sphere.
    switch (direction) {
    case Axis::X:
        return own(new btCapsuleShapeX(r, straight));
    case Axis::Y:
        return own(new btCapsuleShape(r, straight));
    case Axis::Z:
        return own(new btCapsuleShapeZ(r, straight));
    }
    return nullptr;
}

std::unique_ptr<OwnedShape> CylinderCollider::build_shape(const glm::vec3& scale) const {
    auto [r, length] = round_extent(direction, radius, height, scale);
    float half = length * 0.5f;
    // Unlike a capsule, a cylinder has no caps to fall back on, so a zero height is refused as
    // well.
    if (!(r > 0 && half > 0)) {
        shape_error(*this, "radius and height must be above 0");
        return nullptr;
    }
    // Set on every path that gets here, since an unknown direction has already failed the radius
    // check. Bullet takes half extents for cylinders, not the full length that capsules take.
    btConvexInternalShape* shape = nullptr;
    btVector3 extents;
    switch (direction) {
    case Axis::X:
        extents = {half, r, r}, shape = new btCylinderShapeX(extents);
        break;
    case Axis::Y:
        extents = {r, half, r}, shape = new btCylinderShape(extents);
        break;
    case Axis::Z:
        extents = {r, r, half}, shape = new btCylinderShapeZ(extents);
        break;
    }
    fit_margin(*shape, extents);
    return own(shape);
}

void MeshCollider::set_mesh(std::vector<glm::vec3> new_vertices, std::vector<int> new_indices) {
    vertices = std::move(new_vertices);
    indices = std::move(new_indices);
    // Called after both arrays are in place, so the world never hears of new vertices paired with
    // old indices.
    refresh();
}

std::unique_ptr<OwnedShape> MeshCollider::build_shape(const glm::vec3& scale) const {
    if (indices.empty() || indices.size() % 3 != 0) {
        shape_error(*this, "indices must hold three vertex numbers per triangle, found " +
                               std::to_string(indices.size()));
        return nullptr;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Bullet follows indices without checking them, so a bad one would read outside the vertex
        // array. The sign is tested before the cast, which would turn a negative number into a
        // huge one.
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
            shape_error(*this, "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                                   ", but there are " + std::to_string(vertices.size()) + " vertices");
            return nullptr;
        }
    }
    auto out = std::make_unique<OwnedShape>();
    out->vertices.reserve(vertices.size() * 3);
    for (const glm::vec3& v : vertices) {
        // The scale is baked into the copied vertices, so the Bullet shape needs no scaling of its
        // own.
        glm::vec3 s = v * scale;
        out->vertices.insert(out->vertices.end(), {s.x, s.y, s.z});
    }
    out->indices = indices;
    // Bullet keeps these pointers rather than copying, so both arrays must be filled by now and
    // must not be resized afterwards. A quad passes 2 triangles and 4 vertices, though the flat
    // array holds 12 numbers.
    out->mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out->indices.size() / 3), out->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), out->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // Builds its bounding tree from the arrays right here; `true` asks for the compressed form of
    // that tree.
    out->shape = std::make_unique<btBvhTriangleMeshShape>(out->mesh.get(), true);
    return out;
}

std::unique_ptr<OwnedShape> PlaneCollider::build_shape(const glm::vec3& scale) const {
    if (size.x < 0 || size.y < 0) {
        shape_error(*this, "size must not be below 0");
        return nullptr;
    }
    // One zero side is enough to make the plane endless, and the scale then plays no part.
    if (size.x == 0 || size.y == 0) return own(new GroundPlaneShape());
    // A bounded plane is a slab one metre deep whose top face is the plane.
    auto out = std::make_unique<OwnedShape>();
    // The second size runs along Z. Only the sides are scaled; the depth stays one metre whatever
    // the Y scale.
    btVector3 half(size.x * std::abs(scale.x) * 0.5f, 0.5f, size.y * std::abs(scale.z) * 0.5f);
    auto* slab = new btBoxShape(half);
    fit_margin(*slab, half);
    // A compound does not own its children, so the slab is kept here beside it.
    out->inner.reset(slab);
    auto* holder = new btCompoundShape(false, 1);
    // Lowered by half its depth, the slab spans -1 to 0 in Y. The compound is there to carry this
    // offset, and with a single child it goes without a tree.
    holder->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), slab);
    out->shape.reset(holder);
    return out;
}

// --- Registration -----------------------------------------------------------------------------

BUSWAY_REGISTER(Collider) {
    type.field("is_trigger", &Collider::is_trigger).field("center", &Collider::center);
}

BUSWAY_REGISTER(BoxCollider) {
    type.inherit<Collider>().field("size", &BoxCollider::size);
}

BUSWAY_REGISTER(SphereCollider) {
    type.inherit<Collider>().field("radius", &SphereCollider::radius);
}

BUSWAY_REGISTER(CapsuleCollider) {
    type.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

BUSWAY_REGISTER(CylinderCollider) {
    type.inherit<Collider>()
        .field("radius", &CylinderCollider::radius)
        .field("height", &CylinderCollider::height)
        .field("direction", &CylinderCollider::direction);
}

BUSWAY_REGISTER(MeshCollider) {
    type.inherit<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices);
}

BUSWAY_REGISTER(PlaneCollider) {
    type.inherit<Collider>().field("size", &PlaneCollider::size);
}

} // namespace engine
