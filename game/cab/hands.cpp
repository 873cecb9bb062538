/*
 * Turns the steering axis into a wheel rotation and a pose for each hand's main IK target, which
 * the IK pass then pins the hands to. Start records the rest poses, each frame rebuilds the main
 * targets from them for the current angle, and on_ik_pass reads the targets' world poses. Positive
 * angles take the right hand over grips 2 and 3 and the left over 4 and 5; negative angles do the
 * reverse. Grip 5 is itself moved at large angles, so it carries state between frames.
 */
#include "game/cab/hands.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace game {

namespace {

using engine::Node;

glm::quat E(float x, float y, float z) { return engine::euler_degrees({x, y, z}); }

// A quaternion and its negative are the same rotation. Flipping one when the dot product is
// negative keeps the mix on the shorter arc and its length away from zero, where it could not be
// normalised.
glm::quat nlerp(glm::quat a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

// Puts `target` on the pose between `a` and `b` (world poses), `t` clamped to 0..1.
void set_between(Node& target, const Node& a, const Node& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Both poses are read before anything is written, because blend_toward passes the same node as
    // `target` and as `a`.
    const glm::vec3 pa = a.world_position(), pb = b.world_position();
    const glm::quat ra = a.world_rotation(), rb = b.world_rotation();
    target.set_world_position(pa + (pb - pa) * t);
    target.set_world_rotation(nlerp(ra, rb, t));
}

// A hand can only move when its main target and all four grips are in the scene.
bool all_set(std::initializer_list<const engine::Ref<Node>*> refs) {
    for (const auto* r : refs)
        if (!*r) return false;
    return true;
}

} // namespace

void blend_toward(Node& target, const Node& grip, float t) { set_between(target, target, grip, t); }

void hands::on_start() {
    anim = get_component<engine::Animator>();
    m_ik = get_component<engine::HandIK>();
    // An unset node keeps the identity rotation and zero position. This has to run before the
    // first grip, which moves these nodes.
    const auto record = [](const engine::Ref<Node>& n, glm::quat& rot, glm::vec3& pos) {
        if (!n) return;
        rot = n->local_rotation();
        pos = n->local_position();
    };
    record(rightIkTarget, rightHandDefaulRot, rightHandDefaultPos);
    record(leftIkTarget, leftHandDefaulRot, leftHandDefaultPos);
    record(rightIkTarget3, rightHandDefaulRot3, rightHandDefaultPos3);
    record(leftIkTarget3, leftHandDefaulRot3, leftHandDefaultPos3);
    record(rightIkTarget5, rightHandDefaulRot5, rightHandDefaultPos5);
    record(leftIkTarget5, leftHandDefaulRot5, leftHandDefaultPos5);
}

void hands::on_frame() { steer(engine::Input::axis("Horizontal")); }

void hands::steer(float axis) {
    // A full axis gives 360, which grip cuts to 340, so the hands stop at an axis of about 0.94
    // while the wheel model turns on to 100 degrees.
    float s = axis * 360.0f;
    if (steeringWheel) steeringWheel->set_local_euler_degrees({0, axis * 100.0f, 0});
    std::ostringstream line;
    line << "steer angle = " << s;
    engine::Log::info(line.str());
    grip(s);
}

void hands::grip(float s) {
    s = std::clamp(s, -340.0f, 340.0f);
    steerangle = s;
    right_hand(s);
    left_hand(s);
}

void hands::set_open(const char* flag, bool open) {
    if (anim) anim->set_bool(flag, open);
}

void hands::right_hand(float s) {
    if (!all_set({&rightIkTarget, &rightIkTarget2, &rightIkTarget3, &rightIkTarget4, &rightIkTarget5})) return;
    Node& main = *rightIkTarget;
    // The wrist turns in two ranges: r rises from 0 to 60 as s falls from -40 to -100, is 0 again
    // just below -190 for the new grip, and rises once more from -280 to -340. At s = -70 it is
    // 30; for positive s it is 0.
    float r = s < -190.0f ? -s - 280.0f : -40.0f - s;
    r = std::clamp(r, 0.0f, 60.0f);
    rightHandAngle = r;
    // Starting from the recorded pose on each call keeps the blends below from adding up over
    // frames. Later steps build on or overwrite earlier ones, so their order matters.
    main.set_local_rotation(rightHandDefaulRot * E(-r, 0, r / 2));
    main.set_local_position(rightHandDefaultPos - glm::vec3(0.0013f * r, 0, 0));

    if (s > 60) {
        // Runs from 0 at s = 60 to 1 at 90; s = 75 gives 75 / 30 - 2 = 0.5.
        blend_toward(main, *rightIkTarget2, s / 30 - 2);
        set_open("rightOpen", true);
    } else {
        set_open("rightOpen", false);
    }
    if (s > 90) set_between(main, *rightIkTarget2, *rightIkTarget3, s / 30 - 3);
    if (s > 110) {
        set_open("rightOpen", false);
        // Grip 3's local pose is used as the main target's own, which puts the hand at that grip
        // only if both nodes share a parent frame.
        main.set_local_rotation(rightIkTarget3->local_rotation() * E(-60, 0, 30));
        main.set_local_position(rightIkTarget3->local_position() - glm::vec3(0, 0, -0.078f));
    }
    if (s < -110) {
        set_open("rightOpen", true);
        // s = -125 gives 0.5. Past -150 the clamp holds this blend on grip 4, and the next one
        // sets out from there to reach grip 5 at -200.
        blend_toward(main, *rightIkTarget4, s / -50 - 2);
    }
    if (s < -150) blend_toward(main, *rightIkTarget5, s / -50 - 3);
    if (s < -190) {
        // Grip 5 itself follows the wrist; the main target reaches it on the next frame.
        set_open("rightOpen", false);
        rightIkTarget5->set_local_rotation(rightHandDefaulRot5 * E(-r, 0, r / 2));
        rightIkTarget5->set_local_position(rightHandDefaultPos5 - glm::vec3(0, 0, 0.0016f * r));
    }
    // r runs from -60 at s = 200 to 0 at 260 and stays 0 up to 340. At -60 the rotation is E(-60,
    // 0, 30) and the offset 0.0013 * 60 = 0.078, the same numbers as in the grip-3 step.
    if (s > 200) {
        // Starts at r = -60 from the very pose the grip-3 step gives, so the hand does not jump.
        r = std::clamp(s - 260.0f, -60.0f, 0.0f);
        rightHandAngle = r;
        main.set_local_rotation(rightHandDefaulRot3 * E(r, 0, -r / 2));
        main.set_local_position(rightHandDefaultPos3 - glm::vec3(0, 0, 0.0013f * r));
    }
}

void hands::left_hand(float s) {
    if (!all_set({&leftIkTarget, &leftIkTarget2, &leftIkTarget3, &leftIkTarget4, &leftIkTarget5})) return;
    Node& main = *leftIkTarget;
    // Mirrors the right hand: l rises from 0 to 60 between s = 40 and 100, is 0 again just above
    // 190, and rises once more between 280 and 340.
    float l = s > 190.0f ? s - 280.0f : s - 40.0f;
    l = std::clamp(l, 0.0f, 60.0f);
    leftHandAngle = l;
    main.set_local_rotation(leftHandDefaulRot * E(-l, 0, -l / 2));
    main.set_local_position(leftHandDefaultPos - glm::vec3(-0.0013f * l, 0, 0));

    if (s < -60) {
        blend_toward(main, *leftIkTarget2, s / -30 - 2);
        set_open("leftOpen", true);
    } else {
        set_open("leftOpen", false);
    }
    if (s < -90) set_between(main, *leftIkTarget2, *leftIkTarget3, s / -30 - 3);
    if (s < -110) {
        set_open("leftOpen", false);
        main.set_local_rotation(leftIkTarget3->local_rotation() * E(-60, 0, -30));
        main.set_local_position(leftIkTarget3->local_position() - glm::vec3(0, 0, -0.078f));
    }
    if (s > 110) {
        set_open("leftOpen", true);
        blend_toward(main, *leftIkTarget4, s / 50 - 2);
    }
    if (s > 150) blend_toward(main, *leftIkTarget5, s / 50 - 3);
    if (s > 190) {
        set_open("leftOpen", false);
        // l is 0 from 190 to 280, so grip 5 sits in its recorded pose there; at 340 it is shifted
        // by 0.0016 * 60 = 0.096.
        leftIkTarget5->set_local_rotation(leftHandDefaulRot5 * E(-l, 0, -l / 2));
        leftIkTarget5->set_local_position(leftHandDefaultPos5 - glm::vec3(0, 0, 0.0016f * l));
    }
    if (s < -200) {
        // l falls from 60 at s = -200 to 0 at -260. It stays positive, with the minus signs in the
        // formulas, so leftHandAngle reads 60 where the right hand's matching step reads -60.
        l = std::clamp(s + 260.0f, 0.0f, 60.0f);
        leftHandAngle = l;
        main.set_local_rotation(leftHandDefaulRot3 * E(-l, 0, -l / 2));
        main.set_local_position(leftHandDefaultPos3 - glm::vec3(0, 0, -0.0013f * l));
    }
}

void hands::on_ik_pass() {
    if (!m_ik) return;
    using engine::Hand;
    engine::HandIK& ik = *m_ik;
    // The weights are set even when a node is missing; the goal or hint position is then not
    // written.
    const auto pin = [&ik](Hand hand, float weight, const engine::Ref<Node>& target, const engine::Ref<Node>& hint) {
        ik.set_hint_weight(hand, weight);
        if (hint) ik.set_hint_position(hand, hint->world_position());
        ik.set_position_weight(hand, weight);
        ik.set_rotation_weight(hand, weight);
        if (target) {
            ik.set_goal_position(hand, target->world_position());
            ik.set_goal_rotation(hand, target->world_rotation());
        }
    };
    pin(Hand::Left, ikWeightLeft1, leftIkTarget, hintLeft);
    pin(Hand::Right, ikWeightRight1, rightIkTarget, hintRight);
}

BUSWAY_REGISTER(hands) {
    type.field("anim", &hands::anim)
        .field("ikWeightLeft1", &hands::ikWeightLeft1)
        .field("ikWeightRight1", &hands::ikWeightRight1)
        .field("steeringWheel", &hands::steeringWheel)
        .field("leftIkTarget", &hands::leftIkTarget)
        .field("leftIkTarget2", &hands::leftIkTarget2)
        .field("leftIkTarget3", &hands::leftIkTarget3)
        .field("leftIkTarget4", &hands::leftIkTarget4)
        .field("leftIkTarget5", &hands::leftIkTarget5)
        .field("rightIkTarget", &hands::rightIkTarget)
        .field("rightIkTarget2", &hands::rightIkTarget2)
        .field("rightIkTarget3", &hands::rightIkTarget3)
        .field("rightIkTarget4", &hands::rightIkTarget4)
        .field("rightIkTarget5", &hands::rightIkTarget5)
        .field("hintLeft", &hands::hintLeft)
        .field("hintRight", &hands::hintRight)
        .field("steerangle", &hands::steerangle)
        .field("rightHandAngle", &hands::rightHandAngle)
        .field("leftHandAngle", &hands::leftHandAngle)
        .field("rightHandDefaulRot", &hands::rightHandDefaulRot)
        .field("rightHandDefaultPos", &hands::rightHandDefaultPos)
        .field("leftHandDefaulRot", &hands::leftHandDefaulRot)
        .field("leftHandDefaultPos", &hands::leftHandDefaultPos)
        .field("rightHandDefaulRot3", &hands::rightHandDefaulRot3)
        .field("rightHandDefaultPos3", &hands::rightHandDefaultPos3)
        .field("leftHandDefaulRot3", &hands::leftHandDefaulRot3)
        .field("leftHandDefaultPos3", &hands::leftHandDefaultPos3)
        .field("rightHandDefaulRot5", &hands::rightHandDefaulRot5)
        .field("rightHandDefaultPos5", &hands::rightHandDefaultPos5)
        .field("leftHandDefaulRot5", &hands::leftHandDefaulRot5)
        .field("leftHandDefaultPos5", &hands::leftHandDefaultPos5);
}

} // namespace game
