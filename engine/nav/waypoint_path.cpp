/*
 * Reads a route from a node's children, as world-space points and a total length. WaypointPath
 * forwards to PathPoints, so both share one rule for wrapping.
 */
#include "engine/nav/waypoint_path.h"

namespace engine {

glm::vec3 WaypointPath::point(std::size_t index) const {
    return PathPoints::of(&node()).at(index);
}

float WaypointPath::length() const {
    return PathPoints::of(&node()).length();
}

glm::vec3 PathPoints::at(std::size_t index) const {
    std::size_t n = count();
    if (n == 0) return glm::vec3(0.0f);
    return node->child(index % n)->world_position();
}

float PathPoints::length() const {
    std::size_t n = count();
    if (n < 2) return 0;
    float total = 0;
    // Four points make three legs when open and four when looping, where the last leg asks for
    // at(4) and wraps to child 0.
    std::size_t legs = loop ? n : n - 1;
    for (std::size_t i = 0; i < legs; ++i)
        total += glm::distance(at(i), at(i + 1));
    return total;
}

PathPoints PathPoints::of(const Node* path_node) {
    PathPoints points;
    points.node = path_node;
    if (path_node) {
        if (auto* path = path_node->get_component<WaypointPath>()) points.loop = path->loop;
    }
    return points;
}

BUSWAY_REGISTER(WaypointPath) {
    type.field("loop", &WaypointPath::loop);
}

} // namespace engine
