/*
 * Moves a figure's hands to their goals by running a two-bone solve on each arm. Enabled
 * components sit in an ActiveList, which solve_all walks once the goals have been set. Joints are
 * looked up on enabling and again at each solve.
 */
#include "engine/anim/hand_ik.h"

#include "engine/anim/active_list.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"

namespace engine {

// Fills only empty joints, so those assigned by a scene are kept, and one that appears later is
// still found by the next solve.
void HandIK::find_joints() {
    auto fill = [this](Ref<Node>& joint, const char* path) {
        if (!joint) joint = node().find_path(path);
    };
    fill(left_upper_arm, HumanoidRig::left_upper_arm);
    fill(left_lower_arm, HumanoidRig::left_lower_arm);
    fill(left_hand, HumanoidRig::left_hand);
    fill(right_upper_arm, HumanoidRig::right_upper_arm);
    fill(right_lower_arm, HumanoidRig::right_lower_arm);
    fill(right_hand, HumanoidRig::right_hand);
}

void HandIK::solve() {
    find_joints();
    // Each arm needs all three of its joints; an incomplete arm is skipped without holding back
    // the other.
    if (left_upper_arm && left_lower_arm && left_hand)
        solve_two_bone_ik(*left_upper_arm, *left_lower_arm, *left_hand, goal(Hand::Left));
    if (right_upper_arm && right_lower_arm && right_hand)
        solve_two_bone_ik(*right_upper_arm, *right_lower_arm, *right_hand, goal(Hand::Right));
}

void HandIK::solve_all() {
    ActiveList<HandIK>::each([](HandIK& ik) { ik.solve(); });
}

void HandIK::on_enable() {
    find_joints();
    if (!left_hand || !right_hand)
        Log::warn("HandIK on " + node().path() +
                  ": no arm joints found (give them, or use the humanoid rig)");
    ActiveList<HandIK>::add(this);
}
void HandIK::on_disable() {
    ActiveList<HandIK>::remove(this);
}

BUSWAY_REGISTER(HandIK) {
    type.field("left_upper_arm", &HandIK::left_upper_arm)
        .field("left_lower_arm", &HandIK::left_lower_arm)
        .field("left_hand", &HandIK::left_hand)
        .field("right_upper_arm", &HandIK::right_upper_arm)
        .field("right_lower_arm", &HandIK::right_lower_arm)
        .field("right_hand", &HandIK::right_hand);
}

} // namespace engine
