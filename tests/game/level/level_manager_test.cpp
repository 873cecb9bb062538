/*
 * Checks how LevelManager turns the mode and level held by GameManager into one active level node,
 * a start event, the shared level state and the cash line. Each case clears the scene, prepares
 * the stored or captured data it depends on, calls choose() and then loads level_scene(). That
 * order matters because load() wakes the nodes, and the frame after it runs their start.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/ui/text.h"
#include "game/level/level_manager.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "level_fixture.h"

namespace {

using engine::Log;
using engine::Scene;
using game::LevelManager;
using nlohmann::json;

// Two containers of three inactive levels each, an objective dialog and a cash line.
json level_scene() {
    // Builds a container with three children, so prefix "easy" gives easy1, easy2 and easy3. All
    // begin inactive, so one found active later was switched on during the run.
    auto levels = [](const char* name, const char* prefix) {
        json children = json::array();
        for (int i = 1; i <= 3; ++i) children.push_back({{"name", prefix + std::to_string(i)}, {"active", false}});
        return json{{"name", name}, {"children", children}};
    };
    return json::array(
        {levels("EasyLevels", "easy"), levels("ChallengeLevels", "challenge"),
         {{"name", "Objective"}, {"active", false}},
         {{"name", "Cash"}, {"components", {{{"type", "Text"}}}}},
         {{"name", "LevelManager"},
          {"components",
           {{{"type", "LevelManager"}, {"objectivedialoge", "/Objective"}, {"cashtext", "/Cash#Text"},
             {"easyModeLevels", "/EasyLevels"}, {"challengeModeLeves", "/ChallengeLevels"}}}}}});
}

// Names the switched-on levels of both containers, easy ones first. Comparing the whole list with
// a single name also catches a second active level or one in the wrong container. Scene::find sees
// active nodes only, so the containers themselves must stay active.
std::vector<std::string> active_levels() {
    std::vector<std::string> out;
    for (const char* container : {"EasyLevels", "ChallengeLevels"}) {
        engine::Node* c = Scene::find(container);
        for (std::size_t i = 0; i < c->child_count(); ++i)
            if (c->child(i)->active_self()) out.push_back(c->child(i)->name());
    }
    return out;
}

class LevelManagerTest : public test::LevelTest {};

struct SetUpCase {
    int mode, level;
    const char* active;       // the one level object switched on
    const char* event;        // analytics "event" written at wake
    const char* event_name;   // its "level" (standard events) or "name" (custom ones)
    int level_index;
};

TEST_F(LevelManagerTest, ActivatesTheChosenLevelAndSendsItsStartEvent) {
    const SetUpCase cases[] = {
        {1, 1, "easy1", "level_start", "level_start", 1},
        {1, 3, "easy3", "level_start", "level_start", 3},
        {2, 3, "challenge3", "custom", "level_start2", 3},
        {7, 2, "challenge2", "custom", "level_start2", 2}, // any mode but 1 is the challenge mode
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        scene().clear();
        // The test expects exactly one event per case, so lines written by the previous case must
        // not be read again.
        std::filesystem::remove(data_dir().path() / "analytics.jsonl");
        choose(c.mode, c.level);
        load(level_scene());
        frames(1);

        EXPECT_EQ(active_levels(), std::vector<std::string>{c.active});
        EXPECT_EQ(game::level_state().LevelNumber, c.level);
        EXPECT_EQ(game::level_state().TotalsParking, 2);
        EXPECT_TRUE(Scene::find("Objective")->active_self());
        auto events = analytics();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["event"], c.event);
        // The key depends on the mode: mode 1 is looked up under "level", while mode 7 is looked
        // up under "name" and must give "level_start2".
        EXPECT_EQ(events[0][c.mode == 1 ? "level" : "name"], c.event_name);
        EXPECT_EQ(events[0]["data"]["level_index"], c.level_index);
    }
}

TEST_F(LevelManagerTest, CashLineShowsTheStoredCashAndZeroWhenNeverStored) {
    // Here -1 means that no cash was ever stored: the key is deleted and the line must read "0",
    // the same text as for a stored 0.
    for (int cash : {-1, 0, 12345}) {
        SCOPED_TRACE(cash);
        scene().clear();
        if (cash < 0) engine::StoredSettings::delete_key(game::keys::cash);
        else engine::StoredSettings::set_int(game::keys::cash, cash);
        choose(1, 1);
        load(level_scene());
        frames(1);
        EXPECT_EQ(Scene::find("Cash")->get_component<engine::Text>()->text, std::to_string(cash < 0 ? 0 : cash));
    }
}

TEST_F(LevelManagerTest, ALevelTheContainersDoNotHaveIsPlayedAsLevelOneWithOneError) {
    // The values lie on both sides of the valid range 1 to 3, with 0 and 4 just outside it.
    for (int level : {0, 4, -3, 99}) {
        SCOPED_TRACE(level);
        scene().clear();
        Log::clear_capture();
        game::GameManager& gm = choose(2, level);
        load(level_scene());
        frames(1);
        EXPECT_EQ(active_levels(), std::vector<std::string>{"challenge1"});
        // The fallback is also written back to GameManager, so whoever reads the selection
        // afterwards gets the level really being played.
        EXPECT_EQ(gm.currentSelectedLevel, 1);
        EXPECT_EQ(Log::count("LevelManager: level " + std::to_string(level) +
                             " of mode 2 is not among the 3 levels of challengeModeLeves; playing level 1"),
                  1);
    }
}

} // namespace
