#pragma once

#include "engine/core/component.h"

namespace game {

/// The cab's buttons on the driving panel. They belong to the scene, not to a bus, so they
/// reach the cab of whichever bus is driven through HR_ExtraComponentHandling::Instance().
class CabControls : public engine::Component {
    BUSWAY_COMPONENT(CabControls)
public:
    /// The wiper button: flips the wipers of the driven bus's cab.
    void ActivateWiper(bool isActivate);
    /// The driver toggle: true shows the plain driver, false the arms on the wheel.
    void SetDriver(bool isDriver);
};

} // namespace game
