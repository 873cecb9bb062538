#pragma once

#include "engine/core/component.h"
#include "game/state/level_state.h"

namespace game {

/// Clears the level's two switches (`LevelState::LevelOver` and `starttime`) when the
/// gameplay scene's Constants starts.
class Constants : public engine::Component {
    BUSWAY_COMPONENT(Constants)
public:
    void on_start() override {
        LevelState& level = level_state();
        level.LevelOver = false;
        level.starttime = false;
    }
};

} // namespace game
