// How the steering keys feel on the city bus: the heading a short tap gives at town
// speeds, and how long a held key takes to reach full lock. The figures are recorded
// (and printed) as the table we tune the keyboard's axis against; the checks are the
// bounds a player needs: a tap nudges the bus, it never throws it onto the pavement.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "bus_fixture.h"
#include "engine/input/input.h"

namespace test {
namespace {

using engine::Input;

float heading_degrees(const engine::Node& n) {
    glm::vec3 f = n.forward();
    return glm::degrees(std::atan2(f.x, -f.z));
}

struct Feel {
    float tap10, tap40, tap60, full_lock;
};

class SteeringFeel : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        tune();
    }
    /// The city bus's tuning on a fresh bus.
    void fresh_bus() {
        Input::reset();
        make_bus();
        tune();
    }
    void tune() {
        controller->top_speed = 85;
        controller->max_engine_force = 24000;
        controller->max_steer_degrees = 38;
    }

    /// The throttle key held or let go to keep `kmh`, one step.
    void cruise(float kmh) {
        if (controller->speed_kmh() < kmh) Input::press_key(SDL_SCANCODE_UP);
        else Input::release_key(SDL_SCANCODE_UP);
        steps(1);
    }

public:
    Feel feel() {
        Feel f{};
        engine::AxisRates rates = Input::axis_rates("Horizontal");
        float* taps[] = {&f.tap10, &f.tap40, &f.tap60};
        const float speeds[] = {10, 40, 60};
        for (int i = 0; i < 3; ++i) {
            fresh_bus();
            Input::set_axis_rates("Horizontal", rates);
            *taps[i] = tap_at(speeds[i], 0.3f);
        }
        fresh_bus();
        Input::set_axis_rates("Horizontal", rates);
        Input::press_key(SDL_SCANCODE_RIGHT);
        f.full_lock = run_until(5, [&] { return controller->steer_value() >= 0.999f; });
        Input::release_key(SDL_SCANCODE_RIGHT);
        return f;
    }

    /// Heading change, degrees, 4 s after a `tap` second press of the right key at `kmh`.
    float tap_at(float kmh, float tap) {
        float t = run_until(90, [&] {
            cruise(kmh);
            return controller->speed_kmh() >= kmh;
        });
        EXPECT_GT(t, 0.0f) << "never reached " << kmh << " km/h";
        for (int i = 0; i < 50; ++i) cruise(kmh);
        float before = heading_degrees(*bus);
        Input::press_key(SDL_SCANCODE_RIGHT);
        for (float s = 0; s < tap - 1e-4f; s += static_cast<float>(engine::Time::fixed_delta)) cruise(kmh);
        Input::release_key(SDL_SCANCODE_RIGHT);
        for (int i = 0; i < 200; ++i) cruise(kmh);
        return heading_degrees(*bus) - before;
    }
};

/// Keys that jump straight to full travel, as they did before the keyboard had sticks.
constexpr engine::AxisRates jumping{1e6f, 1e6f, true};

TEST_F(SteeringFeel, TapsNudgeTheBusAndTurnLessAsSpeedRises) {
    Feel stick = feel();
    Input::set_axis_rates("Horizontal", jumping);
    Feel jump = feel();
    std::printf("| keys | 0.3 s tap at 10 km/h | at 40 km/h | at 60 km/h | full lock from rest |\n");
    for (auto [name, f] : {std::pair{"jumping", jump}, std::pair{"stick", stick}})
        std::printf("| %s | %.1f deg | %.1f deg | %.1f deg | %.2f s |\n", name, f.tap10, f.tap40, f.tap60, f.full_lock);
    RecordProperty("tap_degrees_10", std::to_string(stick.tap10));
    RecordProperty("tap_degrees_40", std::to_string(stick.tap40));
    RecordProperty("tap_degrees_60", std::to_string(stick.tap60));
    RecordProperty("full_lock_seconds", std::to_string(stick.full_lock));
    for (float d : {stick.tap10, stick.tap40, stick.tap60}) EXPECT_GT(d, 0.3f) << "a tap turns the bus right";
    // A lane change's worth, not a kerb.
    EXPECT_LT(stick.tap40, 6.0f);
    EXPECT_LT(stick.tap40, jump.tap40);
    EXPECT_LT(stick.tap60, stick.tap40) << "the same tap turns less as speed rises";
    EXPECT_GT(stick.full_lock, 0.2f) << "the wheel does not jump";
    EXPECT_LT(stick.full_lock, 1.2f) << "parking needs the lock soon";
}

} // namespace
} // namespace test
