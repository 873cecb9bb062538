/*
 * Checks that HandIK bends a humanoid's arms so that the hands meet their goals, after the
 * animated pose and within the same frame. Tests build a rig, set goals, hints and weights on its
 * HandIK, run a frame and measure the shoulder, elbow and hand in world space. Goals act through
 * their weights, so a goal whose weight was not set must change nothing. Rigs without a controller
 * keep their arms at rest, which makes the starting pose known.
 */
#include <glm/gtx/norm.hpp>
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/hand_ik.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace {

using engine::Hand;
using engine::HandIK;
using engine::HumanoidRig;
using engine::Node;

/// Sets the left hand's goal during the IK hooks, as a driver's hands component does, to a
/// point that moves every frame.
class Gripper : public engine::Component {
    BUSWAY_COMPONENT(Gripper)
public:
    // Counts the hook calls and sets the goal's height, which rises by 0.01 per call from 1.15.
    int frame = 0;
    glm::vec3 goal() const { return {-0.25f, 1.15f + 0.01f * frame, -0.3f}; }
    void on_ik_pass() override {
        // Counted before the goal is set, so that goal() read after the frame returns the same
        // point the hand was sent to.
        ++frame;
        auto* ik = get_component<HandIK>();
        ik->set_goal_position(Hand::Left, goal());
        ik->set_position_weight(Hand::Left, 1.0f);
    }
};
// No fields to register, but the type itself still is.
BUSWAY_REGISTER(Gripper) {}

class HandIKTest : public test::AnimTest {
protected:
    // Without a controller name the animator gets none, so nothing but the IK moves the arms. m_ik
    // follows the latest rig built, so a test with two rigs must set goals on the second through
    // it.
    Node* rig(const char* controller = nullptr) {
        Node* n = HumanoidRig::build();
        EXPECT_NE(n, nullptr);
        n->get_component<engine::Animator>()->controller = controller ? controller : "";
        m_ik = n->get_component<HandIK>();
        return n;
    }
    Node* at(Node* rig, const char* path) { return rig->find_path(path); }
    HandIK* m_ik = nullptr;
};

// The part of `v` at right angles to the unit `axis`.
glm::vec3 across(glm::vec3 v, glm::vec3 axis) {
    // With v (3, 4, 0) and axis (1, 0, 0) the dot product is 3, which leaves (0, 4, 0).
    return v - axis * glm::dot(v, axis);
}

TEST_F(HandIKTest, ReachableGoalsAreReachedWithBoneLengthsKept) {
    struct Case {
        const char* name;
        Hand hand;
        glm::vec3 goal;
    };
    const std::vector<Case> cases = {
        {"in front, a little low", Hand::Left, {-0.25f, 1.2f, -0.35f}},
        {"across the body", Hand::Left, {0.05f, 1.1f, -0.25f}},
        {"close to the shoulder", Hand::Left, {-0.2f, 1.3f, -0.1f}},
        {"up high", Hand::Right, {0.3f, 1.85f, -0.2f}},
        {"behind the back", Hand::Right, {0.15f, 1.05f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = rig();
        bool left = c.hand == Hand::Left;
        Node* upper = at(n, left ? HumanoidRig::left_upper_arm : HumanoidRig::right_upper_arm);
        Node* lower = at(n, left ? HumanoidRig::left_lower_arm : HumanoidRig::right_lower_arm);
        Node* hand = at(n, left ? HumanoidRig::left_hand : HumanoidRig::right_hand);
        // Both bone lengths are measured before the solve, since a solver could also reach the
        // goal by stretching the arm, and this is what the later checks rule out.
        float l1 = glm::distance(upper->world_position(), lower->world_position());
        float l2 = glm::distance(lower->world_position(), hand->world_position());
        m_ik->set_goal_position(c.hand, c.goal);
        m_ik->set_position_weight(c.hand, 1.0f);
        frames(1);
        EXPECT_LT(glm::distance(hand->world_position(), c.goal), 0.01f);
        EXPECT_NEAR(glm::distance(upper->world_position(), lower->world_position()), l1, 1e-4);
        EXPECT_NEAR(glm::distance(lower->world_position(), hand->world_position()), l2, 1e-4);
        // Removed, with a frame run, before the next case builds its own rig.
        engine::destroy(n);
        frames(1);
    }
}

TEST_F(HandIKTest, TheElbowBendsTowardItsHint) {
    const glm::vec3 goal(-0.2f, 1.25f, -0.35f);
    // Out to the side, below and above, for one and the same goal, so any difference in the elbow
    // comes from the hint.
    const glm::vec3 hints[] = {{-0.8f, 1.4f, 0.0f}, {-0.2f, 0.6f, 0.0f}, {-0.2f, 2.2f, -0.2f}};
    std::vector<glm::vec3> elbows;
    for (const glm::vec3& hint : hints) {
        Node* n = rig();
        m_ik->set_goal_position(Hand::Left, goal);
        m_ik->set_position_weight(Hand::Left, 1.0f);
        m_ik->set_hint_position(Hand::Left, hint);
        m_ik->set_hint_weight(Hand::Left, 1.0f);
        frames(1);
        glm::vec3 shoulder = at(n, HumanoidRig::left_upper_arm)->world_position();
        glm::vec3 elbow = at(n, HumanoidRig::left_lower_arm)->world_position();
        // With shoulder and hand fixed, the elbow can still swing around the line between them.
        // The checks therefore compare directions at right angles to that line, where the hint has
        // its say.
        glm::vec3 axis = glm::normalize(goal - shoulder);
        glm::vec3 bend = glm::normalize(across(elbow - shoulder, axis));
        glm::vec3 toward = glm::normalize(across(hint - shoulder, axis));
        // A dot product of 0.999 allows about 2.6 degrees between the bend and the hint.
        EXPECT_GT(glm::dot(bend, toward), 0.999f) << "hint " << hint.x << " " << hint.y << " " << hint.z;
        EXPECT_LT(glm::distance(at(n, HumanoidRig::left_hand)->world_position(), goal), 0.01f);
        elbows.push_back(elbow);
        engine::destroy(n);
        frames(1);
    }
    // Guards against an elbow that stays put and happens to agree with the hints.
    EXPECT_GT(glm::distance(elbows[0], elbows[1]), 0.1f);
}

TEST_F(HandIKTest, WeightZeroLeavesThePoseAsAnimated) {
    Node* plain = HumanoidRig::build();
    plain->get_component<HandIK>()->set_enabled(false);
    Node* pinned = rig("passenger");
    // Goals and hints are set far from the hands, but the position and rotation weights are left
    // alone. The full hint weight must not bend the arm by itself.
    for (Hand h : {Hand::Left, Hand::Right}) {
        m_ik->set_goal_position(h, {0, 3, -2});
        m_ik->set_goal_rotation(h, engine::euler_degrees({90, 0, 0}));
        m_ik->set_hint_position(h, {0, 3, 3});
        m_ik->set_hint_weight(h, 1.0f);
    }
    // Both rigs get both bools before any frame runs, so they start the same change in the same
    // frame and can be compared exactly.
    for (Node* n : {plain, pinned})
        n->get_component<engine::Animator>()->set_bool("iswalk", true);
    for (Node* n : {plain, pinned})
        n->get_component<engine::Animator>()->set_bool("isidle", false);
    for (int i = 0; i < 20; ++i) {
        frames(1);
        for (const char* path :
             {HumanoidRig::left_hand, HumanoidRig::right_hand, HumanoidRig::left_lower_arm}) {
            // Compared without a tolerance: at weight zero the arm must be left untouched, not
            // solved to nearly the same place.
            EXPECT_EQ(at(plain, path)->world_position(), at(pinned, path)->world_position()) << path;
            EXPECT_EQ(at(plain, path)->world_rotation(), at(pinned, path)->world_rotation()) << path;
        }
    }
}

TEST_F(HandIKTest, AnUnreachableGoalStretchesTheArmStraightTowardIt) {
    Node* n = rig();
    // Much farther from the shoulder than the arm is long, so no bend can reach it.
    const glm::vec3 goal(-0.9f, 1.6f, -1.8f);
    m_ik->set_goal_position(Hand::Left, goal);
    m_ik->set_position_weight(Hand::Left, 1.0f);
    // A hint pulling down at full weight, which must not put a bend into an arm that has to be
    // straight.
    m_ik->set_hint_position(Hand::Left, {-0.2f, 0.0f, 0.0f});
    m_ik->set_hint_weight(Hand::Left, 1.0f);
    frames(1);
    glm::vec3 shoulder = at(n, HumanoidRig::left_upper_arm)->world_position();
    glm::vec3 elbow = at(n, HumanoidRig::left_lower_arm)->world_position();
    glm::vec3 hand = at(n, HumanoidRig::left_hand)->world_position();
    glm::vec3 axis = glm::normalize(goal - shoulder);
    EXPECT_LT(glm::length(across(elbow - shoulder, axis)), 1e-3f);
    EXPECT_LT(glm::length(across(hand - shoulder, axis)), 1e-3f);
    // The bones are 0.28 and 0.25 long, so a straight arm puts the hand 0.53 from the shoulder and
    // no farther.
    EXPECT_NEAR(glm::distance(shoulder, hand), 0.28f + 0.25f, 1e-3);
}

TEST_F(HandIKTest, RotationAndPartialWeights) {
    Node* n = rig();
    Node* hand = at(n, HumanoidRig::right_hand);
    // Copied before the frame runs, because the half weight is measured from where the hand was
    // without IK.
    const glm::vec3 start = hand->world_position();
    const glm::vec3 other = at(n, HumanoidRig::left_hand)->world_position();
    const glm::vec3 goal(0.25f, 1.2f, -0.35f);
    const glm::quat turned = engine::euler_degrees({30, 40, -10});
    m_ik->set_goal_position(Hand::Right, goal);
    // Position and rotation have separate weights: the hand goes half of the way to the goal but
    // takes on the full goal rotation.
    m_ik->set_position_weight(Hand::Right, 0.5f);
    m_ik->set_goal_rotation(Hand::Right, turned);
    m_ik->set_rotation_weight(Hand::Right, 1.0f);
    frames(1);
    EXPECT_LT(glm::distance(hand->world_position(), glm::mix(start, goal, 0.5f)), 0.01f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(hand->world_rotation(), turned)), 0.99999f);
    EXPECT_EQ(at(n, HumanoidRig::left_hand)->world_position(), other) << "the other hand has no goal";
}

TEST_F(HandIKTest, GoalsSetInTheIKHooksApplyTheSameFrame) {
    Node* n = rig();
    // The gripper sets its goal from inside the frame, not before it, so the arm has to be solved
    // after the hook has run.
    auto* g = n->add_component<Gripper>();
    for (int i = 0; i < 5; ++i) {
        frames(1);
        EXPECT_LT(glm::distance(at(n, HumanoidRig::left_hand)->world_position(), g->goal()), 0.01f)
            << "frame " << i;
    }
}

} // namespace
