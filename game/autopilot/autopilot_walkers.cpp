// The autopilot's care for people on a crossing: it looks along its route for anyone
// walking over the road ahead, and stops short of them while they are in the bus's way or
// still walking toward it; once they are past its side and walking away, it goes on.

#include <algorithm>
#include <cmath>

#include "game/autopilot/autopilot.h"
#include "game/world/crossing_walker.h"

namespace game::autopilot {

namespace {

/// Half the widest bus and room to spare either side, metres: a walker must be past the
/// middle of the road before the bus goes on.
constexpr float k_corridor = 1.3f + 1.8f;
/// How far short of a walker the bus's front stops, metres.
constexpr float k_gap_walker = 3.5f;
/// Braking allowed for a walker, m/s^2 (firmer than for a red light).
constexpr float k_walker_decel = 2.6f;

} // namespace

Sight walkers_ahead(const RoutePlan& route, const engine::Node& bus, float along, float half_length, float speed) {
    Sight sight;
    if (route.empty()) return sight;
    const float nose = along + half_length;
    const float look = std::clamp(speed * speed / (2.0f * k_walker_decel) + 15.0f, 18.0f, 60.0f);
    for (const CrossingWalker* walker : CrossingWalker::all()) {
        if (!walker->crossing()) continue;
        const glm::vec3 p = walker->node().world_position();
        const glm::vec3 b = bus.world_position();
        if (std::abs(p.y - b.y) > 3.0f || glm::length(glm::vec2(p.x - b.x, p.z - b.z)) > half_length + look + 10.0f) continue;
        const RouteSpot spot = route.locate(flat(p), along, 0.0f, half_length + look);
        const float gap = spot.along - nose;
        if (gap < -0.5f || gap > look) continue;
        // Past the bus's side and walking on away from it: the way is clear.
        const glm::vec2 dir = route.direction_at(spot.along);
        const glm::vec2 right{-dir.y, dir.x};
        const glm::vec3 w = walker->walk_direction();
        const float away = glm::dot(glm::vec2(w.x, w.z), right) * (spot.offset < 0 ? -1.0f : 1.0f);
        if (std::abs(spot.offset) > k_corridor && away > 0) continue;
        if (std::abs(spot.offset) > k_corridor + 4.0f) continue; // still far off on the other side
        const float limit = stopping_speed(std::max(gap - k_gap_walker - 0.25f * speed, 0.0f), k_walker_decel);
        if (limit < sight.limit) {
            sight.limit = limit;
            sight.gap = gap;
            sight.what = &walker->node();
        }
    }
    return sight;
}

} // namespace game::autopilot
