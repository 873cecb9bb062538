#pragma once

// What a level must hold for the mission, the passengers, the respawn and the route
// driving to work. The same check runs on `busway check-level FILE` and when the game
// loads a level; each problem names the file, the node (a path from the level's root,
// as references in the file are written) and what is wrong.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Node;
}

namespace game {

struct LevelProblem {
    std::string file;
    std::string node; ///< "/Bays/Station/passengers/Group1", "/" for the level itself
    std::string what;

    /// "file: node /Bays/Station: what".
    std::string line() const;
};

struct LevelCheckInput {
    std::string file;
    /// Bus models in the game: each station needs one passenger group per model.
    std::size_t buses = 1;
    glm::vec3 start_position{0.0f};
    glm::vec3 start_forward{0.0f, 0.0f, -1.0f};
};

// The limits the route is held to.
inline constexpr float k_route_max_spacing = 15.0f;  ///< metres between route points
inline constexpr float k_route_min_radius = 12.0f;   ///< a 10 m bus at 20-30 km/h
inline constexpr float k_route_bay_reach = 1.0f;     ///< how near the route passes a bay's centre
inline constexpr float k_route_first_reach = 20.0f;  ///< the first point ahead of the start, at most
inline constexpr std::size_t k_route_max_points = 2000; ///< ours hold about 100
inline constexpr int k_station_min_figures = 3;

/// Every problem of the level under `root` (built, detached or in a scene).
std::vector<LevelProblem> check_level(const engine::Node& root, const LevelCheckInput& input);

} // namespace game
