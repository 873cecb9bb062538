/*
 * Links layout and node positions through one shared space: canvas_point lays the UI out afresh to
 * find where a widget is drawn, and pin turns a node's position into its anchored position.
 */
#include "game/mission/canvas_point.h"

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"

namespace game {

std::optional<glm::vec2> canvas_point(const engine::Node& widget) {
    auto* ui = engine::ui::UiSubsystem::current();
    if (!ui || !widget.get_component<engine::RectTransform>()) return std::nullopt;
    const glm::vec2 screen = ui->screen_size();
    engine::ui::UiLayout layout;
    layout.build(screen);
    const engine::ui::LayoutEntry* entry = layout.find(&widget);
    if (!entry) return std::nullopt;
    const engine::ui::Canvas* canvas = layout.canvases()[static_cast<std::size_t>(entry->canvas)];
    // Dividing by the scale turns screen pixels into reference pixels: a centre at 960 with scale
    // 2 gives 480.
    return entry->frame.rect().center() / canvas->scale_factor(screen);
}

void CanvasPinned::pin() {
    auto* rt = get_component<engine::RectTransform>();
    if (!rt) return;
    rt->set_anchors({0, 0}, {0, 0});
    rt->pivot = {0.5f, 0.5f};
    const glm::vec3 p = node().local_position();
    rt->anchored_position = {p.x, p.y};
}

BUSWAY_REGISTER(CanvasPinned) {}

} // namespace game
