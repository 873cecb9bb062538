/*
 * Keeps a bounded value in step with the anchors of its fill and handle. Pointer positions become
 * values in value_at() and go through set_value(); setters and waking all end in store(), which
 * constrains, saves and repositions the parts. Only set_value() raises the event, when store()
 * reports a change.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

// The bounds may come in either order. NaN is replaced first because clamping would let it
// through. With whole numbers and bounds 0.5 to 3.5, 3.5 rounds to 4 and is brought back to 3.
float Slider::constrain(float v) const {
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

// Places the parts even when the value is unchanged, because new bounds alone can move its share
// of the range.
bool Slider::store(float v) {
    v = constrain(v);
    bool changed = v != m_value;
    m_value = v;
    place_parts();
    return changed;
}

void Slider::set_value(float v) {
    if (store(v)) invoke_calls(on_value_changed, &node(), OpArg{m_value});
}

void Slider::set_value_without_notify(float v) {
    store(v);
}

void Slider::set_range(float min, float max) {
    min_value = min;
    max_value = max;
    set_value(m_value);
}

// Reversed bounds work too: from 10 down to 0, a value of 7 gives -3 / -10 = 0.3.
float Slider::normalized_value() const {
    float span = max_value - min_value;
    return span == 0.0f ? 0.0f : std::clamp((m_value - min_value) / span, 0.0f, 1.0f);
}

void Slider::on_wake() {
    store(initial_value);
}

void Slider::place_parts() const {
    float t = normalized_value();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // Layout coordinates run down the screen, so "bottom to top" starts at y = 1.
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
    // Right to left with t = 0.25 gives 0.75: the fill spans 0.75 to 1 and both handle anchors sit
    // at 0.75.
    float at = reversed ? 1.0f - t : t;
    if (RectTransform* fill = fill_rect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        float& a = horizontal ? lo.x : lo.y;
        float& b = horizontal ? hi.x : hi.y;
        if (reversed)
            a = at;
        else
            b = at;
        fill->set_anchors(lo, hi);
    }
    if (RectTransform* handle = handle_rect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        (horizontal ? lo.x : lo.y) = at;
        (horizontal ? hi.x : hi.y) = at;
        handle->set_anchors(lo, hi);
    }
}

// A flattened or empty frame yields the current value, so nothing changes. Bottom to top, a point
// 50 down a 200-high slider gives t = 0.75, or 7.5 on a 0 to 10 range.
float Slider::value_at(const LayoutFrame& frame, glm::vec2 screen) const {
    glm::vec2 local;
    if (!frame.to_local(screen, local) || frame.size.x <= 0 || frame.size.y <= 0) return m_value;
    glm::vec2 share = glm::clamp(local / frame.size, glm::vec2(0.0f), glm::vec2(1.0f));
    float t = 0.0f;
    switch (direction) {
    case SliderDirection::LeftToRight:
        t = share.x;
        break;
    case SliderDirection::RightToLeft:
        t = 1.0f - share.x;
        break;
    case SliderDirection::BottomToTop:
        t = 1.0f - share.y;
        break;
    case SliderDirection::TopToBottom:
        t = share.y;
        break;
    }
    return min_value + (max_value - min_value) * t;
}

void Slider::on_pointer_down(const PointerInfo& p) {
    if (p.frame) set_value(value_at(*p.frame, p.position));
}

void Slider::on_pointer_drag(const PointerInfo& p) {
    if (p.frame && interactable) set_value(value_at(*p.frame, p.position));
}

BUSWAY_REGISTER(Slider) {
    describe_selectable(type);
    // The scene key "value" fills initial_value, which reaches m_value only through on_wake().
    type.field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("value", &Slider::initial_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("direction", &Slider::direction)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed);
}

} // namespace engine::ui
