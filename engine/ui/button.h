#pragma once

#include <vector>

#include "engine/ui/widget.h"

namespace engine::ui {

/// A pressable widget. Each finger that goes down on it raises `on_press`, and raises
/// `on_release` when it goes up, wherever it then is (a steering button whose finger slid
/// off still lets go of the wheel); `on_click` follows a release over the button itself.
/// An operation that takes a node receives the button's node unless its binding names one.
class Button : public Selectable {
    BUSWAY_COMPONENT(Button)
public:
    std::vector<OpCall> on_click;
    std::vector<OpCall> on_press;
    std::vector<OpCall> on_release;

protected:
    void on_pointer_down(const PointerInfo& p) override;
    void on_pointer_up(const PointerInfo& p) override;
    void on_pointer_click(const PointerInfo& p) override;
};

} // namespace engine::ui

// Known by its plain name in the engine's namespace too (see widget.h).
namespace engine {
using ui::Button;
} // namespace engine
