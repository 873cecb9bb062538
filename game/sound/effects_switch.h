#pragma once

#include "engine/core/component.h"

namespace game {

/// On a car, before its audio sources: when the stored "sounds" switch is 1 as the car
/// starts, they stay silent for this load of the scene (a traffic component that wakes the
/// car later leaves them so too).
class EffectsSwitch : public engine::Component {
    BUSWAY_COMPONENT(EffectsSwitch)
public:
    void on_start() override;
};

} // namespace game
