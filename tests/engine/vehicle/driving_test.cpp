/*
 * Drives the simulated bus through its input component and checks the resulting motion, gears,
 * sleep and wheel poses. Each test begins with a bus already settled at rest, writes pedal or
 * steering values that stay in force until rewritten, and then advances physics by a fixed number
 * of steps or until a condition holds. Expectations are mostly bounds rather than exact figures,
 * so handling can be tuned within them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bus_fixture.h"

namespace test {
namespace {

// Zero along -z and positive to the right: forward (0, 0, -1) gives atan2(0, 1) = 0, and (1, 0, 0)
// gives atan2(1, 0) = 90. The result wraps at 180 degrees, so it suits bends short of a half turn.
float heading_degrees(const engine::Node& n) {
    glm::vec3 f = n.forward();
    return glm::degrees(std::atan2(f.x, -f.z));
}

TEST_F(BusTest, SettlesOnAllWheels) {
    // No steps are needed first, since building the bus already ran 60.
    EXPECT_TRUE(controller->attached());
    EXPECT_EQ(controller->wheels_on_ground(), 4);
    EXPECT_NEAR(controller->speed_kmh(), 0.0f, 0.5f);
    EXPECT_GT(bus->up().y, 0.999f);
}

TEST_F(BusTest, ReachesThirtyInAStraightLineAndRollsOn) {
    input->forward_throttle = 1;
    // A timeout yields -1, which the lower bound below rejects along with a bus that accelerates
    // too fast.
    float t = run_until(30, [&] { return controller->speed_kmh() >= 30; });
    RecordProperty("seconds_to_30", std::to_string(t));
    ASSERT_GT(t, 2.0f) << "a 12 t bus does not leap to speed";
    ASSERT_LT(t, 15.0f);
    EXPECT_NEAR(bus->world_position().x, 0.0f, 0.1f);
    EXPECT_NEAR(heading_degrees(*bus), 0.0f, 0.5f);
    EXPECT_LT(bus->world_position().z, -10.0f) << "forward is -z";

    // Let go: a heavy bus keeps rolling.
    input->forward_throttle = 0;
    steps(150);
    EXPECT_GT(controller->speed_kmh(), 20.0f);
}

TEST_F(BusTest, HandBrakeStopsItOverMetresAndHolds) {
    input->forward_throttle = 1;
    ASSERT_GT(run_until(30, [&] { return controller->speed_kmh() >= 30; }), 0);
    input->forward_throttle = 0;
    input->hand_brake = 1;
    float from = bus->world_position().z;
    float t = run_until(10, [&] { return std::abs(controller->speed_kmh()) < 0.3f; });
    // Travel is toward -z, so the start minus the end gives a positive distance.
    float distance = from - bus->world_position().z;
    RecordProperty("hand_brake_metres", std::to_string(distance));
    RecordProperty("hand_brake_seconds", std::to_string(t));
    // Fails on a timeout (-1) and also on 0, which would mean the bus was already stopped when
    // braking began.
    ASSERT_GT(t, 0);
    EXPECT_GT(distance, 3.0f);
    EXPECT_LT(distance, 25.0f);
    // The second half checks holding: with the brake still on, the bus may creep less than 5 cm.
    glm::vec3 stopped = bus->world_position();
    steps(100);
    EXPECT_LT(glm::length(bus->world_position() - stopped), 0.05f);
    EXPECT_GT(bus->up().y, 0.99f);
}

TEST_F(BusTest, FullLockTurnsRightWithoutTipping) {
    input->forward_throttle = 1;
    ASSERT_GT(run_until(30, [&] { return controller->speed_kmh() >= 30; }), 0);
    input->steering = 1;
    float lowest_up = 1;
    for (int i = 0; i < 400; ++i) {
        steps(1);
        // The up vector's y is the cosine of the lean, so the 0.95 limit below allows about 18
        // degrees. The minimum is kept for each step because a brief lean could be over by the
        // end.
        lowest_up = std::min(lowest_up, bus->up().y);
        if (i == 60) {
            // Turning right from -z heads toward +x (the lock narrows at speed: at 30 km/h
            // and rising, a held lock is a wide bend, not a spin).
            EXPECT_GT(bus->world_position().x, 1.0f);
            EXPECT_GT(heading_degrees(*bus), 8.0f);
        }
    }
    RecordProperty("lowest_up_under_full_lock", std::to_string(lowest_up));
    EXPECT_GT(lowest_up, 0.95f) << "the bus leaned over";
    EXPECT_EQ(controller->wheels_on_ground(), 4);
    EXPECT_GT(controller->steer_value(), 0.0f);
}

TEST_F(BusTest, ReverseBacksUpAndBrakesFirstWhenRollingForward) {
    input->reverse_throttle = 1;
    steps(200);
    EXPECT_LT(controller->speed_kmh(), -3.0f);
    EXPECT_GT(bus->world_position().z, 1.0f);
    EXPECT_EQ(controller->gear(), -1);
    // The reverse limit is a positive number while reverse speed is negative, hence the sign
    // change; 1 km/h of overshoot is allowed.
    EXPECT_GE(controller->speed_kmh(), -controller->reverse_top_speed - 1);

    // Rolling forward, the reverse input brakes before it backs up.
    input->reverse_throttle = 0;
    input->forward_throttle = 1;
    ASSERT_GT(run_until(20, [&] { return controller->speed_kmh() >= 20; }), 0);
    input->forward_throttle = 0;
    input->reverse_throttle = 1;
    // Ten steps are few enough that the bus must still be rolling forward in a forward gear. Only
    // afterwards may the speed cross zero and go below -1.
    steps(10);
    EXPECT_GT(controller->speed_kmh(), 10.0f);
    EXPECT_GT(controller->gear(), 0);
    ASSERT_GT(run_until(10, [&] { return controller->speed_kmh() < -1; }), 0);
}

TEST_F(BusTest, ManualGearboxDrivesTheWayTheGearSays) {
    // With automatic shifting off, the forward pedal pushes whichever way the chosen gear points.
    controller->automatic = false;
    struct Case {
        const char* op;
        float sign;
    } cases[] = {{"SetNeutral", 0}, {"SetDrive", 1}, {"SetReverseGear", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        input->forward_throttle = 0;
        // The hand brake brings the bus to rest before each gear change, so speed left from the
        // previous case cannot count toward the next.
        input->hand_brake = 1;
        steps(200);
        input->hand_brake = 0;
        // The gear is chosen by calling the operation by name. In reverse, -5 km/h times a sign of
        // -1 gives 5, which passes the check for more than 3.
        controller->call(c.op);
        input->forward_throttle = 1;
        steps(150);
        if (c.sign == 0) EXPECT_NEAR(controller->speed_kmh(), 0.0f, 0.5f);
        else EXPECT_GT(controller->speed_kmh() * c.sign, 3.0f);
    }
    // The reverse input is a brake in a manual bus.
    input->forward_throttle = 0;
    input->reverse_throttle = 1;
    // The last case leaves the bus rolling backward in reverse gear. The reverse pedal must stop
    // it and then hold it, not drive it further back.
    ASSERT_GT(run_until(10, [&] { return std::abs(controller->speed_kmh()) < 0.3f; }), 0);
    steps(50);
    EXPECT_NEAR(controller->speed_kmh(), 0.0f, 0.3f);
}

TEST_F(BusTest, SpeedUnitConverts) {
    input->forward_throttle = 1;
    ASSERT_GT(run_until(30, [&] { return controller->speed_kmh() >= 30; }), 0);
    float kmh = controller->speed_kmh();
    EXPECT_FLOAT_EQ(controller->speed(), kmh);
    engine::VehicleController::set_speed_unit(engine::SpeedUnit::Mph);
    // No step runs after the speed is read, so both units describe the same instant. For a fixed
    // input, 50 km/h times 0.621371 is about 31.07 mph.
    EXPECT_NEAR(controller->speed(), kmh * 0.621371f, 1e-3f);
    EXPECT_NEAR(engine::VehicleController::convert_speed(50, engine::SpeedUnit::Mph), 31.07f, 0.01f);
    EXPECT_FLOAT_EQ(engine::VehicleController::convert_speed(50, engine::SpeedUnit::Kmh), 50.0f);
}

TEST_F(BusTest, EveryFreezeHoldsItUnderFullThrottle) {
    body->freeze_all(true);
    glm::vec3 at = bus->world_position();
    glm::quat facing = bus->world_rotation();
    input->forward_throttle = 1;
    input->steering = 1;
    steps(300);
    glm::vec3 moved = bus->world_position() - at;
    EXPECT_LT(glm::length(moved), 1e-3f) << moved.x << ", " << moved.y << ", " << moved.z;
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(bus->world_rotation(), facing)), 0.99999f);
    EXPECT_NEAR(controller->speed_kmh(), 0.0f, 0.01f);
}

TEST_F(BusTest, KinematicHoldAndReleaseFromRest) {
    input->forward_throttle = 1;
    ASSERT_GT(run_until(20, [&] { return controller->speed_kmh() >= 20; }), 0);
    body->is_kinematic = true;
    // The reference position is taken two steps after the switch, so motion while the hold takes
    // effect is not counted.
    steps(2);
    glm::vec3 held = bus->world_position();
    steps(100);
    EXPECT_LT(glm::length(bus->world_position() - held), 1e-3f) << "the held bus moved under throttle";
    EXPECT_EQ(controller->speed_kmh(), 0.0f);

    input->forward_throttle = 0;
    body->is_kinematic = false;
    // The throttle is released before the body is, so speed seen here could only be carried over
    // from the 20 km/h run.
    steps(1);
    EXPECT_LT(std::abs(controller->speed_kmh()), 1.0f) << "released, it starts from rest";
    input->forward_throttle = 1;
    steps(100);
    EXPECT_GT(controller->speed_kmh(), 5.0f);
}

TEST_F(BusTest, SleepsWhenLeftAloneAndWakesToTheThrottle) {
    steps(300);
    EXPECT_TRUE(body->is_sleeping());
    input->forward_throttle = 1;
    steps(50);
    EXPECT_FALSE(body->is_sleeping());
    EXPECT_GT(controller->speed_kmh(), 1.0f);
}

TEST_F(BusTest, GearboxShiftsUpWithSpeedAndDownWhenBraking) {
    input->forward_throttle = 1;
    int highest = 1;
    float idle_rpm = controller->engine_rpm();
    ASSERT_GT(run_until(60, [&] {
                  // The condition runs before each step, so it also samples the gear throughout
                  // the climb. The starting value of 1 is first gear.
                  highest = std::max(highest, controller->gear());
                  return controller->speed_kmh() >= 60;
              }), 0);
    EXPECT_GE(highest, 3);
    EXPECT_GT(controller->engine_rpm(), idle_rpm);
    EXPECT_LE(controller->engine_rpm(), controller->max_rpm);
    input->forward_throttle = 0;
    input->hand_brake = 1;
    ASSERT_GT(run_until(20, [&] { return std::abs(controller->speed_kmh()) < 0.3f; }), 0);
    // Braking to a stop must bring the gearbox back down to first, ready to pull away.
    EXPECT_EQ(controller->gear(), 1);
}

TEST_F(BusTest, TopSpeedCapsTheRun) {
    controller->top_speed = 40;
    input->forward_throttle = 1;
    steps(1500);
    // Half a km/h of overshoot is tolerated. The lower bound shows that the bus gets near its cap
    // instead of stalling well below it.
    EXPECT_LE(controller->speed_kmh(), 40.5f);
    EXPECT_GT(controller->speed_kmh(), 34.0f);
}

TEST_F(BusTest, SixWheelsSteerInFrontAndWheelNodesTurnAndSpin) {
    // Replaces the four-wheeled bus from setup; the controller and input members now belong to the
    // new one.
    make_bus(6);
    EXPECT_EQ(controller->wheels_on_ground(), 6);
    engine::Node* front = bus->find_child("Wheel0L");
    engine::Node* rear = bus->find_child("Wheel2L");
    ASSERT_TRUE(front && rear);
    input->forward_throttle = 1;
    input->steering = -1;
    steps(30);
    // Front wheels point left of the body; rear wheels stay straight but roll.
    glm::vec3 front_dir = glm::conjugate(bus->world_rotation()) * (front->world_rotation() * glm::vec3(0, 0, -1));
    // Undoing the bus's rotation leaves the wheel's direction relative to the body. Rolling turns
    // it about the x axis and keeps x at zero, so a sideways part could come only from steering.
    glm::vec3 rear_dir = glm::conjugate(bus->world_rotation()) * (rear->world_rotation() * glm::vec3(0, 0, -1));
    EXPECT_LT(front_dir.x, -0.2f);
    EXPECT_NEAR(rear_dir.x, 0.0f, 1e-3f);
    EXPECT_LT(rear_dir.y, -0.05f + 1.0f) << "rear wheel rolled";
    glm::quat before = rear->world_rotation();
    frames(1);
    // A dot product below 0.99999 means a turn of more than about half a degree in one frame.
    EXPECT_LT(std::abs(glm::dot(before, rear->world_rotation())), 0.99999f);
}

TEST_F(BusTest, FollowsItsBodyWhenTheCollidersChange) {
    input->forward_throttle = 1;
    steps(50);
    // A collider on a new child changes the body's shape in mid-drive. The controller must stay
    // attached and keep its four wheels on the ground.
    auto* roof = bus->create_child("Roof");
    roof->set_local_position({0, 3.0f, 0});
    roof->add_component<engine::BoxCollider>()->size = {2.0f, 0.3f, 8.0f};
    steps(100);
    EXPECT_TRUE(controller->attached());
    EXPECT_GT(controller->speed_kmh(), 5.0f);
    EXPECT_EQ(controller->wheels_on_ground(), 4);
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(BusTest, AHeldBusStaysParkedUnderItsController) {
    body->is_kinematic = true;
    // Long enough for the held body to be parked while its controller goes on stepping.
    steps(300);
    auto* world = engine::PhysicsWorld::current();
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->is_parked(*body)) << "the controller's step must not wake a parked bus";
    // Released, it drives again.
    body->is_kinematic = false;
    input->forward_throttle = 1;
    steps(100);
    EXPECT_GT(controller->speed_kmh(), 3.0f);
}

} // namespace
} // namespace test
