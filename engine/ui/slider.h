#pragma once

#include <vector>

#include "engine/ui/widget.h"

namespace engine::ui {

class RectTransform;

/// Which way a slider's value grows across its rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <> struct EnumNames<SliderDirection> {
    static constexpr const char* kind = "slider direction";
    static constexpr std::pair<SliderDirection, const char*> list[] = {
        {SliderDirection::LeftToRight, "left_to_right"},
        {SliderDirection::RightToLeft, "right_to_left"},
        {SliderDirection::BottomToTop, "bottom_to_top"},
        {SliderDirection::TopToBottom, "top_to_bottom"}};
};
} // namespace engine::ui

namespace engine {
/// Scene files name the choice.
template <> struct FieldCodec<ui::SliderDirection> : ui::NamedEnumCodec<ui::SliderDirection> {};
} // namespace engine

namespace engine::ui {

/// A value between two bounds that the player drags (a setting) or the game sets (a gauge).
/// The value always lies within the bounds (rounded with whole numbers);
/// each change raises `on_value_changed`, whose float operations receive the new value.
/// The fill rectangle stretches from the start to the value and the handle sits at it:
/// the slider sets their anchors, so lay them out with their anchors only.
class Slider : public Selectable {
    BUSWAY_COMPONENT(Slider)
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    bool whole_numbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;
    std::vector<OpCall> on_value_changed;

    float value() const { return m_value; }
    /// Sets the value (kept within the bounds) and raises the event when it changed.
    void set_value(float v);
    /// The same without the event, for a screen restoring stored values.
    void set_value_without_notify(float v);
    /// Sets the bounds; the value moves inside them (raising the event if it had to).
    void set_range(float min, float max);
    /// The value as a share of the range, 0..1.
    float normalized_value() const;

    void on_wake() override;
    bool follows_drag() const override { return true; }

    /// The value a pointer at `local` (in the slider's frame) stands for.
    float value_at(const LayoutFrame& frame, glm::vec2 screen) const;

    /// The starting value from the scene file, put within the bounds when the slider wakes.
    float initial_value = 0.0f;

protected:
    void on_pointer_down(const PointerInfo& p) override;
    void on_pointer_drag(const PointerInfo& p) override;

private:
    float constrain(float v) const;
    bool store(float v);
    void place_parts() const;

    float m_value = 0.0f;
};

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::Slider;
} // namespace engine
