#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/level/game_control.h"

namespace game {

/// Desktop play: keys that press the control panel's buttons (horn, radio, signals,
/// hazard, door, camera, pause), and a help overlay listing them, toggled with F1.
/// Driving itself (arrows or WASD, Space, Q/E tilt) is read by the bus's input component.
class PanelKeys : public engine::Component {
    BUSWAY_COMPONENT(PanelKeys)
public:
    engine::Ref<GameControl> panel;
    /// What the camera key calls (the camera controller's camera button).
    std::vector<engine::OpCall> camera_button;
    /// The help overlay is up.
    bool help = false;

    void on_frame() override;
    void on_gui() override;

    /// The overlay's text: one line per key, from the same table the keys are read from.
    static std::string help_text();
};

} // namespace game
