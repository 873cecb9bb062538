#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/live_list.h"

namespace engine {

/// What a view does to its area before drawing.
enum class ClearMode { Sky, Color, Depth, Nothing };

/// One picture to draw: where from, how, and into what. Cameras and the minimap produce
/// these each frame; the renderer draws them.
struct View {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec4 viewport{0, 0, 1, 1}; ///< x, y, width, height as parts of the target; y from the bottom
    ClearMode clear = ClearMode::Sky;
    glm::vec3 clear_color{0.0f};
    std::string target;             ///< render texture name; empty for the screen
    int target_width = 0;
    int target_height = 0;
    int depth = 0;
    bool fog = true;                ///< distance fog from the scene's environment
    /// A render texture that may keep its last picture for a few frames while the view has
    /// moved less than a texel and turned less than a degree (a map that follows the bus).
    bool may_keep = false;
};

/// A view of the scene from its node, looking down the node's -Z. Active cameras draw in
/// order of `depth` (lower first, so a higher one draws over it), each into its viewport of
/// the screen, or into the render texture `target` ("minimap", "map") when one is named.
class Camera : public Component, public LiveList<Camera> {
    BUSWAY_COMPONENT(Camera)
public:
    bool active = true;
    int depth = 0;
    glm::vec4 viewport{0, 0, 1, 1};
    float fov = 60.0f;               ///< vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    bool orthographic = false;
    float ortho_size = 10.0f;        ///< half the view's height in metres, when orthographic
    std::string clear = "sky";       ///< sky, color, depth or nothing
    glm::vec3 clear_color{0.0f};
    std::string target;              ///< render texture name, empty for the screen
    int target_width = 512;
    int target_height = 512;

    /// The view for a target of `width` × `height` pixels (the screen's size when the
    /// camera draws to the screen).
    View make_view(int screen_width, int screen_height);

    void SetActive(bool on) { active = on; }

    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~Camera() override { leave(this); }

private:
    bool m_warned_clear = false;
};

/// Perspective or orthographic projection for GL clip space.
glm::mat4 make_projection(bool orthographic, float fov_degrees, float ortho_size, float aspect, float near_clip,
                          float far_clip);

} // namespace engine
