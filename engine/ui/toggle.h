#pragma once

#include <vector>

#include "engine/ui/widget.h"

namespace engine::ui {

class Image;

/// An on/off switch: a click flips it. Its checkmark image is shown while it is on; each
/// change raises `on_value_changed`, whose bool operations receive the new state.
class Toggle : public Selectable {
    BUSWAY_COMPONENT(Toggle)
public:
    bool is_on = false;
    Ref<Image> checkmark;
    std::vector<OpCall> on_value_changed;

    /// Sets the state and raises the event when it changed.
    void set_is_on(bool on);
    /// The same without the event.
    void set_is_on_without_notify(bool on);

    void on_wake() override;

protected:
    void on_pointer_click(const PointerInfo& p) override;

private:
    void show_checkmark() const;
};

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::Toggle;
} // namespace engine
