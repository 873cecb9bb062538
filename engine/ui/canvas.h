#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

/// The root of a screen overlay. Its widgets are laid out in reference pixels and the
/// whole canvas is scaled to the window: by the width's ratio (match 0), the height's
/// (match 1) or a geometric blend of the two between, so a layout made for 1280x720 keeps
/// its proportions on a phone held either way. Canvases draw in ascending sort order
/// (equal orders in the order they were switched on); the last drawn is on top.
class Canvas : public Component {
    BUSWAY_COMPONENT(Canvas)
public:
    glm::vec2 reference_resolution{1280.0f, 720.0f};
    float match_width_or_height = 0.5f;
    int sort_order = 0;

    /// Screen pixels per reference pixel on a screen of that size.
    float scale_factor(glm::vec2 screen) const;
    /// The canvas's own frame: the whole screen, in reference pixels.
    LayoutFrame frame(glm::vec2 screen) const;

    void on_enable() override;
    void on_disable() override;

    /// The canvases switched on now, in drawing order.
    static std::vector<Canvas*> in_draw_order();

private:
    std::uint64_t m_sequence = 0;
};

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::Canvas;
} // namespace engine
