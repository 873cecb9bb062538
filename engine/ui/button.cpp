/*
 * Forwards the three pointer hooks to the button's operation lists, passing its own node along,
 * and registers those lists after describe_selectable has run.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::on_pointer_down(const PointerInfo&) {
    invoke_calls(on_press, &node());
}

void Button::on_pointer_up(const PointerInfo&) {
    invoke_calls(on_release, &node());
}

void Button::on_pointer_click(const PointerInfo&) {
    invoke_calls(on_click, &node());
}

BUSWAY_REGISTER(Button) {
    describe_selectable(type);
    type.field("on_click", &Button::on_click)
        .field("on_press", &Button::on_press)
        .field("on_release", &Button::on_release);
}

} // namespace engine::ui
