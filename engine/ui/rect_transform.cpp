#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine::ui {

ScreenRect LayoutFrame::rect() const {
    glm::vec2 corners[4] = {to_screen({0.0f, 0.0f}), to_screen({size.x, 0.0f}), to_screen({0.0f, size.y}),
                            to_screen(size)};
    ScreenRect out{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        out.min = glm::min(out.min, c);
        out.max = glm::max(out.max, c);
    }
    return out;
}

bool LayoutFrame::to_local(glm::vec2 screen, glm::vec2& local) const {
    float det = glm::determinant(axes);
    // A node scaled to zero covers no pixels and has no point under the pointer.
    if (std::abs(det) < 1e-12f) return false;
    local = glm::inverse(axes) * (screen - offset);
    return true;
}

bool LayoutFrame::contains(glm::vec2 screen) const {
    glm::vec2 local;
    if (!to_local(screen, local)) return false;
    // A little slack so a point on the edge computed through the inverse still counts.
    const float eps = 1e-3f;
    return local.x >= -eps && local.y >= -eps && local.x <= size.x + eps && local.y <= size.y + eps;
}

namespace {

// Screen space has +y down, so turning counter-clockwise as seen by the player is a
// negative angle in these axes.
glm::mat2 turn_and_scale(glm::vec2 scale, float degrees) {
    float r = glm::radians(degrees);
    float c = std::cos(r), s = std::sin(r);
    glm::mat2 rotation(glm::vec2(c, -s), glm::vec2(s, c));
    return rotation * glm::mat2(glm::vec2(scale.x, 0.0f), glm::vec2(0.0f, scale.y));
}

float z_degrees(const Node& node) {
    glm::vec3 e = node.local_euler_degrees();
    return e.z;
}

LayoutFrame place_rect(const LayoutFrame& parent, glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 pivot,
                       glm::vec2 anchored_position, glm::vec2 size, glm::vec2 local_scale, float degrees) {
    glm::vec2 anchor_lo = parent.size * anchor_min;
    glm::vec2 anchor_hi = parent.size * anchor_max;
    glm::vec2 own_size = glm::max((anchor_hi - anchor_lo) + size, glm::vec2(0.0f));
    // The pivot sits at the pivot's share of the way between the anchors, moved by the
    // anchored position; the rectangle hangs around the pivot.
    glm::vec2 pivot_point = anchor_lo + (anchor_hi - anchor_lo) * pivot + anchored_position;
    glm::mat2 local_axes = turn_and_scale(local_scale, degrees);
    glm::vec2 origin = pivot_point - local_axes * (pivot * own_size);
    LayoutFrame out;
    out.offset = parent.to_screen(origin);
    out.axes = parent.axes * local_axes;
    out.size = own_size;
    return out;
}

} // namespace

LayoutFrame RectTransform::place(const LayoutFrame& parent, glm::vec2 local_scale, float degrees) const {
    return place_rect(parent, anchor_min, anchor_max, pivot, anchored_position, size, local_scale, degrees);
}

LayoutFrame place_node(const Node& node, const LayoutFrame& parent) {
    return place_node(node, node.get_component<RectTransform>(), parent);
}

LayoutFrame place_node(const Node& node, const RectTransform* rt, const LayoutFrame& parent) {
    glm::vec2 scale(node.local_scale().x, node.local_scale().y);
    float degrees = node.local_rotation() == glm::quat(1, 0, 0, 0) ? 0.0f : z_degrees(node);
    if (rt) return rt->place(parent, scale, degrees);
    return place_rect(parent, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}, scale,
                      degrees);
}

RectTransform* pin_top_left(Node& node, glm::vec2 pos, glm::vec2 size) {
    auto* rt = node.get_component<RectTransform>();
    if (!rt) rt = node.add_component<RectTransform>();
    rt->set_anchors({0, 0}, {0, 0});
    rt->pivot = {0, 0};
    rt->anchored_position = pos;
    rt->size = size;
    return rt;
}

BUSWAY_REGISTER(RectTransform) {
    type.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size", &RectTransform::size);
}

} // namespace engine::ui
