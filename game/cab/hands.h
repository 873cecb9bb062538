#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/hand_ik.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

/// The cab driver's arms: turns the wheel model from the steering axis and keeps both hands
/// on the rim through the figure's HandIK. A virtual steering angle (up to 340 degrees, much
/// more than the wheel model's own 100) decides where each hand grips; past the first grips
/// a hand opens, slides to the next grip and closes again, hand over hand. Sits on the
/// driver figure beside its Animator and HandIK.
class hands : public engine::Component {
    BUSWAY_COMPONENT(hands)
public:
    engine::Ref<engine::Animator> anim; ///< the figure's own, found at start
    float ikWeightLeft1 = 1.0f;
    float ikWeightRight1 = 1.0f;
    engine::Ref<engine::Node> steeringWheel;
    engine::Ref<engine::Node> leftIkTarget, leftIkTarget2, leftIkTarget3, leftIkTarget4, leftIkTarget5;
    engine::Ref<engine::Node> rightIkTarget, rightIkTarget2, rightIkTarget3, rightIkTarget4, rightIkTarget5;
    engine::Ref<engine::Node> hintLeft, hintRight;
    float steerangle = 0;     ///< this frame's virtual steering angle, degrees
    float rightHandAngle = 0; ///< this frame's right wrist angle, degrees
    float leftHandAngle = 0;  ///< this frame's left wrist angle, degrees
    // Start poses of the main targets and of grips 3 and 5, recorded once at start.
    glm::quat rightHandDefaulRot{1, 0, 0, 0};
    glm::vec3 rightHandDefaultPos{0};
    glm::quat leftHandDefaulRot{1, 0, 0, 0};
    glm::vec3 leftHandDefaultPos{0};
    glm::quat rightHandDefaulRot3{1, 0, 0, 0};
    glm::vec3 rightHandDefaultPos3{0};
    glm::quat leftHandDefaulRot3{1, 0, 0, 0};
    glm::vec3 leftHandDefaultPos3{0};
    glm::quat rightHandDefaulRot5{1, 0, 0, 0};
    glm::vec3 rightHandDefaultPos5{0};
    glm::quat leftHandDefaulRot5{1, 0, 0, 0};
    glm::vec3 leftHandDefaultPos5{0};

    /// One frame's steering step for a given axis value (-1..1); on_frame feeds it the
    /// "Horizontal" axis.
    void steer(float axis);
    /// Places both hands for a virtual steering angle `s` in degrees (clamped to ±340).
    void grip(float s);

    void on_start() override;
    void on_frame() override;
    void on_ik_pass() override;

private:
    void right_hand(float s);
    void left_hand(float s);
    void set_open(const char* flag, bool open);

    engine::Ref<engine::HandIK> m_ik;
};

/// Moves `target` toward `grip` by `t` (clamped to 0..1): world positions mixed linearly,
/// world rotations by normalised linear mix along the shorter arc.
void blend_toward(engine::Node& target, const engine::Node& grip, float t);

} // namespace game
