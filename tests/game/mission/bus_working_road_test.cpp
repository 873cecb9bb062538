#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/world/bus_respawn.h"
#include "game/world/crossing_walker.h"
#include "game/state/stored_keys.h"
#include "tests/game/mission/mission_fixture.h"

namespace {

using nlohmann::json;

json volume(const std::string& name, const std::string& tag, const glm::vec3& at, bool passenger = false) {
    // The outer braces make components an array even with one entry, so the passenger's controller
    // can be appended. The box is 1 long in z, so the bus, 8 long, touches it when their centres
    // are less than 4.5 apart.
    json components = {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {1, 2, 1}}}};
    if (passenger) components.push_back({{"type", "PassengerController"}});
    return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y, at.z}}, {"components", components}};
}

/// A hurdle: a solid box whose cones appear when the bus reaches it.
json hurdle() {
    return {{"name", "Hurdle"}, {"tag", "Hurdle"}, {"position", {-20, 1, 200}},
            {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {2, 2, 1}}}}},
            {"children", {{{"name", "Cone"}, {"active", false}}}}};
}

/// The road's volumes, away from the bays (x = -20).
json road() {
    // The volumes stand at least 40 apart in z, so a bus centred on one is clear of its
    // neighbours. At x = -20 it also stays out of the bays' zones, which reach 3 to either side of
    // their centres.
    return json::array({volume("Walker", "passenger", {-20, 1, -8}, true), volume("Pump", "pumpparking", {-20, 1, 40}),
                        volume("Check", "CheckPoint", {-20, 1, 80}), volume("Water", "water", {-20, 1, 120}),
                        volume("RainZone", "Rain", {-20, 1, 160}), hurdle(), volume("Zone", "BusRespawn", {-20, 1, 240}),
                        // The respawn manager shares the zones' tag; the level's start point is its child 0.
                        {{"name", "Respawner"}, {"tag", "BusRespawn"},
                         {"components", {{{"type", "BusRespawn"}, {"buses", {"/Bus"}}, {"levelsObject", {"/Level"}}}}}}});
}

class Road : public test::MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        hold.install();
        build({6}, false, road());
    }
    bool active(const std::string& path) { return find(path)->active_self(); }
    std::string text(const std::string& path) { return find(path)->get_component<engine::Text>()->text; }
    int icons() {
        int n = 0;
        engine::Node* canvas = find("/Canvas");
        for (std::size_t i = 0; i < canvas->child_count(); ++i)
            if (canvas->child(i)->name() == "DollarIcon" && !canvas->child(i)->is_destroy_pending()) ++n;
        return n;
    }
    /// Game seconds at scale 1.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    /// Drives the bus at `speed` from z = 0 until it touches the walker (its front starts
    /// 3.75 short of it), then stands it there.
    void run_into_walker(float speed) {
        place({-20, 0, 0});
        auto* body = find("/Bus")->get_component<engine::RigidBody>();
        body->is_kinematic = false;
        body->use_gravity = false;
        frames(1);
        body->set_velocity({0, 0, -speed});
        int guard = 0;
        while (find("/Bus")->world_position().z > -4.5f && guard++ < 400) frames(1);
        body->set_velocity({0, 0, 0});
        body->is_kinematic = true;
    }

    test::HoldRecorder hold;
};

TEST_F(Road, APassengerHitAboveThreeFailsTheLevelOnceAfterFourTenthsOfASecond) {
    struct Case {
        float speed;
        bool fails;
    };
    for (const Case& c : {Case{3.0f, false}, Case{3.5f, true}}) {
        SCOPED_TRACE(c.speed);
        engine::Node* walker = find("/Walker");
        walker->set_tag("passenger");
        find("/Fail")->set_active(false);
        run_into_walker(c.speed);
        if (!c.fails) {
            seconds(1);
            EXPECT_EQ(walker->tag(), "passenger");
            EXPECT_FALSE(active("/Fail"));
            continue;
        }
        EXPECT_EQ(walker->tag(), "Untagged") << "it cannot fire again";
        EXPECT_EQ(text("/Fail/Reason"), "You hit the passengers");
        EXPECT_FALSE(active("/Fail"));
        seconds(0.5);
        EXPECT_TRUE(active("/Fail"));
    }
}

TEST_F(Road, SomeoneOnACrossingHitAtSpeedFailsTheLevelWithAReasonOfTheirOwn) {
    engine::Node* walker = find("/Walker");
    walker->add_component<game::CrossingWalker>();
    find("/Fail")->set_active(false);
    run_into_walker(6);
    EXPECT_EQ(walker->tag(), "Untagged");
    EXPECT_EQ(text("/Fail/Reason"), "You hit someone on the crossing");
    seconds(0.5);
    EXPECT_TRUE(active("/Fail"));
}

TEST_F(Road, ACheckpointPaysAtOnceAndShowsTheCashAgainAsEachIconLands) {
    engine::StoredSettings::set_int(game::keys::cash, 500);
    place({-20, 0, 80});
    frames(3);
    EXPECT_EQ(engine::StoredSettings::get_int(game::keys::cash), 700);
    EXPECT_EQ(text("/Canvas/CashText"), "700");
    EXPECT_FALSE(active("/Check")) << "a checkpoint is passed once";
    EXPECT_TRUE(active("/Canvas/CheckPointBanner"));

    // Something else writes the store: each landing icon shows what the store holds then.
    engine::StoredSettings::set_int(game::keys::cash, 1234);
    find("/Canvas/CashText")->get_component<engine::Text>()->set_text("?");
    // With the three frames above this ends at frame 36 (0.6 s), and the next wait at frame 45
    // (0.75 s); the first landing falls in between.
    seconds(0.55);
    EXPECT_GE(icons(), 4);
    EXPECT_EQ(text("/Canvas/CashText"), "?") << "no icon has landed yet";
    seconds(0.15);
    EXPECT_EQ(text("/Canvas/CashText"), "1234");
    seconds(1.0);
    EXPECT_EQ(icons(), 0) << "all ten landed and went";
    EXPECT_TRUE(active("/Canvas/CheckPointBanner"));
    seconds(0.3);
    EXPECT_FALSE(active("/Canvas/CheckPointBanner")) << "the banner goes after two seconds";
    EXPECT_EQ(engine::Log::count("Trigger enter in :CheckPoint"), 1);
}

TEST_F(Road, ThePumpHoldsTheBusAndShowsItsVolumeAgainTenSecondsLater) {
    place({-20, 0, 40});
    frames(3);
    EXPECT_EQ(hold.calls, (std::vector<bool>{true}));
    EXPECT_FALSE(active("/Pump"));
    place({-20, 0, 28}); // refuelled and driven on
    seconds(9.5);
    EXPECT_FALSE(active("/Pump"));
    seconds(0.6);
    EXPECT_TRUE(active("/Pump"));
    EXPECT_EQ(hold.calls, (std::vector<bool>{true}));
}

TEST_F(Road, ABusStillStandingAtThePumpWhenItComesBackIsNotHeldAgainUntilItReturns) {
    place({-20, 0, 40});
    frames(3);
    ASSERT_EQ(hold.calls, (std::vector<bool>{true}));
    // Refuelled, released, and still standing there when the volume comes back.
    seconds(10.2);
    EXPECT_TRUE(active("/Pump"));
    seconds(20);
    EXPECT_EQ(hold.calls, (std::vector<bool>{true})) << "no second hold for a bus that never left";
    EXPECT_EQ(engine::Log::count("Trigger enter in :pumpparking"), 2) << "the return is still reported";
    // Out and back in: a new visit.
    place({-20, 0, 28});
    frames(3);
    place({-20, 0, 40});
    frames(3);
    EXPECT_EQ(hold.calls, (std::vector<bool>{true, true}));
    EXPECT_FALSE(active("/Pump"));
}

TEST_F(Road, LeavingABayCornerLosesThePumpsReshow) {
    place({-20, 0, 40});
    frames(3);
    ASSERT_FALSE(active("/Pump"));
    // Three frames are too few to fill the parking bar, so the station is not served and leaving
    // its corners is what counts. The 12 s wait runs past the pump's ten, which shows that its
    // return is cancelled and not just late.
    place({0, 0, 0}); // into the station's corners
    frames(3);
    place({0, 0, 60}); // and out of them
    frames(3);
    seconds(12);
    EXPECT_FALSE(active("/Pump"));
}

TEST_F(Road, WaterFailsTheLevelAtOnceWithAnEmptyReason) {
    find("/Fail/Reason")->get_component<engine::Text>()->set_text("old");
    place({-20, 0, 120});
    frames(3);
    EXPECT_TRUE(active("/Fail"));
    EXPECT_EQ(text("/Fail/Reason"), "");
}

TEST_F(Road, RainShowsItsEffectWhileTheBusIsInsideAndAHurdleWarnsForThreeSeconds) {
    place({-20, 0, 160});
    frames(3);
    EXPECT_TRUE(active("/Rain"));
    place({-20, 0, 180});
    frames(3);
    EXPECT_FALSE(active("/Rain"));

    place({-20, 0, 200});
    frames(3);
    EXPECT_TRUE(active("/Canvas/Warning"));
    EXPECT_TRUE(active("/Hurdle/Cone"));
    EXPECT_FALSE(find("/Hurdle")->get_component<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(active("/Fail")) << "a hurdle fails nothing";
    // With the three frames above this ends at frame 171 (2.85 s), and the next wait at frame 189
    // (3.15 s), either side of three seconds.
    seconds(2.8);
    EXPECT_TRUE(active("/Canvas/Warning"));
    seconds(0.3);
    EXPECT_FALSE(active("/Canvas/Warning"));
}

TEST_F(Road, ACheckpointBecomesWhereARespawnZoneSendsTheBus) {
    // Before any checkpoint the bus goes back to the level's start point.
    place({-20, 0, 240});
    frames(3);
    EXPECT_NEAR(find("/Bus")->world_position().z, find("/Level")->child(0)->world_position().z, 1e-3f);

    place({-20, 0, 80});
    frames(3);
    auto* manager = find("/Respawner")->get_component<game::BusRespawn>();
    // The zone and the manager share a tag, so this confirms that the mission picked the node with
    // the component. The saved position is the checkpoint's node, which still serves after being
    // switched off.
    ASSERT_EQ(mission().busRespawn.get(), manager);
    EXPECT_EQ(manager->busPosition.get(), find("/Check"));
    place({-20, 0, 240});
    frames(3);
    EXPECT_EQ(engine::Log::count("Trigger enter in :BusRespawn"), 2);
    EXPECT_NEAR(find("/Bus")->world_position().z, 80.0f, 1e-3f) << "back at the checkpoint";
}

} // namespace

namespace {

/// A traffic car `name` at `x` facing -Z on a long straight route, cruising at 5, with its
/// front sensors and the volume around it in which the bus holds it up.
json traffic_car(const std::string& name, float x) {
    std::string car = R"([
        {"name": "@Route", "children": [{"name": "A", "position": [#, 0, -400]}]},
        {"name": "@", "tag": "trafic", "position": [#, 0, 0], "components": [
            {"type": "BoxCollider", "is_trigger": true, "size": [8, 3, 9]},
            {"type": "NavAgent", "speed": 5, "acceleration": 0},
            {"type": "PathMover", "path": "/@Route", "speed": 5},
            {"type": "DetectPlayerAhead", "left": "/@/Left", "right": "/@/Right", "center": "/@/Center"}],
         "children": [
            {"name": "Left", "position": [-0.9, 0.7, -2.3]},
            {"name": "Center", "position": [0, 0.7, -2.3]},
            {"name": "Right", "position": [0.9, 0.7, -2.3]}]}
    ])";
    for (std::size_t at; (at = car.find('@')) != std::string::npos;) car.replace(at, 1, name);
    for (std::size_t at; (at = car.find('#')) != std::string::npos;) car.replace(at, 1, std::to_string(x));
    return json::parse(car);
}

// However the car came to stand when the bus reached it (the bus drove into its side, or
// it had stopped already for the bus in front), it drives on once the bus has gone; and a
// bus that comes up behind a car does not hold it up at all, or it would stand in the way.
TEST_F(Road, ATrafficCarTheBusHeldUpDrivesOnOnceTheBusHasGone) {
    struct Case {
        const char* car;
        float x;
        bool stood_for_the_bus_first;
        glm::vec3 bus_at; // from the car, which faces -Z
        int held;         // 1 held, 0 not; -1 its own sensors decide (they no longer see the bus)
    } cases[] = {{"Moving", -60, false, {3.5f, 0, 0}, 1},
                 {"Standing", -120, true, {3.5f, 0, 0}, -1},
                 {"Followed", -180, false, {0, 0, 7.0f}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        load(traffic_car(c.car, c.x));
        engine::Node* car = find(std::string("/") + c.car);
        auto* mover = car->get_component<engine::PathMover>();
        frames(2);
        if (c.stood_for_the_bus_first) {
            // Ahead of its sensors, clear of its volume: it stops short of the bus.
            place(car->world_position() + glm::vec3(0, 0, -9.5f));
            frames(20);
            ASSERT_FLOAT_EQ(mover->speed, 0.0f);
        }
        // The bus comes into its volume, and then goes away.
        place(car->world_position() + c.bus_at);
        frames(3);
        if (c.held >= 0) {
            EXPECT_EQ(mover->speed == 0.0f, c.held == 1) << mover->speed;
        }
        frames(7);
        place({-100, 0, 300});
        frames(20);
        const glm::vec3 from = car->world_position();
        frames(60);
        EXPECT_FLOAT_EQ(mover->speed, 5.0f);
        EXPECT_LT(car->world_position().z, from.z - 3.0f) << "still standing, with nothing to wait for";
    }
}

} // namespace
