#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/templates.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "game/world/check_signals.h"
#include "game/world/chowk_signal_manager.h"
#include "game/world/detect_player_ahead.h"
#include "game/world/enemy_cars.h"
#include "game/world/passenger_controller.h"
#include "game/world/signal_lamps.h"
#include "game/world/traffic_controler.h"
#include "world_fixture.h"

namespace {

using engine::Node;
using nlohmann::json;

bool has_trigger(const Node* n) {
    for (auto* c : n->get_components<engine::Collider>())
        if (c->is_trigger) return true;
    return false;
}

class Templates : public test::WorldTest {};

TEST_F(Templates, JunctionsHaveAPoleOfThreeLampsAndAStopLineOnEachApproach) {
    for (auto [name, poles] : {std::pair{"JunctionThreeWay", 3}, std::pair{"JunctionFourWay", 4}}) {
        SCOPED_TRACE(name);
        Node* j = engine::Templates::instantiate(name);
        ASSERT_NE(j, nullptr);
        auto* manager = j->get_component<game::ChowkSignalManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->pole_count(), poles);
        for (int p = 0; p < poles; ++p) {
            Node* pole = j->child(static_cast<std::size_t>(p));
            ASSERT_NE(pole, nullptr);
            EXPECT_EQ(pole->child(0)->name(), "Red");
            EXPECT_EQ(pole->child(1)->name(), "Yellow");
            EXPECT_EQ(pole->child(2)->name(), "Green");
            Node* line = pole->find_child("StopLine");
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->tag(), "sigstop");
            EXPECT_TRUE(has_trigger(line));
            // The line lies before the pole as seen by the traffic coming up to it.
            glm::vec3 toward_traffic = pole->world_rotation() * glm::vec3(0, 0, 1);
            EXPECT_GT(glm::dot(line->world_position() - pole->world_position(), toward_traffic), 1.0f);
        }
        engine::destroy(j);
        frames(1);
    }
}

TEST_F(Templates, VehiclesAndPassengersCarryWhatTheBusAndTheirPartsLookFor) {
    Node* car = engine::Templates::instantiate("TrafficCar");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "trafic");
    EXPECT_TRUE(has_trigger(car));
    EXPECT_NE(car->get_component<engine::NavAgent>(), nullptr);
    EXPECT_NE(car->get_component<engine::PathMover>(), nullptr);
    EXPECT_NE(car->get_component<game::checkSignals>(), nullptr);
    auto* eyes = car->get_component<game::DetectPlayerAhead>();
    ASSERT_NE(eyes, nullptr);
    for (auto* sensor : {eyes->left.get(), eyes->center.get(), eyes->right.get()}) {
        ASSERT_NE(sensor, nullptr);
        EXPECT_TRUE(sensor->is_descendant_of(car));
    }
    EXPECT_NEAR(car->get_component<engine::NavAgent>()->speed, car->get_component<engine::PathMover>()->speed, 1e-6f)
        << "the cruising speed the sensors restore is the one the route runs at";

    Node* parked = engine::Templates::instantiate("ParkedVehicle");
    ASSERT_NE(parked, nullptr);
    EXPECT_NE(parked->get_component<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(has_trigger(parked));
    EXPECT_NE(parked->get_component<engine::AudioSource>(), nullptr);
    EXPECT_NE(parked->get_component<game::TrafficControler>(), nullptr);

    Node* wreck = engine::Templates::instantiate("ObstacleCar");
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(has_trigger(wreck));
    EXPECT_EQ(wreck->get_component<game::EnemyCars>()->EnemyHealth, 5);
    Node* fire = wreck->find_child("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_FALSE(fire->active_self());
    EXPECT_NE(fire->get_component<engine::ParticleEmitter>(), nullptr);

    Node* figure = engine::Templates::instantiate("PathPassenger");
    ASSERT_NE(figure, nullptr);
    frames(2);
    EXPECT_EQ(figure->tag(), "passenger");
    EXPECT_TRUE(has_trigger(figure));
    auto* pc = figure->get_component<game::PassengerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_TRUE(pc->animator);
    EXPECT_TRUE(pc->animator->get_bool("isidle"));
    EXPECT_FALSE(figure->get_component<engine::PathMover>()->is_moving()) << "it waits for the door";
}

TEST_F(Templates, ATrafficCarOnARouteThroughAJunctionWaitsAtItsStopLineWhileRed) {
    load(json::parse(R"([
        {"template": "JunctionFourWay", "name": "J",
         "overrides": {"#ChowkSignalManager": {"greenLightDelay": 2, "YellowLightDelay": 1, "RedLightDelay": 2}}},
        {"name": "Route", "children": [
            {"name": "In", "position": [2.5, 0, 40]},
            {"name": "BeforeLine", "position": [2.5, 0, 11]},
            {"name": "Out", "position": [2.5, 0, -40]}]},
        {"template": "TrafficCar", "name": "Car", "position": [2.5, 0, 40],
         "overrides": {"#PathMover": {"path": "/Route", "loop": false, "events": [
            {"index": 1, "target": "/Car#checkSignals", "call": "CheckSig", "arg": "/J/Pole0"}]}}}
    ])"));
    Node* car = at("/Car");
    Node* pole = at("/J/Pole0");
    const float stop_line_z = at("/J/Pole0/StopLine")->world_position().z;
    bool waited = false, crossed = false;
    float before = car->world_position().z - 2.1f;
    for (int f = 0; f < frames_for(30) && !crossed; ++f) {
        frames(1);
        float front = car->world_position().z - 2.1f;
        bool red = game::lamp_shown(pole, game::Aspect::Red);
        ASSERT_FALSE(red && before >= stop_line_z && front < stop_line_z) << "ran the red light at frame " << f;
        before = front;
        if (car->get_component<game::checkSignals>()->holding()) {
            waited = true;
            EXPECT_GT(front, stop_line_z) << "it waits before the line";
        }
        crossed = car->world_position().z < -30;
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(crossed) << "it drives on once the light is no longer red";
}

} // namespace
