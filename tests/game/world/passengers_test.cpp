/*
 * Follows passengers from waiting spot to seat and out again, driven by the door event and by a
 * path mover on each figure. The fixture sets two figures with their own three-point routes beside
 * a bus; a test picks a figure, raises the door event directly or through the control panel, and
 * runs frames until the figure's flags, pose and position show the next stage. The last two tests
 * stand apart: one shows the passenger set that belongs to the chosen bus, the other walks a
 * figure to a drop point taken from the shared level state.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/nav/path_mover.h"
#include "engine/core/time.h"
#include "game/level/game_control.h"
#include "game/level/level_manager.h"
#include "game/state/door_events.h"
#include "game/state/level_state.h"
#include "game/world/passenger_controller.h"
#include "world_fixture.h"

namespace {

using game::PassengerController;
using nlohmann::json;

/// A path passenger (the game's template) waiting at `spot`, on its route from there
/// through the door at (4.5, 0, 0) to the seat at (6, 0, -2) inside the bus.
json figure(const std::string& name, glm::vec3 spot) {
    // The path is given by name, so it must match the node that route builds for the same name:
    // figure P1 walks /P1Path.
    return {{"template", "PathPassenger"},
            {"name", name},
            {"position", {spot.x, spot.y, spot.z}},
            {"overrides", {{"#PathMover", {{"path", "/" + name + "Path"}, {"speed", 3}}}}}};
}

json route(const std::string& name, glm::vec3 spot) {
    // The order of the points carries meaning: 0 is the waiting spot, 1 the door, 2 the seat. The
    // checks on lastindex and current_index below rest on these numbers.
    return {{"name", name + "Path"},
            {"children",
             {{{"name", "Wait"}, {"position", {spot.x, spot.y, spot.z}}},
              {{"name", "Door"}, {"position", {4.5, 0, 0}}},
              {{"name", "Seat"}, {"position", {6, 0, -2}}}}}};
}

// Holds the figures by pointer from the start, because a path such as /P1 stops leading to a
// figure once it is moved under the bus.
class Passengers : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        load(json::array({route("P1", {0, 0, 0}), route("P2", {0, 0, 2}), figure("P1", {0, 0, 0}),
                          figure("P2", {0, 0, 2})}));
        engine::Node* b = bus({6, 0, 0});
        aboard = b->create_child("passengers");
        // These frames let the components start before a test touches the controllers or their
        // animators.
        frames(2);
        figures["P1"] = at("/P1");
        figures["P2"] = at("/P2");
    }
    // By name, wherever the figure is now (aboard, it hangs under the bus).
    PassengerController* pc(const std::string& name) { return figures[name]->get_component<PassengerController>(); }
    engine::Animator* anim(const std::string& name) {
        return figures[name]->find_child("Body")->get_component<engine::Animator>();
    }
    // Packs four animator flags into one string in the order idle, walk, sit, stand, so "0100"
    // means walking and nothing else. Comparing the whole string also catches an old flag that was
    // left on.
    std::string params(const std::string& name) {
        std::string s;
        for (const char* p : {"isidle", "iswalk", "issit", "isstand"}) s += anim(name)->get_bool(p) ? '1' : '0';
        return s;
    }
    engine::Node* aboard = nullptr;
    std::map<std::string, engine::Node*> figures;
};

TEST_F(Passengers, OnlyPickedFiguresAnswerTheDoor) {
    pc("P1")->ActiveNow = true;
    game::DoorEvents::door.raise(true);
    frames(30);
    EXPECT_EQ(params("P1"), "0100");
    EXPECT_EQ(params("P2"), "1000");
    // Half a second at 3 m/s is about 1.5 m, so the bound of 1 m leaves room for getting under
    // way.
    EXPECT_GT(at("/P1")->world_position().x, 1.0f);
    EXPECT_FLOAT_EQ(at("/P2")->world_position().x, 0.0f);
    game::DoorEvents::door.raise(false);
    frames(frames_for(4));
    EXPECT_EQ(params("P2"), "1000") << "an unpicked figure keeps its pose";

    // A disabled figure has left the door event.
    pc("P2")->ActiveNow = true;
    pc("P2")->set_enabled(false);
    game::DoorEvents::door.raise(true);
    frames(5);
    EXPECT_EQ(params("P2"), "1000");
}

TEST_F(Passengers, AFigureWalksInSitsOnceAndWalksOutFromWhereTheBusStandsNow) {
    PassengerController* p = pc("P1");
    // The pointer is taken while the figure is still a root; it stays good after the move under
    // the bus, when /P1 no longer does.
    engine::Node* fig = at("/P1");
    p->ActiveNow = true;
    game::DoorEvents::door.raise(true);
    frames(1);
    // The waypoint bound to the turn-around is passed on the way in without a turn.
    p->StopAndTurnArround();
    frames(5);
    EXPECT_EQ(params("P1"), "0100");
    EXPECT_EQ(anim("P1")->current_state_name(), "Move_Walk225");

    // The mission takes it aboard at the door.
    int guard = 0;
    while (fig->world_position().x < 4.4f && guard++ < 600) frames(1);
    p->isInBus = true;
    // The figure keeps its place in the world when it changes parent, so it can walk on from the
    // door to the seat.
    fig->set_parent(aboard, true);
    fig->set_tag("inbuspassenger");
    while (!p->sitAlready && guard++ < 600) frames(1);
    ASSERT_TRUE(p->sitAlready);
    // This is the index of the seat, the last of the three points.
    EXPECT_EQ(p->lastindex, 2);
    EXPECT_EQ(game::level_state().passengerSittingCount, 1);
    p->SitNow();
    EXPECT_EQ(game::level_state().passengerSittingCount, 1) << "a second SitNow counts nobody";
    EXPECT_NEAR(glm::length(fig->world_position() - glm::vec3(6, 0, -2)), 0.0f, 1e-3f);
    // The identity rotation is relative to the bus, so a seated figure faces the same way as the
    // bus however the bus turns.
    EXPECT_FLOAT_EQ(fig->local_rotation().w, 1.0f);
    frames(90);
    EXPECT_EQ(anim("P1")->current_state_name(), "Sit");
    // With the mover off, nothing pulls the figure back to its route and it rides along as a child
    // of the bus.
    EXPECT_FALSE(fig->get_component<engine::PathMover>()->enabled());

    // Drive to the final bay: 100 m on and turned a quarter.
    engine::Node* b = at("/Bus");
    b->set_local_position({106, 0, 50});
    b->set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    frames(1);
    glm::vec3 seat_now = fig->world_position();
    // The waiting spot is turned into the bus's own frame by subtracting the bus's place at
    // boarding, which is enough because the bus was not rotated then. That gives (-6, 0, 0); the
    // quarter turn makes it (0, 0, 6), so the figure should get off at (106, 0, 56).
    glm::vec3 spot_now = b->transform_point(glm::vec3(0, 0, 0) - glm::vec3(6, 0, 0));

    game::DoorEvents::door.raise(false);
    frames(1);
    EXPECT_EQ(params("P1"), "0001");
    // With the frame above this makes 178 frames, two short of the 180 in 3 s at 60 frames a
    // second. The four frames that follow carry it past the limit.
    frames(frames_for(3) - 3);
    EXPECT_FALSE(p->exitedPerson);
    EXPECT_NEAR(glm::length(fig->world_position() - seat_now), 0.0f, 1e-3f) << "it waits 3 s standing";
    frames(4);
    auto* mover = fig->get_component<engine::PathMover>();
    ASSERT_TRUE(p->exitedPerson);
    EXPECT_TRUE(mover->enabled());
    EXPECT_TRUE(mover->reverse);
    // The way out runs the same points backwards, so from seat 2 the first target is door 1.
    EXPECT_EQ(mover->current_index(), 1) << "one waypoint before the seat";
    EXPECT_EQ(params("P1"), "0100");

    while (mover->is_moving() && guard++ < 1200) frames(1);
    EXPECT_FALSE(mover->is_moving());
    EXPECT_EQ(params("P1"), "1000");
    EXPECT_NEAR(glm::length(fig->world_position() - spot_now), 0.0f, 1e-3f)
        << "it gets off beside the bus at the final bay, not back at the station";
    EXPECT_NEAR(fig->local_euler_degrees().y, -90.0f, 1e-3f);
}

// Here the door is worked by the panel alone, and nobody moves the figure under the bus; sitting
// down depends on reaching the seat.
TEST_F(Passengers, TheControlPanelsDoorCallsThePickedFiguresInAndThenOutInGameTime) {
    load(json::parse(R"([{"name": "Panel", "components": [{"type": "GameControl"}]}])"));
    frames(1);
    auto* panel = at("/Panel")->get_component<game::GameControl>();
    pc("P1")->ActiveNow = true;
    panel->BusDoor();
    EXPECT_FLOAT_EQ(engine::Time::scale(), 2) << "boarding runs at double speed";
    int guard = 0;
    while (!pc("P1")->sitAlready && guard++ < 600) frames(1);
    ASSERT_TRUE(pc("P1")->sitAlready);
    EXPECT_EQ(params("P2"), "1000");

    panel->BusDoor(); // the second door step lets them off
    EXPECT_EQ(params("P1"), "0001");
    // The clock runs twice as fast, so 3 game seconds take 90 frames. The check comes at 88 and
    // the next one at 92.
    frames(frames_for(1.5) - 2); // 3 game seconds at double speed
    EXPECT_FALSE(pc("P1")->exitedPerson);
    frames(4);
    EXPECT_TRUE(pc("P1")->exitedPerson);
}

TEST_F(Passengers, TheSetOfTheChosenBusIsShown) {
    load(json::parse(R"([{"name": "Station", "components": [{"type": "PassengersPAthSettig"}], "children": [
        {"name": "passengers", "children": [
            {"name": "Bus0", "active": false}, {"name": "Bus1", "active": false}, {"name": "Bus2", "active": false}]}]}])"));
    // The bus number is set after loading but before the first frame, so the set is chosen when
    // the component starts, not when the scene is built.
    game::level_state().vNo = 2;
    frames(1);
    EXPECT_FALSE(at("/Station/passengers/Bus0")->active_self());
    EXPECT_FALSE(at("/Station/passengers/Bus1")->active_self());
    EXPECT_TRUE(at("/Station/passengers/Bus2")->active_self());

    // Clearing removes the fixture's figures and bus too, so pc and anim must not be used from
    // here on.
    scene().clear();
    // A number beyond the available sets has to be reported in the log and otherwise be survived.
    game::level_state().vNo = 5;
    load(json::parse(R"([{"name": "Station", "components": [{"type": "PassengersPAthSettig"}],
        "children": [{"name": "passengers", "children": [{"name": "Bus0", "active": false}]}]}])"));
    frames(1);
    EXPECT_TRUE(engine::Log::contains("PassengersPAthSettig on /Station: no passenger set for bus 5"));
}

TEST_F(Passengers, ADropWalkerHeadsForTheFinalBaysDropPointOnlyOnceThereIsOne) {
    load(json::parse(R"([
        {"name": "Walker", "position": [0, 0, 10], "components": [{"type": "PassengerDropMovement"}],
         "children": [{"template": "HumanoidRig", "name": "Body"}]},
        {"name": "FinalBay", "position": [0, 0, 10], "children": [
            {"name": "Markers"}, {"name": "Corners"}, {"name": "Drop", "position": [10, 0, 0]}]}
    ])"));
    engine::Node* w = at("/Walker");
    // No final bay is set yet, so the walker has no goal and must stand still.
    frames(30);
    EXPECT_FLOAT_EQ(w->world_position().x, 0.0f);

    game::level_state().lastparking = at("/FinalBay");
    frames(50);
    // At 0.06 m a frame, 50 frames make 3 m; the tolerance is a little over one step, for the
    // frame in which it sets off.
    EXPECT_NEAR(w->world_position().x, 50 * 0.06f, 0.07f);
    EXPECT_NEAR(w->world_position().z, 10.0f, 1e-4f);
    glm::vec3 facing = w->forward();
    EXPECT_NEAR(facing.x, 1.0f, 1e-4f);
    EXPECT_EQ(at("/Walker/Body")->get_component<engine::ClipPlayer>()->playing(), "Move_Walk225");
    // The remaining 7 m need about 117 steps, so 200 frames would carry it well past the point if
    // it did not stop there.
    frames(200);
    EXPECT_NEAR(w->world_position().x, 10.0f, 1e-4f) << "it stops on the point";
}

} // namespace
