#pragma once

#include "engine/core/component.h"

namespace game {

/// Runs a junction's traffic lights: green to one approach at a time, in pole order, with
/// a yellow phase between greens in which the pole going red and the pole coming green
/// both show yellow. The junction's children 0..2 (0..3 for four approaches) are its poles.
class ChowkSignalManager : public engine::Component {
    BUSWAY_COMPONENT(ChowkSignalManager)
public:
    /// 3 drives poles 0 to 2; any other value drives poles 0 to 3.
    int signalChowkType = 3;
    /// Green of poles 0 and 2, in seconds.
    float greenLightDelay = 10.0f;
    /// Every yellow phase, in seconds.
    float YellowLightDelay = 2.0f;
    /// Green of poles 1 and 3, in seconds.
    float RedLightDelay = 10.0f;

    /// How many poles this junction drives.
    int pole_count() const { return signalChowkType == 3 ? 3 : 4; }

    void on_start() override;

private:
    /// One round of the phases; the last starts a fresh round.
    engine::Routine Cycle();
};

} // namespace game
