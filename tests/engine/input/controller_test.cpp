/*
 * Drives a controller that SDL emulates through attach, input and removal: the fixture opens the
 * devices and installs a pump, each frame feeds SDL's queued events to Input, and the test then
 * reads the merged axes, tilt and back button.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace test {
namespace {

using engine::Input;

/// A game controller that SDL emulates, read through the same pump a window installs.
class VirtualController : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Input::set_event_pump([] {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                Input::handle_event(e);
        });
        ASSERT_TRUE(Input::open_devices());
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // The attach is only queued as an SDL event, so one frame must pump it before the test can
        // count the controller.
        frames(1);
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        InputTest::TearDown();
    }

    // Stays -1 until an attach succeeds, so TearDown detaches nothing if SetUp stopped early.
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualController, APluggedControllerSteersPressesBackAndLetsGoWhenUnplugged) {
    EXPECT_EQ(Input::controller_count(), 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
    frames(1);
    EXPECT_EQ(Input::axis("Horizontal"), -1.0f);
    EXPECT_EQ(Input::axis("Vertical"), 1.0f) << "pushed away is forward";
    // The watcher adds one entry per frame, so the last one belongs to the frame just run, not to
    // the one in SetUp.
    EXPECT_EQ(watcher->back.back(), true);
    EXPECT_EQ(Input::tilt(), -1.0f) << "with no accelerometer the stick tilts";

    SDL_JoystickClose(joystick);
    // Cleared along with the device index so that TearDown does not close or detach a second time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    frames(1);
    EXPECT_EQ(Input::controller_count(), 0);
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::back_held());
}

} // namespace
} // namespace test
