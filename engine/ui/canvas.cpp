/*
 * Turns a screen size into a canvas's scale and root frame, and keeps one shared list of the
 * canvases that are switched on. on_enable adds an entry with a fresh sequence number and
 * on_disable removes it; in_draw_order prunes that list, then sorts and filters a copy for its
 * caller.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

struct LiveCanvas {
    Ref<Canvas> canvas;
    std::uint64_t sequence;
};

std::vector<LiveCanvas>& live() {
    static std::vector<LiveCanvas> list;
    return list;
}

std::uint64_t g_next_sequence = 1;

} // namespace

float Canvas::scale_factor(glm::vec2 screen) const {
    // A zero or negative size would divide by zero or break the logarithms below, so the scale
    // falls back to 1.
    if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    if (expand) return std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
    float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
    // Blending the logarithms keeps the blend fair: halving the width and doubling the
    // height at match 0.5 leaves the scale at 1.
    float log_w = std::log2(screen.x / reference_resolution.x);
    float log_h = std::log2(screen.y / reference_resolution.y);
    return std::exp2(log_w + (log_h - log_w) * m);
}

// With expand, a 2400x1080 screen over 1280x720 gives min(1.875, 1.5) = 1.5, so the frame is
// 1600x720 reference pixels.
LayoutFrame Canvas::frame(glm::vec2 screen) const {
    float s = scale_factor(screen);
    LayoutFrame f;
    f.axes = glm::mat2(s);
    f.size = screen / s;
    return f;
}

void Canvas::on_enable() {
    // Switching on again takes a higher number, which puts the canvas above others of the same
    // sort_order.
    m_sequence = g_next_sequence++;
    live().push_back({Ref<Canvas>(this), m_sequence});
}

void Canvas::on_disable() {
    auto& list = live();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const LiveCanvas& c) { return !c.canvas || c.canvas.get() == this; }),
               list.end());
}

std::vector<Canvas*> Canvas::in_draw_order() {
    auto& list = live();
    // A canvas destroyed without being switched off first leaves an empty handle behind.
    list.erase(std::remove_if(list.begin(), list.end(), [](const LiveCanvas& c) { return !c.canvas; }),
               list.end());
    std::vector<LiveCanvas> sorted = list;
    // The comparison dereferences both handles, so empty ones must be gone before this point.
    std::stable_sort(sorted.begin(), sorted.end(), [](const LiveCanvas& a, const LiveCanvas& b) {
        if (a.canvas->sort_order != b.canvas->sort_order) return a.canvas->sort_order < b.canvas->sort_order;
        return a.sequence < b.sequence;
    });
    std::vector<Canvas*> out;
    out.reserve(sorted.size());
    for (const LiveCanvas& c : sorted) {
        if (c.canvas->is_active_and_enabled()) out.push_back(c.canvas.get());
    }
    return out;
}

BUSWAY_REGISTER(Canvas) {
    type.field("reference_resolution", &Canvas::reference_resolution)
        .field("expand", &Canvas::expand)
        .field("match_width_or_height", &Canvas::match_width_or_height)
        .field("sort_order", &Canvas::sort_order);
}

} // namespace engine::ui
