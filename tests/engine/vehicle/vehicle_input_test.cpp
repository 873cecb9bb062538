/*
 * Checks how a bus's steer, throttle, reverse and brake readings are merged from keys, controller
 * and on-screen values. The table-driven test feeds each case's devices into the static Input,
 * lets the axes travel, then writes the on-screen values into a fresh VehicleInput and compares
 * its four readings. A second test walks one VehicleInput through the steering modes. Device
 * state, mode, tilt sensitivity and wheel steering are shared statics, so the tests reset what
 * they touch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/vehicle/vehicle_input.h"

namespace test {
namespace {

using engine::Input;
using engine::MobileInputMode;
using engine::VehicleInput;

/// What the player does at once, and what the bus reads.
struct MergeCase {
    const char* name;
    std::vector<SDL_Scancode> keys;
    std::vector<std::pair<SDL_GameControllerAxis, float>> axes;
    // The members from here on are filled by position in the table: this flag, four written
    // values, then four expected ones.
    bool brake_button = false;
    // Written by the on-screen buttons.
    float steering = 0, forward = 0, reverse = 0, hand_brake = 0;
    // Expected steer, throttle, reverse, brake.
    float steer_out = 0, throttle_out = 0, reverse_out = 0, brake_out = 0;
};

// GoogleTest finds this by argument lookup and names the case in a failure, instead of dumping its
// bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class VehicleInputMerge : public testing::TestWithParam<MergeCase> {
protected:
    // The mode outlives a test, and a tilt or wheel mode left over could change the steering read
    // here.
    void SetUp() override { Input::reset(); VehicleInput::set_mode(MobileInputMode::TouchButtons); }
    void TearDown() override { Input::reset(); }
};

TEST_P(VehicleInputMerge, TheLargestMagnitudeWins) {
    const MergeCase& c = GetParam();
    for (SDL_Scancode k : c.keys) Input::press_key(k);
    for (auto [axis, value] : c.axes) Input::set_controller_axis(axis, value);
    if (c.brake_button) Input::press_controller_button(SDL_CONTROLLER_BUTTON_A);
    // Held long enough for the keys' sticks to travel all the way; the written values as
    // they stand (their own sticks are stepped by the component's frames).
    Input::step_axes(1.0f);
    VehicleInput in;
    in.smooth_written = false;
    in.steering = c.steering;
    in.forward_throttle = c.forward;
    in.reverse_throttle = c.reverse;
    in.hand_brake = c.hand_brake;
    EXPECT_NEAR(in.steer(), c.steer_out, 1e-4f);
    EXPECT_NEAR(in.throttle(), c.throttle_out, 1e-4f);
    EXPECT_NEAR(in.reverse(), c.reverse_out, 1e-4f);
    EXPECT_NEAR(in.brake(), c.brake_out, 1e-4f);
}

// RightArrowOverLeftButton writes steering -0.5 while the key gives 1; the larger magnitude wins,
// so steer is 1. In the last case -3, 2, -1 and 5 become -1, 1, 0 and 1: steering keeps its sign,
// while a pedal stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Vehicle, VehicleInputMerge,
    testing::Values(
        MergeCase{"Nothing", {}, {}},
        MergeCase{"UpArrow", {SDL_SCANCODE_UP}, {}, false, 0, 0, 0, 0, 0, 1, 0, 0},
        MergeCase{"LetterS", {SDL_SCANCODE_S}, {}, false, 0, 0, 0, 0, 0, 0, 1, 0},
        MergeCase{"LetterAAndSpace", {SDL_SCANCODE_A, SDL_SCANCODE_SPACE}, {}, false, 0, 0, 0, 0, -1, 0, 0, 1},
        MergeCase{"RightArrowOverLeftButton", {SDL_SCANCODE_RIGHT}, {}, false, -0.5f, 0, 0, 0, 1, 0, 0, 0},
        MergeCase{"ButtonsAlone", {}, {}, false, -1, 1, 0, 1, -1, 1, 0, 1},
        MergeCase{"RightTriggerAndStick",
                  {},
                  {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f}, {SDL_CONTROLLER_AXIS_LEFTX, 1.0f}},
                  false, 0, 0, 0, 0, 1, 1, 0, 0},
        MergeCase{"LeftTriggerAndBrakeButton", {}, {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f}}, true,
                  0, 0, 0, 0, 0, 0, 1, 1},
        MergeCase{"WrittenValuesOutOfRangeAreClamped", {}, {}, false, -3, 2, -1, 5, -1, 1, 0, 1}));

TEST(VehicleInputModes, TiltAndWheelSteerOnlyInTheirMode) {
    Input::reset();
    VehicleInput in;
    Input::press_key(SDL_SCANCODE_E); // tilt right without a sensor
    VehicleInput::set_wheel_steering(-0.4f);

    VehicleInput::set_mode(MobileInputMode::TouchButtons);
    // Both the tilt key and the wheel value are already set, so a zero shows that this mode
    // ignores them.
    EXPECT_EQ(in.steer(), 0.0f);

    VehicleInput::set_mode(MobileInputMode::Tilt);
    VehicleInput::set_tilt_sensitivity(0.5f);
    EXPECT_NEAR(in.steer(), 0.5f, 1e-4f);
    VehicleInput::set_tilt_sensitivity(3.0f);
    // Sensitivity scales the tilt, 0.5 giving 0.5 above, but 3 still ends at full lock, 1.
    EXPECT_NEAR(in.steer(), 1.0f, 1e-4f);

    VehicleInput::set_mode(MobileInputMode::SteeringWheel);
    EXPECT_NEAR(in.steer(), -0.4f, 1e-4f);

    // A bus driven by code ignores the player.
    in.read_devices = false;
    EXPECT_EQ(in.steer(), 0.0f);

    // No fixture cleans up after this test, so the statics are put back by hand for whichever test
    // runs next.
    VehicleInput::set_mode(MobileInputMode::TouchButtons);
    VehicleInput::set_tilt_sensitivity(1.0f);
    VehicleInput::set_wheel_steering(0);
    Input::reset();
}

} // namespace
} // namespace test
