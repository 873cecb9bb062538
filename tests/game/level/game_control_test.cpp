/*
 * These tests cover the panel outside of driving: pausing, moving between levels, the objective
 * and other dialogs, turn signals, the door, web links and button bindings. They call the panel's
 * handlers or tap the back key, then read the shown nodes, the global time scale, sound counts and
 * static events. Time scale, volume and the selected level live outside the panel, so many tests
 * first put them in a state the handler has to change. Sound counts are compared with a value
 * taken before the action.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "game/state/game_manager.h"
#include "panel_fixture.h"

namespace {

using engine::Time;
using game::GameControl;
using nlohmann::json;

class GameControlTest : public test::PanelTest {};

TEST_F(GameControlTest, BackKeyPausesAndASecondPressResumesAlsoOverAResultDialog) {
    // The second pass sets up a finished level by hand, with the Complete dialog up and time
    // stopped, and checks that pausing and resuming leaves that dialog open.
    for (bool over_result : {false, true}) {
        SCOPED_TRACE(over_result ? "over the complete dialog" : "in play");
        load_panel();
        frames(1);
        if (over_result) {
            node("Complete")->set_active(true);
            Time::set_scale(0);
        }

        tap(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(shown("Pause"));
        EXPECT_EQ(Time::scale(), 0.0f);
        EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

        frames(3); // holding nothing: the pause stays
        EXPECT_TRUE(shown("Pause"));

        tap(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(shown("Pause"));
        // The back key knows only the pause dialog: under a result dialog time runs again.
        EXPECT_EQ(Time::scale(), 1.0f);
        EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
        EXPECT_EQ(shown("Complete"), over_result);
    }
}

TEST_F(GameControlTest, NextLevelPlaysTheFollowingLevelUntilTheLastThenGoesToTheMenu) {
    struct Case {
        int level;
        int loaded_index;
        int level_after;
    };
    // Level 10 is the last. From 9 the gameplay scene loads again with level 10 selected; from 10
    // the menu loads and the selection stays at 10 instead of moving to 11.
    const Case cases[] = {{1, gameplay_index, 2}, {9, gameplay_index, 10}, {10, menu_index, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        load_panel();
        game::GameManager::instance()->currentSelectedLevel = c.level;
        frames(1);
        node("Complete")->set_active(true);
        // Time is stopped as under a result dialog, so the final check of 1.0 shows that the
        // button starts it again.
        Time::set_scale(0);

        panel().NextLevelButtonClicked(node("Complete"));
        frames(1);
        EXPECT_EQ(engine::SceneManager::active_index(), c.loaded_index);
        EXPECT_EQ(game::GameManager::instance()->currentSelectedLevel, c.level_after);
        EXPECT_EQ(Time::scale(), 1.0f);
    }
}

TEST_F(GameControlTest, RestartFromPauseReloadsTheLevelRunningWithAFreshPanel) {
    GameControl& first = load_panel();
    frames(1);
    // These calls move the panel away from its starting state: the first confirmation is used up,
    // the door has been called once and the game is paused. The flag checks after the restart
    // would prove little without them.
    first.objectiveok();
    first.BusDoor();
    first.PauseButtonClicked(nullptr);
    ASSERT_EQ(Time::scale(), 0.0f);
    // By id: the new panel may well sit where the old one was freed.
    const engine::ObjectId first_id = first.id();

    first.RestartButtonClicked(node("Pause"));
    frames(1);
    EXPECT_EQ(engine::SceneManager::active_index(), gameplay_index);
    EXPECT_EQ(Time::scale(), 1.0f);
    // Fetched again because the reload replaces the panel; the reference `first` must not be used
    // from here on.
    GameControl& again = panel();
    EXPECT_NE(again.id(), first_id);
    EXPECT_FALSE(shown("Pause"));
    EXPECT_TRUE(again.showControlDialoge);
    EXPECT_FALSE(again.temp);
    EXPECT_FALSE(again.isactive);
    // The new scene's sound manager lifts the pause's silence.
    frames(1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

// showControlDialoge makes the first confirmation open the mode dialog. Reopening the objective
// from its info button stops time, and confirming it again only closes it and lets time run.
TEST_F(GameControlTest, OnlyTheFirstObjectiveConfirmationOffersTheControlModes) {
    GameControl& p = load_panel();
    frames(1);
    Time::set_scale(0);
    p.objectiveok();
    EXPECT_FALSE(shown("Objective"));
    EXPECT_TRUE(shown("ControlMode"));
    EXPECT_EQ(Time::scale(), 1.0f);

    // Closed by hand, as no mode is chosen here. Otherwise the last ControlMode check would see
    // the dialog from the first confirmation.
    node("ControlMode")->set_active(false);
    p.onInfoObjectiveButtonClick();
    EXPECT_TRUE(shown("Objective"));
    EXPECT_EQ(Time::scale(), 0.0f);
    p.objectiveok();
    EXPECT_FALSE(shown("Objective"));
    EXPECT_FALSE(shown("ControlMode"));
    EXPECT_EQ(Time::scale(), 1.0f);
}

enum class Press { Left, Right, Hazard };

// Left, right and hazard share one on/off state: a press while a signal is on only switches it
// off, even if it is a different button. So left then right ends dark, and it takes a second press
// of right to light the right side.
TEST_F(GameControlTest, SignalButtonsShareOneSwitch) {
    struct Lit {
        bool left_lamp, right_lamp, group, left_btn, right_btn, hazard_btn;
    };
    struct Step {
        Press press;
        Lit after;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The group stays active when everything is off, because only the lamps are switched off.
    // Flashing toggles the group, so a signal stopped in its dark phase must turn the group back
    // on.
    const Lit off{false, false, true, false, false, false};
    const Case cases[] = {
        {"left, right, right",
         {{Press::Left, {true, false, true, true, false, false}},
          {Press::Right, off},
          {Press::Right, {false, true, true, false, true, false}}}},
        {"hazard, left, left",
         {{Press::Hazard, {true, true, true, false, false, true}},
          {Press::Left, {false, false, true, false, false, false}},
          {Press::Left, {true, false, true, true, false, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameControl& p = load_panel();
        frames(1);
        int i = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("press " + std::to_string(++i));
            if (s.press == Press::Left) p.leftSignal(nullptr);
            if (s.press == Press::Right) p.rightSignal(nullptr);
            if (s.press == Press::Hazard) p.ParkingSignal(nullptr);
            EXPECT_EQ(shown("Bus/carsignals/LeftLamp"), s.after.left_lamp);
            EXPECT_EQ(shown("Bus/carsignals/RightLamp"), s.after.right_lamp);
            EXPECT_EQ(shown("Bus/carsignals"), s.after.group);
            EXPECT_EQ(shown("LeftLit"), s.after.left_btn);
            EXPECT_EQ(shown("RightLit"), s.after.right_btn);
            EXPECT_EQ(shown("HazardLit"), s.after.hazard_btn);
            // A signal switched off stays off: no blink left running.
            run_seconds(1.0);
            // Only steps that expect darkness are checked again after the second has passed; a
            // signal that is on keeps flashing, so its state then depends on the phase.
            if (!s.after.left_btn && !s.after.right_btn && !s.after.hazard_btn) {
                EXPECT_FALSE(shown("LeftLit") || shown("RightLit") || shown("HazardLit"));
                EXPECT_FALSE(shown("Bus/carsignals/LeftLamp") || shown("Bus/carsignals/RightLamp"));
            }
        }
    }
}

TEST_F(GameControlTest, HazardLightsFlashBothLampsOnePointThreeOnPointFiveOffWithOneTickEach) {
    GameControl& p = load_panel();
    frames(1);
    // Taken as a baseline because only ticks caused by this press should count.
    const int ticks_before = started("tick");
    p.ParkingSignal(nullptr);
    EXPECT_TRUE(shown("Bus/carsignals/LeftLamp"));
    EXPECT_TRUE(shown("Bus/carsignals/RightLamp"));

    // (seconds since the press, group lit, ticks so far): one flash is 0.3 s lit, 0.5 s dark.
    struct Sample {
        double at;
        bool lit;
        int ticks;
    };
    // The lit phases start at 0, 0.8 and 1.6 s and last 0.3 s, each with one tick at its start. So
    // 0.25 s is lit with 1 tick, 0.35 s is dark, and 0.85 s is lit with 2. Samples stay 0.05 s
    // away from each switch, so that frame steps cannot push them across it.
    const Sample samples[] = {{0.05, true, 1}, {0.25, true, 1}, {0.35, false, 1}, {0.75, false, 1},
                              {0.85, true, 2}, {1.05, true, 2}, {1.15, false, 2}, {1.65, true, 3}};
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        // run_seconds takes a span and the table holds times since the press, so only the
        // difference is run, such as 0.10 s from 0.25 to 0.35.
        run_seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(shown("Bus/carsignals"), s.lit);
        EXPECT_EQ(shown("HazardLit"), s.lit);
        EXPECT_EQ(started("tick") - ticks_before, s.ticks);
    }
    // Game time drives it: paused, nothing flashes.
    Time::set_scale(0);
    // The last sample, at 1.65 s, is lit with 3 ticks. If flashing went on for another 2 s it
    // would reach 3.65 s, which is dark with 5 ticks, so both checks below would notice.
    const bool lit = shown("Bus/carsignals");
    run_seconds(2.0);
    EXPECT_EQ(shown("Bus/carsignals"), lit);
    EXPECT_EQ(started("tick") - ticks_before, 3);
}

// The `door` event alternates, true for the first call, false for the second and true for the
// third, while BusDoorEvent sends true each time. Each call also hides the door button and doubles
// the time scale.
TEST_F(GameControlTest, TheDoorCallsPassengersInThenOutAndOpensTheDoorsAtDoubleSpeed) {
    GameControl& p = load_panel();
    frames(1);
    std::vector<bool> door, bus_door;
    const engine::Object owner;
    GameControl::door.add(&owner, [&](bool v) { door.push_back(v); });
    GameControl::BusDoorEvent.add(&owner, [&](bool v) { bus_door.push_back(v); });
    const int door_sounds = started("door");

    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE("door step " + std::to_string(call));
        // Undoes what the previous call left behind; otherwise the hidden button and the scale of
        // 2 could be leftovers and prove nothing about this call.
        Time::set_scale(1);
        node("DoorButton")->set_active(true);
        p.BusDoor();
        EXPECT_EQ(door.back(), call % 2 == 1);
        EXPECT_TRUE(bus_door.back());
        EXPECT_FALSE(shown("DoorButton"));
        EXPECT_EQ(Time::scale(), 2.0f);
    }
    // Comparing the whole list also shows that each call raised the event exactly once.
    EXPECT_EQ(door, (std::vector<bool>{true, false, true}));
    // The scene's sound manager listens to the same event.
    EXPECT_EQ(started("door") - door_sounds, 3);
    // Both events are static and their handlers refer to local vectors, so they must be removed
    // before the test ends.
    GameControl::door.remove(&owner);
    GameControl::BusDoorEvent.remove(&owner);
}

TEST_F(GameControlTest, OnlyWebAddressesFromBindingsReachTheSystem) {
    // Takes the place of the system's opener and only writes down the address, so no browser
    // starts during the test.
    struct Recorder : engine::UrlOpener {
        std::vector<std::string>* opened;
        bool open(const std::string& url) override {
            opened->push_back(url);
            return true;
        }
    };
    std::vector<std::string> opened;
    auto rec = std::make_unique<Recorder>();
    // The recorder holds a plain pointer to this local vector and is then handed over to
    // UrlOpener, so the opener must be replaced before the vector goes out of scope; the last line
    // of the test does that.
    rec->opened = &opened;
    engine::UrlOpener::set_current(std::move(rec));
    GameControl& p = load_panel();
    frames(1);

    struct Case {
        const char* url;
        bool opens;
    };
    // An http or https address is passed on. Another scheme, an address containing spaces or a
    // semicolon, and an empty one are refused, each with one log message.
    const Case cases[] = {{"https://example.org/more-games", true},
                          {"http://example.org", true},
                          {"file:///etc/passwd", false},
                          {"https://example.org/a b; rm -rf ~", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        engine::Log::clear_capture();
        p.OpenOtherUrl(c.url);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(
            engine::Log::count(std::string("GameControl: not a web address, not opened: \"") + c.url + "\""),
            c.opens ? 0 : 1);
    }
    engine::UrlOpener::set_current(nullptr);
}

// Goes through the bindings written in the scene data instead of calling the panel directly. The
// argument "self" has to arrive as the button's own node, which shows in its scale of 0.8 when
// pressed and 1.0 when released.
TEST_F(GameControlTest, SceneButtonsReachThePanelWithThePressedButton) {
    json nodes = panel_nodes();
    nodes.push_back(json::parse(R"({"name": "HornButton", "components": [{"type": "Button",
        "on_press": [{"target": "/Panel#GameControl", "call": "HornBtnClick", "arg": "self"}],
        "on_release": [{"target": "/Panel#GameControl", "call": "HornBtnOff", "arg": "self"}],
        "on_click": [{"target": "/Panel#GameControl", "call": "FastForward", "arg": 3.0},
                     {"target": "/Panel#GameControl", "call": "OpenOtherUrl", "arg": "mailto:x@example.org"}]}]})"));
    load_panel(nodes);
    frames(1);
    auto* button = node("HornButton")->get_component<engine::Button>();
    const int horns = started("horn");

    for (const engine::OpCall& call : button->on_press)
        call.invoke();
    EXPECT_EQ(node("HornButton")->local_scale(), glm::vec3(0.8f));
    EXPECT_EQ(started("horn") - horns, 1);
    for (const engine::OpCall& call : button->on_release)
        call.invoke();
    EXPECT_EQ(node("HornButton")->local_scale(), glm::vec3(1.0f));
    // The click carries two calls and both must run: the first sets the time scale to 3, the
    // second is refused because its scheme is neither http nor https.
    for (const engine::OpCall& call : button->on_click)
        call.invoke();
    EXPECT_EQ(Time::scale(), 3.0f);
    EXPECT_EQ(engine::Log::count("GameControl: not a web address, not opened: \"mailto:x@example.org\""), 1);
}

TEST_F(GameControlTest, SmallDialogsCloseAndTheFuelDialogRunsTimeAgain) {
    GameControl& p = load_panel();
    frames(1);
    for (const char* dialog : {"Fuel", "Fuel/Warning", "RateUs"})
        node(dialog)->set_active(true);
    // Stopped first so that the 1.0 below can only come from closing the fuel dialog.
    Time::set_scale(0);
    p.FuelDialogeNo();
    EXPECT_FALSE(shown("Fuel"));
    EXPECT_FALSE(shown("Fuel/Warning"));
    EXPECT_EQ(Time::scale(), 1.0f);
    p.RateUs_NotNow();
    EXPECT_FALSE(shown("RateUs"));
}

} // namespace
