#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

/// A route laid out in a scene: the children of its node are the waypoints, in child
/// order. A looping path is a circuit, its last waypoint leading back to the first.
class WaypointPath : public Component {
    BUSWAY_COMPONENT(WaypointPath)
public:
    /// The last waypoint leads back to the first.
    bool loop = false;

    /// How many waypoints the path has (its node's children).
    std::size_t point_count() const { return node().child_count(); }
    /// Waypoint `index` in world space; an index out of range is wrapped onto the path.
    glm::vec3 point(std::size_t index) const;
    /// The path's length through its waypoints (with the closing leg when looping).
    float length() const;
};

/// The waypoints of a node that names a route: its WaypointPath's when it has one, else
/// its children taken as an open path. Movers read their path through this, so a bare
/// group of markers is a usable route too.
struct PathPoints {
    const Node* node = nullptr;
    bool loop = false;

    std::size_t count() const { return node ? node->child_count() : 0; }
    /// Waypoint `index` (wrapped) in world space; the origin for an empty path.
    glm::vec3 at(std::size_t index) const;
    /// The total length through the points, with the closing leg when `loop`.
    float length() const;
    static PathPoints of(const Node* path_node);
};

} // namespace engine
