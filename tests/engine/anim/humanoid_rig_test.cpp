/*
 * Builds a humanoid rig for each test, drives its Animator and checks state names and bone
 * positions after stepping frames. The Animator is driven by named bools, by direct play calls or
 * by a ClipPlayer running over it. figure() has to come first, because it sets the rig that
 * world() reads, and frames must run before a new parameter shows in the pose. The passenger_trip
 * table is shared by the test of the states and the test of repeatability.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem_registry.h"

namespace {

using engine::Animator;
using engine::HumanoidRig;
using engine::Node;

class HumanoidRigTest : public test::AnimTest {
protected:
    // Overwrites m_rig without destroying the rig it held, so a test that builds a second figure
    // has to destroy the first one itself. The controller is named before any frame runs, and
    // states may be read only after frames() has stepped.
    Animator* figure(const char* controller) {
        m_rig = HumanoidRig::build();
        auto* a = m_rig->get_component<Animator>();
        a->controller = controller;
        return a;
    }
    // The path runs from the rig's root, as in "Hips/LeftUpperLeg/LeftLowerLeg", and must name an
    // existing node, since the result is dereferenced unchecked.
    glm::vec3 world(const char* path) const { return m_rig->find_path(path)->world_position(); }
    Node* m_rig = nullptr;
};

// The order a passenger's parameters change in as it boards, rides and leaves.
struct Beat {
    const char* what;
    // Lists only what changes, as a bool keeps its value from earlier beats. In the "Sit" beat
    // just issit is set while iswalk is still true, so sitting has to win over walking.
    std::vector<std::pair<const char*, bool>> set;
    const char* state;
};
// The rows are played in order and build on each other. The first sets all four bools, which gives
// the trip a known start.
const std::vector<Beat> passenger_trip = {
    {"waiting", {{"isidle", true}, {"iswalk", false}, {"issit", false}, {"isstand", false}}, "Idle"},
    {"door opens: walks in", {{"iswalk", true}, {"isidle", false}}, "Move_Walk225"},
    {"reaches the seat: sits, walk still set", {{"issit", true}}, "Sit"},
    {"door opens at the last bay: stands up",
     {{"iswalk", false}, {"issit", false}, {"isstand", true}},
     "StandUp"},
    {"walks out", {{"issit", false}, {"iswalk", true}, {"isstand", false}}, "Move_Walk225"},
    {"stops at the waiting spot", {{"iswalk", false}, {"isidle", true}, {"isstand", false}}, "Idle"},
};

TEST_F(HumanoidRigTest, APassengerGoesThroughItsFourPoses) {
    Animator* a = figure("passenger");
    frames(1);
    ASSERT_TRUE(a->is_ready());
    for (const Beat& beat : passenger_trip) {
        SCOPED_TRACE(beat.what);
        for (auto [name, value] : beat.set)
            a->set_bool(name, value);
        frames(90); // a second and a half: settled, and no flip-flopping in between
        EXPECT_EQ(a->current_state_name(), beat.state);
    }
    // The states alone don't prove a clean trip: a line logged during any beat fails here.
    EXPECT_TRUE(engine::Log::captured().empty());
}

TEST_F(HumanoidRigTest, ThePosesReadAsStandingWalkingAndSitting) {
    Animator* a = figure("passenger");
    frames(2);
    EXPECT_NEAR(world(HumanoidRig::hips).y, 0.95f, 0.02f);
    EXPECT_GT(world(HumanoidRig::head).y, 1.5f);
    EXPECT_NEAR(world(HumanoidRig::left_foot).y, world(HumanoidRig::right_foot).y, 0.01f);

    a->set_bool("isidle", false); // with no parameter set, nothing pulls the figure out of a pose
    a->play("Sit");
    frames(90);
    EXPECT_NEAR(world(HumanoidRig::hips).y, 0.5f, 0.02f) << "on a seat";
    // Forward is negative z, so knees in front of the hips have the smaller z.
    EXPECT_LT(world("Hips/LeftUpperLeg/LeftLowerLeg").z, world(HumanoidRig::hips).z - 0.35f)
        << "knees forward";
    EXPECT_NEAR(world(HumanoidRig::left_foot).y, 0.05f, 0.05f) << "feet on the floor";

    a->play("StandUp");
    frames(90);
    EXPECT_NEAR(world(HumanoidRig::hips).y, 0.95f, 0.02f);
    EXPECT_NEAR(world(HumanoidRig::left_foot).z, world(HumanoidRig::hips).z, 0.05f) << "feet under the body";

    a->play("Move_Walk225");
    // The two stride checks depend on the frame count. One frame into the walk the left foot leads
    // by over 0.4, and 30 frames later, half a second, the right foot must lead by as much.
    frames(1);
    EXPECT_LT(world(HumanoidRig::left_foot).z, world(HumanoidRig::right_foot).z - 0.4f) << "a stride";
    frames(30);
    EXPECT_GT(world(HumanoidRig::left_foot).z, world(HumanoidRig::right_foot).z + 0.4f) << "the other stride";
}

TEST_F(HumanoidRigTest, TheSameParametersGiveTheSameStatesEveryRun) {
    auto run = [this] {
        std::vector<std::string> states;
        std::vector<glm::vec3> heads;
        Animator* a = figure("passenger");
        int beat = 0;
        for (int frame = 0; frame < 400; ++frame) {
            // Beats fall on frames 0, 61, 122, 183, 244 and 305, which leaves 94 frames for the
            // last one to settle into "Idle". Frame 366 is a multiple of 61 too, and the size
            // check keeps it from reading past the sixth row.
            if (frame % 61 == 0 && beat < static_cast<int>(passenger_trip.size())) {
                for (auto [name, value] : passenger_trip[beat++].set)
                    a->set_bool(name, value);
            }
            frames(1);
            states.push_back(a->current_state_name());
            heads.push_back(world(HumanoidRig::head));
        }
        // States and head positions are copied out by now, and m_rig must not be read again until
        // figure() assigns it. The extra frame clears this rig away before the next run builds its
        // own.
        engine::destroy(m_rig);
        frames(1);
        return std::make_pair(states, heads);
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first.first, second.first);
    // Compared exactly, with no tolerance, so the smallest floating-point drift between the runs
    // fails.
    EXPECT_EQ(first.second, second.second);
    EXPECT_EQ(first.first.back(), "Idle");
}

TEST_F(HumanoidRigTest, TheDriverSitsAndOpensEachHand) {
    Animator* a = figure("driver");
    frames(30);
    ASSERT_TRUE(a->is_ready());
    EXPECT_NEAR(world(HumanoidRig::hips).y, 0.5f, 0.02f);
    Node* fingers = m_rig->find_path("Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/RightFingers");
    // Taken by value before the hand opens, to compare with later.
    glm::quat gripped = fingers->local_rotation();
    a->set_bool("rightOpen", true);
    frames(30);
    // Layer 1 follows rightOpen, while layer 2 has to stay as it was.
    EXPECT_EQ(a->current_state_name(1), "Open");
    EXPECT_EQ(a->current_state_name(2), "Grip") << "the left hand holds on";
    // For unit quaternions the dot product is the cosine of half the angle between them, so below
    // 0.95 means a turn of more than about 36 degrees. The absolute value is needed because q and
    // -q are the same rotation.
    EXPECT_LT(std::abs(glm::dot(fingers->local_rotation(), gripped)), 0.95f) << "the fingers moved";
}

TEST_F(HumanoidRigTest, TheWalkClipTakesOverFromTheStateMachineWhilePlaying) {
    Animator* a = figure("passenger");
    auto* player = m_rig->get_component<engine::ClipPlayer>();
    frames(2);
    glm::vec3 standing = world(HumanoidRig::left_foot);
    EXPECT_TRUE(player->play("Move_Walk225"));
    frames(30);
    EXPECT_TRUE(player->is_playing("Move_Walk225"));
    // The state name can't show who poses the rig, as it stays "Idle" throughout. The foot shows
    // it: over 0.1 away while the clip plays, and back within 0.01 two frames after stop().
    EXPECT_EQ(a->current_state_name(), "Idle") << "the state machine carries on underneath";
    EXPECT_GT(glm::distance(world(HumanoidRig::left_foot), standing), 0.1f);
    player->stop();
    frames(2);
    EXPECT_LT(glm::distance(world(HumanoidRig::left_foot), standing), 0.01f) << "idle again";
}

TEST(AnimationSubsystem, IsRegisteredAsAnim) {
    EXPECT_TRUE(engine::SubsystemRegistry::has("anim"));
}

} // namespace
