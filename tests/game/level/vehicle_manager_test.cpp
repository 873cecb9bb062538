/*
 * Checks how VehicleManager picks a bus from the stored number, puts it on the start marker of the
 * chosen mode and level, and later swaps or holds it. The tests go through place(), which stores
 * the bus number, sets the choice, loads the scene and runs one frame. The hold test also reaches
 * the manager through the level state's BusHold, the way other game code can.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/level/vehicle_manager.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "level_fixture.h"

namespace {

using engine::StoredSettings;
using game::VehicleManager;
using nlohmann::json;

// Two inactive buses under the manager and three levels of start markers per mode; the
// marker of easy level i stands at x = i, of challenge level i at x = 10 * i, turned 90°.
json placement_scene() {
    auto markers = [](const char* name, float spacing) {
        json levels = json::array();
        // With spacing 10, level 3 gets its marker at x = 30, so the x of a placed bus tells both
        // the mode and the level that were used.
        for (int i = 1; i <= 3; ++i)
            levels.push_back({{"name", "Level" + std::to_string(i)},
                              {"children", {{{"name", "Start"}, {"position", {spacing * i, 0.5, 0}},
                                             {"rotation", {0, 90, 0}}}}}});
        return json{{"name", name}, {"children", levels}};
    };
    // The bus waits at height 50 without rotation, so a height of 0.5 and a turn of 90° can only
    // come from the marker. Gravity is off because the scene has no ground to carry it.
    json bus = [](const char* name) {
        return json{{"name", name}, {"active", false}, {"position", {0, 50, 0}},
                    {"components", {{{"type", "RigidBody"}, {"mass", 1000}, {"use_gravity", false}},
                                    {{"type", "BoxCollider"}, {"size", {2, 2, 6}}}}}};
    }("Bus0");
    json bus1 = bus;
    bus1["name"] = "Bus1";
    // The order of the children gives the bus numbers: 0 is Bus0 and 1 is Bus1.
    return json::array({markers("EasyMarkers", 1), markers("ChallengeMarkers", 10),
                        {{"name", "Buses"},
                         {"components", {{{"type", "VehicleManager"}, {"levels", "/EasyMarkers"},
                                          {"challengeModelevels", "/ChallengeMarkers"}}}},
                         {"children", {bus, bus1}}}});
}

class VehicleManagerTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The buses carry rigid bodies, so the physics world is added before any test loads a
        // scene; the engine takes ownership of it.
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    }
    // The stored bus and the choice must be set before load(), which already wakes the manager.
    // The returned reference is good only while the "Buses" node lives, so not past the next
    // scene().clear().
    VehicleManager& place(int mode, int level, int stored_bus) {
        StoredSettings::set_int(game::keys::vehicle, stored_bus);
        choose(mode, level);
        load(placement_scene());
        frames(1);
        return *root_named("Buses")->get_component<VehicleManager>();
    }
};

struct PlacementCase {
    int mode, level, stored_bus;
    const char* bus; // the bus put on the road
    float x;         // its marker's x
    int vno;
};

TEST_F(VehicleManagerTest, PutsTheStoredBusOnTheChosenLevelsMarkerAsThePlayer) {
    const PlacementCase cases[] = {
        {1, 1, 0, "Bus0", 1, 0},
        {1, 3, 1, "Bus1", 3, 1},
        {2, 3, 1, "Bus1", 30, 1}, // the first child of the third challenge level
        {2, 2, 0, "Bus0", 20, 0},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level) + " bus " +
                     std::to_string(c.stored_bus));
        scene().clear();
        VehicleManager& vm = place(c.mode, c.level, c.stored_bus);
        engine::Node* bus = vm.selectedVehicle.get();
        ASSERT_NE(bus, nullptr);
        EXPECT_EQ(bus->name(), c.bus);
        EXPECT_TRUE(bus->active_in_hierarchy());
        // The scene gives the buses no tag, so this one was set during placement.
        EXPECT_EQ(bus->tag(), "Player");
        EXPECT_NEAR(bus->world_position().x, c.x, 1e-3);
        EXPECT_NEAR(bus->world_position().y, 0.5f, 1e-3);
        EXPECT_NEAR(bus->local_euler_degrees().y, 90.0f, 1e-2);
        EXPECT_EQ(game::level_state().vNo, c.vno);
        // In later cases this also shows that the static pointer has moved on from the manager of
        // the cleared scene.
        EXPECT_EQ(VehicleManager::vehicleManager.get(), &vm);
    }
}

TEST_F(VehicleManagerTest, AStoredBusTheListDoesNotHaveDrivesBusZeroWithOneError) {
    // With two buses the valid numbers are 0 and 1, so 2 is the first one past the end.
    for (int stored : {2, 7, -1}) {
        SCOPED_TRACE(stored);
        scene().clear();
        engine::Log::clear_capture();
        VehicleManager& vm = place(1, 1, stored);
        EXPECT_EQ(vm.selectedVehicle->name(), "Bus0");
        EXPECT_EQ(vm.vehiclenum, 0);
        EXPECT_EQ(engine::Log::count("VehicleManager: stored bus " + std::to_string(stored) +
                                     " is not among the 2 buses; driving bus 0"),
                  1);
    }
}

TEST_F(VehicleManagerTest, NextVehicleWrapsAndLeavesThePreviousBusWhereItStands) {
    // Bus 1 is the last of the two, so the next one wraps round to 0. Level 2 of the easy mode
    // puts it at x = 2, where it is expected to remain.
    VehicleManager& vm = place(1, 2, 1);
    engine::Node* first = vm.selectedVehicle.get();
    vm.NextVehicle();
    EXPECT_EQ(vm.vehiclenum, 0);
    EXPECT_EQ(vm.selectedVehicle->name(), "Bus0");
    EXPECT_TRUE(vm.selectedVehicle->active_self());
    EXPECT_EQ(vm.selectedVehicle->tag(), "Player");
    // The bus left behind stays active and keeps its tag, so after the switch two nodes are tagged
    // "Player".
    EXPECT_TRUE(first->active_self());
    EXPECT_EQ(first->tag(), "Player");
    EXPECT_NEAR(first->world_position().x, 2.0f, 1e-3);
}

TEST_F(VehicleManagerTest, StopVehicleHoldsTheBusUntilReleasedAlsoThroughTheLevelsBusHold) {
    VehicleManager& vm = place(1, 1, 0);
    auto* body = vm.selectedVehicle->get_component<engine::RigidBody>();
    body->set_velocity({0, 0, -10});
    frames(5);
    // Proves that the body really moves when free; otherwise standing still under the hold would
    // show nothing.
    ASSERT_LT(vm.selectedVehicle->world_position().z, -0.5f);

    game::BusHold* hold = game::level_state().bus_hold();
    // Both sides are compared as BusHold pointers, since a base part need not share the address of
    // the whole object.
    ASSERT_EQ(hold, static_cast<game::BusHold*>(&vm));
    hold->StopVehicle(true);
    frames(1);
    // The reference position is taken one frame after the call, so movement in the frame where the
    // hold sets in does not count against it.
    const float held = vm.selectedVehicle->world_position().z;
    frames(30);
    EXPECT_NEAR(vm.selectedVehicle->world_position().z, held, 1e-3);

    vm.StopVehicle(false);
    frames(1); // released, it resumes from rest
    // The hold does not give the old speed back, so the bus needs a new push before it can show
    // that it is free.
    body->set_velocity({0, 0, -10});
    frames(10);
    EXPECT_LT(vm.selectedVehicle->world_position().z, held - 1.0f);

    // Once the manager's node is gone, the level state must answer null rather than hand out a
    // pointer to a destroyed object.
    engine::destroy(&vm.node());
    frames(1);
    EXPECT_EQ(game::level_state().bus_hold(), nullptr) << "no hold outlives the placement";
}

} // namespace
