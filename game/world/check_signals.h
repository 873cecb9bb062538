#pragma once

#include "engine/core/component.h"

namespace game {

/// A traffic car's red-light wait. A waypoint event before a stop line calls CheckSig with
/// that approach's pole; while the pole shows red the car stands at the waypoint, and it
/// drives on at its cruising speed once the red lamp goes out (re-checked every 0.5 s).
class checkSignals : public engine::Component {
    BUSWAY_COMPONENT(checkSignals)
public:
    /// Stands through yellow as well, and goes only on green: a car whose way crosses the
    /// bus's keeps out of the junction while the bus's own light is changing.
    bool wait_on_yellow = false;

    /// Asks the car to wait while `obj` (a pole) shows red (or yellow, with `wait_on_yellow`);
    /// any other aspect changes nothing.
    void CheckSig(engine::Node* obj);

    /// This car is standing for a red light.
    bool holding() const { return m_holding; }

    void on_start() override;
    void on_frame() override;

private:
    engine::Routine Recheck(engine::Ref<engine::Node> pole);
    bool stop_for(const engine::Node* pole) const;
    /// Gives the car back its cruising speed, unless it is stopped for the bus.
    void release();

    bool m_holding = false;
    float m_cruise = 0;
};

} // namespace game
