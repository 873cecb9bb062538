#pragma once

#include "engine/core/component.h"

namespace game {

/// The switches the mission, the countdown and the level result share for the level being
/// played. Both are cleared when the gameplay scene's Constants starts.
class Constants : public engine::Component {
    BUSWAY_COMPONENT(Constants)
public:
    /// The level has been won: the countdown stops.
    static inline bool LevelOver = false;
    /// Play has begun: the countdown advances only while it is set.
    static inline bool starttime = false;

    void on_start() override {
        LevelOver = false;
        starttime = false;
    }
};

} // namespace game
