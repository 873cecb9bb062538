#pragma once

#include "engine/core/component.h"

namespace game {

/// A traffic car's red-light wait. A waypoint event before a stop line calls CheckSig with
/// that approach's pole; while the pole shows red the car stands at the waypoint, and it
/// drives on at its cruising speed once the red lamp goes out (re-checked every 0.5 s).
class checkSignals : public engine::Component {
    BUSWAY_COMPONENT(checkSignals)
public:
    /// Asks the car to wait while `obj` (a pole) shows red; a green or yellow pole changes nothing.
    void CheckSig(engine::Node* obj);

    /// This car is standing for a red light.
    bool holding() const { return m_holding; }

    void on_start() override;
    void on_frame() override;

private:
    engine::Routine Recheck(engine::Ref<engine::Node> pole);
    /// Gives the car back its cruising speed, unless it is stopped for the bus.
    void release();

    bool m_holding = false;
    float m_cruise = 0;
};

} // namespace game
