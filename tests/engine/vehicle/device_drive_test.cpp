#include <gtest/gtest.h>

#include <functional>

#include "bus_fixture.h"
#include "engine/input/input.h"

namespace test {
namespace {

using engine::Input;

// A device the player holds for two seconds, and which way the bus must go.
struct DeviceCase {
    const char* name;
    std::function<void()> hold;
    float direction; // +1 forward, -1 backward
    float turn;      // sideways drift: +1 right, -1 left, 0 straight
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DeviceDrive : public BusTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceDrive, MovesTheBusThroughItsInputComponent) {
    const DeviceCase& c = GetParam();
    glm::vec3 start = bus->world_position();
    c.hold();
    steps(150);
    // The conjugate of a unit quaternion is its inverse, so this turns the world displacement into
    // the bus's own frame, where x is sideways whatever way the bus faces.
    glm::vec3 moved = glm::conjugate(bus->world_rotation()) * (bus->world_position() - start);
    // Multiplying by the expected sign lets one check serve both ways: -5 km/h in a backward case
    // gives 5, which passes.
    EXPECT_GT(controller->speed_kmh() * c.direction, 3.0f);
    if (c.turn == 0) EXPECT_NEAR(moved.x, 0.0f, 0.05f);
    else EXPECT_GT(controller->steer_value() * c.turn, 0.5f);
    // The buttons were never touched.
    EXPECT_EQ(input->forward_throttle, 0.0f);
    EXPECT_EQ(input->steering, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicle, DeviceDrive,
    testing::Values(
        DeviceCase{"W", [] { Input::press_key(SDL_SCANCODE_W); }, 1, 0},
        DeviceCase{"UpAndRight", [] { Input::press_key(SDL_SCANCODE_UP); Input::press_key(SDL_SCANCODE_RIGHT); }, 1, 1},
        DeviceCase{"SAndA", [] { Input::press_key(SDL_SCANCODE_S); Input::press_key(SDL_SCANCODE_A); }, -1, -1},
        DeviceCase{"RightTrigger", [] { Input::set_controller_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1); }, 1, 0},
        DeviceCase{"LeftTriggerAndStickLeft",
                   [] {
                       Input::set_controller_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
                       // SDL counts stick left as negative x, so -1 here goes with an expected
                       // turn of -1.
                       Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
                   },
                   -1, -1},
        DeviceCase{"StickPushedAway", [] { Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTY, -1); }, 1, 0}));

TEST_F(BusTest, TheControllerBrakeButtonStopsIt) {
    Input::press_key(SDL_SCANCODE_UP);
    ASSERT_GT(run_until(20, [&] { return controller->speed_kmh() >= 20; }), 0);
    // Up is let go first, so that the brake doesn't have to work against the throttle.
    Input::release_key(SDL_SCANCODE_UP);
    Input::press_controller_button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_GT(run_until(10, [&] { return std::abs(controller->speed_kmh()) < 0.3f; }), 0);
}

TEST_F(BusTest, TheButtonsSteeringFeedsTheHorizontalAxis) {
    input->steering = -1;
    input->forward_throttle = 1;
    // A button is an on/off control: it leans its stick over a few frames, as a key does.
    steps(1);
    EXPECT_LT(Input::axis("Horizontal"), 0.0f);
    EXPECT_GT(Input::axis("Horizontal"), -0.5f);
    EXPECT_GT(input->throttle(), 0.0f);
    EXPECT_LT(input->throttle(), 0.5f);
    steps(30);
    EXPECT_EQ(Input::axis("Horizontal"), -1.0f);
    EXPECT_EQ(input->steer(), -1.0f);
    EXPECT_EQ(input->throttle(), 1.0f);
    // A driver in code gets what it writes.
    input->smooth_written = false;
    input->steering = 0.3f;
    EXPECT_EQ(input->steer(), 0.3f);
    input->smooth_written = true;
    input->forward_throttle = 0;
    input->reverse_throttle = 1;
    steps(1);
    EXPECT_EQ(input->throttle(), 0.0f) << "the pedal snaps through the centre into reverse";
    EXPECT_GT(input->reverse(), 0.0f);
    input->set_enabled(false);
    frames(1);
    EXPECT_EQ(Input::axis("Horizontal"), 0.0f) << "a disabled input component withdraws its steering";
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(BusTest, KeysHeldWhileTheBusIsFrozenLeaveItsWheelsStill) {
    // Passengers boarding: the bus is frozen in place while the player still holds keys.
    body->freeze_all(true);
    std::vector<glm::quat> before;
    for (std::size_t i = 0; i < bus->child_count(); ++i) before.push_back(bus->child(i)->local_rotation());
    Input::press_key(SDL_SCANCODE_UP);
    Input::press_key(SDL_SCANCODE_RIGHT);
    steps(100);
    for (std::size_t i = 0; i < bus->child_count(); ++i) {
        glm::quat now = bus->child(i)->local_rotation();
        EXPECT_GT(std::abs(glm::dot(now, before[i])), 0.9999f) << bus->child(i)->name() << " turned";
    }
    EXPECT_EQ(controller->speed_kmh(), 0.0f);
    // Let go of the bus with the keys still held: it drives off.
    body->freeze_all(false);
    steps(100);
    EXPECT_GT(controller->speed_kmh(), 2.0f);
}

} // namespace
} // namespace test
