#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Upright headings for things that move over the ground: only the turn about +Y counts,
// so a walker climbing a flight of steps stays upright.

/// The yaw (radians about +Y) whose forward (-Z) points along `direction`'s ground part.
float heading_of(const glm::vec3& direction);
/// The yaw of a rotation's forward, on the ground.
float heading_of(const glm::quat& rotation);
/// The rotation of yaw `heading` about +Y.
glm::quat heading_rotation(float heading);
/// `from` turned toward `to` (both yaw, radians) by at most `max_step` radians; a step of 0
/// or less turns all the way at once.
float turn_toward(float from, float to, float max_step);
/// The ground distance (x and z only) between two points.
float ground_distance(const glm::vec3& a, const glm::vec3& b);

} // namespace engine
