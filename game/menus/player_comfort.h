#pragma once

#include "engine/core/component.h"

namespace game {

/// The stored shadows choice put into effect when a scene opens. The settings dialog sets
/// the quality when it is opened or changed, but a player who starts a level straight away
/// (or whose last run chose shadows) never opens it: the level starts with what was stored.
class StoredShadows : public engine::Component {
    BUSWAY_COMPONENT(StoredShadows)
public:
    /// "shadows" 1 is quality level 4 (shadows); anything else, or none stored, level 3.
    static void apply();
    void on_wake() override { apply(); }
};

/// Shows or hides the frame-rate display: F2 flips it, and the choice is stored ("showfps",
/// 1 shown) so it stays across levels and runs.
class FrameRateSwitch : public engine::Component {
    BUSWAY_COMPONENT(FrameRateSwitch)
public:
    /// The node holding the `FPSDisplay` and its text; inactive while hidden.
    engine::Ref<engine::Node> display;

    void Toggle();
    void on_start() override;
    void on_frame() override;
};

} // namespace game
