/*
 * Converts between directions, rotations and yaw angles, with yaw 0 facing -Z and positive yaw
 * turning toward -X.
 */
#include "engine/nav/heading.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

float heading_of(const glm::vec3& direction) {
    return std::atan2(-direction.x, -direction.z);
}

float heading_of(const glm::quat& rotation) {
    return heading_of(rotation * glm::vec3(0, 0, -1));
}

glm::quat heading_rotation(float heading) {
    return glm::angleAxis(heading, glm::vec3(0, 1, 0));
}

float turn_toward(float from, float to, float max_step) {
    // The remainder lies within half a turn either way, so the short way round wins: from 3.0 to
    // -3.0 gives about +0.28, not -6.
    float diff = std::remainder(to - from, glm::two_pi<float>());
    if (max_step <= 0 || std::abs(diff) <= max_step) return from + diff;
    return from + (diff > 0 ? max_step : -max_step);
}

float ground_distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace engine
