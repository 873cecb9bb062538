#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

/// The cab's buttons on the driving panel. They belong to the scene, not to a bus, so they
/// reach the cab of whichever bus is driven through HR_ExtraComponentHandling::Instance().
/// The wipers also start by themselves when it begins to rain and stop when it ends.
class CabControls : public engine::Component {
    BUSWAY_COMPONENT(CabControls)
public:
    /// The rain effect: shown while the bus is in the rain.
    engine::Ref<engine::Node> rain;

    /// The wiper button: flips the wipers of the driven bus's cab.
    void ActivateWiper(bool isActivate);
    /// The driver toggle: true shows the plain driver, false the arms on the wheel.
    void SetDriver(bool isDriver);

    void on_frame() override;

private:
    bool m_raining = false;
};

} // namespace game
