#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Node;

/// Where a limb's end should go, in world space, and how strongly. A position weight of 0
/// leaves the limb as animated; the hint only steers the bend while the position is pulled.
struct TwoBoneGoal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float position_weight = 0.0f;
    float rotation_weight = 0.0f;
    glm::vec3 hint{0.0f}; ///< a point the middle joint (elbow, knee) bends toward
    float hint_weight = 0.0f;
};

/// Turns `upper` and `middle` (an upper arm and forearm, or thigh and shin) so that `end`,
/// a descendant of `middle`, reaches the goal; a goal out of reach gets the limb stretched
/// straight toward it. Then turns `end` toward the goal rotation. Bone lengths never change.
void solve_two_bone_ik(Node& upper, Node& middle, Node& end, const TwoBoneGoal& goal);

} // namespace engine
