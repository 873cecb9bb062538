#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace game {

/// Where the centre of a widget stands now, in reference pixels of its canvas (x right,
/// y down from the top-left corner); nothing when the node is not laid out on a live canvas.
std::optional<glm::vec2> canvas_point(const engine::Node& widget);

/// Keeps a widget where its node's position says, read as reference pixels of its canvas
/// (x right, y down from the top-left corner): a widget moved by a tween, such as the dollar
/// icons flying to the cash text, is drawn where the tween has taken it.
class CanvasPinned : public engine::Component {
    BUSWAY_COMPONENT(CanvasPinned)
public:
    void on_enable() override { pin(); }
    void on_late_frame() override { pin(); }

private:
    void pin();
};

} // namespace game
