#include <gtest/gtest.h>

#include <cmath>

#include "input_fixture.h"

namespace test {
namespace {

using engine::Input;

// What feeds "Horizontal" at once, and what the game reads.
struct AxisCase {
    const char* name;
    std::vector<SDL_Scancode> keys;
    float stick; // controller left stick x, raw
    float virtual_feed;
    float expected;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class HorizontalMerge : public InputTest, public testing::WithParamInterface<AxisCase> {};

TEST_P(HorizontalMerge, TheLargestMagnitudeWins) {
    const AxisCase& c = GetParam();
    for (SDL_Scancode k : c.keys)
        Input::press_key(k);
    Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTX, c.stick);
    Input::set_virtual_axis("Horizontal", c.virtual_feed);
    // Keys held long enough for their stick to travel all the way.
    Input::step_axes(1.0f);
    EXPECT_NEAR(Input::axis("Horizontal"), c.expected, 1e-5f);
    // Nothing leaks into the other axis.
    EXPECT_EQ(Input::axis("Vertical"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Input, HorizontalMerge,
    testing::Values(
        AxisCase{"Nothing", {}, 0, 0, 0}, AxisCase{"RightArrow", {SDL_SCANCODE_RIGHT}, 0, 0, 1},
        AxisCase{"LetterA", {SDL_SCANCODE_A}, 0, 0, -1},
        AxisCase{"LeftAndRightCancel", {SDL_SCANCODE_LEFT, SDL_SCANCODE_D}, 0, 0, 0},
        // Both keys of one side are still one full step, not two.
        AxisCase{"ArrowAndLetterOfOneSide", {SDL_SCANCODE_LEFT, SDL_SCANCODE_A}, 0, 0, -1},
        AxisCase{"StickInsideTheDeadZone", {}, 0.1f, 0, 0},
        // Past the dead zone the rest of the travel is rescaled to 0..1.
        AxisCase{"StickHalfway", {}, 0.56f, 0, (0.56f - Input::dead_zone) / (1 - Input::dead_zone)},
        AxisCase{"StickFull", {}, -1.0f, 0, -1.0f},
        AxisCase{
            "StickBeatsASmallerFeed", {}, -0.6f, 0.2f, -(0.6f - Input::dead_zone) / (1 - Input::dead_zone)},
        AxisCase{"KeyBeatsAHalfStickTheOtherWay", {SDL_SCANCODE_RIGHT}, -0.5f, 0, 1},
        AxisCase{"VirtualFeedBeatsASmallStick", {}, 0.3f, -0.8f, -0.8f},
        AxisCase{"FullKeyBeatsTheVirtualFeed", {SDL_SCANCODE_LEFT}, 0, 0.9f, -1},
        AxisCase{"VirtualFeedIsClamped", {}, 0, 3.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, VerticalReadsUpAndWAsForwardAndTheStickPushedAwayAsForward) {
    Input::press_key(SDL_SCANCODE_W);
    Input::step_axes(1.0f);
    EXPECT_EQ(Input::axis("Vertical"), 1.0f);
    Input::release_key(SDL_SCANCODE_W);
    Input::press_key(SDL_SCANCODE_DOWN);
    Input::step_axes(1.0f);
    EXPECT_EQ(Input::axis("Vertical"), -1.0f);
    Input::release_key(SDL_SCANCODE_DOWN);
    Input::step_axes(1.0f);
    // SDL reads a stick pushed away from the player as negative y.
    Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    EXPECT_EQ(Input::axis("Vertical"), 1.0f);
    Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // The throttle buttons feed the axis as a game button would.
    Input::set_virtual_axis("Vertical", 1.0f);
    EXPECT_EQ(Input::axis("Vertical"), 1.0f);
    EXPECT_EQ(Input::device_axis("Vertical"), 0.0f);
}

TEST_F(InputTest, TheVirtualFeedStaysAcrossFramesUntilWithdrawn) {
    Input::set_virtual_axis("Horizontal", 0.5f);
    frames(3);
    EXPECT_EQ(Input::axis("Horizontal"), 0.5f);
    Input::set_virtual_axis("Horizontal", 0);
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
}

TEST_F(InputTest, UnknownAxisNamesReadZeroAndTakeNoFeed) {
    Input::press_key(SDL_SCANCODE_RIGHT);
    Input::set_virtual_axis("Sideways", 1.0f);
    EXPECT_EQ(Input::axis("Sideways"), 0.0f);
    EXPECT_EQ(Input::axis("horizontal"), 0.0f); // names are exact
    EXPECT_EQ(Input::axis("Vertical"), 0.0f);
}

TEST_F(InputTest, ControllerEventsMoveTheAxisAndAnUnpluggedControllerLetsGo) {
    SDL_Event motion{};
    motion.type = SDL_CONTROLLERAXISMOTION;
    motion.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    motion.caxis.value = 32767;
    Input::handle_event(motion);
    EXPECT_EQ(Input::axis("Horizontal"), 1.0f);
    motion.caxis.value = -32768;
    Input::handle_event(motion);
    EXPECT_EQ(Input::axis("Horizontal"), -1.0f);
    // A removal of a controller we never opened changes nothing.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 12345;
    Input::handle_event(removed);
    EXPECT_EQ(Input::axis("Horizontal"), -1.0f);
}

} // namespace
} // namespace test

namespace test {
namespace {

// One stick, one step from where it stands: where it ends.
struct StickCase {
    const char* name;
    float from;   // reached first by holding that way
    float target; // what is held now
    float dt;
    float rise_scale;
    float expected;
};

void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

class StickMoves : public testing::TestWithParam<StickCase> {};

TEST_P(StickMoves, AtItsRatesAndThroughTheCentreOnReversal) {
    const StickCase& c = GetParam();
    const engine::AxisRates rates{2.0f, 4.0f, true};
    engine::AxisStick stick;
    // From 0, rising to `from` at 2 per second.
    if (c.from != 0) stick.step(c.from, std::abs(c.from) / 2.0f, rates);
    ASSERT_NEAR(stick.value(), c.from, 1e-5f);
    EXPECT_NEAR(stick.step(c.target, c.dt, rates, c.rise_scale), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Input, StickMoves,
    testing::Values(StickCase{"RisesAtTheRiseRate", 0, 1, 0.1f, 1, 0.2f},
                    StickCase{"StopsAtTheTarget", 0.9f, 1, 0.5f, 1, 1.0f},
                    StickCase{"FallsBackAtTheFallRate", 1, 0, 0.1f, 1, 0.6f},
                    StickCase{"NeverFallsPastTheCentre", 0.2f, 0, 0.5f, 1, 0.0f},
                    StickCase{"SnapsThroughTheCentreOnReversal", 0.8f, -1, 0.1f, 1, -0.2f},
                    StickCase{"ARiseScaleSlowsOnlyTheRise", 0, -1, 0.1f, 0.5f, -0.1f},
                    StickCase{"ARiseScaleLeavesTheFallAlone", -1, 0, 0.1f, 0.5f, -0.6f},
                    StickCase{"EasingOffFallsToTheSmallerTarget", 1, 0.5f, 0.1f, 1, 0.6f},
                    StickCase{"NoTimeNoMove", 0.5f, 1, 0.0f, 1, 0.5f},
                    StickCase{"ANanTargetCountsAsLetGo", 1, std::nanf(""), 0.1f, 1, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, HeldKeysMoveTheirAxisOverFramesAndEveryReaderSeesTheSameValue) {
    Input::press_key(SDL_SCANCODE_RIGHT);
    frames(6); // 0.1 s
    float after_tenth = Input::axis("Horizontal");
    EXPECT_NEAR(after_tenth, 0.1f * Input::default_horizontal_rates.rise, 0.02f);
    EXPECT_EQ(Input::device_axis("Horizontal"), after_tenth);
    EXPECT_EQ(Input::key_axis("Horizontal"), 1.0f) << "the key itself is plainly held";
    frames(60);
    EXPECT_EQ(Input::axis("Horizontal"), 1.0f);
    // The other way at once: through the centre, not back across it.
    Input::release_key(SDL_SCANCODE_RIGHT);
    Input::press_key(SDL_SCANCODE_LEFT);
    frames(1);
    EXPECT_LT(Input::axis("Horizontal"), 0.0f);
    Input::release_key(SDL_SCANCODE_LEFT);
    frames(60);
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);

    // A slowed rise (a vehicle at speed) takes longer to the same lean.
    Input::set_horizontal_rise_scale(0.5f);
    Input::press_key(SDL_SCANCODE_RIGHT);
    frames(6);
    EXPECT_NEAR(Input::axis("Horizontal"), after_tenth / 2, 0.02f);
}

TEST_F(InputTest, AControllerStickIsReadAsHeldWithoutAStick) {
    Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    EXPECT_EQ(Input::axis("Horizontal"), -1.0f);
    Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
}

TEST_F(InputTest, AxisRatesAreSettingsOfEachAxis) {
    Input::set_axis_rates("Vertical", {10.0f, 10.0f, false});
    Input::set_axis_rates("Horizontal", {-1.0f, std::nanf(""), true});
    EXPECT_EQ(Input::axis_rates("Vertical").rise, 10.0f);
    EXPECT_FALSE(Input::axis_rates("Vertical").snap);
    // Bad rates hold the stick still rather than throw it about.
    EXPECT_EQ(Input::axis_rates("Horizontal").rise, 0.0f);
    EXPECT_EQ(Input::axis_rates("Horizontal").fall, 0.0f);
    Input::press_key(SDL_SCANCODE_UP);
    frames(6);
    EXPECT_NEAR(Input::axis("Vertical"), 1.0f, 1e-5f);
    Input::reset();
    EXPECT_EQ(Input::axis_rates("Vertical").rise, Input::default_vertical_rates.rise);
}

} // namespace
} // namespace test
