/*
 * Checks the autopilot's driving decisions as plain function calls on numbers, with no scene
 * loaded: a target point becomes a steering input, a speed error becomes pedals, and a wanted
 * input becomes a key press. Each test walks a table of cases and names the failing row in its
 * message. Steering and keys share one sign, positive to the right and negative to the left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vehicle/vehicle_controller.h"
#include "game/autopilot/driving.h"

namespace {

using game::autopilot::pursuit_steer;
using game::autopilot::SteerGeometry;
using game::autopilot::speed_pedals;

TEST(PursuitSteer, TurnsTowardTheTargetAndNoFurtherThanTheLock) {
    SteerGeometry g; // 5.5 m wheelbase, 35 degrees, 3.2 m/s^2 sideways at most
    // Ground points are (x, z) pairs with north along -z, so a positive x lies to the right of
    // this heading.
    const glm::vec2 rear{0, 0}, north{0, -1};
    struct Case {
        const char* what;
        glm::vec2 target;
        float speed_kmh;
        float low, high;
    } cases[] = {
        {"straight ahead", {0, -10}, 20, -0.001f, 0.001f},
        {"ahead to the right", {2, -10}, 20, 0.2f, 0.8f},
        {"ahead to the left", {-2, -10}, 20, -0.8f, -0.2f},
        {"behind on the right: full lock", {3, 8}, 5, 1.0f, 1.0f},
        {"behind on the left: full lock", {-3, 8}, 5, -1.0f, -1.0f},
        {"on top of the axle", {0, 0}, 5, 0, 0},
    };
    for (const Case& c : cases) {
        float s = pursuit_steer(rear, north, c.target, c.speed_kmh, g);
        // Both bounds are inclusive, so a row with equal bounds demands an exact value: 1 or -1 at
        // full lock, and 0 on the axle, where the target gives no direction.
        EXPECT_GE(s, c.low) << c.what;
        EXPECT_LE(s, c.high) << c.what;
    }
}

TEST(PursuitSteer, AsksForMoreInputWhereSpeedNarrowsTheLock) {
    SteerGeometry g;
    // The target is only slightly off the heading, so neither input reaches full lock; a clamped
    // input would break the equal products checked below.
    const glm::vec2 rear{0, 0}, north{0, -1}, target{1.5f, -15};
    float slow = pursuit_steer(rear, north, target, 10, g);
    float fast = pursuit_steer(rear, north, target, 30, g);
    EXPECT_GT(fast, slow * 1.5f);
    // The wheel angle asked for is the same: input times the lock left.
    auto lock = [&](float kmh) {
        return g.max_steer_degrees *
               engine::steer_reach(kmh, g.grip_wheelbase, g.max_steer_degrees, g.steer_grip, g.grip_kmh, g.high_speed_steer);
    };
    // If speed halves the lock, the input has to double to hold the same wheel angle; the
    // tolerance is in degrees.
    EXPECT_NEAR(slow * lock(10), fast * lock(30), 1e-3);
}

TEST(SpeedPedals, ThrottleWhenSlowBrakeWhenFastHoldWhenStopped) {
    struct Case {
        const char* what;
        float speed, target;
        bool throttle, brake;
    } cases[] = {
        {"pulling away", 0, 10, true, false},
        {"nearly there", 9.8f, 10, true, false},
        {"just over: coast", 10.2f, 10, false, false},
        {"well over: brake", 14, 10, false, true},
        {"stopping", 3, 0, false, true},
        {"stopped and told to stay", 0.1f, 0, false, true},
    };
    for (const Case& c : cases) {
        auto p = speed_pedals(c.speed, c.target);
        // Only whether a pedal is pressed is compared here, so the table also proves that throttle
        // and brake are never on together in these cases.
        EXPECT_EQ(p.throttle > 0, c.throttle) << c.what;
        EXPECT_EQ(p.brake > 0, c.brake) << c.what;
        EXPECT_LE(p.throttle, 1.0f);
        EXPECT_LE(p.brake, 1.0f);
    }
    EXPECT_GT(speed_pedals(11, 10).brake, speed_pedals(10.6f, 10).brake);
    EXPECT_FLOAT_EQ(speed_pedals(20, 10).brake, 1.0f);
    // A target of zero is a case of its own: 0.1 over it brakes fully, while 0.2 over a target of
    // 10 coasts.
    EXPECT_FLOAT_EQ(speed_pedals(0.1f, 0).brake, 1.0f);
}


TEST(KeyToward, PressesLetsGoOrLeansTheOtherWayAsADriverWould) {
    struct Case {
        // The key depends on where the stick already leans: 0.3 wanted from 0.8 gives 0, as
        // self-centring brings it back, but -0.4 from 0.8 needs -1.
        float wanted, stick;
        int key;
    } cases[] = {
        {0.0f, 0.0f, 0},   {0.0f, 0.6f, 0},   // nothing wanted: let go, the stick centres itself
        {1.0f, 0.0f, 1},   {-1.0f, 0.0f, -1}, // from the centre, toward the side wanted
        {0.5f, 0.2f, 1},   {0.5f, 0.5f, 0},   // leaning short of it: press; there: let go
        {0.3f, 0.8f, 0},                     // too far over: let go, not the other key
        {-0.4f, 0.8f, -1},                   // the other way: through the centre
        {0.02f, -0.5f, 0},                   // a whisker is nothing
        {std::nanf(""), 0.3f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::autopilot::key_toward(c.wanted, c.stick), c.key) << c.wanted << " from " << c.stick;
}

} // namespace
