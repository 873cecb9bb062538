/*
 * Drives an Animator through JSON controllers and checks the state names, lengths, poses and log
 * lines that come out. A test writes a controller file, builds a node with an Animator, sets
 * bools, runs frames of 1/60 s, then reads the animator or the nodes it moves. Transitions are
 * worked out when a frame runs or when the state is asked for, not inside set_bool, so the order
 * of setting, asking and running frames decides the frame counts. Most numbers below are a state
 * length or blend time multiplied by 60.
 */
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "door_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

using engine::Animator;
using engine::Node;

/// A lamp with a brightness the light animator drives, as a renderer's light would have.
class TestLamp : public engine::Component {
    BUSWAY_COMPONENT(TestLamp)
public:
    // Starts at 1.0, which differs from the 1.2 and 0.4 that the light tracks write, so a track
    // that did nothing would show.
    float intensity = 1.0f;
    std::string label = "lamp";
};

// The light controller finds the field by these registered strings, so renaming "TestLamp" or
// "intensity" here breaks its tracks.
BUSWAY_REGISTER(TestLamp) {
    type.field("intensity", &TestLamp::intensity).field("label", &TestLamp::label);
}

class AnimatorTest : public test::AnimTest {
protected:
    /// /Door with children Leaf and Frame, and an Animator on /Door.
    Animator* make_door(const char* controller = "door") {
        // The children must carry the names the tracks use, since a track finds its node by path
        // below the animator's node.
        Node* door = scene().create("Door");
        m_leaf = door->create_child("Leaf");
        m_frame = door->create_child("Frame");
        auto* a = door->add_component<Animator>();
        a->controller = controller;
        return a;
    }
    // Both pointers are set by make_door() and refer to children of the latest door, so they must
    // not be used once that door is destroyed.
    Node* m_leaf = nullptr;
    Node* m_frame = nullptr;
};

// One move in a case: set a bool if one is named, then run the frames. With frames at 0 the next
// step follows before any transition has been looked at.
struct Step {
    const char* parameter; ///< nullptr: only run frames
    bool value;
    int frames;
};

struct TransitionCase {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
};

// Opening and Closing last 0.5 s, or 30 frames, so 40 frames is enough to pass through one of them
// and 20 is not. The closing cases turn "dooropen" off first, because a door that reaches Closed
// with it still on would start Opening again.
TEST_F(AnimatorTest, TransitionsFireOnTheirParameters) {
    const std::vector<TransitionCase> cases = {
        {"stays in the entry state untouched", {{nullptr, false, 30}}, "Closed"},
        {"parameter starts the transition", {{"dooropen", true, 1}}, "Opening"},
        {"exit time moves on after the state's length", {{"dooropen", true, 40}}, "Open"},
        {"exit time waits for the length", {{"dooropen", true, 20}}, "Opening"},
        {"no transition leaves Closed on doorclose", {{"doorclose", true, 40}}, "Closed"},
        {"closing from open",
         {{"dooropen", true, 40}, {"dooropen", false, 0}, {"doorclose", true, 1}},
         "Closing"},
        {"closed again after closing",
         {{"dooropen", true, 40}, {"dooropen", false, 0}, {"doorclose", true, 40}},
         "Closed"},
        {"closing interrupts opening", {{"dooropen", true, 5}, {"doorclose", true, 1}}, "Closing"},
        {"a parameter set back before any frame fires nothing",
         {{"dooropen", true, 0}, {"dooropen", false, 5}},
         "Closed"},
        {"from any state", {{"dooropen", true, 40}, {"jam", true, 1}}, "Jammed"},
        {"from any state leaves itself alone", {{"jam", true, 10}}, "Jammed"},
        {"back from the any-state target", {{"jam", true, 3}, {"jam", false, 1}}, "Closed"},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log must be empty at the end of each case, so lines from an earlier case are dropped
        // first.
        engine::Log::clear_capture();
        write_controller("door", test::door_controller);
        Animator* a = make_door();
        // Lets the animator settle in its entry state before the steps begin.
        frames(1);
        for (const Step& s : c.steps) {
            if (s.parameter) a->set_bool(s.parameter, s.value);
            frames(s.frames);
        }
        EXPECT_EQ(a->current_state_name(), c.expected);
        EXPECT_TRUE(engine::Log::captured().empty());
        // The old door goes, and a frame runs, before the next case creates another root node
        // called Door. The animator pointer is dead from here on.
        engine::destroy(&a->node());
        frames(1);
    }
}

TEST_F(AnimatorTest, StateLengthIsTheClipLengthAndFollowsTheParameterAtOnce) {
    write_controller("door", test::door_controller);
    Animator* a = make_door();
    frames(1);
    EXPECT_FLOAT_EQ(a->current_state_length(), 1.0f);
    // A caller that sets a parameter and asks for the length in the same breath (to wait
    // out the opening) gets the opening's length, not the closed state's.
    a->set_bool("dooropen", true);
    // Asking for the name takes the pending transition without a frame, so Opening starts here at
    // time zero.
    EXPECT_EQ(a->current_state_name(), "Opening");
    EXPECT_FLOAT_EQ(a->current_state_length(0), 0.5f);
    // All 15 frames count, because the state was already entered by the question above: 15/60 s of
    // a 0.5 s state is 0.5.
    frames(15);
    EXPECT_NEAR(a->normalized_time(), 15.0 / 60.0 / 0.5, 1e-4);
    // 45 frames in total pass the 30 that Opening lasts, so its exit time has moved the door on to
    // Open.
    frames(30);
    EXPECT_EQ(a->current_state_name(), "Open");
    EXPECT_FLOAT_EQ(a->current_state_length(), 2.0f);
    EXPECT_FLOAT_EQ(a->current_state_length(1), 0.0f) << "no layer 1";
    // The reported length is in played time: Open's 2 s at speed 4 take 0.5 s.
    a->speed = 4;
    EXPECT_FLOAT_EQ(a->current_state_length(), 0.5f) << "played four times as fast";
}

TEST_F(AnimatorTest, PoseFollowsTheKeysAndGoesBackToRestOutsideThem) {
    write_controller("door", test::door_controller);
    Animator* a = make_door();
    frames(1);
    m_frame->set_local_position({0, 0, 0.3f});
    a->rebind(); // the frame's rest pose is where it stands at bind time
    a->set_bool("dooropen", true);
    frames(1 + 15); // enters Opening on the first frame, then a quarter second in
    // A quarter second into a 0.5 s slide from x 0 to x 1 is halfway. Nothing asked for the state
    // before the frames ran, which is why one extra frame is needed to enter it.
    EXPECT_NEAR(m_leaf->local_position().x, 0.5f, 1e-4);
    frames(30);
    EXPECT_FLOAT_EQ(m_leaf->local_position().x, 1.0f);

    // The leaf stands at x 1 in Open, so finding it at the origin afterwards proves that it was
    // put back and not just left alone.
    a->set_bool("jam", true);
    frames(1);
    // Jammed keys the frame only; the leaf, keyed by other states, goes back to rest.
    EXPECT_EQ(m_leaf->local_position(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(m_frame->local_rotation()).z), 5.0f, 1e-3);
    EXPECT_EQ(m_frame->local_position(), glm::vec3(0, 0, 0.3f)) << "position is not animated at all";
}

TEST_F(AnimatorTest, BlendCrossFadesAndHigherLayersOverride) {
    // Neither layer names an entry state, so the test relies on starting in the first one listed.
    // Free has no tracks and lets layer 0 show through. The Grip transitions have no "blend" and
    // switch within a single frame.
    write_controller("fade", R"({
      "parameters": { "go": false, "hold": false },
      "layers": [
        { "name": "Base", "states": [
            { "name": "A", "length": 1, "loop": true, "tracks": [ { "node": "Leaf", "position": [[0, [0, 0, 0]]] } ] },
            { "name": "B", "length": 1, "loop": true, "tracks": [ { "node": "Leaf", "position": [[0, [2, 0, 0]]] } ] } ],
          "transitions": [ { "from": "A", "to": "B", "when": { "go": true }, "blend": 0.5 } ] },
        { "name": "Grip", "states": [
            { "name": "Free", "length": 1 },
            { "name": "Held", "length": 1, "tracks": [ { "node": "Leaf", "position": [[0, [0, 7, 0]]] } ] } ],
          "transitions": [ { "from": "Free", "to": "Held", "when": { "hold": true } },
                           { "from": "Held", "to": "Free", "when": { "hold": false } } ] } ] })");
    Animator* a = make_door("fade");
    frames(1);
    a->set_bool("go", true);
    // This question starts the fade before any frame runs, so the 15 frames that follow are
    // exactly half of the 30 that a 0.5 s blend takes, and x is halfway from 0 to 2.
    EXPECT_TRUE(a->is_in_transition());
    frames(15);
    EXPECT_NEAR(m_leaf->local_position().x, 1.0f, 1e-4) << "halfway through a 0.5 s fade";
    // 35 frames in all, past the end of the fade, so B's pose stands alone.
    frames(20);
    EXPECT_FALSE(a->is_in_transition());
    EXPECT_FLOAT_EQ(m_leaf->local_position().x, 2.0f);

    a->set_bool("hold", true);
    frames(1);
    EXPECT_EQ(a->current_state_name(1), "Held");
    // Held replaces layer 0's position as a whole. Adding the two would give (2, 7, 0).
    EXPECT_EQ(m_leaf->local_position(), glm::vec3(0, 7, 0));
    a->set_bool("hold", false);
    frames(1);
    EXPECT_EQ(m_leaf->local_position(), glm::vec3(2, 0, 0)) << "layer 0's pose once layer 1 lets go";
}

TEST_F(AnimatorTest, FieldTrackDrivesAComponentFloat) {
    // An empty "node" path means the animator's own node. Both transitions need two bools to
    // match, so changing one of them alone starts no fade.
    write_controller("light", R"({
      "parameters": { "islight": true, "isdim": false },
      "layers": [ { "states": [
        { "name": "Day", "length": 1, "loop": true,
          "tracks": [ { "node": "", "component": "TestLamp", "field": "intensity", "keys": [[0, 1.2]] } ] },
        { "name": "Rain", "length": 1, "loop": true,
          "tracks": [ { "node": "", "component": "TestLamp", "field": "intensity", "keys": [[0, 0.4]] } ] } ],
        "transitions": [
          { "from": "Day", "to": "Rain", "when": { "isdim": true, "islight": false }, "blend": 1 },
          { "from": "Rain", "to": "Day", "when": { "islight": true, "isdim": false }, "blend": 1 } ] } ] })");
    Node* sun = scene().create("Sun");
    auto* lamp = sun->add_component<TestLamp>();
    auto* a = sun->add_component<Animator>();
    a->controller = "light";
    frames(1);
    EXPECT_FLOAT_EQ(lamp->intensity, 1.2f);
    a->set_bool("islight", false);
    a->set_bool("isdim", true);
    frames(1 + 30); // the fade starts on the first frame
    // The blend lasts 1 s, so after 30 frames the value is midway between 1.2 and 0.4.
    EXPECT_NEAR(lamp->intensity, 0.8f, 1e-3) << "halfway through the fade";
    frames(40);
    EXPECT_FLOAT_EQ(lamp->intensity, 0.4f);
    a->set_bool("isdim", false);
    a->set_bool("islight", true);
    frames(70);
    EXPECT_FLOAT_EQ(lamp->intensity, 1.2f);
}

TEST_F(AnimatorTest, AdvancesInGameTime) {
    write_controller("door", test::door_controller);
    Animator* a = make_door();
    a->set_bool("dooropen", true);
    // Enters Opening at time zero, which is the time the paused frames must leave unchanged.
    frames(1);
    engine::Time::set_scale(0);
    frames(60);
    EXPECT_EQ(a->current_state_name(), "Opening") << "paused";
    EXPECT_FLOAT_EQ(a->normalized_time(), 0.0f);
    engine::Time::set_scale(2);
    // At double speed 16 frames are 32/60 s, about 0.53 s, just past Opening's 0.5 s.
    frames(16); // just over half a second of game time
    EXPECT_EQ(a->current_state_name(), "Open");

    // A disabled animator holds its pose and state.
    a->set_enabled(false);
    a->set_bool("doorclose", true);
    frames(60);
    EXPECT_FLOAT_EQ(m_leaf->local_position().x, 1.0f);
}

TEST_F(AnimatorTest, ParametersAndPlay) {
    write_controller("door", test::door_controller);
    Animator* a = make_door();
    // No frame has run yet, so parameters must be readable as soon as the controller name is set.
    EXPECT_TRUE(a->has_parameter("jam"));
    EXPECT_FALSE(a->get_bool("dooropen"));
    a->set_bool("dooropen", true);
    EXPECT_TRUE(a->get_bool("dooropen"));

    // A misspelled name logs a message and stores nothing, so reading it back gives false.
    a->set_bool("dooropn", true);
    EXPECT_EQ(engine::Log::count("animator on /Door: controller \"door\" has no parameter \"dooropn\""), 1);
    EXPECT_FALSE(a->get_bool("dooropn"));

    // play() jumps straight to a state without a transition. "dooropen" is still on, but no
    // transition leaves Open on it, so the state holds.
    a->play("Open");
    frames(1);
    EXPECT_EQ(a->current_state_name(), "Open");
    EXPECT_FLOAT_EQ(m_leaf->local_position().x, 1.0f);
    a->play("Ajar");
    EXPECT_EQ(engine::Log::count("animator on /Door: controller \"door\" has no state \"Ajar\" on layer 0"),
              1);
    EXPECT_EQ(a->current_state_name(), "Open");
}

} // namespace
