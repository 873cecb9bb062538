/*
 * Drives a bus through physics steps and checks the vehicle controller, its input component and
 * the chase camera from the outside. The fixture puts a physics world and a ground plane into the
 * engine; a test then usually calls make_bus, lets the bus settle, writes input fields or presses
 * keys, and runs more steps before it reads speed, gear, heading or position. The node and
 * component pointers stay null until make_bus has run. Input state and the control mode are
 * static, not part of one engine, so the fixture puts them back between tests.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "support/engine_fixture.h"

namespace {

using engine::Node;

/// A 12 t bus, 11 m long, on four (or six) wheels on flat ground, facing -Z.
class Bus : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::reset();
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        scene().create("Ground")->add_component<engine::PlaneCollider>();
    }
    // The tilt test ends in tilt mode and KeyboardDrivesTheBus ends with Up still pressed. Without
    // these resets a later test in the same process could start with either.
    void TearDown() override {
        engine::Input::reset();
        engine::VehicleInput::set_control_mode(engine::ControlMode::buttons);
        EngineTest::TearDown();
    }

    // Builds the bus and fills the four pointers the tests use. Wheels are added axle by axle from
    // the front, left before right; the front axle has negative z because the bus faces -Z. A
    // count of 6 puts a second rear axle at 2.5, and any other count gives four wheels.
    engine::VehicleController* make_bus(int wheel_count = 4) {
        bus = scene().create("Bus");
        bus->set_tag("Player");
        body = bus->add_component<engine::RigidBody>();
        body->mass = 12000;
        body->center_of_mass = {0, 0.9f, 0};
        auto* chassis = bus->add_component<engine::BoxCollider>();
        chassis->size = {2.5f, 2.4f, 11};
        // Centred at 1.9 and 2.4 high, the box spans 0.7 to 3.1 above the node's origin, so the
        // centre of mass at 0.9 lies close to its floor.
        chassis->center = {0, 1.9f, 0};
        input = bus->add_component<engine::VehicleInput>();
        auto* v = bus->add_component<engine::VehicleController>();
        std::vector<float> axles =
            wheel_count == 6 ? std::vector<float>{-4, 2.5f, 4} : std::vector<float>{-4, 4};
        for (float z : axles) {
            for (float x : {-1.1f, 1.1f}) {
                Node* w = bus->create_child("Wheel");
                w->set_local_position({x, 1.0f, z});
                v->wheels.emplace_back(w);
            }
        }
        vehicle = v;
        return v;
    }
    // One frame per fixed step, so a count converts directly to simulated time: the limits below
    // take 50 steps as one second.
    void steps(int n) { frames(n, engine::Time::fixed_delta); }
    // Only the horizontal part of the forward vector counts: (1, 0, 0) gives 90 and (-1, 0, 0)
    // gives -90. The result jumps between 180 and -180 as the bus passes +Z, so a long turn has to
    // be summed step by step.
    float heading_degrees() const {
        glm::vec3 f = bus->forward();
        return glm::degrees(std::atan2(f.x, -f.z)); // 0 along -Z, positive turning right
    }
    /// Runs until the bus is at `kmh` or `limit` steps have passed; returns the steps taken.
    int drive_up_to(float kmh, int limit = 1500) {
        input->forward = 1;
        int n = 0;
        while (vehicle->speed_kmh() < kmh && n < limit)
            steps(1), ++n;
        // Released even when the limit ended the loop, so a caller that depends on the speed must
        // check it, and one that wants to keep driving must set forward again.
        input->forward = 0;
        return n;
    }

    Node* bus = nullptr;
    engine::RigidBody* body = nullptr;
    engine::VehicleInput* input = nullptr;
    engine::VehicleController* vehicle = nullptr;
};

TEST_F(Bus, SettlesOnItsWheelsAndStandsStill) {
    make_bus();
    steps(150);
    EXPECT_EQ(vehicle->wheels_on_ground(), 4);
    EXPECT_NEAR(vehicle->speed_kmh(), 0.0f, 0.1f);
    EXPECT_GT(bus->up().y, 0.999f);
    EXPECT_EQ(vehicle->gear(), 1);
    EXPECT_NEAR(vehicle->engine_rpm(), vehicle->idle_rpm, 1.0f);
}

TEST_F(Bus, ReachesThirtyInAStraightLineAndShiftsUp) {
    make_bus();
    steps(50);
    int taken = drive_up_to(30);
    EXPECT_LT(taken, 1000) << "30 km/h within 20 s";
    EXPECT_GE(vehicle->speed_kmh(), 30.0f);
    EXPECT_LT(bus->world_position().z, -10.0f) << "it went forward, along -Z";
    EXPECT_NEAR(bus->world_position().x, 0.0f, 0.3f) << "no steering, no drift";
    EXPECT_NEAR(heading_degrees(), 0.0f, 1.0f);
    EXPECT_GT(vehicle->gear(), 1);
    EXPECT_GT(vehicle->engine_rpm(), vehicle->idle_rpm);
    EXPECT_LE(vehicle->engine_rpm(), vehicle->max_rpm);
}

TEST_F(Bus, RollsOnWhenLetGoAndStopsUnderTheHandBrake) {
    make_bus();
    steps(50);
    drive_up_to(30);
    steps(50); // one second coasting: a heavy bus barely slows
    EXPECT_GT(vehicle->speed_kmh(), 24.0f);
    float z0 = bus->world_position().z;
    input->hand_brake = 1;
    int n = 0;
    // The speed is signed, so the loop also ends if the bus rocks backwards, and 500 steps, or 10
    // s, bound it if the brake never holds. The hand brake stays on for the later check that the
    // bus does not creep.
    while (vehicle->speed_kmh() > 0.1f && n < 500)
        steps(1), ++n;
    float stopped_in = std::abs(bus->world_position().z - z0);
    // From 30 km/h, or 8.3 m/s, stopping in 4 m takes about 8.7 m/s² and stopping in 30 m about
    // 1.2 m/s², so the two limits bracket the braking force.
    EXPECT_GT(stopped_in, 4.0f) << "it brakes over metres, not on the spot";
    EXPECT_LT(stopped_in, 30.0f);
    steps(100);
    EXPECT_NEAR(vehicle->speed_kmh(), 0.0f, 0.1f) << "and stays stopped";
    EXPECT_GT(bus->up().y, 0.99f);
}

TEST_F(Bus, ReverseThrottleDrivesBackwards) {
    make_bus();
    steps(50);
    input->reverse = 1;
    steps(250);
    EXPECT_LT(vehicle->speed_kmh(), -5.0f);
    EXPECT_GE(vehicle->speed_kmh(), -vehicle->top_reverse_speed_kmh - 1.0f);
    EXPECT_GT(bus->world_position().z, 3.0f);
    EXPECT_EQ(vehicle->gear(), -1);
}

TEST_F(Bus, MphSettingConverts) {
    make_bus();
    steps(50);
    drive_up_to(40);
    float kmh = vehicle->speed_kmh();
    // No step runs between the readings, so all of them describe the same motion. speed() starts
    // out in km/h; after the switch, 40 km/h reads as about 24.9.
    EXPECT_NEAR(vehicle->speed(), kmh, 1e-4f);
    vehicle->speed_unit = engine::SpeedUnit::mph;
    EXPECT_NEAR(vehicle->speed(), kmh / 1.609344f, 1e-3f);
}

struct TurnCase {
    const char* name;
    int wheels;
    float steer;
};

class BusTurns : public Bus, public testing::WithParamInterface<TurnCase> {};

TEST_P(BusTurns, FullLockTurnsTheWaySteeredWithoutTipping) {
    make_bus(GetParam().wheels);
    steps(50);
    drive_up_to(25);
    input->forward = 0.4f;
    input->steering = GetParam().steer;
    float lowest_up = 1;
    float turned = 0, last = heading_degrees();
    for (int i = 0; i < 250; ++i) {
        steps(1);
        lowest_up = std::min(lowest_up, bus->up().y);
        float h = heading_degrees();
        // Unwraps the heading: going from 179 to -179 gives -358, which becomes 2. This holds as
        // long as one step turns the bus by less than half a circle.
        float d = h - last;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        turned += d;
        last = h;
    }
    // Multiplying by the steer sign lets one check serve both directions: -120 degrees with steer
    // -1 counts as 120.
    EXPECT_GT(turned * GetParam().steer, 90.0f) << "turned " << turned << " degrees";
    // up().y is the cosine of the tilt, so 0.9 allows a lean of about 26 degrees. The lowest value
    // is kept because a bus could tip and recover before the end.
    EXPECT_GT(lowest_up, 0.9f) << "it leans, it does not tip";
    EXPECT_EQ(vehicle->wheels_on_ground(), GetParam().wheels);
}

INSTANTIATE_TEST_SUITE_P(Bus, BusTurns,
                         testing::Values(TurnCase{"four_wheels_right", 4, 1},
                                         TurnCase{"four_wheels_left", 4, -1},
                                         TurnCase{"six_wheels_right", 6, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bus, SteeringLockNarrowsWithSpeed) {
    make_bus();
    steps(50);
    input->steering = 1;
    steps(50);
    EXPECT_NEAR(vehicle->steer_degrees(), vehicle->max_steer_degrees, 0.5f);
    input->steering = 0;
    steps(50);
    drive_up_to(60);
    // drive_up_to has just released the throttle; it goes back on so the speed that narrows the
    // lock does not fall away while the wheels turn.
    input->forward = 1;
    input->steering = 1;
    steps(25);
    EXPECT_LT(vehicle->steer_degrees(), vehicle->max_steer_degrees * 0.6f);
}

TEST_F(Bus, EveryFreezeOnHoldsItUnderFullThrottle) {
    make_bus();
    steps(50);
    glm::vec3 at = bus->world_position();
    body->freeze_all(true);
    input->forward = 1;
    input->steering = 1;
    steps(150);
    EXPECT_LT(glm::distance(bus->world_position(), at), 1e-3f);
    EXPECT_NEAR(heading_degrees(), 0.0f, 0.01f);
}

TEST_F(Bus, KinematicHoldThenResumesFromRest) {
    make_bus();
    steps(50);
    drive_up_to(30);
    body->is_kinematic = true;
    bus->set_world_position({50, 0.3f, 0});
    steps(5);
    body->is_kinematic = false;
    steps(2);
    EXPECT_NEAR(vehicle->speed_kmh(), 0.0f, 2.0f) << "picked up from rest, not at its old speed";
    steps(100);
    EXPECT_NEAR(bus->world_position().x, 50.0f, 0.5f);
    EXPECT_EQ(vehicle->wheels_on_ground(), 4);
}

TEST_F(Bus, KeyboardAndButtonsMergeInTheInputComponent) {
    make_bus();
    // A row uses either a key or a button field: SDL_SCANCODE_UNKNOWN means no key, a null member
    // pointer means no button. The last four values are the merged readings expected.
    struct Case {
        const char* what;
        SDL_Scancode key;
        float engine::VehicleInput::*button;
        float steering, forward, reverse;
        bool hand_brake;
    };
    const Case cases[] = {
        {"W", SDL_SCANCODE_W, nullptr, 0, 1, 0, false},
        {"Up", SDL_SCANCODE_UP, nullptr, 0, 1, 0, false},
        {"S", SDL_SCANCODE_S, nullptr, 0, 0, 1, false},
        {"Left", SDL_SCANCODE_LEFT, nullptr, -1, 0, 0, false},
        {"D", SDL_SCANCODE_D, nullptr, 1, 0, 0, false},
        {"Space", SDL_SCANCODE_SPACE, nullptr, 0, 0, 0, true},
        {"forward button", SDL_SCANCODE_UNKNOWN, &engine::VehicleInput::forward, 0, 1, 0, false},
        {"hand brake button", SDL_SCANCODE_UNKNOWN, &engine::VehicleInput::hand_brake, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        if (c.key != SDL_SCANCODE_UNKNOWN) engine::Input::press_key(c.key);
        if (c.button) input->*c.button = 1;
        // Called by hand with no frame run, so the readings reflect this row alone; the key or
        // button is undone below before the next row starts.
        input->sample();
        EXPECT_EQ(input->steering_now(), c.steering) << c.what;
        EXPECT_EQ(input->forward_now(), c.forward) << c.what;
        EXPECT_EQ(input->reverse_now(), c.reverse) << c.what;
        EXPECT_EQ(input->hand_brake_now(), c.hand_brake) << c.what;
        if (c.key != SDL_SCANCODE_UNKNOWN) engine::Input::release_key(c.key);
        if (c.button) input->*c.button = 0;
    }
    // A button and a key on opposite sides: the stronger (here equal) reading, the button's, wins.
    input->steering = 1;
    engine::Input::press_key(SDL_SCANCODE_LEFT);
    input->sample();
    EXPECT_EQ(input->steering_now(), 1.0f);
    input->read_devices = false;
    // Left is still held. With devices on, its -1 would outweigh 0.5, so reading 0.5 shows that
    // the key is ignored.
    input->steering = 0.5f;
    input->sample();
    EXPECT_EQ(input->steering_now(), 0.5f) << "devices off: only the buttons";
}

TEST_F(Bus, TiltModeSteersByTiltAndOtherModesIgnoreIt) {
    make_bus();
    struct Case {
        engine::ControlMode mode;
        float steering;
    };
    // Headless there is no accelerometer: tilt falls back to Q and E.
    for (Case c : {Case{engine::ControlMode::buttons, 0}, Case{engine::ControlMode::wheel, 0},
                   Case{engine::ControlMode::tilt, 1}}) {
        engine::VehicleInput::set_control_mode(c.mode);
        engine::Input::press_key(SDL_SCANCODE_E);
        input->sample();
        EXPECT_EQ(input->steering_now(), c.steering) << static_cast<int>(c.mode);
        engine::Input::release_key(SDL_SCANCODE_E);
    }
    // The loop ended in tilt mode with E released, so the steering has to come from this reading,
    // which leans about 14 degrees away from straight down.
    engine::Input::set_gravity({0.25f, -0.97f, 0}, engine::ScreenTurn::Landscape);
    input->sample();
    EXPECT_NE(input->steering_now(), 0.0f) << "an accelerometer reading steers in tilt mode";
    EXPECT_LE(std::abs(input->steering_now()), 1.0f);
}

TEST_F(Bus, KeyboardDrivesTheBus) {
    make_bus();
    steps(50);
    engine::Input::press_key(SDL_SCANCODE_UP);
    // input->forward stays 0 and the test never calls sample(), so the bus moves only if the
    // component reads the keyboard itself while frames run.
    steps(300);
    EXPECT_GT(vehicle->speed_kmh(), 15.0f);
}

TEST_F(Bus, ControllerWithoutWheelsSaysSoAndDrivesNothing) {
    Node* cart = scene().create("Cart");
    cart->add_component<engine::RigidBody>();
    cart->add_component<engine::BoxCollider>();
    cart->add_component<engine::VehicleController>();
    steps(3);
    EXPECT_GE(engine::Log::count("vehicle: VehicleController on /Cart has no wheels"), 1);
}

class Chase : public Bus {};

TEST_F(Chase, ModesRememberTheLastAndGoBack) {
    make_bus();
    Node* cam = scene().create("Camera");
    auto* chase = cam->add_component<engine::ChaseCamera>();
    chase->target = bus;
    chase->follow_rate = 0;
    steps(2);
    EXPECT_NEAR(cam->world_position().z, bus->world_position().z + chase->distance, 0.01f)
        << "behind the bus";
    EXPECT_GT(cam->world_position().y, bus->world_position().y + 2);

    chase->set_mode(engine::CameraMode::cab);
    steps(1);
    EXPECT_EQ(chase->last_mode(), engine::CameraMode::behind);
    EXPECT_NEAR(glm::distance(cam->world_position(), bus->transform_point(chase->cab_offset)), 0.0f, 0.01f);

    chase->NextMode(); // to the high view
    steps(1);
    EXPECT_EQ(chase->mode, engine::CameraMode::high);
    EXPECT_EQ(chase->last_mode(), engine::CameraMode::cab);
    EXPECT_NEAR(cam->forward().y, -1.0f, 1e-3f) << "looking straight down";

    // Swaps the current and last modes at once, with no step in between. The direct field write
    // further down differs: its old mode is checked only after a step has let the camera notice
    // the change.
    chase->back_to_last_mode();
    EXPECT_EQ(chase->mode, engine::CameraMode::cab);
    EXPECT_EQ(chase->last_mode(), engine::CameraMode::high);

    chase->mode = engine::CameraMode::behind; // a scene or script writing the field
    steps(1);
    EXPECT_EQ(chase->last_mode(), engine::CameraMode::cab);
}

} // namespace
