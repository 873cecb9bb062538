#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::ui {

/// An axis-aligned rectangle in screen pixels: (0, 0) is the top-left corner, +y is down.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// How a node's own space maps to the screen: screen = offset + axes * local, where local
/// is measured in reference pixels from the top-left corner of the node's rectangle and
/// `axes` carries the canvas scale and the node's own scale and rotation.
struct LayoutFrame {
    glm::vec2 offset{0.0f};
    glm::mat2 axes{1.0f};
    glm::vec2 size{0.0f}; ///< the rectangle's size in the node's own (unscaled) units

    /// The screen-space bounding box of the rectangle.
    ScreenRect rect() const;
    glm::vec2 to_screen(glm::vec2 local) const { return offset + axes * local; }
    /// The local point under a screen point; false when the frame is squashed flat.
    bool to_local(glm::vec2 screen, glm::vec2& local) const;
    /// True when the screen point lies on the (possibly rotated) rectangle.
    bool contains(glm::vec2 screen) const;
    /// How many screen pixels one local unit spans along x (text sizes follow it).
    float scale_x() const { return glm::length(axes[0]); }
};

/// Places a widget inside its parent's rectangle, in reference pixels of the canvas
/// (1280x720 unless the canvas says otherwise, scaled to the window). Anchors and pivot
/// are fractions of the parent's and the node's own rectangle: (0, 0) is the top-left
/// corner, (1, 1) the bottom-right, and the anchored position is measured with +y down.
/// With both anchors at one point the node keeps `size` and sits `anchored_position` away
/// from that point (measured to its pivot); with the anchors apart it stretches with the
/// parent, `size` then adding to the stretched size. The node's local scale (x, y) and its
/// rotation about z turn and scale the rectangle and everything under it about the pivot;
/// a positive angle turns it counter-clockwise on screen, as seen from the camera.
class RectTransform : public Component {
    BUSWAY_COMPONENT(RectTransform)
public:
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchored_position{0.0f};
    glm::vec2 size{100.0f};

    /// The frame of this node given its parent's frame, the node's local scale (x, y) and
    /// its rotation about z in degrees.
    LayoutFrame place(const LayoutFrame& parent, glm::vec2 local_scale, float degrees = 0.0f) const;

    /// Sets both anchors at once (sliders move their fill and handle this way).
    void set_anchors(glm::vec2 min, glm::vec2 max) {
        anchor_min = min;
        anchor_max = max;
    }
};

/// Gives `node` a rectangle pinned by its top-left corner at `pos` in its parent, `size`
/// big (reference pixels): the usual way to lay widgets out from code.
RectTransform* pin_top_left(Node& node, glm::vec2 pos, glm::vec2 size);

/// The frame of a node from its parent's: placed by its RectTransform when it has one,
/// else filling the parent's rectangle (with the node's own scale and rotation).
LayoutFrame place_node(const Node& node, const LayoutFrame& parent);
/// The same when the caller already looked the node's RectTransform up (null: none).
LayoutFrame place_node(const Node& node, const RectTransform* rect, const LayoutFrame& parent);

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::RectTransform;
} // namespace engine
