#pragma once

namespace engine {

class Node;

/// The figure every passenger and the driver share: a tree of joints built from the
/// template assets/templates/HumanoidRig.json. The root stands on the ground at the
/// figure's feet, facing -Z; joint names are what animator tracks and HandIK look for.
/// Each joint has a "<Joint>Mesh" child drawn as a box, capsule or sphere (scenes recolour
/// them through overrides). The root carries an Animator (the "passenger" controller; the
/// driver's scene names "driver"), an idle ClipPlayer over the same clips, and a HandIK.
///
///   Hips > Spine > Chest > Neck > Head
///                  Chest > LeftUpperArm > LeftLowerArm > LeftHand > LeftFingers (and Right...)
///   Hips > LeftUpperLeg > LeftLowerLeg > LeftFoot (and Right...)
struct HumanoidRig {
    static constexpr const char* template_name = "HumanoidRig";

    static constexpr const char* hips = "Hips";
    static constexpr const char* chest = "Hips/Spine/Chest";
    static constexpr const char* head = "Hips/Spine/Chest/Neck/Head";
    static constexpr const char* left_upper_arm = "Hips/Spine/Chest/LeftUpperArm";
    static constexpr const char* left_lower_arm = "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm";
    static constexpr const char* left_hand = "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand";
    static constexpr const char* right_upper_arm = "Hips/Spine/Chest/RightUpperArm";
    static constexpr const char* right_lower_arm = "Hips/Spine/Chest/RightUpperArm/RightLowerArm";
    static constexpr const char* right_hand = "Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand";
    static constexpr const char* left_foot = "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot";
    static constexpr const char* right_foot = "Hips/RightUpperLeg/RightLowerLeg/RightFoot";

    /// A new figure under `parent` (a scene root when null), or nullptr with an error
    /// logged when the template cannot be read.
    static Node* build(Node* parent = nullptr);
};

} // namespace engine
