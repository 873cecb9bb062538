/*
 * Checks what happens when a level ends: the pay, the unlocking of the next level, the dialog
 * shown, the stars and the events reported. Each case chooses a mode and level, loads a small
 * scene built from JSON, calls an ending on the script and then reads the stored settings, the
 * scene and the shared level state. Settings, time scale, journal and log outlive a scene, so the
 * cases reset those that matter to them before loading again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/ads/networks/sandbox.h"
#include "game/level/game_complete_script.h"
#include "game/level/star_row.h"
#include "game/state/constants.h"
#include "game/state/level_record.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "level_fixture.h"

namespace {

using engine::Scene;
using engine::StoredSettings;
using game::GameCompleteScript;
using nlohmann::json;

// The least the script needs. The three dialogs start inactive, so one that is active later was
// opened by the script, and the cash text starts with words that a paid total must replace.
// References name a node by path, with the component's type after the #.
json result_scene() {
    return json::parse(R"([
        {"name": "Complete", "active": false, "children": [
            {"name": "Cash", "components": [{"type": "Text", "text": "as set"}]}]},
        {"name": "Fail", "active": false},
        {"name": "TimeUp", "active": false},
        {"name": "Constants", "components": [{"type": "Constants"}]},
        {"name": "Sound", "components": [
            {"type": "SoundManager", "source1": "/Sound#AudioSource", "source2": "/Sound/Fx#AudioSource"},
            {"type": "AudioSource"}],
         "children": [{"name": "Fx", "components": [{"type": "AudioSource"}]}]},
        {"name": "Result", "components": [
            {"type": "GameCompleteScript", "LevelCompDialog": "/Complete", "LevelFailDialog": "/Fail",
             "TimeUpDialog": "/TimeUp", "TotalCash": "/Complete/Cash#Text", "sound": "/Sound#SoundManager"}]}
    ])");
}

class GameCompleteScriptTest : public test::LevelTest {
protected:
    // Mode and level are chosen before the load, so the scene starts with them in place, and one
    // frame runs before the script is handed out. The reference belongs to the loaded scene; don't
    // use it after the scene is cleared.
    GameCompleteScript& play(int mode, int level) {
        choose(mode, level);
        load(result_scene());
        frames(1);
        return *Scene::find("Result")->get_component<GameCompleteScript>();
    }
    static bool journal_has(const std::string& line) {
        const auto& j = game::ads::sandbox::journal();
        return std::find(j.begin(), j.end(), line) != j.end();
    }
};

// One row holds the stored values before the call and those expected after it. An easy level pays
// 11000 and a challenge level 22000, so row two goes from 100 to 22100.
struct CompleteCase {
    int mode, level, unlocked_before, cash_before;
    int cash_after, unlocked_after;
    bool review;
    const char* event_name; // analytics "level" of the standard event, or the custom event's name
};

TEST_F(GameCompleteScriptTest, CompletionPaysUnlocksAndReportsPerModeAndLevel) {
    // The next level opens when the one played is the highest open: 4 of 4 gives 5, but 3 of 7
    // leaves 7, and 10 stays 10. In the last row 2147483000 + 11000 would pass the largest int,
    // 2147483647, so the total stops there.
    const CompleteCase cases[] = {
        {1, 4, 4, 0, 11000, 5, false, "level_complete"},
        {2, 3, 7, 100, 22100, 7, true, "level_complete2"},  // a replayed level unlocks nothing
        {1, 9, 9, 0, 11000, 10, true, "level_complete"},
        {1, 10, 10, 500, 11500, 10, false, "level_complete"}, // the last level pays and unlocks nothing
        {2, 10, 10, 0, 22000, 10, false, "level_complete2"},
        // Cash near the top stays at the top instead of wrapping round to a debt.
        {1, 4, 4, 2147483000, 2147483647, 5, false, "level_complete"},
    };
    for (const CompleteCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        // The journal and the analytics file would otherwise still hold the entries of the row
        // before, and these could pass for this one's.
        scene().clear();
        game::ads::sandbox::journal().clear();
        std::filesystem::remove(data_dir().path() / "analytics.jsonl");
        // Completing a level sets the time scale to 0, as checked below, so each row has to start
        // the clock again.
        engine::Time::set_scale(1);
        StoredSettings::set_int(c.mode == 1 ? game::keys::levels_unlocked : game::keys::challenge_levels_unlocked,
                                c.unlocked_before);
        StoredSettings::set_int(game::keys::cash, c.cash_before);

        GameCompleteScript& result = play(c.mode, c.level);
        result.LevelComplete();

        EXPECT_EQ(StoredSettings::get_int(game::keys::cash), c.cash_after);
        EXPECT_EQ(StoredSettings::get_int(c.mode == 1 ? game::keys::levels_unlocked
                                                      : game::keys::challenge_levels_unlocked),
                  c.unlocked_after);
        EXPECT_EQ(Scene::find("Cash")->get_component<engine::Text>()->text, std::to_string(c.cash_after));
        EXPECT_TRUE(Scene::find("Complete")->active_self());
        EXPECT_TRUE(game::level_state().LevelOver);
        EXPECT_EQ(engine::Time::scale(), 0.0f);
        // Compared as a value, so the row fails when a request is missing and also when one is
        // made that should not be.
        EXPECT_EQ(journal_has("review request"), c.review);
        EXPECT_FALSE(Scene::find("Sound")->get_component<engine::AudioSource>()->enabled());
        auto events = analytics();
        ASSERT_FALSE(events.empty());
        const json& last = events.back();
        // The two modes report differently: mode 1 puts the name in the event's "level" field,
        // mode 2 in its "name" field. The level's number is in the data for both.
        EXPECT_EQ(last[c.mode == 1 ? "level" : "name"], c.event_name);
        EXPECT_EQ(last["data"]["level_index"], c.level);
    }
}

// An ending locks the result. A later call must not open a second dialog, pay, or take back what
// was paid.
TEST_F(GameCompleteScriptTest, OnlyTheFirstResultOfALevelTakesEffect) {
    using Step = std::function<void(GameCompleteScript&)>;
    const Step complete = [](GameCompleteScript& r) { r.LevelComplete(); };
    const Step fail = [](GameCompleteScript& r) { r.LevelFail(); };
    const Step time_up = [](GameCompleteScript& r) { r.TimeUp(); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* dialog; // the one dialog shown
        int cash;
    };
    const Case cases[] = {
        {"fail then complete", {fail, complete}, "Fail", 0},
        {"complete then fail", {complete, fail}, "Complete", 11000},
        {"time up then fail", {time_up, fail}, "TimeUp", 0},
        {"fail twice", {fail, fail}, "Fail", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene().clear();
        // The count at the end of the loop is per case, so lines logged by earlier ones have to go
        // first.
        engine::Log::clear_capture();
        StoredSettings::set_int(game::keys::cash, 0);
        GameCompleteScript& r = play(1, 2);
        for (const Step& s : c.steps) s(r);
        // Checks all three dialogs, not just the expected one, so that a second one left open is
        // caught.
        for (const char* dialog : {"Complete", "Fail", "TimeUp"})
            EXPECT_EQ(root_named(dialog)->active_self(), std::string(dialog) == c.dialog) << dialog;
        EXPECT_EQ(StoredSettings::get_int(game::keys::cash), c.cash);
        // At most one, and not exactly one, since some of the cases never get to report a failure;
        // failing twice must not log it twice.
        EXPECT_LE(engine::Log::count("level Fail"), 1);
    }
}

// Guards against a result carried over: the first load ends in a win, and after the second the
// script must be open to a new ending. That the failure then takes effect shows that the lock is
// gone.
TEST_F(GameCompleteScriptTest, EachLoadStartsWithNoResultAndClearedSwitches) {
    GameCompleteScript& first = play(1, 1);
    first.LevelComplete();
    scene().clear();
    engine::Time::set_scale(1);
    GameCompleteScript& again = play(1, 1);
    EXPECT_FALSE(again.done);
    EXPECT_FALSE(game::level_state().LevelOver);
    again.LevelFail();
    EXPECT_TRUE(Scene::find("Fail")->active_self());
    EXPECT_EQ(engine::Log::count("level Fail"), 1);
}

TEST_F(GameCompleteScriptTest, CompletionShowsTheRunsStarsAndKeepsTheBest) {
    // Built once by calling the lambda on the spot. It adds the row of stars and the text for the
    // best result to the common scene, then points the script at them.
    const json with_stars = [] {
        json nodes = result_scene();
        nodes[0]["children"].push_back(json::parse(R"({"name": "Stars", "children": [
            {"name": "S1", "components": [{"type": "Text"}]}, {"name": "S2", "components": [{"type": "Text"}]},
            {"name": "S3", "components": [{"type": "Text"}]}]})"));
        nodes[0]["children"].push_back(json::parse(R"({"name": "Best", "components": [{"type": "Text"}]})"));
        for (json& n : nodes)
            if (n["name"] == "Result") {
                n["components"][0]["starsRow"] = "/Complete/Stars";
                n["components"][0]["bestText"] = "/Complete/Best#Text";
            }
        return nodes;
    }();
    auto lit = [] {
        int n = 0;
        engine::Node* row = Scene::find("Complete")->find_child("Stars");
        // A star is counted by its colour, as the texts stay in the row whether earned or not.
        for (std::size_t i = 0; i < row->child_count(); ++i)
            n += row->child(i)->get_component<engine::Text>()->color == game::k_star_earned;
        return n;
    };
    auto best = [] { return Scene::find("Complete")->find_child("Best")->get_component<engine::Text>()->text; };
    // The runs build on one another, for the settings are kept between them. Stars and fuel are
    // kept separately: after run two the best is 3 stars from that run and 80 % from the first.
    // Run three lights one star, losing one to the respawn and one to the fuel, yet the stored 3
    // and 80 stay.
    struct Run {
        int hits, respawns, fuel;
        int lit, stored_stars, stored_fuel;
        const char* best_has;
        const char* hint_has; // nullptr: no hint, every star earned
    } runs[] = {
        {2, 0, 80, 2, 2, 80, "Best 2 stars, 80 % fuel", "no knocks"},
        {0, 0, 70, 3, 3, 80, "Best 3 stars, 80 % fuel", nullptr},
        {0, 1, 20, 1, 3, 80, "Best 3 stars", "finish with 50 % fuel"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE("hits " + std::to_string(r.hits) + ", fuel " + std::to_string(r.fuel));
        scene().clear();
        engine::Time::set_scale(1);
        choose(1, 5);
        load(with_stars);
        frames(1);
        EXPECT_EQ(game::level_state().tally.hits, 0); // each load counts afresh
        // Written straight into the tally in place of driving, and after the load, which would
        // have set it back to zero.
        game::level_state().tally.hits = r.hits;
        game::level_state().tally.respawns = r.respawns;
        game::level_state().tally.fuel_percent = r.fuel;
        Scene::find("Result")->get_component<GameCompleteScript>()->LevelComplete();
        EXPECT_EQ(lit(), r.lit);
        EXPECT_EQ(StoredSettings::get_int(game::stars_key(1, 5)), r.stored_stars);
        EXPECT_EQ(StoredSettings::get_int(game::best_fuel_key(1, 5)), r.stored_fuel);
        EXPECT_NE(best().find(r.best_has), std::string::npos) << best();
        // Holds both ways: the hint must be there when a star was missed and must be absent when
        // all three were earned.
        EXPECT_EQ(best().find("For more stars") == std::string::npos, r.hint_has == nullptr) << best();
        if (r.hint_has) {
            EXPECT_NE(best().find(r.hint_has), std::string::npos) << best();
        }
    }
    // A failed level stores nothing.
    scene().clear();
    engine::Time::set_scale(1);
    // A mode and level that no run above has used, so a stored key could come from this failure
    // alone.
    choose(2, 6);
    load(with_stars);
    frames(1);
    Scene::find("Result")->get_component<GameCompleteScript>()->LevelFail();
    // Asks whether the key exists, because reading a missing number could not be told from a
    // stored zero.
    EXPECT_FALSE(StoredSettings::has_key(game::stars_key(2, 6)));
}

} // namespace
