#pragma once

#include "engine/core/component.h"

namespace game {

/// Shows the passenger set that matches the chosen bus: child vNo of its "passengers" child.
class PassengersPAthSettig : public engine::Component {
    BUSWAY_COMPONENT(PassengersPAthSettig)
public:
    void on_start() override;
};

} // namespace game
