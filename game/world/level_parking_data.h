#pragma once

#include "engine/core/component.h"

namespace game {

/// The level data a stand-alone bay handler plays by: how many boarded passengers open the
/// final bay, and which bay that is. It hands both to the level's state when it starts; they
/// are 0 and none there until then.
class LevelParkingData : public engine::Component {
    BUSWAY_COMPONENT(LevelParkingData)
public:
    /// Boarded passengers after which the final bay opens.
    int passenger = 3;
    /// The final bay, inactive until it opens.
    engine::Ref<engine::Node> lastparking;

    void on_start() override;
};

} // namespace game
