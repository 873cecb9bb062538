#pragma once

// What to do to finish parking in a bay, worked out from where the bus stands against the
// bay's four corner markers: a bus that stopped short is told to pull forward, one that
// rolled past to back up, one at a slant to straighten up, each with the corners it misses.

#include <array>
#include <string>

#include <glm/glm.hpp>

namespace game {

enum class BayAdvice { None, Covered, PullForward, BackUp, StraightenUp, SteerLeft, SteerRight };

/// One corner marker of a bay, on the ground (x, z), and half its edge.
struct BayCornerSpot {
    glm::vec2 at{0.0f};
    float half = 0.5f;
};

/// The bus's outline on the ground.
struct BusFootprint {
    glm::vec2 centre{0.0f};
    glm::vec2 forward{0.0f, -1.0f}; ///< unit, on the ground
    float half_length = 4.8f;
    float half_width = 1.25f;
};

struct BayHint {
    BayAdvice advice = BayAdvice::None;
    /// How far to move (pull forward, back up), metres.
    float metres = 0;
    /// Which corners the bus misses, by place ("front left"...), in the order given.
    std::array<bool, 4> missed{};
    /// The line the panel shows; empty for None and Covered.
    std::string line;
};

/// The advice for a bus at `bus` in a bay facing `bay_forward` (unit, on the ground) with
/// `corners`, moving at `speed_kmh`. None when the bus is not at this bay (too far, to one
/// side, across it); Covered when it stands in all four corners. Backing up is advised even
/// while the bus rolls on (it has gone past); the others only once it has nearly stopped.
BayHint bay_hint(const std::array<BayCornerSpot, 4>& corners, glm::vec2 bay_forward, const BusFootprint& bus,
                 float speed_kmh);

} // namespace game
