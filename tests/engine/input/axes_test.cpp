#include <gtest/gtest.h>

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
    EXPECT_EQ(Input::axis("Vertical"), 1.0f);
    Input::release_key(SDL_SCANCODE_W);
    Input::press_key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Input::axis("Vertical"), -1.0f);
    Input::release_key(SDL_SCANCODE_DOWN);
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
