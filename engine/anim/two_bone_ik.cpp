#include "engine/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/node.h"

namespace engine {

namespace {

constexpr float tiny = 1e-6f;

// The part of `v` at right angles to the unit vector `axis`.
glm::vec3 across(const glm::vec3& v, const glm::vec3& axis) {
    return v - axis * glm::dot(v, axis);
}

glm::vec3 unit_or(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > tiny ? v / len : fallback;
}

// Any unit vector at right angles to the unit vector `axis`.
glm::vec3 some_normal(const glm::vec3& axis) {
    glm::vec3 other = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(axis, other));
}

// Turns `bone` in world space by the shortest arc that takes direction `from` onto `to`.
void swing(Node& bone, const glm::vec3& from, const glm::vec3& to) {
    if (glm::length(from) < tiny || glm::length(to) < tiny) return;
    glm::quat turn = glm::rotation(glm::normalize(from), glm::normalize(to));
    bone.set_world_rotation(glm::normalize(turn * bone.world_rotation()));
}

} // namespace

void solve_two_bone_ik(Node& upper, Node& middle, Node& end, const TwoBoneGoal& goal) {
    float pw = std::clamp(goal.position_weight, 0.0f, 1.0f);
    float rw = std::clamp(goal.rotation_weight, 0.0f, 1.0f);
    if (pw > 0.0f) {
        glm::vec3 a = upper.world_position();
        glm::vec3 b = middle.world_position();
        glm::vec3 c = end.world_position();
        float l1 = glm::length(b - a);
        float l2 = glm::length(c - b);
        glm::vec3 target = glm::mix(c, goal.position, pw);
        glm::vec3 to_target = target - a;
        float d = glm::length(to_target);
        if (l1 > tiny && l2 > tiny && d > tiny) {
            glm::vec3 dir = to_target / d;
            // The bend keeps the animated elbow's side unless the hint pulls it over.
            glm::vec3 bend = unit_or(across(b - a, dir), some_normal(dir));
            float hw = std::clamp(goal.hint_weight, 0.0f, 1.0f);
            if (hw > 0.0f) {
                glm::vec3 hinted = unit_or(across(goal.hint - a, dir), bend);
                bend = unit_or(across(glm::mix(bend, hinted, hw), dir), hinted);
            }
            float reach = std::clamp(d, std::abs(l1 - l2) + tiny, l1 + l2);
            float cos_a = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
            float sin_a = std::sqrt(std::max(0.0f, 1.0f - cos_a * cos_a));
            glm::vec3 elbow = a + l1 * (cos_a * dir + sin_a * bend);
            swing(upper, b - a, elbow - a);
            glm::vec3 b1 = middle.world_position();
            swing(middle, end.world_position() - b1, a + dir * reach - b1);
        }
    }
    if (rw > 0.0f)
        end.set_world_rotation(glm::normalize(glm::slerp(end.world_rotation(), goal.rotation, rw)));
}

} // namespace engine
