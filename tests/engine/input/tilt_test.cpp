#include <cmath>

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace test {
namespace {

using engine::Input;
using engine::ScreenTurn;

// Gravity in the device's axes (g) for a screen rolled by `degrees` to the right from
// upright, in each way the screen can be turned.
glm::vec3 rolled(ScreenTurn turn, float degrees) {
    float r = glm::radians(degrees);
    float up = std::cos(r), side = std::sin(r);
    switch (turn) {
    case ScreenTurn::Portrait:
        return {-side, up, 0}; // +x right, +y up
    case ScreenTurn::Landscape:
        return {up, side, 0}; // +x up, +y left
    case ScreenTurn::LandscapeFlipped:
        return {-up, -side, 0}; // +x down, +y right
    }
    return {};
}

struct TiltCase {
    ScreenTurn turn;
    float degrees;
    float expected;
};

TEST_F(InputTest, TheAccelerometerTiltFollowsTheScreenTurn) {
    // Full tilt is half a g sideways: a 30 degree roll. Below a twentieth of a g (about
    // 3 degrees) the phone counts as level, and the reading rises from there.
    const float quarter_g = glm::degrees(std::asin(0.25f));
    const float at_quarter = (0.25f - Input::tilt_dead_zone_g) / (Input::tilt_full_g - Input::tilt_dead_zone_g);
    const TiltCase cases[] = {
        {ScreenTurn::Landscape, 0, 0},
        {ScreenTurn::Landscape, 2.5f, 0},
        {ScreenTurn::Landscape, -2.5f, 0},
        {ScreenTurn::Landscape, quarter_g, at_quarter},
        {ScreenTurn::Landscape, 30, 1},
        {ScreenTurn::Landscape, -30, -1},
        {ScreenTurn::Landscape, 80, 1},
        {ScreenTurn::LandscapeFlipped, quarter_g, at_quarter},
        {ScreenTurn::LandscapeFlipped, -30, -1},
        {ScreenTurn::Portrait, quarter_g, at_quarter},
        {ScreenTurn::Portrait, -2.5f, 0},
        {ScreenTurn::Portrait, -30, -1},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "turn " << static_cast<int>(c.turn) << ", " << c.degrees << " deg");
        Input::set_gravity(rolled(c.turn, c.degrees), c.turn);
        EXPECT_NEAR(Input::tilt(), c.expected, 1e-4f);
    }
}

TEST_F(InputTest, WithoutAnAccelerometerTiltComesFromTheStickElseTwoKeys) {
    EXPECT_FALSE(Input::has_accelerometer());
    EXPECT_EQ(Input::tilt(), 0.0f);
    Input::press_key(SDL_SCANCODE_E);
    EXPECT_EQ(Input::tilt(), 1.0f);
    Input::press_key(SDL_SCANCODE_Q);
    EXPECT_EQ(Input::tilt(), 0.0f);
    Input::release_key(SDL_SCANCODE_E);
    EXPECT_EQ(Input::tilt(), -1.0f);
    // A stick out of its dead zone is preferred to the keys.
    Input::set_controller_axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    EXPECT_EQ(Input::tilt(), 1.0f);
    // Once an accelerometer reports, it is the one source.
    Input::set_gravity({1, 0, 0}, ScreenTurn::Landscape);
    EXPECT_TRUE(Input::has_accelerometer());
    EXPECT_EQ(Input::tilt(), 0.0f);
}

TEST_F(InputTest, ANonFiniteReadingIsDropped) {
    Input::set_gravity({1, 0.25f, 0}, ScreenTurn::Landscape);
    Input::set_gravity({NAN, 0, 0}, ScreenTurn::Landscape);
    EXPECT_NEAR(Input::tilt(), (0.25f - Input::tilt_dead_zone_g) / (Input::tilt_full_g - Input::tilt_dead_zone_g),
                1e-5f);
}

} // namespace
} // namespace test
