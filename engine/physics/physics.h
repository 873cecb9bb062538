#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Collider;
class Node;

/// What a ray met. Holds handles, so a hit kept across frames never dangles.
struct RaycastHit {
    Ref<Collider> collider;
    /// The node that carries the collider.
    Ref<Node> node;
    glm::vec3 point{0.0f};
    /// The surface normal at the hit, facing the ray.
    glm::vec3 normal{0.0f};
    /// From the ray's origin to the point.
    float distance = 0.0f;
};

/// One line segment of the physics debug view, world space.
struct DebugLine {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec3 color;
};

/// Queries on the running engine's physics world. Without a physics world nothing is hit.
class Physics {
public:
    /// The nearest collider along the ray within `length`. A collider the ray starts inside is
    /// not hit; triggers are hit unless `include_triggers` is false.
    static std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float length, bool include_triggers = true);
    /// Every collider along the ray, nearest first, under the same rules.
    static std::vector<RaycastHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction,
                                               float length, bool include_triggers = true);

    /// The nearest solid collider (triggers left out) between `from` and `to` that is not on
    /// `own` or anything under it (the subject a camera looks at), or nothing.
    static std::optional<RaycastHit> first_solid_between(const glm::vec3& from, const glm::vec3& to,
                                                         const Node* own);
    /// Where a camera that must see `from` can stand on the way to `to`: `to` itself when
    /// nothing solid is in between, else `margin` short of the first thing in the way, but
    /// never nearer than `nearest` to `from`.
    static glm::vec3 clear_view(const glm::vec3& from, const glm::vec3& to, const Node* own, float margin = 0.4f,
                                float nearest = 1.5f);

    /// Bodies, colliders, triggers and contact points as lines, for the renderer's debug view.
    /// Valid until the next call.
    static const std::vector<DebugLine>& debug_lines();

    static glm::vec3 gravity();
    static void set_gravity(const glm::vec3& g);
};

} // namespace engine
