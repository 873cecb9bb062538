/*
 * Keeps a switch's state and its checkmark in step, and reports changes made by clicks or by the
 * notifying setter.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/image.h"

namespace engine::ui {

void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    is_on = on;
    show_checkmark();
    invoke_calls(on_value_changed, &node(), OpArg{is_on});
}

void Toggle::set_is_on_without_notify(bool on) {
    is_on = on;
    show_checkmark();
}

void Toggle::on_wake() {
    // `is_on` can be set as a plain field, bypassing the setters, so the image is matched to it
    // here.
    show_checkmark();
}

void Toggle::on_pointer_click(const PointerInfo&) {
    set_is_on(!is_on);
}

void Toggle::show_checkmark() const {
    if (Image* mark = checkmark.get()) mark->set_enabled(is_on);
}

BUSWAY_REGISTER(Toggle) {
    describe_selectable(type);
    type.field("is_on", &Toggle::is_on)
        .field("checkmark", &Toggle::checkmark)
        .field("on_value_changed", &Toggle::on_value_changed);
}

} // namespace engine::ui
