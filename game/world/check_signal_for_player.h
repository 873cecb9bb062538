#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace game {

/// The bus's look-ahead at junctions. Two rays run forward from the component's node: the
/// first reports, once per approach, that a stop line ("sigstop") is ahead and what its pole
/// shows; the second, usually shorter, gives the verdict when the bus is closer. Both only
/// write the debug log: running a red light costs the player nothing.
class checkSignalForPlayer : public engine::Component {
    BUSWAY_COMPONENT(checkSignalForPlayer)
public:
    /// The last hit of either ray.
    engine::RaycastHit hit;
    /// Length of the reporting ray.
    float distance = 20.0f;
    /// Length of the verdict ray.
    float distance1 = 8.0f;
    /// The reporting ray has reported the stop line it is on.
    bool detctSignal = false;
    /// The verdict ray has given its verdict.
    bool detctSignal1 = false;

    void on_frame() override;

private:
    // "chalta reh" is written when a ray first sees open road, not on every frame of it.
    bool m_open_logged = false;
    bool m_open_logged1 = false;
};

} // namespace game
