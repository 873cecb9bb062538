#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/live_list.h"

namespace engine {

/// A top-down map view that follows a target (the player's vehicle) and draws into a render texture
/// ("minimap") that the interface shows. The node itself is moved above the target after
/// the frame's movement, so it can be looked at like any camera.
class Minimap : public Component, public LiveList<Minimap> {
    BUSWAY_COMPONENT(Minimap)
public:
    Ref<Node> target;
    float height = 80.0f;           ///< metres above the target
    float size = 40.0f;             ///< half the width of ground shown, in metres
    bool rotate_with_target = true; ///< the target's heading points up on the map
    std::string texture = "minimap";
    int resolution = 256;
    glm::vec3 background{0.25f, 0.32f, 0.25f};

    /// Points the map at a new target (nullptr: the map holds still).
    void SetTarget(Node* node) { target = node; }
    /// The view to draw this frame.
    View make_view() const;

    void on_late_frame() override { follow(); }
    void on_enable() override {
        join(this);
        follow();
    }
    void on_disable() override { leave(this); }
    ~Minimap() override { leave(this); }

    /// Moves the node above the target, looking straight down.
    void follow();
};

} // namespace engine
