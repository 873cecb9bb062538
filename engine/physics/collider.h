#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class RigidBody;

namespace physics_detail {
struct OwnedShape;
}

/// The local axis a capsule or cylinder runs along.
enum class Axis { X, Y, Z };

/// Base of every collision shape component. A collider joins the rigid body on its node or
/// on the nearest ancestor; without one it is static, and it follows its node when the node
/// moves (a trigger on a car moved along a path). A trigger reports overlaps and never pushes.
/// Changing a shape's fields at run time takes effect after refresh().
class Collider : public Component {
    BUSWAY_COMPONENT(Collider)
public:
    ~Collider() override;

    /// Reports overlaps (trigger hooks) instead of colliding.
    bool is_trigger = false;
    /// Offset of the shape from its node, in the node's space.
    glm::vec3 center{0.0f};

    /// Rebuilds the shape from the current fields (after a change at run time).
    void refresh();
    /// The rigid body this collider moves with, or nullptr for a static one.
    RigidBody* attached_rigid_body() const;

    /// The Bullet shape for these fields, at `scale` (the node's world scale); nullptr when the
    /// fields describe no shape (an error is logged).
    virtual std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const;
    /// False for shapes Bullet cannot move (triangle meshes, planes): they stay static.
    virtual bool can_move() const { return true; }

    void on_enable() override;
    void on_disable() override;
};

/// A contact between two solid colliders, as the receiving node's components see it.
struct Collision {
    /// The collider on the other side; its node is the node that carries it.
    Ref<Collider> other;
    /// Where the two touched, in world space.
    glm::vec3 point{0.0f};
    /// Points away from the other collider, the way the receiver is pushed.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// The receiver's velocity at the contact minus the other's, just before they met.
    glm::vec3 relative_velocity{0.0f};

    /// The node that carries the other collider (nullptr once it is gone).
    Node* node() const { return other ? &other->node() : nullptr; }
};

/// A box of `size` (full lengths along the node's axes).
class BoxCollider : public Collider {
    BUSWAY_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};
    std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
    BUSWAY_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const override;
};

/// A capsule `height` long overall (caps included) along `direction`.
class CapsuleCollider : public Collider {
    BUSWAY_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;
    std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const override;
};

/// A cylinder `height` long along `direction` (wheels, posts, barrels).
class CylinderCollider : public Collider {
    BUSWAY_COMPONENT(CylinderCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;
    std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const override;
};

/// A static triangle mesh (roads, kerbs, buildings): `indices` holds three vertex numbers
/// per triangle. Always static, also under a rigid body.
class MeshCollider : public Collider {
    BUSWAY_COMPONENT(MeshCollider)
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

    /// Replaces the mesh and rebuilds the shape.
    void set_mesh(std::vector<glm::vec3> new_vertices, std::vector<int> new_indices);
    std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const override;
    bool can_move() const override { return false; }
};

/// The ground: the node's XZ plane through its origin, solid below. `size` (x, z) bounds it;
/// 0 leaves it endless.
class PlaneCollider : public Collider {
    BUSWAY_COMPONENT(PlaneCollider)
public:
    glm::vec2 size{0.0f};
    std::unique_ptr<physics_detail::OwnedShape> build_shape(const glm::vec3& scale) const override;
    bool can_move() const override { return false; }
};

} // namespace engine
