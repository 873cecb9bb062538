#pragma once

#include "engine/core/component.h"

namespace game {

/// A bay's flashing marker: of its three lamps one is dark at a time, the gap sweeping
/// 0, 1, 2, 1 and round again, half a second a step, for as long as it is active.
class ParkingAnimScript : public engine::Component {
    BUSWAY_COMPONENT(ParkingAnimScript)
public:
    /// Seconds each step of the sweep lasts.
    static constexpr double k_step_seconds = 0.5;

    void on_start() override;

private:
    engine::Routine Sweep();
    void darken(std::size_t lamp);
};

} // namespace game
