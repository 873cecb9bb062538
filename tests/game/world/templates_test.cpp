/*
 * Instantiates the game's ready-made objects and checks that they carry the tags, triggers,
 * components and child names that other code looks up. Most tests build one object and inspect it
 * at once, with few or no frames run. Three helpers search a node or its subtree for a trigger, a
 * tag or a mesh. The last test goes further and puts a templated car on a route through a
 * templated junction to see that the parts work together at a red light.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/templates.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "game/world/check_signals.h"
#include "game/world/chowk_signal_manager.h"
#include "game/world/detect_player_ahead.h"
#include "game/world/enemy_cars.h"
#include "game/world/passenger_controller.h"
#include "game/world/passengers_path_setting.h"
#include "game/world/signal_lamps.h"
#include "game/world/traffic_controller.h"
#include "support/passenger_looks.h"
#include "world_fixture.h"

namespace {

using engine::Node;
using nlohmann::json;

// Looks at the colliders of this one node, not at its children, and goes through them all because
// a node may carry a solid collider beside its trigger.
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
        // The first children of a junction have to be its poles, in order; other children may come
        // after them. The lamps are likewise the first three children of a pole.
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
    // Sensors outside the car would stay behind when it drives off, so each has to hang somewhere
    // below it.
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
    // The fire has to be there but switched off, since a fresh wreck is not burning yet.
    EXPECT_FALSE(fire->active_self());
    EXPECT_NE(fire->get_component<engine::ParticleEmitter>(), nullptr);

    Node* figure = engine::Templates::instantiate("PathPassenger");
    ASSERT_NE(figure, nullptr);
    // The animator and its idle flag are checked after two frames, once the passenger's components
    // have started.
    frames(2);
    EXPECT_EQ(figure->tag(), "passenger");
    EXPECT_TRUE(has_trigger(figure));
    auto* pc = figure->get_component<game::PassengerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_TRUE(pc->animator);
    EXPECT_TRUE(pc->animator->get_bool("isidle"));
    EXPECT_FALSE(figure->get_component<engine::PathMover>()->is_moving()) << "it waits for the door";
}

/// The node under `root` (or `root` itself) that carries `tag`.
Node* tagged(Node* root, const std::string& tag) {
    if (root->compare_tag(tag)) return root;
    for (std::size_t i = 0; i < root->child_count(); ++i)
        if (Node* n = tagged(root->child(i), tag)) return n;
    return nullptr;
}

// Counts the node itself as well as everything under it, hidden nodes included.
bool has_mesh_below(Node* n) {
    if (n->get_component<engine::MeshRenderer>()) return true;
    for (std::size_t i = 0; i < n->child_count(); ++i)
        if (has_mesh_below(n->child(i))) return true;
    return false;
}

TEST_F(Templates, RoadBlocksCarryTheTaggedVolumeTheBusAnswers) {
    struct Case {
        const char* name;
        const char* tag;
        bool volume_is_root;
    };
    // The last field says where the tag sits: on the pump it is on a node further down, on the
    // other three on the root. The trigger must be on the tagged node itself, because has_trigger
    // does not look at children.
    for (const Case& c : {Case{"Pump", "pumpparking", false}, Case{"Water", "water", true},
                          Case{"Hurdle", "Hurdle", true}, Case{"Rain", "Rain", true}}) {
        SCOPED_TRACE(c.name);
        Node* block = engine::Templates::instantiate(c.name);
        ASSERT_NE(block, nullptr);
        Node* volume = tagged(block, c.tag);
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume == block, c.volume_is_root);
        EXPECT_TRUE(has_trigger(volume));
        engine::destroy(block);
    }
    frames(1);
}

TEST_F(Templates, ThePumpHidesOnlyItsLaneAndAHurdleShowsItsWorksOnlyWhenReached) {
    Node* pump = engine::Templates::instantiate("Pump");
    Node* lane = tagged(pump, "pumpparking");
    // The mission hides the lane while the bus refuels: the station itself must stay.
    EXPECT_FALSE(has_mesh_below(lane));
    EXPECT_TRUE(has_mesh_below(pump->find_child("Island")));
    EXPECT_TRUE(has_mesh_below(pump->find_child("Canopy")));

    Node* hurdle = engine::Templates::instantiate("Hurdle");
    ASSERT_NE(hurdle->get_component<engine::BoxCollider>(), nullptr);
    int hidden = 0;
    // Only direct children are counted, so parts of the works must hang right under the hurdle to
    // be found here.
    for (std::size_t i = 0; i < hurdle->child_count(); ++i)
        if (!hurdle->child(i)->active_self()) ++hidden;
    EXPECT_GE(hidden, 3) << "the barrier and cones appear when the bus gets there";
    EXPECT_TRUE(hurdle->find_child("Board")->active_self()) << "the warning board is up from the start";
}

TEST_F(Templates, TheStationHoldsAHiddenGroupPerBusEachWalkingThroughThatBussDoorToASeat) {
    // No frame is run in this test, so the component that shows the chosen bus's group has not
    // acted yet and all groups must still be hidden.
    Node* bay = engine::Templates::instantiate("StationBay");
    ASSERT_NE(bay, nullptr);
    EXPECT_NE(bay->get_component<game::PassengersPAthSettig>(), nullptr) << "it shows the chosen bus's group";
    Node* groups = bay->find_child("passengers");
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->child_count(), 4u) << "one group per bus model";
    std::vector<float> doors;
    for (std::size_t g = 0; g < groups->child_count(); ++g) {
        SCOPED_TRACE(g);
        Node* group = groups->child(g);
        EXPECT_FALSE(group->active_self());
        int figures = 0;
        for (std::size_t i = 0; i < group->child_count(); ++i) {
            Node* figure = group->child(i);
            auto* mover = figure->get_component<engine::PathMover>();
            // A group also holds the path nodes, so a child counts as a passenger only if it has
            // both a controller and a mover.
            if (!figure->get_component<game::PassengerController>() || !mover) continue;
            ++figures;
            ASSERT_TRUE(mover->path);
            Node* path = mover->path.get();
            ASSERT_TRUE(path->is_descendant_of(group)) << "each group walks its own paths";
            ASSERT_EQ(path->child_count(), 3u);
            glm::vec3 wait = path->child(0)->local_position(), door = path->child(1)->local_position(),
                      seat = path->child(2)->local_position();
            // One position is relative to the path and the other to the group, so they agree only
            // if the path node itself sits at the group's origin.
            EXPECT_NEAR(glm::distance(wait, figure->local_position()), 0.0f, 1e-4f) << "the path starts where it waits";
            // The same 1.2 m marks the bus's side in both checks: the door point lies beyond it,
            // the seat point within it. Forward is -z, so a door near the front has a clearly
            // negative z.
            EXPECT_GT(door.x, 1.2f) << "the door is on the right side";
            EXPECT_LT(door.z, -2.5f) << "near the front";
            EXPECT_LT(std::abs(seat.x), 1.2f) << "the seat is inside the bus";
            // The first child stands for the whole group, so a group adds its door only when that
            // child is a passenger.
            if (i == 0) doors.push_back(door.z);
        }
        EXPECT_GE(figures, 3);
    }
    std::sort(doors.begin(), doors.end());
    // After sorting, unique returns the end of the distinct values, which is begin + 1 exactly
    // when all are equal. The check therefore asks for at least two different doors: -4, -4, -3,
    // -3 would pass.
    EXPECT_NE(std::unique(doors.begin(), doors.end()), doors.begin() + 1) << "the models' doors differ";
}

// The people waiting together are dressed apart: any two of a group differ in at least two
// of their hair, their top, what they wear below and their build.
TEST_F(Templates, NoTwoPassengersOfAGroupLookAlike) {
    Node* bay = engine::Templates::instantiate("StationBay");
    ASSERT_NE(bay, nullptr);
    Node* groups = bay->find_child("passengers");
    ASSERT_NE(groups, nullptr);
    const auto looks = test::group_looks(groups);
    // Groups are compared within themselves; figures of different groups may look the same, since
    // one group is shown at a time.
    for (std::size_t g = 0; g < looks.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        test::expect_no_two_alike(looks[g]);
    }
}

TEST_F(Templates, ATrafficCarOnARouteThroughAJunctionWaitsAtItsStopLineWhileRed) {
    // The route's point 1, at z = 11, calls the car's signal check with the pole it is coming up
    // to, so the hold begins there. By the four-pole cycle these delays make a round of 12 s with
    // Pole0 red from about 3 s to 11 s, and the car first has 29 m to cover.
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
    // The line's place is read from the scene, so the test still holds if the template moves it.
    const float stop_line_z = at("/J/Pole0/StopLine")->world_position().z;
    bool waited = false, crossed = false;
    // The car drives toward -z, so its front is 2.1 m below its centre in z: at the waypoint at 11
    // the front is at 8.9.
    float before = car->world_position().z - 2.1f;
    // Thirty seconds are two and a half rounds of the lamps, so the car gets a chance to go even
    // after waiting out a whole red.
    for (int f = 0; f < frames_for(30) && !crossed; ++f) {
        frames(1);
        float front = car->world_position().z - 2.1f;
        bool red = game::lamp_shown(pole, game::Aspect::Red);
        // Comparing the front of the last frame with the present one catches the moment of
        // crossing. Merely being past the line on red is allowed, as the lamp may change once the
        // car is through.
        ASSERT_FALSE(red && before >= stop_line_z && front < stop_line_z) << "ran the red light at frame " << f;
        before = front;
        if (car->get_component<game::checkSignals>()->holding()) {
            waited = true;
            EXPECT_GT(front, stop_line_z) << "it waits before the line";
        }
        // The mark at -30 is 10 m short of the route's end, so it is reached while the car is
        // still driving.
        crossed = car->world_position().z < -30;
    }
    // Without this the test would also pass for a car that happened to arrive on green and was
    // never held.
    EXPECT_TRUE(waited);
    EXPECT_TRUE(crossed) << "it drives on once the light is no longer red";
}

} // namespace
