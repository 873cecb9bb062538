/*
 * Turns a camera's settings and its node's place in the world into a View for one frame. make_view
 * settles the target's size first, because the aspect ratio depends on it, then builds the
 * projection through make_projection and the view matrix from the node. Settings are corrected in
 * the View, not in the camera's own fields.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"

namespace engine {

glm::mat4 make_projection(bool orthographic, float fov_degrees, float ortho_size, float aspect, float near_clip,
                          float far_clip) {
    // These limits keep the divisions in both projections away from zero: near 0.3 with far 0.1
    // gives far 0.301.
    aspect = std::max(aspect, 1e-4f);
    near_clip = std::max(near_clip, 1e-4f);
    far_clip = std::max(far_clip, near_clip + 1e-3f);
    if (orthographic) {
        return glm::ortho(-ortho_size * aspect, ortho_size * aspect, -ortho_size, ortho_size, near_clip, far_clip);
    }
    return glm::perspective(glm::radians(std::clamp(fov_degrees, 1.0f, 179.0f)), aspect, near_clip, far_clip);
}

View Camera::make_view(int screen_width, int screen_height) {
    View v;
    v.depth = depth;
    v.target = target;
    v.viewport = glm::clamp(viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    // target_width and target_height count only for a render texture; a camera without a target
    // takes the screen's size.
    int w = target.empty() ? screen_width : std::max(1, target_width);
    int h = target.empty() ? screen_height : std::max(1, target_height);
    v.target_width = w;
    v.target_height = h;
    // The shape of the viewport, not of the whole target: the left half of 1920 by 1080 gives 960
    // / 1080, about 0.89. The lower limit covers a viewport of no height.
    float aspect = (v.viewport.z * w) / std::max(1.0f, v.viewport.w * h);
    v.projection = make_projection(orthographic, fov, ortho_size, aspect, near_clip, far_clip);
    // Scale on the camera's node must not squash the picture.
    glm::mat4 world = node().world_matrix();
    // Only the three axis columns are brought to length 1; column 3 keeps the node's position. The
    // inverse then maps world space to camera space.
    world[0] = glm::vec4(glm::normalize(glm::vec3(world[0])), 0);
    world[1] = glm::vec4(glm::normalize(glm::vec3(world[1])), 0);
    world[2] = glm::vec4(glm::normalize(glm::vec3(world[2])), 0);
    v.view = glm::inverse(world);
    v.position = node().world_position();
    v.clear_color = clear_color;
    if (clear == "sky") v.clear = ClearMode::Sky;
    else if (clear == "color") v.clear = ClearMode::Color;
    else if (clear == "depth") v.clear = ClearMode::Depth;
    else if (clear == "nothing") v.clear = ClearMode::Nothing;
    else {
        // One error per camera, as this would otherwise repeat with each view made. v.clear is
        // left at View's default, Sky.
        if (!m_warned_clear) {
            Log::error("render: " + node().path() + "#Camera: unknown clear \"" + clear +
                       "\" (sky, color, depth or nothing); using sky");
        }
        m_warned_clear = true;
    }
    return v;
}

BUSWAY_REGISTER(Camera) {
    type.field("active", &Camera::active)
        .field("depth", &Camera::depth)
        .field("viewport", &Camera::viewport)
        .field("fov", &Camera::fov)
        .field("near", &Camera::near_clip)
        .field("far", &Camera::far_clip)
        .field("orthographic", &Camera::orthographic)
        .field("ortho_size", &Camera::ortho_size)
        .field("clear", &Camera::clear)
        .field("clear_color", &Camera::clear_color)
        .field("target", &Camera::target)
        .field("target_width", &Camera::target_width)
        .field("target_height", &Camera::target_height)
        .op("SetActive", &Camera::SetActive);
}

} // namespace engine
