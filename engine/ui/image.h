#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "engine/ui/widget.h"

namespace engine::ui {

/// How a filled image shows part of itself (loading bars, parking bars, dials).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <> struct EnumNames<FillMethod> {
    static constexpr const char* kind = "fill method";
    static constexpr std::pair<FillMethod, const char*> list[] = {{FillMethod::None, "none"},
                                                                  {FillMethod::Horizontal, "horizontal"},
                                                                  {FillMethod::Vertical, "vertical"},
                                                                  {FillMethod::Radial360, "radial360"}};
};
} // namespace engine::ui

namespace engine {
/// Scene files name the choice.
template <> struct FieldCodec<ui::FillMethod> : ui::NamedEnumCodec<ui::FillMethod> {};
} // namespace engine

namespace engine::ui {

/// A coloured rectangle, or a texture tinted by the colour. With a fill method it shows
/// only `fill_amount` (0..1) of itself, growing from `fill_origin`:
///   horizontal: 0 left, 1 right;  vertical: 0 bottom, 1 top;
///   radial 360: 0 bottom, 1 right, 2 top, 3 left, sweeping clockwise unless told not to.
class Image : public Graphic {
    BUSWAY_COMPONENT(Image)
public:
    /// A named texture or render texture ("minimap"); empty for a plain colour.
    std::string texture;
    FillMethod fill_method = FillMethod::None;
    int fill_origin = 0;
    bool fill_clockwise = true;
    /// Kept within 0..1: write it through set_fill_amount.
    float fill_amount = 1.0f;
    /// Fits the texture inside the rectangle without stretching it (needs its size).
    bool preserve_aspect = false;
    /// Rounded corners, in reference pixels (plain colours; a bar's fill keeps the shape).
    float corner_radius = 0.0f;
    /// Draws only the border, this many reference pixels thick (0: filled).
    float outline = 0.0f;
    /// A copy in `shadow_color` drawn this many reference pixels lower, under the image:
    /// the raised lip of a button or the drop shadow of a panel.
    float shadow = 0.0f;
    glm::vec4 shadow_color{0.0f, 0.0f, 0.0f, 0.35f};
    /// Shows the texture upside down: a render texture ("minimap") has its first row at the
    /// bottom, where a loaded picture has it at the top.
    bool flip_vertical = false;

    /// Stores the fill clamped to 0..1, so a bar filled step by step ends at exactly 1.
    void set_fill_amount(float amount);

    void draw(const LayoutFrame& frame, const DrawContext& context) const override;

private:
    void draw_shape(const LayoutFrame& frame, const DrawContext& context) const;
};

/// How an Image's texture name becomes something ImGui can draw; the renderer installs
/// it at start-up. Without it (headless) images draw in their plain colour.
void set_texture_resolver(std::function<ImTextureID(std::string_view)> resolver);
/// A texture's size in pixels, for preserve_aspect; optional (zero when unknown).
void set_texture_size_resolver(std::function<glm::vec2(std::string_view)> resolver);
ImTextureID resolve_texture(std::string_view name);
glm::vec2 resolve_texture_size(std::string_view name);

/// Appends the part of a rectangle that a fill shows, as triangles: `local_min`/`local_max`
/// is the rectangle in the frame's local units; texture coordinates run 0..1 across it (or
/// sit on the atlas's white pixel when `texture` is 0), bottom to top when `flip_v`.
void add_filled_rect(ImDrawList* list, const LayoutFrame& frame, glm::vec2 local_min, glm::vec2 local_max,
                     ImTextureID texture, unsigned int color, FillMethod method, int origin, bool clockwise,
                     float amount, bool flip_v = false);

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::FillMethod;
using ui::Image;
} // namespace engine
