/*
 * Runs moving cars, a parked vehicle and a wreck on the real engine and checks how they react to
 * the bus and to other traffic. Each test builds a small scene from JSON, moves the bus or another
 * car by setting its position, runs some frames and then reads the components' public fields. A
 * move reaches sensors and trigger volumes only through those frames, so frames come between a
 * move and the expectations about it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/state/stored_keys.h"
#include "game/world/detect_player_ahead.h"
#include "game/world/enemy_cars.h"
#include "game/world/traffic_controller.h"
#include "world_fixture.h"

namespace {

using nlohmann::json;

/// A traffic car at the origin facing -Z on a long straight route, cruising at 5, with
/// sensors at its front corners and centre and its halt volume around it.
json traffic_car() {
    // The one waypoint is 400 ahead, or 80 s at speed 5, so no test here reaches the end of the
    // route. The cases below place their obstacles by the sensor positions: 0.9 to either side of
    // the centre and 2.3 ahead of the origin.
    return json::parse(R"([
        {"name": "Route", "children": [{"name": "A", "position": [0, 0, -400]}]},
        {"name": "Car", "tag": "trafic", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "is_trigger": true, "size": [4, 3, 9]},
            {"type": "NavAgent", "speed": 5, "acceleration": 0},
            {"type": "PathMover", "path": "/Route", "speed": 5},
            {"type": "DetectPlayerAhead", "left": "/Car/Left", "right": "/Car/Right", "center": "/Car/Center"}],
         "children": [
            {"name": "Left", "position": [-0.9, 0.7, -2.3]},
            {"name": "Center", "position": [0, 0.7, -2.3]},
            {"name": "Right", "position": [0.9, 0.7, -2.3]}]}
    ])");
}

// Both helpers look /Car up at each call, so they follow the car when a test clears the scene and
// loads it again. They need traffic_car() to be loaded first.
class Traffic : public test::WorldTest {
protected:
    engine::PathMover* mover() { return at("/Car")->get_component<engine::PathMover>(); }
    float car_z() { return at("/Car")->world_position().z; }
};

TEST_F(Traffic, OnlyTheFirstSensorThatSeesSomethingCounts) {
    struct Case {
        const char* name;
        bool wall_ahead_of_centre;
        float bus_x; // the bus sits 6 m ahead, at this side offset; 99 = no bus
        bool stops;
    };
    // In the third case the bus is in front of the left sensor, yet the car drives on: the centre
    // sensor's hit on the wall settles it. The wall spans x -0.3 to 0.3, so it misses both side
    // sensors.
    const Case cases[] = {
        {"bus dead ahead", false, 0.0f, true},
        {"bus ahead of the left sensor only", false, -1.2f, true},
        {"wall before the centre, bus before the left", true, -1.2f, false},
        {"nothing ahead", false, 99.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine, so the last car, bus and wall must go before the next ones
        // are built under the same names.
        scene().clear();
        frames(1);
        load(traffic_car());
        if (c.wall_ahead_of_centre) wall("Wall", {0, 0.7f, -6}, {0.6f, 1, 0.2f});
        if (c.bus_x != 99.0f) {
            // The bus is 10 long, so a centre at -13 puts its near face at -8, which is 5.7 beyond
            // the sensors.
            engine::Node* b = bus({c.bus_x, 1.5f, -8 - 5});
            // The width becomes 1.25. At x = -1.2 the bus spans -1.825 to -0.575, which takes in
            // the left sensor at -0.9 but not the centre one at 0.
            b->set_local_scale({0.5f, 1, 1}); // a narrow bus so it sits before one sensor only
        }
        frames(2);
        auto* detect = at("/Car")->get_component<game::DetectPlayerAhead>();
        EXPECT_EQ(detect->playerdetected, c.stops);
        EXPECT_FLOAT_EQ(mover()->speed, c.stops ? 0.0f : 5.0f);
    }
}

TEST_F(Traffic, ACarQueuesBehindACarGoingItsWayButNotForCrossingTraffic) {
    struct Case {
        const char* name;
        float yaw_of_other; // 0: the same way
        bool queues;
    };
    const Case cases[] = {{"standing car ahead, same way", 0, true},
                          {"car crossing ahead", 90, false},
                          {"oncoming car", 180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene().clear();
        frames(1);
        load(traffic_car());
        engine::Node* other = scene().create("Other");
        other->set_tag("trafic");
        other->set_local_position({0, 0, -9});
        other->set_local_euler_degrees({0, c.yaw_of_other, 0});
        // The tag and the heading are on the parent and the collider is on this child, so the box
        // that is hit does not carry the tag itself. Its near face is at -9 + 2.1 = -6.9 for a car
        // in line, and at -9 + 0.9 = -8.1 for one turned by 90 degrees.
        engine::Node* body = other->create_child("Body");
        auto* box = body->add_component<engine::BoxCollider>();
        box->center = {0, 0.85f, 0};
        box->size = {1.8f, 1.3f, 4.2f};
        frames(3);
        EXPECT_FLOAT_EQ(mover()->speed, c.queues ? 0.0f : 5.0f);
        // Queuing stops the car without setting playerdetected, which stays reserved for the bus.
        EXPECT_FALSE(at("/Car")->get_component<game::DetectPlayerAhead>()->playerdetected);
        other->set_local_position({40, 0, -9}); // it drives off
        frames(1, engine::Time::fixed_delta);
        EXPECT_FLOAT_EQ(mover()->speed, 5.0f);
    }
}

TEST_F(Traffic, ACarStoppedForTheBusMovesOnTheFrameAfterTheBusLeavesItsSensors) {
    load(traffic_car());
    engine::Node* b = bus({0, 1.5f, -20});
    // One second at speed 5 would bring the sensors to about -7.3 at most, still 7.7 short of the
    // bus's near face at -15, so the car has to stop on sight and not on contact.
    frames(60);
    auto* detect = at("/Car")->get_component<game::DetectPlayerAhead>();
    ASSERT_TRUE(detect->playerdetected);
    // The speed from before the stop is kept here; the car is expected to be back at this value
    // once the bus has gone.
    EXPECT_FLOAT_EQ(detect->prevspeed, 5);
    float stopped_at = car_z();
    frames(60);
    EXPECT_FLOAT_EQ(car_z(), stopped_at) << "the car stands while it sees the bus";
    EXPECT_GT(stopped_at - (-20.0f + 5.0f), 0.0f) << "it stopped short of the bus";

    b->set_local_position({30, 1.5f, -20}); // the bus pulls away sideways
    // Emptied here so that the log line expected below can only come from after the bus left.
    engine::Log::clear_capture();
    // One physics step long, so the world has seen the bus go before the sensors look.
    frames(1, engine::Time::fixed_delta);
    EXPECT_FALSE(detect->playerdetected);
    EXPECT_FLOAT_EQ(mover()->speed, 5);
    EXPECT_TRUE(engine::Log::contains("speeeeed : 0"));
    frames(60);
    EXPECT_LT(car_z(), stopped_at - 3.0f);
}

// SetUp runs no frames, so the two seconds to the first sleep count from a test's own first frame.
// body() and sound_on() read through `vehicle`, so a test that replaces the node must set it
// again.
class ParkedVehicle : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        wall("Ground", {0, -0.5f, 0}, {200, 1, 200});
        // The solid box ends at 0.76 - 0.75 = 0.01, just above the ground's top at 0. The trigger
        // reaches 5 to each side and the solid box only 1, which leaves room for a bus inside the
        // volume that does not touch the body.
        load(json::parse(R"([
            {"name": "Parked", "position": [0, 0.76, 0], "components": [
                {"type": "RigidBody", "mass": 1200},
                {"type": "BoxCollider", "size": [2, 1.5, 4.5]},
                {"type": "BoxCollider", "is_trigger": true, "size": [10, 4, 14]},
                {"type": "AudioSource", "loop": true, "play_on_start": true},
                {"type": "AudioSource"},
                {"type": "TrafficControler"}]}
        ])"));
        vehicle = at("/Parked");
    }
    engine::RigidBody* body() { return vehicle->get_component<engine::RigidBody>(); }
    // True only if all sources are enabled, so false means that at least one is off, not that all
    // are.
    bool sound_on() {
        for (auto* a : vehicle->get_components<engine::AudioSource>())
            if (!a->enabled()) return false;
        return true;
    }
    engine::Node* vehicle = nullptr;
};

TEST_F(ParkedVehicle, TheFirstSleepComesAfterTwoSecondsEvenWithTheBusInside) {
    // Already inside the volume, beside the vehicle rather than pushing it away.
    engine::Node* b = bus({4, 1.5f, 0});
    // 114 frames here and 12 more below end at 2.1 s, so the two checks lie on either side of the
    // two-second mark. At x = 4 the bus spans 2.75 to 5.25, inside the volume but clear of the
    // body.
    frames(frames_for(1.9));
    EXPECT_FALSE(body()->is_kinematic);
    EXPECT_TRUE(sound_on());
    frames(frames_for(0.2));
    EXPECT_TRUE(body()->is_kinematic);
    EXPECT_FALSE(sound_on());
    EXPECT_EQ(vehicle->get_component<game::TrafficControler>()->audioSource.size(), 2u);

    b->set_local_position({50, 1.5f, 0});
    frames(3);
    EXPECT_TRUE(body()->is_kinematic);
    b->set_local_position({4, 1.5f, 0}); // the bus's next entry wakes it
    frames(3);
    EXPECT_FALSE(body()->is_kinematic);
    EXPECT_TRUE(sound_on());
    // Once it has been woken, the vehicle sleeps again within three frames of the bus leaving,
    // with no new two-second wait.
    b->set_local_position({50, 1.5f, 0});
    frames(3);
    EXPECT_TRUE(body()->is_kinematic);
    EXPECT_FALSE(sound_on());
}

TEST_F(ParkedVehicle, AnEntryBeforeTheFirstSleepOnlySwitchesTheBody) {
    frames(1);
    // Set by hand to look asleep, so that the entry has something to undo. The test runs four
    // frames in all, long before the first sleep is due.
    body()->is_kinematic = true;
    auto sources = vehicle->get_components<engine::AudioSource>();
    sources[1]->set_enabled(false);
    bus({4, 1.5f, 0});
    frames(3);
    EXPECT_FALSE(body()->is_kinematic);
    EXPECT_FALSE(sources[1]->enabled()) << "no sound is known before the first sleep";
}

TEST_F(ParkedVehicle, WithSoundsSwitchedOffItsEngineStaysSilentWhenWoken) {
    // The templates put the switch before the sources; this scene adds it the same way.
    engine::destroy(vehicle);
    frames(1);
    // Stored before the load so that the switch can find it from its first frame; in this test the
    // value 1 goes with silence. The store lies in the test's own temporary folder, so the setting
    // does not reach other tests.
    engine::StoredSettings::set_int(game::keys::sounds, 1);
    load(json::parse(R"([
        {"name": "Quiet", "position": [0, 0.76, 0], "components": [
            {"type": "RigidBody", "mass": 1200},
            {"type": "BoxCollider", "size": [2, 1.5, 4.5]},
            {"type": "BoxCollider", "is_trigger": true, "size": [10, 4, 14]},
            {"type": "EffectsSwitch"},
            {"type": "AudioSource", "loop": true, "play_on_start": true},
            {"type": "TrafficControler"}]}
    ])"));
    vehicle = at("/Quiet");
    auto* engine_sound = vehicle->get_component<engine::AudioSource>();
    frames(1);
    EXPECT_FALSE(engine_sound->enabled()) << "silent from the start";
    engine::Node* b = bus({50, 1.5f, 0});
    // 132 frames with the bus outside carry the vehicle past its first sleep, so the entry that
    // follows is a real wake.
    frames(frames_for(2.2));
    b->set_local_position({4, 1.5f, 0});
    frames(3);
    EXPECT_FALSE(body()->is_kinematic) << "woken";
    EXPECT_FALSE(engine_sound->enabled()) << "but not heard";
}

TEST_F(Traffic, TheFifthHitLightsTheFireAndItStays) {
    load(json::parse(R"([
        {"name": "Wreck", "components": [
            {"type": "BoxCollider", "is_trigger": true, "size": [4, 3, 6]}, {"type": "EnemyCars"}],
         "children": [{"name": "Fire", "active": false, "components": [{"type": "ParticleEmitter", "kind": "fire"}]}]}
    ])"));
    engine::Node* b = bus({40, 1.5f, 0});
    engine::Node* fire = at("/Wreck/Fire");
    auto* car = at("/Wreck")->get_component<game::EnemyCars>();
    // One pass is one hit: three frames inside the volume cost a single point. Health is not held
    // at zero, so the seventh hit leaves 5 - 7 = -2 with the fire still lit.
    for (int hit = 1; hit <= 7; ++hit) {
        b->set_local_position({0, 1.5f, 0});
        frames(3);
        b->set_local_position({40, 1.5f, 0});
        frames(3);
        EXPECT_EQ(car->EnemyHealth, 5 - hit);
        EXPECT_EQ(fire->active_self(), hit >= 5) << "after hit " << hit;
    }
}

} // namespace
