#pragma once

#include "engine/core/component.h"

namespace game {

/// The level data a stand-alone bay handler plays by: how many boarded passengers open the
/// final bay, and which bay that is. It hands both to the level set-up's shared fields when
/// the level starts (after the set-up has cleared them, when the scene has one).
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
