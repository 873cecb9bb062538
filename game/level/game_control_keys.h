#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/level/game_control.h"

namespace game {

/// Desktop play: keys that press the control panel's buttons (horn, radio, signals,
/// hazard, door, camera, pause), and F1, the switch of the controls help that lists them.
/// Driving itself (arrows or WASD, Space, Q/E tilt) is read by the bus's input component.
class PanelKeys : public engine::Component {
    BUSWAY_COMPONENT(PanelKeys)
public:
    engine::Ref<GameControl> panel;
    /// What the camera key calls (the camera controller's camera button).
    std::vector<engine::OpCall> camera_button;
    /// The controls help is up (the overlay that shows it follows this).
    bool help = false;

    void on_frame() override;

    /// The overlay's text: one line per key, from the same table the keys are read from.
    static std::string help_text();
};

} // namespace game
