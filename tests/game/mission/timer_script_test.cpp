/*
 * Tests the fuel countdown without the wiring, so the steps that the wiring would trigger are
 * called by hand. play() loads the scene, runs its first frame, calls settime() and then shifts
 * the clock by an eighth of a second. From there seconds() advances in quarter-second frames, and
 * the tests compare the timer's sec with the bar and the labels. Fuel moves only after starttime
 * is set in the shared level state, and the global time scale decides how fast.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/mission/timer_script.h"
#include "game/state/level_state.h"
#include "tests/game/level/level_fixture.h"

namespace {

using engine::Scene;
using game::TimeerScript;
using nlohmann::json;

json fuel_scene(const json& levels_min) {
    json nodes = json::parse(R"([
        {"name": "Fail", "active": false, "children": [{"name": "Reason", "components": [{"type": "Text"}]}]},
        {"name": "Complete", "active": false},
        {"name": "TimeUp", "active": false},
        {"name": "Constants", "components": [{"type": "Constants"}]},
        {"name": "Sound", "components": [
            {"type": "SoundManager", "source1": "/Sound#AudioSource", "source2": "/Sound/Fx#AudioSource"},
            {"type": "AudioSource"}],
         "children": [{"name": "Fx", "components": [{"type": "AudioSource"}]}]},
        {"name": "Result", "components": [
            {"type": "GameCompleteScript", "LevelCompDialog": "/Complete", "LevelFailDialog": "/Fail",
             "TimeUpDialog": "/TimeUp", "sound": "/Sound#SoundManager"}]},
        {"name": "FuelPanel", "components": [{"type": "Animator", "controller": "fuel_panel"}], "children": [
            {"name": "Bar", "components": [{"type": "Slider"}]},
            {"name": "Percent", "components": [{"type": "Text"}]},
            {"name": "Seconds", "components": [{"type": "Text"}]}]},
        {"name": "Fuel", "components": [
            {"type": "TimeerScript", "timebar": "/FuelPanel/Bar#Slider", "percentgText": "/FuelPanel/Percent#Text",
             "seconds": "/FuelPanel/Seconds#Text", "levelFailReasonText": "/Fail/Reason#Text",
             "gamecond": "/Result#GameCompleteScript"}]}
    ])");
    // The Fuel node must stay last in the array and the timer its first component, or the minutes
    // would land on something else.
    nodes.back()["components"][0]["levelsMin"] = levels_min;
    return nodes;
}

class Countdown : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    }
    /// The gameplay scene of `mode`, `level` with the fuel started as play begins.
    TimeerScript& play(int mode, int level, const json& levels_min = json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) {
        choose(mode, level);
        game::level_state().LevelNumber = level;
        hold.install();
        load(fuel_scene(levels_min));
        frames(1);
        TimeerScript& t = *Scene::find("Fuel")->get_component<TimeerScript>();
        // Must follow the first frame, when the scene's components have started; this scene has
        // nothing else that starts the countdown.
        t.settime();
        // Half a quarter on, so the ticks fall between the quarter-second frames.
        frames(1, 0.125);
        return t;
    }
    engine::Slider& bar() { return *Scene::find("Bar")->get_component<engine::Slider>(); }
    std::string text(const char* node) { return Scene::find(node)->get_component<engine::Text>()->text; }
    /// `seconds` of game time in frames of a quarter second.
    void seconds(double s) { frames(static_cast<int>(s * 4 + 0.5), 0.25); }

    test::HoldRecorder hold;
};

TEST_F(Countdown, TheSupplyAndItsTicksPerModeAndLevel) {
    struct Case {
        int mode, level;
        json levels_min;
        // Whole seconds to burn after the control choice, one unit of fuel each.
        int ticks;
        float max;
        const char* seconds_shown;
        const char* percent_shown;
        int percent;
    };
    // A level reads the entry one below its number: level 2 takes 1.5 minutes, which is 90 s, and
    // 15 ticks leave 75. The percentage is cut, not rounded: 299 of 300 is 99.67 and shows as 99.
    // Mode 2 ignores the table and gets 1740.
    const Case cases[] = {
        {1, 5, json::array({1, 2, 3, 4, 5}), 1, 300, "299", "99%", 99},
        {2, 7, json::array({1}), 174, 1740, "1566", "90%", 90}, // 1566/1740 is 90 in single precision
        {2, 1, json::array({1}), 1, 1740, "1739", "99%", 99},
        {1, 2, json::array({0.5, 1.5}), 15, 90, "75", "83%", 83}, // fractional minutes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        scene().clear();
        // The scale is global, and seconds() equals game seconds only at 1.
        engine::Time::set_scale(1);
        TimeerScript& t = play(c.mode, c.level, c.levels_min);
        EXPECT_FLOAT_EQ(bar().max_value, c.max);
        EXPECT_FLOAT_EQ(bar().value(), c.max);
        // The routine runs, but before the control choice nothing moves.
        seconds(3);
        EXPECT_FLOAT_EQ(t.sec, c.max);
        // The label is written by a tick, so it stays empty until the first one.
        EXPECT_EQ(text("Seconds"), "");
        game::level_state().starttime = true;
        seconds(c.ticks);
        EXPECT_EQ(text("Seconds"), c.seconds_shown);
        EXPECT_EQ(text("Percent"), c.percent_shown);
        EXPECT_EQ(t.fuelPercentage, c.percent);
        EXPECT_FLOAT_EQ(bar().value(), c.max - c.ticks);
    }
}

TEST_F(Countdown, AnEasyLevelWithoutASupplyGetsTheChallengeSupplyAndSaysSo) {
    // Two entries serve levels 1 and 2 only; level 4 falls past the end and must get 29 minutes,
    // 1740 s, with a log line.
    play(1, 4, json::array({3, 3}));
    EXPECT_FLOAT_EQ(bar().max_value, 1740);
    EXPECT_TRUE(engine::Log::contains(
        "TimeerScript on /Fuel: levelsMin has no entry for easy level 4 (2 entries); using 29 minutes"));
}

TEST_F(Countdown, TheFuelBurnsInGameTime) {
    TimeerScript& t = play(2, 1);
    game::level_state().starttime = true;
    struct Step {
        float scale;
        double real_seconds;
        float burnt; // seconds of fuel gone in that span
    };
    // Fuel burnt is real seconds times scale: 5 s at scale 2 burns 10, at scale 0 nothing.
    const Step steps[] = {
        {1, 5, 5},
        {2, 5, 10}, // boarding: double speed
        {0, 5, 0},  // paused or a dialog up
        {1, 2, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("scale " + std::to_string(s.scale));
        engine::Time::set_scale(s.scale);
        float before = t.sec;
        seconds(s.real_seconds);
        EXPECT_FLOAT_EQ(before - t.sec, s.burnt);
    }
    // A second countdown doubles the burn; the final bay freezes it where it is.
    t.StartTimeAgain();
    // Two countdowns now run side by side on the same sec, each taking one a second, so 3 s burn
    // 6.
    float before = t.sec;
    seconds(3);
    EXPECT_FLOAT_EQ(before - t.sec, 6);
    game::level_state().LevelOver = true;
    before = t.sec;
    seconds(10);
    EXPECT_FLOAT_EQ(t.sec, before);
}

TEST_F(Countdown, RunningDryFailsTheLevelOnce) {
    // 0.05 minutes times 60 gives three ticks down to zero.
    TimeerScript& t = play(1, 1, json::array({0.05})); // 3 seconds
    game::level_state().starttime = true;
    seconds(3);
    EXPECT_FLOAT_EQ(t.sec, 0);
    // Reaching zero is not yet the failure: the tick after it finds the tank empty and opens the
    // dialog.
    EXPECT_FALSE(Scene::current().find_path("/Fail")->active_self());
    seconds(1);
    EXPECT_TRUE(Scene::current().find_path("/Fail")->active_self());
    EXPECT_EQ(text("Reason"), "You are out of fuel!");
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0) << "the fail dialog freezes time";
    // Time has to run again for further ticks to happen. A second failure would freeze it once
    // more, which the last check would see.
    engine::Time::set_scale(1);
    seconds(5);
    EXPECT_FLOAT_EQ(t.sec, 0);
    EXPECT_EQ(text("Seconds"), "0");
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1) << "later ticks fail nothing more";
}

TEST_F(Countdown, RefuellingRestoresTheSupplyRefillsTheBarAndReleasesTheBus) {
    TimeerScript& t = play(2, 3);
    game::level_state().starttime = true;
    seconds(5);
    ASSERT_FLOAT_EQ(bar().value(), 1735);
    auto* panel = Scene::find("FuelPanel")->get_component<engine::Animator>();
    panel->set_bool("open", true);
    seconds(1); // the panel opens while the fuel still burns
    ASSERT_FLOAT_EQ(bar().value(), 1734);

    t.ResetTime();
    // The supply jumps back at once while the bar keeps its old value; the two agree again only
    // when the refill ends.
    EXPECT_FLOAT_EQ(t.sec, 1740);
    EXPECT_EQ(Scene::find("Percent")->get_component<engine::Text>()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(bar().value(), 1734) << "the bar is the refill's to raise";
    seconds(3);
    EXPECT_FLOAT_EQ(t.sec, 1740) << "the countdown stands at the pump";

    // Started by name here; in the wired scene the refill begins without the test asking for it.
    t.call("FuelBarFill");
    // One unit per frame whatever the frame's length: six frames lift 1734 to 1740.
    for (int f = 1; f <= 6; ++f) {
        frames(1);
        EXPECT_FLOAT_EQ(bar().value(), 1734 + f);
    }
    // The refill writes a space before the sign, whereas a tick writes "99%".
    EXPECT_EQ(text("Percent"), "100 %");
    EXPECT_EQ(t.fuelPercentage, 100);
    // The frame after the bar is full swaps the panel's flags. The bus stays held until the panel
    // has closed, hence no recorded call yet.
    frames(1);
    EXPECT_FALSE(panel->get_bool("open"));
    EXPECT_TRUE(panel->get_bool("close"));
    EXPECT_TRUE(hold.calls.empty());
    // Further frames must not push the bar past its maximum.
    frames(3);
    EXPECT_FLOAT_EQ(bar().value(), 1740);

    seconds(1); // the closing state is 0.6 s long
    EXPECT_EQ(hold.calls, std::vector<bool>{false});
    // Of the 2.5 s waited, 0.6 went into closing; the remaining 1.9 s or so hold one tick but not
    // a second.
    seconds(1.5);
    EXPECT_FLOAT_EQ(t.sec, 1739) << "counting again from the full supply";
}

} // namespace
