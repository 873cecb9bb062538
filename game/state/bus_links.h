#pragma once

#include <functional>

namespace game {

/// What the countdown and the road world need of the bus while the bus's own components
/// (the placement's VehicleManager, the mission's BusWorking) sit in modules above them.
/// The owners keep their own names for these by binding to them, e.g.
///     static inline int& vNo = BusLinks::vNo;
/// so there is one value, not two to keep in step.
struct BusLinks {
    /// Index of the chosen bus model; the placement sets it when it puts the bus down.
    /// Passenger sets and groups are picked by it.
    static inline int vNo = 0;
    /// Passengers seated in the current boarding; each figure adds one as it sits down.
    static inline int passengerSittingCount = 0;
    /// Holds the active bus (true) or hands it back to physics (false). The placement
    /// installs it while it lives; empty when there is no placement in the scene.
    static inline std::function<void(bool)> StopVehicle;
};

} // namespace game
