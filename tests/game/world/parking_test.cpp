/*
 * Drives a bus through a small parking level frame by frame and checks how the handler on the bus
 * answers. The fixture loads a JSON scene, wires the handler to the bar, the controls and the
 * result dialogs, and the tests then place the bus by hand and read back nodes, stored cash and
 * the shared level state. The main chain is corner triggers, filling bar, served bay, paying
 * passengers, final bay, level end. The remaining tests take one piece each: an overhead obstacle,
 * the bay's lamps, a traffic car, a lone walker.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/stored_settings.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "game/level/game_complete_script.h"
#include "game/level/level_manager.h"
#include "game/state/constants.h"
#include "game/state/level_state.h"
#include "game/world/character_movement.h"
#include "game/world/checkparking.h"
#include "game/world/parking_anim_script.h"
#include "world_fixture.h"

namespace {

using nlohmann::json;

/// A bay's four corner triggers; the fourth at `fourth_z` along the bay.
json corners(float fourth_z) {
    // The first three spots are fixed, so fourth_z alone decides where a bus has to stand. With
    // the bay at -30 and fourth_z 5.5 the corners lie at world z -33, -33, -27 and -24.5. A 10 m
    // bus centred at -30 ends at -25, short of the last trigger, which begins at -24.7; centred at
    // -29 it ends at -24 and reaches all four.
    const float spots[4][2] = {{-1, -3}, {1, -3}, {-1, 3}, {1, fourth_z}};
    json out = json::array();
    // Names and tags count from 1 while the index counts from 0, which gives the tags park1 to
    // park4.
    for (int i = 0; i < 4; ++i)
        out.push_back({{"name", "C" + std::to_string(i + 1)},
                       {"tag", "park" + std::to_string(i + 1)},
                       {"position", {spots[i][0], 1, spots[i][1]}},
                       {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {0.4, 2, 0.4}}}}}});
    return out;
}

/// A bay at z = -30 whose corners a 10 m bus covers when its centre is at z = -29, but only
/// three of them at z = -30 (the fourth lies past the bus's tail). Three waiting figures
/// stand beside the bus's right side facing it; an inactive final bay at z = -80.
json parking_scene() {
    json scene = json::parse(R"([
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Bar", "components": [{"type": "Image", "fill_method": "horizontal", "fill_amount": 0}]},
        {"name": "Controls"},
        {"name": "Result", "components": [
            {"type": "GameCompleteScript", "LevelCompDialog": "/Complete", "LevelFailDialog": "/Fail"}]},
        {"name": "Complete", "active": false},
        {"name": "Fail", "active": false},
        {"name": "Cash", "components": [{"type": "Text"}]},
        {"name": "Bay", "position": [0, 0, -30], "children": [
            {"name": "Markers", "components": [{"type": "ParkingAnimScript"}],
             "children": [{"name": "Lamp0"}, {"name": "Lamp1"}, {"name": "Lamp2"}]},
            {"name": "Corners"},
            {"name": "passenger", "children": [
                {"name": "P0", "position": [2.0, 0, -2], "rotation": [0, 90, 0],
                 "components": [{"type": "characterMovement", "enabled": false, "cashtext": "/Cash"}]},
                {"name": "P1", "position": [2.0, 0, 0], "rotation": [0, 90, 0],
                 "components": [{"type": "characterMovement", "enabled": false, "cashtext": "/Cash"}]},
                {"name": "P2", "position": [2.0, 0, 2], "rotation": [0, 90, 0],
                 "components": [{"type": "characterMovement", "enabled": false, "cashtext": "/Cash"}]}]}]},
        {"name": "FinalBay", "active": false, "position": [0, 0, -80], "children": [
            {"name": "Markers"}, {"name": "Corners"}]}
    ])");
    // Each root is taken by reference so that the edit lands in the scene itself. The index
    // children[1] relies on Corners being the second child of both bays; a child put in front of
    // it would receive the triggers instead.
    for (auto& root : scene) {
        if (root["name"] == "Bay") root["children"][1]["children"] = corners(5.5f);
        // The final bay is symmetrical, with corners at z -83 and -77, so a bus centred at -80 and
        // reaching from -85 to -75 covers all four.
        if (root["name"] == "FinalBay") root["children"][1]["children"] = corners(3.0f);
    }
    return scene;
}

// m_bus is null and the scene is empty of bays until start has run, so kinematic and move_bus must
// come after it, and fill needs the loaded scene as well.
class Parking : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The cash checks below count from this 500: one boarding makes 1500, three make 3500.
        engine::StoredSettings::set_int("cash", 500);
    }

    /// The scene and a bus carrying the handler at z = `bus_z`; `needed` boardings open the final bay.
    game::checkparking* start(int needed, float bus_z) {
        // Loading comes first because the final bay, the bar, the controls and the result node are
        // all looked up by path in the loaded scene.
        load(parking_scene());
        game::level_state().passenger = needed;
        game::level_state().lastparking = at("/FinalBay");
        m_bus = bus({0, 1.5f, bus_z});
        m_bus->create_child("Door")->set_tag("door");
        engine::Node* seated = m_bus->create_child("Passenger");
        // The seated figures start hidden, so finding them active later is proof that the final
        // bay was recognised.
        seated->create_child("Seat0")->set_active(false);
        seated->create_child("Seat1")->set_active(false);
        auto* h = m_bus->add_component<game::checkparking>();
        h->parkingbar = at("/Bar");
        h->controls = at("/Controls");
        h->gamecond = at("/Result")->get_component<game::GameCompleteScript>();
        // The first frame runs after the level state and the handler's references are set, so
        // whatever the handler reads on starting is already in place.
        frames(1);
        return h;
    }
    float fill() { return at("/Bar")->get_component<engine::Image>()->fill_amount; }
    bool kinematic() { return m_bus->get_component<engine::RigidBody>()->is_kinematic; }
    // This is a jump, not a drive. Height and x match those used in start, so z is the one thing a
    // test varies.
    void move_bus(float z) { m_bus->set_local_position({0, 1.5f, z}); }

    engine::Node* m_bus = nullptr;
};

TEST_F(Parking, TheBarFillsOnlyInAllFourCornersAndEmptiesWhenOneIsLeft) {
    game::checkparking* h = start(3, -30);
    // A full bar takes about 20 frames, so 30 frames would be enough to show it filling if three
    // corners sufficed.
    frames(30);
    EXPECT_TRUE(h->park1 && h->park2 && h->park3);
    EXPECT_FALSE(h->park4);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    EXPECT_FALSE(h->parkingcomplete);

    move_bus(-29); // now over the fourth
    frames(10);
    EXPECT_TRUE(h->parkingcomplete);
    // Ten frames are about half a filling, and the wide bounds leave room for the frames spent on
    // noticing the fourth corner.
    EXPECT_GT(fill(), 0.2f);
    EXPECT_LT(fill(), 1.0f);

    move_bus(-30); // off the fourth before the bar is full
    frames(2);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    EXPECT_FALSE(h->parkingcomplete);
    // A broken-off attempt must not count as a served bay, neither on the handler nor in the
    // shared level state.
    EXPECT_FALSE(h->done);
    EXPECT_FALSE(game::level_state().parksucces);
}

TEST_F(Parking, AServedBayCallsItsPassengersWhoEachPayThenTheFinalBayCompletesTheLevel) {
    game::checkparking* h = start(3, -29);
    frames(25); // 20 frames of filling after the corners are seen
    ASSERT_TRUE(game::level_state().parksucces);
    EXPECT_FALSE(at("/Controls")->active_self());
    EXPECT_FALSE(at("/Bay/Markers")->active_self());
    EXPECT_FALSE(at("/Bay/Corners")->active_self());
    EXPECT_TRUE(kinematic());
    EXPECT_FALSE(at("/FinalBay")->active_self()); // none aboard yet

    // Called at 0, 1 and 2 s: each boards at once (it stands facing the bus's side).
    struct Step {
        double seconds;
        int aboard;
    };
    // Each reading falls 0.3 s after a call. At 1.3 s, for example, the calls of 0 s and 1 s have
    // been answered, so two are aboard and the cash stands at 500 + 2 * 1000 = 2500.
    const Step steps[] = {{0.3, 1}, {1.3, 2}, {2.3, 3}};
    double t = 0.0;
    for (const Step& s : steps) {
        // Time accumulates over the loop, so just the difference to the last reading is run: 0.3
        // s, then 1 s, then 1 s again.
        frames(frames_for(s.seconds - t));
        t = s.seconds;
        EXPECT_EQ(game::level_state().passengerloadcount, s.aboard) << s.seconds;
        EXPECT_EQ(engine::StoredSettings::get_int("cash"), 500 + 1000 * s.aboard) << s.seconds;
    }
    EXPECT_FALSE(at("/Bay/passenger/P2")->active_self());
    EXPECT_EQ(at("/Cash")->get_component<engine::Text>()->text, "3500");

    // The hold ends 5 s after the bay was served; control comes back.
    frames(frames_for(2.5));
    // The loop ended at 2.3 s, so this reading is at about 4.8 s, just inside the 5 s hold; the
    // 0.4 s that follow bring it to about 5.2 s, just outside.
    EXPECT_TRUE(game::level_state().parksucces);
    frames(frames_for(0.4));
    EXPECT_FALSE(game::level_state().parksucces);
    EXPECT_TRUE(at("/Controls")->active_self());
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(h->passengerloaded);
    // Three boardings were asked for in start and three have happened, which is what switches the
    // final bay on.
    EXPECT_TRUE(at("/FinalBay")->active_self());

    // The final bay: seated figures appear, the bus is held, the level ends 1.5 s later.
    m_bus->get_component<engine::RigidBody>()->is_kinematic = true; // drive it there by hand
    move_bus(-80);
    frames(25);
    EXPECT_TRUE(at("/Bus/Passenger/Seat0")->active_self());
    EXPECT_TRUE(at("/Bus/Passenger/Seat1")->active_self());
    EXPECT_FALSE(at("/Controls")->active_self());
    // The final bay does not raise the flag that an ordinary served bay raises; held controls
    // alone do not tell the two apart.
    EXPECT_FALSE(game::level_state().parksucces);
    // Only 25 frames, under half a second, have passed since the jump, so the 1.5 s delay cannot
    // have run out yet. Another full 1.5 s from here is past its end.
    EXPECT_FALSE(at("/Complete")->active_self());
    EXPECT_TRUE(h->done) << "the corners are sensed again, but the bar must not refill";
    EXPECT_FALSE(h->parkingcomplete);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    frames(frames_for(1.5));
    EXPECT_TRUE(at("/Complete")->active_self());
    EXPECT_EQ(game::level_state().passengerloadcount, 3);
}

TEST_F(Parking, WithNoPassengersNeededTheFirstBayIsTheFinalOne) {
    // With zero boardings needed the count is met from the start, so the bay at -30 ends the level
    // itself and the bay at -80 is not visited.
    start(0, -29);
    frames(25);
    EXPECT_FALSE(game::level_state().parksucces);
    EXPECT_TRUE(at("/Bus/Passenger/Seat0")->active_self());
    // The figures start with their movement disabled; it staying so shows that nobody was called.
    EXPECT_FALSE(at("/Bay/passenger/P0")->get_component<game::characterMovement>()->enabled());
    frames(frames_for(1.6));
    EXPECT_TRUE(at("/Complete")->active_self());
}

TEST_F(Parking, StrikingAnOverObstacleFailsTheLevel) {
    start(3, 10);
    m_bus->get_component<engine::RigidBody>()->is_kinematic = false;
    // The block hangs above the bus, whose centre is at height 1.5, so the bus has to rise to
    // strike it. The body is made dynamic first so that the upward velocity carries it there.
    wall("Block", {0, 4.5f, 10}, {3, 1, 3})->set_tag("over");
    // The bus is shoved up into the block.
    m_bus->get_component<engine::RigidBody>()->set_velocity({0, 8, 0});
    frames(30);
    EXPECT_TRUE(at("/Fail")->active_self());
    EXPECT_FALSE(at("/Complete")->active_self());
}

TEST_F(Parking, TheMarkerSweepsItsDarkLampZeroOneTwoOne) {
    load(parking_scene());
    frames(1);
    // One sweep is 0, 1, 2, 1 and then starts over, so it lasts four steps of 0.5 s. Six entries
    // reach past the turn at 2 and into the second sweep.
    const int expected_dark[] = {0, 1, 2, 1, 0, 1};
    for (int dark : expected_dark) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(at("/Bay/Markers")->child(static_cast<std::size_t>(i))->active_self(), i != dark)
                << "dark " << dark << " lamp " << i;
        frames(frames_for(0.5));
    }
}

TEST_F(Parking, ATrafficCarStaysStoppedWhileTheBusIsInsideItsVolume) {
    game::checkparking* h = start(3, 60);
    // This load adds to the parking scene rather than replacing it, so m_bus and the handler
    // remain usable. The route runs 400 m toward -z, 80 s at 5 m/s, so the car cannot reach its
    // end during the test.
    load(json::parse(R"([
        {"name": "Route", "children": [{"name": "A", "position": [40, 0, -400]}]},
        {"name": "Car", "tag": "trafic", "position": [40, 0, 0], "components": [
            {"type": "BoxCollider", "is_trigger": true, "size": [4, 3, 9]},
            {"type": "NavAgent", "speed": 5, "acceleration": 0},
            {"type": "PathMover", "path": "/Route", "speed": 5}]}
    ])"));
    frames(30);
    auto* mover = at("/Car")->get_component<engine::PathMover>();
    // The car has been driving for 30 frames, so its present position is read before the bus is
    // dropped on it.
    const glm::vec3 car = at("/Car")->world_position();
    m_bus->set_local_position({car.x, 1.5f, car.z});
    frames(3);
    EXPECT_FLOAT_EQ(mover->speed, 0.0f);
    // The handler keeps the speed it took away, and this is the value that is given back once the
    // bus leaves.
    EXPECT_NEAR(h->traficspeed, 5.0f, 1e-3f);
    const glm::vec3 stopped = at("/Car")->world_position();
    frames(30);
    // At 5 m/s the car would cover about 2.5 m in these 30 frames, so 5 cm of tolerance clearly
    // tells standing from driving.
    EXPECT_NEAR(glm::distance(at("/Car")->world_position(), stopped), 0.0f, 0.05f);
    m_bus->set_local_position({0, 1.5f, 60});
    frames(3);
    EXPECT_NEAR(mover->speed, 5.0f, 1e-3f);
}

TEST_F(Parking, AWalkerStepsAFixedDistanceTowardTheDoorAndBoardsOnlyAtTheBus) {
    start(3, 10); // away from the bay: nobody else is called
    engine::Node* figure = at("/Bay/passenger/P1");
    figure->set_world_position({8, 0, 10}); // 6 m beside the bus, still facing it
    auto* walker = figure->get_component<game::characterMovement>();
    // The handler would normally enable this; here it is done by hand so that the walk is tested
    // without a served bay.
    walker->set_enabled(true);
    const glm::vec3 from = figure->world_position();
    frames(10);
    const glm::vec3 door = at("/Bus/Door")->world_position();
    EXPECT_NEAR(glm::distance(figure->world_position(), from), 10 * game::characterMovement::k_step, 1e-3f);
    // Ten steps bring the figure exactly 0.6 m nearer, which makes one step 0.06 m and shows that
    // it heads straight for the door, height included.
    EXPECT_NEAR(glm::distance(figure->world_position(), door), glm::distance(from, door) - 0.6f, 1e-3f);
    EXPECT_TRUE(figure->active_self());
    EXPECT_EQ(engine::StoredSettings::get_int("cash"), 500);
    EXPECT_EQ(walker->hit.node.get(), nullptr);
    // Another 120 steps add up to 7.2 m, enough for the 6 m between the figure and the bus's side.
    frames(120); // reaches the bus's side
    EXPECT_FALSE(figure->active_self());
    EXPECT_EQ(engine::StoredSettings::get_int("cash"), 1500);
    EXPECT_EQ(game::level_state().passengerloadcount, 1);
}

} // namespace
