/*
 * Places a node over a followed target and describes the square picture taken from there. follow()
 * writes the node's position and rotation, on enabling and in the late frame step; make_view()
 * only reads them back, so a view is as fresh as the last follow(). With no target the node keeps
 * its last pose and the map holds still.
 */
#include "engine/render/minimap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

void Minimap::follow() {
    Node* t = target.get();
    if (!t) return;
    glm::vec3 p = t->world_position();
    node().set_world_position(p + glm::vec3(0, height, 0));
    // Yaw of the target's forward on the ground; straight down with that heading up.
    float yaw = 0.0f;
    if (rotate_with_target) {
        glm::vec3 f = t->forward();
        // A target facing straight up or down has no heading on the ground, so yaw stays 0. A
        // forward of (1, 0, 0) gives -90 degrees.
        if (f.x * f.x + f.z * f.z > 1e-8f) yaw = std::atan2(-f.x, -f.z);
    }
    glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    glm::quat down = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0));
    // The right-hand rotation applies first: tip the view down, then turn it about the vertical.
    node().set_world_rotation(heading * down);
}

View Minimap::make_view() const {
    View v;
    v.target = texture;
    v.target_width = v.target_height = resolution > 0 ? resolution : 256;
    v.projection = make_projection(true, 60.0f, size, 1.0f, 1.0f, height + 200.0f);
    glm::mat4 world = glm::translate(glm::mat4(1.0f), node().world_position()) * glm::mat4_cast(node().world_rotation());
    v.view = glm::inverse(world);
    v.position = node().world_position();
    v.clear = ClearMode::Color;
    v.clear_color = background;
    v.fog = false;
    v.may_keep = true;
    return v;
}

BUSWAY_REGISTER(Minimap) {
    type.field("target", &Minimap::target)
        .field("height", &Minimap::height)
        .field("size", &Minimap::size)
        .field("rotate_with_target", &Minimap::rotate_with_target)
        .field("texture", &Minimap::texture)
        .field("resolution", &Minimap::resolution)
        .field("background", &Minimap::background)
        .op("SetTarget", &Minimap::SetTarget);
}

} // namespace engine
