#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blueprint.h"
#include "engine/nav/path_mover.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/physics.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/input/input.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/autopilot/autopilot.h"
#include "game/autopilot/level_run.h"
#include "game/mission/timer_script.h"
#include "game/world/chowk_signal_manager.h"
#include "game/world/crossing_walker.h"
#include "support/engine_fixture.h"
#include "support/gameplay_fixture.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// ---- What the bus sees ahead --------------------------------------------------------

json box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false, const std::string& tag = "Untagged") {
    return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y, at.z}},
            {"components", {{{"type", "BoxCollider"}, {"is_trigger", trigger}, {"size", {size.x, size.y, size.z}}}}}};
}

/// A junction pole as the junction blocks lay it out: red, yellow, green lamps, then the
/// stop line across the approach it faces.
json pole(const std::string& lit, float yaw = 0, glm::vec3 at = {3, 0, -20}) {
    auto lamp = [&](const char* name) { return json{{"name", name}, {"active", lit == name}}; };
    json line = box("StopLine", {-2.5f, 0.5f, 2}, {5, 1, 0.6f}, true, "sigstop");
    return {{"name", "Pole"}, {"position", {at.x, at.y, at.z}}, {"rotation", {0, yaw, 0}},
            {"children", {lamp("Red"), lamp("Yellow"), lamp("Green"), line}}};
}

/// The road climbing ahead as a hill is built: slabs along -Z, each tilted to its part of
/// the climb and solid from its road surface down into the ground.
json climb(float from_z) {
    const float rises[][2] = {{0.0f, 0.4f}, {0.4f, 1.5f}, {1.5f, 2.6f}};
    json out = json::array();
    for (int i = 0; i < 3; ++i) {
        const float y0 = rises[i][0], y1 = rises[i][1], mid = from_z - 10.0f * i - 5.0f;
        const float depth = 0.5f * (y0 + y1) + 1.0f, pitch = glm::degrees(std::atan2(y1 - y0, 10.0f));
        json slab = {{"name", "Slab"}, {"rotation", {pitch, 0, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"center", {0, -depth / 2, 0}},
                                      {"size", {10, depth, std::hypot(10.0f, y1 - y0) + 0.04f}}}}}};
        out.push_back({{"name", "Ramp" + std::to_string(i + 1)}, {"position", {0, 0.5f * (y0 + y1), mid}},
                       {"children", {slab}}});
    }
    return out;
}

json with(json things, const json& more) {
    for (const auto& m : more) things.push_back(m);
    return things;
}

class LookAhead : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    }

    /// The bus at the start of a straight route north, and `things` on the road.
    engine::Node* build(const json& things) {
        json nodes = things;
        nodes.push_back(box("Bus", {0, 0.3f, 0}, {2.5f, 2.4f, 9.6f}));
        std::string error;
        auto bp = engine::Blueprint::parse_scene(json{{"name", "t"}, {"nodes", nodes}}.dump(), "look-ahead", error);
        EXPECT_TRUE(bp) << error;
        if (!bp) return nullptr;
        scene().add_roots(bp->build());
        frames(2);
        return scene().find_path("/Bus");
    }

    game::autopilot::RoutePlan route{std::vector<glm::vec3>{{0, 0, 0}, {0, 0, -40}, {0, 0, -100}}};
};

TEST_F(LookAhead, StopsForWhatIsInTheWayAndNotForWhatIsNot) {
    struct Case {
        const char* what;
        json things;
        float speed;
        bool patient;
        const char* seen; ///< name of the node it stops for, or "" for none
        float gap;        ///< metres from the bus's nose to it
    } cases[] = {
        {"open road", json::array(), 10, true, "", 0},
        {"a solid box in the lane", json::array({box("Crate", {0, 1, -26}, {2, 2, 2})}), 10, true, "Crate", 20.2f},
        {"a box beside the lane", json::array({box("Crate", {4, 1, -26}, {2, 2, 2})}), 10, true, "", 0},
        {"a box beyond the look-ahead", json::array({box("Crate", {0, 1, -90}, {2, 2, 2})}), 5, true, "", 0},
        {"a red light", json::array({pole("Red")}), 10, true, "StopLine", 12.9f},
        {"a green light", json::array({pole("Green")}), 10, true, "", 0},
        {"a yellow light with room to stop", json::array({pole("Yellow")}), 5, true, "StopLine", 12.9f},
        {"a yellow light too close to stop for", json::array({pole("Yellow")}), 12, true, "", 0},
        // The same line in the lane, but its pole faces the other way.
        {"a red light for the other way", json::array({pole("Red", 180, {-3, 0, -16})}), 10, true, "", 0},
        {"a traffic car's volume", json::array({box("Car", {0, 1, -20}, {3, 2, 6}, true, "trafic")}), 10, true, "Car", 12.2f},
        {"a traffic car's volume after waiting long", json::array({box("Car", {0, 1, -20}, {3, 2, 6}, true, "trafic")}), 0, false, "", 0},
        {"a checkpoint's volume", json::array({box("Point", {0, 1, -20}, {8, 4, 1}, true, "CheckPoint")}), 10, true, "", 0},
        // The road rising ahead is no obstacle, nor are the slabs' faces inside the hill.
        {"a climb ahead", climb(-8), 10, true, "", 0},
        {"a crate at the foot of a climb", with(climb(-8), json::array({box("Crate", {0, 1.3f, -12}, {2, 2, 2})})), 10,
         true, "Crate", 6.2f},
    };
    for (const Case& c : cases) {
        engine::Log::clear_capture();
        for (std::size_t i = scene().root_count(); i-- > 0;) engine::destroy(scene().root(i));
        frames(1);
        engine::Node* bus = build(c.things);
        ASSERT_TRUE(bus) << c.what;
        auto sight = game::autopilot::look_ahead(route, *bus, 0, 4.8f, c.speed, c.patient);
        engine::Node* seen = sight.what.get();
        EXPECT_EQ(seen ? seen->name() : std::string(), c.seen) << c.what;
        if (*c.seen) {
            EXPECT_NEAR(sight.gap, c.gap, 0.35f) << c.what;
            EXPECT_LT(sight.limit, 20.0f) << c.what;
        } else {
            EXPECT_GT(sight.limit, 1000.0f) << c.what;
        }
    }
}

/// Someone crossing the road at `z` toward the bus's right (or its left), off the kerb at once.
json crossing(float z, bool rightward, float first_wait = 0) {
    const float from = rightward ? -8.0f : 8.0f;
    json way = {{"name", "Way"},
                {"children", {{{"name", "A"}, {"position", {from, 0, z}}}, {{"name", "B"}, {"position", {-from, 0, z}}}}}};
    json walker = box("Walker", {from, 0, z}, {0.6f, 1.8f, 0.6f}, true, "passenger");
    walker["components"].push_back({{"type", "CrossingWalker"}, {"way", "/Way"}, {"first_wait", first_wait}});
    return json::array({way, walker});
}

TEST_F(LookAhead, WaitsForPeopleOnACrossingUntilTheyArePastTheBusAndWalkingAway) {
    struct Case {
        const char* what;
        float x, z;     ///< where the walker is (the route runs down x = 0 toward -z)
        bool rightward; ///< the way they walk
        float speed;
        bool stops;
        float first_wait = 0;
        bool active = true;
    } cases[] = {
        {"in the lane ahead", 0, -20, true, 10, true},
        {"just off the right kerb, walking toward the lane", 4.5f, -20, false, 10, true},
        {"beside the bus's left side, walking toward it", -2.8f, -20, true, 10, true},
        {"by the bus's left side, walking away but not yet past the middle", -2.8f, -20, false, 10, true},
        {"past the middle of the road on the left, walking away", -3.5f, -20, false, 10, false},
        {"past the bus's right side, walking away", 3.5f, -20, true, 10, false},
        {"still on the far pavement", -7.5f, -20, true, 10, false},
        {"behind the bus", 0, 10, true, 10, false},
        {"beyond the look-ahead", 0, -90, true, 5, false},
        {"waiting on the kerb to cross", 8, -20, false, 10, false, 99},
        {"on a crossing of a level not being played", 0, -20, true, 10, false, 0, false},
    };
    for (const Case& c : cases) {
        for (std::size_t i = scene().root_count(); i-- > 0;) engine::destroy(scene().root(i));
        frames(1);
        engine::Node* bus = build(crossing(c.z, c.rightward, c.first_wait));
        ASSERT_TRUE(bus) << c.what;
        engine::Node* walker = scene().find_path("/Walker");
        walker->set_world_position({c.x, 0, c.z});
        walker->set_active(c.active);
        auto sight = game::autopilot::walkers_ahead(route, *bus, 0, 4.8f, c.speed);
        EXPECT_EQ(sight.what.get() == walker, c.stops) << c.what;
        if (c.stops) {
            EXPECT_NEAR(sight.gap, -c.z - 4.8f, 0.3f) << c.what;
            // Room to stop short of them, and no more.
            EXPECT_LT(sight.limit, c.speed) << c.what;
            EXPECT_GT(sight.limit, 3.0f) << c.what;
        } else {
            EXPECT_GT(sight.limit, 1000.0f) << c.what;
        }
    }
}

// ---- Whole levels -------------------------------------------------------------------

using LevelPlay = test::GameplayTest;

TEST_F(LevelPlay, WinsTheFirstLevelOfEachModeDrivingLikeAPlayer) {
    struct Case {
        int mode;
        int reward;
        const char* unlock_key;
    } cases[] = {{1, 11000, "LevelsUnlocked"}, {2, 22000, "ChallengeModeLevelsUnlocked"}};
    for (const Case& c : cases) {
        auto run = game::autopilot::play_level(engine(), m_gameplay, c.mode, 1, {});
        EXPECT_EQ(run.outcome, "won") << "mode " << c.mode << ": " << run.reason;
        EXPECT_GE(run.boarded, 3) << "mode " << c.mode;
        // The reward and 200 for each checkpoint on the way.
        EXPECT_GE(run.cash_earned, c.reward) << "mode " << c.mode;
        EXPECT_EQ((run.cash_earned - c.reward) % 200, 0) << "mode " << c.mode;
        EXPECT_EQ(engine::StoredSettings::get_int(c.unlock_key), 2) << "mode " << c.mode;
        EXPECT_GT(run.game_seconds, 20) << "mode " << c.mode;
        // Served in order: the station, then the final stop.
        EXPECT_TRUE(engine::Log::contains("autopilot: served Station")) << "mode " << c.mode;
        EXPECT_TRUE(engine::Log::contains("autopilot: served FinalStop")) << "mode " << c.mode;
        engine::Log::clear_capture();
    }
}

TEST_F(LevelPlay, WinsWhateverTheOrderOfTheGameplaySceneRootNodes) {
    // Components of different root nodes may start in any order: nothing may rely on the
    // order the scene file happens to list them in. Each order here is played to the win.
    const engine::SceneManager::Entry original = engine().scenes().build_list()[static_cast<std::size_t>(m_gameplay)];
    std::ifstream in(original.file);
    const json scene_file = json::parse(in);
    const std::size_t roots = scene_file["nodes"].size();
    ASSERT_GT(roots, 10u);

    // Each order plays a level other than the first of the easy mode, from a first load (no
    // game manager kept from before), so a value read before it is set shows.
    struct Order {
        std::vector<std::size_t> roots;
        int mode, level;
    };
    std::vector<Order> orders;
    std::vector<std::size_t> order(roots);
    std::iota(order.begin(), order.end(), std::size_t{0});
    orders.push_back({{order.rbegin(), order.rend()}, 2, 1});
    for (unsigned seed : {7u, 2027u}) {
        std::mt19937 random(seed);
        std::shuffle(order.begin(), order.end(), random);
        orders.push_back({order, 1, seed == 7u ? 2 : 3});
    }

    test::TempDir dir;
    for (const Order& o : orders) {
        std::string names;
        json shuffled = scene_file;
        shuffled["nodes"] = json::array();
        for (std::size_t i : o.roots) {
            shuffled["nodes"].push_back(scene_file["nodes"][i]);
            names += scene_file["nodes"][i]["name"].get<std::string>() + " ";
        }
        SCOPED_TRACE("mode " + std::to_string(o.mode) + " level " + std::to_string(o.level) + ", root order: " + names);
        const std::filesystem::path file = dir / "gameplay.json";
        std::ofstream(file) << shuffled.dump();
        auto list = engine().scenes().build_list();
        list[static_cast<std::size_t>(m_gameplay)].file = file;
        engine().scenes().set_build_list(list);

        scene().clear();
        auto run = game::autopilot::play_level(engine(), m_gameplay, o.mode, o.level, {});
        EXPECT_EQ(run.outcome, "won") << run.reason;
        EXPECT_GE(run.boarded, 3);
        const std::string level = (o.mode == 1 ? "/EasyLevels/EasyLevel" : "/ChallengeLevels/ChallengeLevel") +
                                  std::to_string(o.level);
        engine::Node* played = scene().find_path(level);
        EXPECT_TRUE(played && played->active_self()) << "the chosen level is the one on the road";
    }
}

TEST_F(LevelPlay, WinsWithKeysAloneAsAPersonAtAKeyboardWould) {
    game::autopilot::LevelRunSettings settings;
    settings.keys = true;
    bool wrote = false, pressed = false;
    settings.each_frame = [&] {
        engine::Node* bus = engine::Scene::find_with_tag("Player");
        auto* in = bus ? bus->get_component<engine::VehicleInput>() : nullptr;
        if (!in) return;
        wrote = wrote || in->steering != 0 || in->forward_throttle != 0 || in->reverse_throttle != 0 || in->hand_brake != 0;
        pressed = pressed || engine::Input::key_held(SDL_SCANCODE_UP);
    };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 2, settings);
    EXPECT_EQ(run.outcome, "won") << run.reason;
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(wrote) << "the bus's input was written, not driven by keys";
    EXPECT_FALSE(engine::Input::key_held(SDL_SCANCODE_UP)) << "keys are let go at the end";
}

TEST_F(LevelPlay, WaitsForGreenAtAJunctionAfterTheBend) {
    // Easy level 1 bends right after the station and runs east through a four-way junction;
    // long greens on the other approaches keep the bus's way red when it comes.
    game::autopilot::LevelRunSettings settings;
    engine::Ref<engine::Node> pole; // the pole facing the eastbound bus
    settings.prepare = [&] {
        engine::Node* j = engine::Scene::current().find_path("/EasyLevels/EasyLevel1/Junction1");
        ASSERT_TRUE(j);
        for (std::size_t i = 0; i < j->child_count(); ++i) {
            engine::Node* line = j->child(i)->find_child("StopLine");
            if (line && line->forward().x > 0.9f) pole = j->child(i);
        }
        ASSERT_TRUE(pole);
        auto* cycle = j->get_component<game::ChowkSignalManager>();
        cycle->greenLightDelay = cycle->RedLightDelay = 1;
        cycle->YellowLightDelay = 1;
        // Green for the bus's way lasts a phase of its own length: make it the short one.
        (pole->sibling_index() % 2 ? cycle->greenLightDelay : cycle->RedLightDelay) = 30;
    };
    float last_front = -1e9f;
    int crossed_on_red = 0, crossed = 0;
    settings.each_frame = [&] {
        engine::Node* bus = engine::Scene::find_with_tag("Player");
        if (!bus || !pole) return;
        const glm::vec3 line = pole->find_child("StopLine")->world_position();
        const glm::vec3 p = bus->world_position();
        if (std::abs(p.z - line.z) > 6 || bus->forward().x < 0.9f) return;
        const float front = p.x + 4.8f, at = line.x - 0.3f;
        if (last_front < at && front >= at) {
            ++crossed;
            crossed_on_red += pole->child(0)->active_self();
        }
        last_front = front;
    };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    EXPECT_EQ(run.outcome, "won") << run.reason;
    EXPECT_EQ(crossed, 1);
    EXPECT_EQ(crossed_on_red, 0);
    ASSERT_TRUE(pole);
    EXPECT_TRUE(engine::Log::contains("autopilot: slowing for " + pole->path() + "/StopLine"));
}

TEST_F(LevelPlay, ComesInAgainWhenABayDoesNotTakeTheBusStandingOnItsCentre) {
    // One of the station's corners out of reach of a bus on its centre line, until the
    // autopilot gives the bay up and backs out.
    game::autopilot::LevelRunSettings settings;
    engine::Ref<engine::Node> corner;
    glm::vec3 home{0};
    settings.prepare = [&] {
        corner = engine::Scene::current().find_path("/EasyLevels/EasyLevel1/Bays/Station/Corners/park1");
        ASSERT_TRUE(corner);
        home = corner->local_position();
        corner->set_local_position(home + glm::vec3(-1.5f, 0, 0));
    };
    bool restored = false;
    settings.each_frame = [&] {
        if (restored || !corner || !engine::Log::contains("autopilot: missed the mark in Station; backing out to come in again"))
            return;
        corner->set_local_position(home);
        restored = true;
    };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    EXPECT_TRUE(restored) << "it stood in the bay without ever trying again";
    EXPECT_EQ(run.outcome, "won") << run.reason;
}

/// Moves easy level 1's pump and its stop to a bay 7 m right of the road after the station.
void pump_after_the_station() {
    engine::Node* level = engine::Scene::current().find_path("/EasyLevels/EasyLevel1");
    ASSERT_TRUE(level);
    engine::Node* pump = level->find_child("Pump");
    engine::Node* stop = level->find_child("PumpStop");
    ASSERT_TRUE(pump && stop);
    pump->set_local_position({9, 0, -100});
    pump->set_local_euler_degrees({0, 0, 0});
    stop->set_local_position({9.6f, 0, -100});
    stop->set_local_euler_degrees({0, 0, 0});
    // The pavement's trees and lights and the buildings behind are solid: a pump is never
    // built among them.
    std::vector<engine::Node*> in_the_way;
    auto walk = [&](auto&& self, engine::Node& n) -> void {
        for (std::size_t i = 0; i < n.child_count(); ++i) {
            engine::Node& c = *n.child(i);
            glm::vec3 p = c.world_position();
            bool scenery = false;
            for (const char* kind : {"Tree", "Light", "Bollard", "Hedge", "Fence"})
                scenery = scenery || c.name().rfind(kind, 0) == 0;
            // A building stands by its middle, half its depth behind the pavement.
            const bool building = c.name().rfind("Building", 0) == 0;
            if ((scenery || building) && p.x > 3 && p.x < (building ? 30 : 15) && p.z > -125 && p.z < -85)
                in_the_way.push_back(&c);
            self(self, c);
        }
    };
    walk(walk, *level);
    for (engine::Node* n : in_the_way) n->set_active(false);
}

TEST_F(LevelPlay, TurnsInAtThePumpWhenTheFuelWouldNotLast) {
    game::autopilot::LevelRunSettings settings;
    settings.prepare = [] {
        // 45 s of fuel left, less than the level takes; the pump fills the tank to 90 s.
        auto* timer = engine::Scene::current().find_path("/Mission")->get_component<game::TimeerScript>();
        ASSERT_TRUE(timer);
        timer->levelsMin[0] = 1.5f;
        timer->sec = 45;
        pump_after_the_station();
    };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    EXPECT_EQ(run.outcome, "won") << run.reason;
    EXPECT_EQ(run.refuels, 1);
    EXPECT_GT(run.fuel_left, 0);
    EXPECT_TRUE(engine::Log::contains("autopilot: refuelled"));
}

TEST_F(LevelPlay, DrivesPastThePumpWithFuelToSpare) {
    game::autopilot::LevelRunSettings settings;
    settings.prepare = [] { pump_after_the_station(); };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    EXPECT_EQ(run.outcome, "won") << run.reason;
    EXPECT_EQ(run.refuels, 0);
}

TEST_F(LevelPlay, FollowsASlowerCarWithoutDrivingIntoIt) {
    game::autopilot::LevelRunSettings settings;
    settings.prepare = [] {
        // A car pulls out 25 m ahead in the bus's lane and drives on at 6 m/s.
        engine::Node* level = engine::Scene::current().find_path("/EasyLevels/EasyLevel1");
        engine::Node* lane = level->create_child("CarLane");
        for (float z = -25; z >= -400; z -= 15) lane->create_child("P")->set_local_position({2.2f, 0, z});
        engine::Node* car = engine::Templates::instantiate("TrafficCar", level);
        ASSERT_TRUE(car);
        car->set_name("Car");
        car->set_local_position({2.2f, 0, -25});
        car->get_component<engine::PathMover>()->path = lane;
    };
    // Driving into the car's volume would stop the car in its tracks.
    int car_stood = 0;
    settings.each_frame = [&] {
        engine::Node* car = engine::Scene::current().find_path("/EasyLevels/EasyLevel1/Car");
        if (car && car->get_component<engine::PathMover>()->speed == 0) ++car_stood;
    };
    auto run = game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    EXPECT_EQ(run.outcome, "won") << run.reason;
    EXPECT_TRUE(engine::Log::contains("autopilot: slowing for /EasyLevels/EasyLevel1/Car"));
    EXPECT_EQ(car_stood, 0);
}

} // namespace
