#pragma once

#include <string>
#include <string_view>

#include "engine/ui/widget.h"

namespace engine::ui {

/// Where text sits in its rectangle: three rows (upper, middle, lower) of three columns,
/// in this order, for drawing reads the row and column from the value.
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <> struct EnumNames<TextAlign> {
    static constexpr const char* kind = "alignment";
    static constexpr std::pair<TextAlign, const char*> list[] = {
        {TextAlign::UpperLeft, "upper_left"},       {TextAlign::UpperCenter, "upper_center"},
        {TextAlign::UpperRight, "upper_right"},     {TextAlign::MiddleLeft, "middle_left"},
        {TextAlign::MiddleCenter, "middle_center"}, {TextAlign::MiddleRight, "middle_right"},
        {TextAlign::LowerLeft, "lower_left"},       {TextAlign::LowerCenter, "lower_center"},
        {TextAlign::LowerRight, "lower_right"}};
};
} // namespace engine::ui

namespace engine {
/// Scene files name the choice.
template <> struct FieldCodec<ui::TextAlign> : ui::NamedEnumCodec<ui::TextAlign> {};
} // namespace engine

namespace engine::ui {

/// A block of text in the game's font (icons included: see icons.h). Lines break at "\n"
/// and wrap at the rectangle's width. With best fit the size is the largest between the
/// two limits at which the whole text fits the rectangle. Sizes are in reference pixels.
/// Text lets the pointer through by default, so a label never hides its button. A turned
/// node moves the text's box but does not turn the glyphs.
class Text : public Graphic {
    BUSWAY_COMPONENT(Text)
public:
    Text() { raycast_target = false; }

    std::string text;
    float font_size = 24.0f;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    bool best_fit = false;
    float best_fit_min = 10.0f;
    float best_fit_max = 40.0f;
    /// A copy in `shadow_color` drawn this far (reference pixels, +y down) behind the text,
    /// so it reads over a busy picture. Zero: none.
    glm::vec2 shadow{0.0f};
    glm::vec4 shadow_color{0.0f, 0.0f, 0.0f, 0.4f};

    void set_text(std::string value) { text = std::move(value); }
    /// The size the text is drawn at in a rectangle of `size` reference pixels.
    float fitted_size(const ImFont* font, glm::vec2 size) const;

    void draw(const LayoutFrame& frame, const DrawContext& context) const override;
};

/// Size in pixels of `text` laid out as draw_text would, at `size` pixels, wrapping at
/// `wrap_width` (0: no wrapping).
glm::vec2 measure_text(const ImFont* font, std::string_view text, float size, float wrap_width);

/// Draws `text` inside `rect` (screen pixels) at `size` pixels, each line aligned on its own.
/// Large text whose glyphs the atlas holds at its large size is drawn from those, so titles
/// stay sharp.
void draw_text(ImDrawList* list, const ImFont* font, const ScreenRect& rect, std::string_view text,
               float size, unsigned int color, TextAlign align, bool wrap);

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::Text;
using ui::TextAlign;
} // namespace engine
