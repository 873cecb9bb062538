/*
 * Tests how a driver's hands move between grips on a steering wheel as the steering angle changes.
 * The input axis gives an angle, the angle chooses grips and blends for each hand's main target,
 * and an IK pass then pulls the hands to those targets. Some tests set the axis and run frames to
 * cover that whole path; others call grip with an angle directly to examine one range. Expected
 * poses are built from the start poses that the hands component records in its first frame, so the
 * grips must be placed before that frame. Steering to one side mirrors the other, with the hands
 * swapped.
 */
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtx/norm.hpp>
#include <gtest/gtest.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/animator.h"
#include "engine/anim/hand_ik.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/cab/hands.h"
#include "support/engine_fixture.h"

namespace {

using engine::Node;
using game::hands;

// Short form for the many expected rotations, with angles in degrees.
glm::quat E(float x, float y, float z) { return engine::euler_degrees({x, y, z}); }

// How far apart two rotations are, 0 for the same turn (either sign).
float rotation_gap(glm::quat a, glm::quat b) { return 1.0f - std::abs(glm::dot(a, b)); }

// A seated driver with a wheel and, per hand, a main target and four grips around the rim.
// Each grip has its own pose so that a hand on the wrong grip shows.
class HandsTest : public test::EngineTest {
protected:
    // Order matters here: the animator gets its controller before it is rebound, and the targets
    // are assigned before the first frame, in which their poses are recorded.
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
        figure = engine::HumanoidRig::build();
        ASSERT_NE(figure, nullptr);
        figure->get_component<engine::Animator>()->controller = "driver";
        figure->get_component<engine::Animator>()->rebind();

        wheel = scene().create("Wheel");
        wheel->set_local_position({0, 0.9f, -0.25f});
        // The grips hang on a rim of their own, not on the wheel node that the component turns, so
        // a turning wheel does not move them and expected positions stay simple sums.
        Node* rim = scene().create("Rim");
        rim->set_local_position({0, 0.9f, -0.25f});
        // Parenting comes before the pose is set, so position and angles are relative to the rim.
        const auto grip = [&](const char* name, glm::vec3 pos, glm::vec3 euler) {
            Node* n = scene().create(name);
            n->set_parent(rim, false);
            n->set_local_position(pos);
            n->set_local_euler_degrees(euler);
            return n;
        };
        h = figure->add_component<hands>();
        h->steeringWheel = wheel;
        // Left and right are mirrored in number as well as in side: R2 and R3 climb to the top of
        // the rim, while L2 and L3 go down to the bottom.
        h->rightIkTarget = grip("R1", {0.18f, 0, 0}, {0, 0, 10});
        h->rightIkTarget2 = grip("R2", {0.12f, 0.12f, 0}, {0, 0, 40});
        h->rightIkTarget3 = grip("R3", {0.0f, 0.18f, 0}, {0, 0, 80});
        h->rightIkTarget4 = grip("R4", {0.12f, -0.12f, 0}, {0, 0, -40});
        h->rightIkTarget5 = grip("R5", {0.0f, -0.18f, 0}, {0, 0, -80});
        h->leftIkTarget = grip("L1", {-0.18f, 0, 0}, {0, 0, -10});
        h->leftIkTarget2 = grip("L2", {-0.12f, -0.12f, 0}, {0, 0, -40});
        h->leftIkTarget3 = grip("L3", {0.0f, -0.18f, 0}, {0, 0, -80});
        h->leftIkTarget4 = grip("L4", {-0.12f, 0.12f, 0}, {0, 0, 40});
        h->leftIkTarget5 = grip("L5", {0.0f, 0.18f, 0}, {0, 0, 80});
        h->hintLeft = grip("HintL", {-0.5f, -0.3f, 0.3f}, {});
        h->hintRight = grip("HintR", {0.5f, -0.3f, 0.3f}, {});
        frames(1); // starts: the poses above are the recorded ones
    }
    void TearDown() override {
        // The axis is static and would otherwise steer the first frame of the next test.
        engine::Input::set_virtual_axis("Horizontal", 0);
        EngineTest::TearDown();
    }
    bool open(const char* flag) { return h->anim->get_bool(flag); }
    // Compares in world space, for a hand that should lie on another node; expect_local compares
    // with recorded poses, which are relative to the rim.
    static void expect_on(const Node& n, glm::vec3 pos, glm::quat rot, const std::string& what) {
        EXPECT_LT(glm::distance(n.world_position(), pos), 1e-4f) << what;
        EXPECT_LT(rotation_gap(n.world_rotation(), rot), 1e-5f) << what;
    }
    static void expect_local(const Node& n, glm::vec3 pos, glm::quat rot, const std::string& what) {
        EXPECT_LT(glm::distance(n.local_position(), pos), 1e-4f) << what;
        EXPECT_LT(rotation_gap(n.local_rotation(), rot), 1e-5f) << what;
    }

    // Set anew for each test. The hands component sits on the figure, so h is valid just as long
    // as that node exists.
    Node* figure = nullptr;
    Node* wheel = nullptr;
    hands* h = nullptr;
};

TEST_F(HandsTest, StartFindsTheFiguresStateMachineAndRecordsTheStartPoses) {
    // The fixture does not assign anim, so a value here shows that the component looked it up on
    // its own node.
    ASSERT_TRUE(h->anim);
    EXPECT_EQ(h->anim.get(), figure->get_component<engine::Animator>());
    EXPECT_EQ(h->rightHandDefaultPos, glm::vec3(0.18f, 0, 0));
    EXPECT_EQ(h->leftHandDefaultPos3, glm::vec3(0.0f, -0.18f, 0));
    EXPECT_LT(rotation_gap(h->rightHandDefaulRot5, E(0, 0, -80)), 1e-6f);
}

TEST_F(HandsTest, OpenHandFlagsFollowTheSteeringAngleWithStrictThresholds) {
    struct Case {
        float s;
        bool right_open, left_open;
    };
    // The right hand opens above 60 up to and including 110, then the left takes over up to and
    // including 190. So 110 still gives right and 111 gives left. Negative angles swap the hands,
    // and from 191 on both stay closed.
    const Case cases[] = {
        {0, false, false},       {60, false, false},      {61, true, false},
        {110, true, false},      {111, false, true},      {190, false, true},
        {191, false, false},     {340, false, false},     {500, false, false},
        {-60, false, false},     {-61, false, true},      {-110, false, true},
        {-111, true, false},     {-190, true, false},     {-191, false, false},
        {-340, false, false},    {-500, false, false},
    };
    for (const Case& c : cases) {
        h->grip(c.s);
        EXPECT_EQ(open("rightOpen"), c.right_open) << "s = " << c.s;
        EXPECT_EQ(open("leftOpen"), c.left_open) << "s = " << c.s;
    }
}

TEST_F(HandsTest, TheAxisTurnsTheWheelAtMostAHundredDegreesAndLogsTheUnclampedAngle) {
    struct Case {
        float axis;
        float wheel_y;
        float s;
        const char* line;
    };
    // The wheel node turns 100 degrees per unit of axis and the steering angle is 360 per unit, so
    // 0.5 gives 50 and 180. At full axis the log shows 360, while the stored angle stops at 340.
    const Case cases[] = {
        {0, 0, 0, "steer angle = 0"},
        {0.5f, 50, 180, "steer angle = 180"},
        {-0.25f, -25, -90, "steer angle = -90"},
        {1, 100, 340, "steer angle = 360"},
        {-1, -100, -340, "steer angle = -360"},
    };
    for (const Case& c : cases) {
        engine::Log::clear_capture();
        engine::Input::set_virtual_axis("Horizontal", c.axis);
        frames(1);
        EXPECT_NEAR(engine::to_euler_degrees(wheel->local_rotation()).y, c.wheel_y, 1e-3f) << c.axis;
        EXPECT_NEAR(h->steerangle, c.s, 1e-3f) << c.axis;
        EXPECT_TRUE(engine::Log::contains(c.line)) << c.line;
    }
}

// Main targets are rebuilt from the recorded poses on each call, so small errors cannot add up
// over many frames of steering.
TEST_F(HandsTest, StraightAheadBothHandsSitOnTheirStartPoses) {
    h->grip(150); // a frame far from the start changes nothing carried into the next
    h->grip(0);
    EXPECT_EQ(h->rightHandAngle, 0);
    EXPECT_EQ(h->leftHandAngle, 0);
    expect_local(*h->rightIkTarget, {0.18f, 0, 0}, E(0, 0, 10), "right");
    expect_local(*h->leftIkTarget, {-0.18f, 0, 0}, E(0, 0, -10), "left");
}

// At 340 the right wrist has finished turning and the left one is at its full 60. That shifts left
// grip 5 by 0.0016 * 60 = 0.096 along negative z and turns it by (-60, 0, -30) on top of its
// recorded rotation.
TEST_F(HandsTest, AtFullLockRightHandHoldsGripThreeAndLeftHandIsOnItsAdjustedGripFive) {
    h->grip(340);
    h->grip(340); // the left hand reaches grip 5's adjusted pose one frame later
    expect_local(*h->rightIkTarget, h->rightHandDefaultPos3, h->rightHandDefaulRot3, "right on grip 3");
    EXPECT_EQ(h->rightHandAngle, 0);
    EXPECT_EQ(h->leftHandAngle, 60);
    expect_local(*h->leftIkTarget5, h->leftHandDefaultPos5 - glm::vec3(0, 0, 0.0016f * 60),
                 h->leftHandDefaulRot5 * E(-60, 0, -30), "left grip 5 adjusted");
    expect_on(*h->leftIkTarget, h->leftIkTarget5->world_position(), h->leftIkTarget5->world_rotation(),
              "left on grip 5");

    // The mirror image to the other side.
    h->grip(-340);
    h->grip(-340);
    expect_local(*h->leftIkTarget, h->leftHandDefaultPos3, h->leftHandDefaulRot3, "left on grip 3");
    EXPECT_EQ(h->rightHandAngle, 60);
    expect_on(*h->rightIkTarget, h->rightIkTarget5->world_position(), h->rightIkTarget5->world_rotation(),
              "right on grip 5");

    // Grip 5 keeps the pose it was last given once the wheel comes back.
    h->grip(0);
    expect_local(*h->rightIkTarget5, h->rightHandDefaultPos5 - glm::vec3(0, 0, 0.0016f * 60),
                 h->rightHandDefaulRot5 * E(-60, 0, 30), "right grip 5 kept");
    expect_local(*h->rightIkTarget, {0.18f, 0, 0}, E(0, 0, 10), "right back at start");
}

// The wrist formula changes at 200, so the pose is sampled 0.01 on either side. The offset there
// is 0.0013 * 60 = 0.078, and just past 200 the wrist angle has lost 0.01 of its 60. A mismatch
// between the two formulas would show as a visible snap of the hand.
TEST_F(HandsTest, TheRightHandDoesNotJumpWhereItsWristStartsTurningBack) {
    h->grip(199.99f);
    // Position and rotation are copied out because the next call overwrites the target.
    const glm::vec3 before_pos = h->rightIkTarget->local_position();
    const glm::quat before_rot = h->rightIkTarget->local_rotation();
    expect_local(*h->rightIkTarget, h->rightHandDefaultPos3 + glm::vec3(0, 0, 0.078f),
                 h->rightHandDefaulRot3 * E(-60, 0, 30), "grip 3 pose");
    h->grip(200.01f);
    EXPECT_LT(glm::distance(h->rightIkTarget->local_position(), before_pos), 1e-4f);
    EXPECT_LT(rotation_gap(h->rightIkTarget->local_rotation(), before_rot), 1e-6f);
    EXPECT_NEAR(h->rightHandAngle, -59.99f, 1e-3f);
}

TEST_F(HandsTest, BlendsStopAtTheirGripsAndStartPartWayIn) {
    struct Case {
        float s;
        const char* target;
        const char* grip;
        float t;     // how far from the rebuilt pose toward the grip
        float wrist; // the wrist angle that rebuilt pose was given
    };
    // t = s/30 - 2 for grip 2 (clamped); just past -110 the grip-4 blend is already at 0.2.
    const Case cases[] = {
        {75, "R1", "R2", 0.5f, 0},
        {90, "R1", "R2", 1.0f, 0},
        {-111, "R1", "R4", 0.22f, 60},
        {111, "L1", "L4", 0.22f, 60},
    };
    for (const Case& c : cases) {
        Node* target = engine::Scene::find(c.target);
        Node* grip = engine::Scene::find(c.grip);
        // Going straight first gives each case the same start, whatever the case before it left
        // behind.
        h->grip(0);
        h->grip(c.s);
        const float t = c.t;
        const bool right = c.target[0] == 'R';
        const float a = c.wrist;
        // The rim is only moved, not turned or scaled: world = rim + local.
        const glm::vec3 rim = target->parent()->world_position();
        // A wrist angle of 60 pulls the start pose 0.078 toward the middle, from 0.18 to 0.102 on
        // the right. Blended by 0.22 toward R4, the target at -111 ends near x = 0.106, y = -0.026
        // relative to the rim.
        const glm::vec3 rebuilt = right ? h->rightHandDefaultPos - glm::vec3(0.0013f * a, 0, 0)
                                        : h->leftHandDefaultPos + glm::vec3(0.0013f * a, 0, 0);
        const glm::vec3 want = glm::mix(rim + rebuilt, grip->world_position(), t);
        EXPECT_LT(glm::distance(target->world_position(), want), 1e-4f) << "s = " << c.s;
    }
}

TEST_F(HandsTest, TheIkPassPinsEachHandToItsTargetWithItsWeight) {
    // Different weights for the two hands make a mix-up visible. Each value is expected in all
    // three weights of its goal: position, rotation and hint.
    h->ikWeightLeft1 = 0.25f;
    h->ikWeightRight1 = 1.0f;
    // An axis of 0.3 is a steering angle of 108, where the right target has left its start pose,
    // so the goals must follow the moved target.
    engine::Input::set_virtual_axis("Horizontal", 0.3f);
    frames(2);
    auto* ik = figure->get_component<engine::HandIK>();
    struct Case {
        engine::Hand hand;
        Node* target;
        Node* hint;
        float weight;
    };
    const Case cases[] = {
        {engine::Hand::Left, h->leftIkTarget.get(), h->hintLeft.get(), 0.25f},
        {engine::Hand::Right, h->rightIkTarget.get(), h->hintRight.get(), 1.0f},
    };
    for (const Case& c : cases) {
        const auto& g = ik->goal(c.hand);
        EXPECT_LT(glm::distance(g.position, c.target->world_position()), 1e-5f);
        EXPECT_LT(rotation_gap(g.rotation, c.target->world_rotation()), 1e-6f);
        EXPECT_LT(glm::distance(g.hint, c.hint->world_position()), 1e-5f);
        EXPECT_EQ(g.position_weight, c.weight);
        EXPECT_EQ(g.rotation_weight, c.weight);
        EXPECT_EQ(g.hint_weight, c.weight);
    }
    // With full weight the solved right hand reaches its target, which sits within reach.
    Node* hand = figure->find_path(engine::HumanoidRig::right_hand);
    // This measures the solved bone and not the goal, hence the wider tolerance. The left hand is
    // left out because a weight of 0.25 does not bring it all the way.
    EXPECT_LT(glm::distance(hand->world_position(), h->rightIkTarget->world_position()), 0.02f);
}

TEST_F(HandsTest, MissingGripsLeaveThatHandAloneAndTheOtherWorking) {
    // Grip 4 is the one the left hand needs in this range. One missing grip makes the component
    // leave the whole hand at its start pose instead of moving it part of the way.
    h->leftIkTarget4 = nullptr;
    h->grip(150);
    expect_local(*h->leftIkTarget, {-0.18f, 0, 0}, E(0, 0, -10), "left untouched");
    EXPECT_EQ(h->leftHandAngle, 0);
    EXPECT_TRUE(open("rightOpen") == false);
    EXPECT_NEAR(h->rightHandAngle, 0, 1e-6f);
    // The right hand must really have moved, or a call that gave up on both hands would pass as
    // well.
    EXPECT_GT(glm::distance(h->rightIkTarget->local_position(), h->rightHandDefaultPos), 0.01f);
}

} // namespace
