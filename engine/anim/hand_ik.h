#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/two_bone_ik.h"
#include "engine/core/component.h"

namespace engine {

enum class Hand { Left, Right };

/// Pins a figure's hands to goals and bends its elbows toward hints. Other components set
/// the goals in their on_ik_pass hook, every frame, from the animated pose; the animation
/// subsystem applies them once all those hooks have run, before the frame is drawn. Goals
/// and weights keep their last values. The arm joints default to HumanoidRig's.
class HandIK : public Component {
    BUSWAY_COMPONENT(HandIK)
public:
    Ref<Node> left_upper_arm, left_lower_arm, left_hand;
    Ref<Node> right_upper_arm, right_lower_arm, right_hand;

    void set_goal_position(Hand hand, const glm::vec3& world) { slot(hand).position = world; }
    void set_goal_rotation(Hand hand, const glm::quat& world) { slot(hand).rotation = world; }
    /// 0 leaves the hand where the animation put it, 1 puts it on the goal.
    void set_position_weight(Hand hand, float w) { slot(hand).position_weight = w; }
    void set_rotation_weight(Hand hand, float w) { slot(hand).rotation_weight = w; }
    void set_hint_position(Hand hand, const glm::vec3& world) { slot(hand).hint = world; }
    void set_hint_weight(Hand hand, float w) { slot(hand).hint_weight = w; }
    const TwoBoneGoal& goal(Hand hand) const { return m_goals[hand == Hand::Left ? 0 : 1]; }

    /// Moves both arms onto their goals now.
    void solve();
    /// Every enabled HandIK, in the order they were enabled.
    static void solve_all();

    void on_enable() override;
    void on_disable() override;

private:
    TwoBoneGoal& slot(Hand hand) { return m_goals[hand == Hand::Left ? 0 : 1]; }
    void find_joints();

    TwoBoneGoal m_goals[2];
};

} // namespace engine
