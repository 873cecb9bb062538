/*
 * These tests press the panel's driving buttons and read the outcome from the attached bus's
 * VehicleInput, from which nodes are shown and from captured log messages. The first fixture uses
 * a plain "Bus" node, so a press shows up directly as a throttle, steering or hand brake value.
 * The second puts a templated bus on a physics world and checks that the same presses move and
 * turn it. Settings are stored before the panel is loaded, and a bus is attached before a driving
 * button is pressed. Most tests walk a table and load a new panel for each row, so rows do not
 * build on one another.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/core/templates.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/state/constants.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "panel_fixture.h"

namespace {

using engine::StoredSettings;
using engine::VehicleInput;
using game::GameControl;
using nlohmann::json;

// attached() loads a new panel on each call, binds the bus and then runs one frame, in that order.
// input() looks the bus up again at every use, so it reads the bus of the current scene after a
// reload; it dereferences the result unchecked, so the scene must hold a "Bus" with a
// VehicleInput.
class GameControlDriveTest : public test::PanelTest {
protected:
    /// The panel with the scene's bus attached before anything has started, as the bus
    /// placement does at level start.
    GameControl& attached() {
        GameControl& p = load_panel();
        p.setDefaultControls(node("Bus"));
        frames(1);
        return p;
    }
    VehicleInput& input() { return *node("Bus")->get_component<VehicleInput>(); }
};

// One step of a pedal sequence. Down and up are separate steps so that a table row can overlap two
// pedals, which a single tap could not express.
enum class Pedal { RaceDown, RaceUp, ReverseDown, ReverseUp, BrakeDown, BrakeUp };

// Which throttle a pedal feeds depends on the stored transmission and, for the manual gearbox, on
// which gear icon is active. With the reverse icon showing, the race pedal gives reverse throttle;
// with neither icon showing it gives nothing.
TEST_F(GameControlDriveTest, PedalsFollowTheGearboxAndTheEngagedGear) {
    struct Want {
        float forward, reverse, hand_brake;
        bool lights;
    };
    // The steps of a case run on one panel without a reset, so each Want describes the state left
    // by all the presses so far, not by the last one alone.
    struct Case {
        const char* what;
        int transmission;
        bool drive_icon, reverse_icon;
        std::vector<std::pair<Pedal, Want>> steps;
    };
    const Want idle{0, 0, 0, false};
    // In the automatic row, ReverseDown arrives while race is still held and replaces forward 1
    // with reverse 1; ReverseUp then gives idle, not forward again. The closing RaceUp clears the
    // reverse throttle although reverse is still down, so a release does not fall back to the
    // other held pedal. In the manual reverse row the reverse pedal acts as a brake: it adds hand
    // brake 1 and the lights on top of reverse 1, and its release removes only those two.
    const Case cases[] = {
        {"automatic",
         1,
         true,
         false,
         {{Pedal::RaceDown, {1, 0, 0, false}},
          {Pedal::ReverseDown, {0, 1, 0, false}},
          {Pedal::ReverseUp, idle},
          {Pedal::ReverseDown, {0, 1, 0, false}},
          {Pedal::RaceUp, idle}}},
        // The gear icons mean nothing to the automatic gearbox.
        {"automatic, reverse icon", 1, false, true, {{Pedal::RaceDown, {1, 0, 0, false}}}},
        {"manual, drive", 2, true, false, {{Pedal::RaceDown, {1, 0, 0, false}}, {Pedal::RaceUp, idle}}},
        {"manual, reverse",
         2,
         false,
         true,
         {{Pedal::RaceDown, {0, 1, 0, false}},
          {Pedal::ReverseDown, {0, 1, 1, true}},
          {Pedal::ReverseUp, {0, 1, 0, false}},
          {Pedal::RaceUp, idle}}},
        {"manual, no gear", 2, false, false, {{Pedal::RaceDown, idle}}},
        {"hand brake", 1, true, false, {{Pedal::BrakeDown, {0, 0, 1, true}}, {Pedal::BrakeUp, idle}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored before attached() because that call loads the panel which has to pick up the
        // value.
        StoredSettings::set_int(game::keys::transmission, c.transmission);
        GameControl& p = attached();
        // Set after the load, which would otherwise replace these nodes. The test engages a gear
        // simply by choosing which icon is active.
        node("Driving/GearBox/Drive")->set_active(c.drive_icon);
        node("Driving/GearBox/Reverse")->set_active(c.reverse_icon);
        int i = 0;
        for (const auto& [pedal, want] : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++i));
            switch (pedal) {
            case Pedal::RaceDown:
                p.RaceButtonPressed();
                break;
            case Pedal::RaceUp:
                p.RaceButtonReleased();
                break;
            case Pedal::ReverseDown:
                p.ReverseButtonPressed();
                break;
            case Pedal::ReverseUp:
                p.ReverseButtonReleased();
                break;
            case Pedal::BrakeDown:
                p.BreakButtonPressed();
                break;
            case Pedal::BrakeUp:
                p.BreakButtonReleased();
                break;
            }
            // Exact float comparison is fine here: the expected values are 0 and 1, which a float
            // holds exactly.
            EXPECT_EQ(input().forward_throttle, want.forward);
            EXPECT_EQ(input().reverse_throttle, want.reverse);
            EXPECT_EQ(input().hand_brake, want.hand_brake);
            EXPECT_EQ(shown("Bus/backlights"), want.lights);
        }
    }
}

// The gear selector and the hand brake button exclude each other, so each row checks one flag and
// its opposite. Value 3 expects the selector as well, so the rule covers more than the value 2.
TEST_F(GameControlDriveTest, ThePanelShowsTheGearSelectorOnlyForTheManualGearbox) {
    struct Case {
        int transmission; // 0: never stored
        bool gearbox;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE("transmission " + std::to_string(c.transmission));
        // A 0 deletes the key instead of storing 0, so the first row tests the default for a
        // missing setting and also removes a value left by an earlier test.
        if (c.transmission)
            StoredSettings::set_int(game::keys::transmission, c.transmission);
        else
            StoredSettings::delete_key(game::keys::transmission);
        load_panel();
        frames(1);
        EXPECT_EQ(shown("Driving/GearBox"), c.gearbox);
        EXPECT_EQ(shown("Driving/HandBrake"), !c.gearbox);
    }
}

// The Drive and Reverse icons are the same nodes the pedal test uses to pick the direction, so
// with the manual gearbox swapping them also changes what the race pedal does. Passing nullptr
// checks that a gear press works without a button node.
TEST_F(GameControlDriveTest, GearButtonsSwapTheIcons) {
    struct Case {
        const char* what;
        std::function<void(GameControl&)> press;
        bool drive, reverse, drive_active, reverse_active;
    };
    const Case cases[] = {
        {"drive gear", [](GameControl& p) { p.DriveGearPress(nullptr); }, false, true, false, true},
        {"reverse gear", [](GameControl& p) { p.ReverseGearPress(nullptr); }, true, false, false, true},
        {"drive active", [](GameControl& p) { p.DriveGearActivePress(nullptr); }, true, false, false, true},
        {"reverse active", [](GameControl& p) { p.ReverseActivePress(nullptr); }, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameControl& p = attached();
        c.press(p);
        EXPECT_EQ(shown("Driving/GearBox/Drive"), c.drive);
        EXPECT_EQ(shown("Driving/GearBox/Reverse"), c.reverse);
        EXPECT_EQ(shown("Driving/GearBox/DriveActive"), c.drive_active);
        EXPECT_EQ(shown("Driving/GearBox/ReverseActive"), c.reverse_active);
    }
}

// The latest press wins and either release centres the wheel: left gives -1, right on top of it
// gives 1, and letting go of left gives 0 even though right was never released. A button node that
// is passed in shrinks to 0.8 while pressed and returns to 1.0 on release; nullptr steers without
// scaling anything.
TEST_F(GameControlDriveTest, SteeringButtonsTurnTheWheelAndEitherReleaseStraightensIt) {
    GameControl& p = attached();
    engine::Node* left = node("LeftLit");
    p.LeftButtonPressed(left);
    EXPECT_EQ(input().steering, -1);
    EXPECT_EQ(left->local_scale(), glm::vec3(0.8f));
    p.RightButtonPressed(nullptr);
    EXPECT_EQ(input().steering, 1);
    p.LeftButtonReleased(left);
    EXPECT_EQ(input().steering, 0);
    EXPECT_EQ(left->local_scale(), glm::vec3(1.0f));
    p.RightButtonPressed(nullptr);
    p.RightButtonReleased(nullptr);
    EXPECT_EQ(input().steering, 0);
}

TEST_F(GameControlDriveTest, ChoosingAControlModeStartsTheCountdownAndClosesTheDialog) {
    struct Case {
        const char* what;
        std::function<void(GameControl&)> choose;
        engine::MobileInputMode mode;
    };
    const Case cases[] = {
        {"tilt", [](GameControl& p) { p.TiltControl(); }, engine::MobileInputMode::Tilt},
        {"wheel", [](GameControl& p) { p.SteeringControl(); }, engine::MobileInputMode::SteeringWheel},
        {"buttons", [](GameControl& p) { p.ButtonControl(); }, engine::MobileInputMode::TouchButtons},
    };
    json nodes = panel_nodes();
    nodes.push_back({{"name", "Constants"}, {"components", {{{"type", "Constants"}}}}});
    // Each row needs starttime false after its load, although the row before left it true, so the
    // test also relies on loading to reset the level state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a mode other than the expected one, so the last check can pass only if the
        // choice really changed it: the tilt row begins with TouchButtons, the other two with
        // Tilt.
        VehicleInput::set_mode(c.mode == engine::MobileInputMode::Tilt ? engine::MobileInputMode::TouchButtons
                                                                       : engine::MobileInputMode::Tilt);
        GameControl& p = load_panel(nodes);
        frames(1);
        EXPECT_FALSE(game::level_state().starttime);
        // Confirming the objective is what opens the mode dialog. The ASSERT after it keeps the
        // later "dialog closed" check from passing on a dialog that never opened.
        p.objectiveok();
        ASSERT_TRUE(shown("ControlMode"));
        c.choose(p);
        EXPECT_TRUE(game::level_state().starttime);
        EXPECT_FALSE(shown("ControlMode"));
        EXPECT_EQ(VehicleInput::mode(), c.mode);
    }
    // The mode is static and outlives the scene, so it is set explicitly here instead of leaving
    // later tests with whatever the last table row chose.
    VehicleInput::set_mode(engine::MobileInputMode::TouchButtons);
}

// Moves the panel from a bus with lamps to one with only a VehicleInput, then to one with neither,
// and finally passes no bus at all.
TEST_F(GameControlDriveTest, AttachingABusTakesItsLampsAndLeavesTheLastBusDark) {
    json nodes = panel_nodes();
    nodes.push_back(json::parse(R"({"name": "Plain", "components": [{"type": "VehicleInput"}]})"));
    nodes.push_back(json::parse(R"({"name": "Bare"})"));
    GameControl& q = load_panel(nodes);
    q.setDefaultControls(node("Bus"));
    frames(1);
    q.rightSignal(nullptr);
    ASSERT_TRUE(shown("Bus/carsignals/RightLamp"));

    // Another bus, without lamps: the flashing lamps of the last one go out, and the
    // signals and pedals act on the new one's input alone.
    q.setDefaultControls(node("Plain"));
    EXPECT_FALSE(q.isactive);
    EXPECT_FALSE(shown("Bus/carsignals/RightLamp"));
    EXPECT_FALSE(shown("RightLit"));
    // A flash is 0.3 s lit and 0.5 s dark, so a blink still running from the press would be in its
    // second lit phase, 0.8 s to 1.1 s, at this moment and would show the lamp again.
    run_seconds(1.0);
    EXPECT_FALSE(shown("Bus/carsignals/RightLamp"));
    q.leftSignal(nullptr);
    q.ParkingSignal(nullptr);
    q.BreakButtonPressed();
    q.RaceButtonPressed();
    EXPECT_EQ(node("Plain")->get_component<VehicleInput>()->forward_throttle, 1);
    EXPECT_EQ(node("Plain")->get_component<VehicleInput>()->hand_brake, 1);
    // input() still reads the first bus, so this shows that the pedals have let go of it.
    EXPECT_EQ(input().forward_throttle, 0);

    // Drops earlier messages so that the counts of 1 below cover only the two calls made from here
    // on.
    engine::Log::clear_capture();
    q.setDefaultControls(node("Bare"));
    EXPECT_EQ(
        engine::Log::count("GameControl: the bus /Bare has no VehicleInput; the driving buttons do nothing"),
        1);
    q.RaceButtonPressed();
    q.setDefaultControls(nullptr);
    EXPECT_EQ(engine::Log::count(
                  "GameControl: setDefaultControls was given no bus; the driving buttons stay as they were"),
              1);
    // Null because of the attachment to "Bare"; the call without a bus changed nothing, so it did
    // not bring back the input of "Plain".
    EXPECT_EQ(q.vehicle_input(), nullptr);
}

} // namespace

namespace {

// The whole way from the panel's buttons to the road: the game's bus on real physics,
// attached as the bus placement does before the first frame.
class PanelDrivesTheBusTest : public test::PanelTest {
protected:
    // The physics world joins the engine before the test loads its scene, so it is already there
    // when the ground collider and the bus are created.
    void SetUp() override {
        PanelTest::SetUp();
        engine::Templates::clear_cache();
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    }
};

TEST_F(PanelDrivesTheBusTest, ThrottleAndSteeringButtonsDriveTheAttachedBus) {
    json nodes = PanelTest::panel_nodes();
    nodes.push_back(json::parse(R"({"name": "Ground", "components": [{"type": "PlaneCollider"}]})"));
    nodes.push_back(json::parse(R"({"template": "Bus", "name": "CityBus", "position": [0, 0.5, 0]})"));
    GameControl& p = load_panel(nodes);
    // Looked up after the load and checked with ASSERT, because the rest of the test dereferences
    // it.
    engine::Node* bus = node("CityBus");
    ASSERT_NE(bus, nullptr);
    p.setDefaultControls(bus);
    // The bus is placed at height 0.5 and first has to drop; taking the start position earlier
    // would mix that fall into the measured drive.
    frames(60); // settle on the wheels
    const glm::vec3 start = bus->world_position();

    p.ButtonControl();
    p.RaceButtonPressed();
    run_seconds(3.0);
    const glm::vec3 ahead = bus->world_position();
    // Forward is -Z.
    EXPECT_LT(ahead.z, start.z - 2.0f);

    // The race button is still held, so the bus keeps rolling while it steers; both buttons are
    // released only after the two seconds.
    p.LeftButtonPressed(nullptr);
    run_seconds(2.0);
    p.LeftButtonReleased(nullptr);
    p.RaceButtonReleased();
    // Steering left turns the nose toward -X.
    EXPECT_LT(bus->forward().x, -0.05f);

    // The bus's own lamps answer the panel.
    p.leftSignal(nullptr);
    EXPECT_TRUE(bus->find_path("carsignals/LeftLamp")->active_self());
    p.BreakButtonPressed();
    EXPECT_TRUE(bus->find_child("backlights")->active_self());
}

} // namespace
