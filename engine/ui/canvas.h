#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

/// The root of a screen overlay. Its widgets are laid out in reference pixels and the
/// whole canvas is scaled to the window. With `expand` (the default) the scale is the
/// smaller of the width's and the height's ratios, so the whole 1280x720 layout stays on
/// any screen and a wider one (a 20:9 phone) or a taller one (a tablet) only adds room
/// round it. Without it, the scale follows the width's ratio (match 0), the height's
/// (match 1) or a geometric blend of the two between. Canvases draw in ascending sort order
/// (equal orders in the order they were switched on); the last drawn is on top.
class Canvas : public Component {
    BUSWAY_COMPONENT(Canvas)
public:
    glm::vec2 reference_resolution{1280.0f, 720.0f};
    bool expand = true;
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
