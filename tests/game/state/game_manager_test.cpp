/*
 * Exercises the game manager and the state around it: the settings it seeds and repairs when
 * enabled, the one instance that outlives scene loads, its debug switch, and the level flags
 * cleared on every load. Most tests put StoredSettings into a known state, build a scene from JSON
 * through load(), then read back the settings, the captured log or the instance. Enabling happens
 * during load(), so its effects can be checked at once, while whatever waits for a component's
 * start needs frames(1) first. Settings, log and level state are shared, so tests that loop over
 * cases reset what they use in each pass.
 */
#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "game/state/cash.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"
#include "support/engine_fixture.h"

namespace {

using engine::Log;
using engine::StoredSettings;
using game::GameManager;

class GameManagerTest : public test::EngineTest {
protected:
    // A one-scene build list whose scene holds a GameManager (and, for the second scene,
    // another one plus a Constants).
    void load(const std::string& text) {
        std::string error;
        // A failed parse gives a null blueprint. The assertion then leaves load() alone, before
        // the unload, so the calling test carries on with the previous scene still in place.
        auto bp = engine::Blueprint::parse_scene(text, "test scene", error);
        ASSERT_TRUE(bp) << error;
        // unload() spares a manager kept across loads, which the newcomer test depends on; clear()
        // removes that one too.
        engine().scene().unload();
        for (auto& n : bp->build()) engine().scene().add_root(std::move(n));
    }
    static constexpr const char* with_manager = R"({"nodes": [
        {"name": "GameManager", "components": [{"type": "GameManager", "ShowDebugLogs": true}]}]})";
};

TEST_F(GameManagerTest, FirstEnableStoresTheDefaultsAndLeavesCashAbsent) {
    load(with_manager);
    // The fallback of -9 tells a stored 0 from a missing key, which would read back as -9.
    EXPECT_EQ(StoredSettings::get_int(game::keys::first_time_reward, -9), 0);
    EXPECT_EQ(StoredSettings::get_int(game::keys::levels_unlocked), 1);
    EXPECT_EQ(StoredSettings::get_int(game::keys::challenge_levels_unlocked), 1);
    // A new player's cash is never written, yet reads as 0 because that is what get_int gives for
    // an absent key without a fallback.
    EXPECT_FALSE(StoredSettings::has_key(game::keys::cash));
    EXPECT_EQ(StoredSettings::get_int(game::keys::cash), 0);
    EXPECT_EQ(Log::count("OnEnable Called"), 1);
}

// A start straight into a level pays the main menu's first-time reward as the menu would:
// only while it stands unclaimed, and never lowering the cash.
TEST_F(GameManagerTest, TheFirstTimeRewardTopsUpOnlyWhileUnclaimed) {
    struct Case {
        int claimed; // -1: the key is absent (a fresh data folder)
        // A cash_before of -1 also means an absent key. The reward is a floor, not an addition:
        // 499 becomes 500 rather than 999, and 11000 stays.
        int cash_before, cash_after;
    } cases[] = {{-1, -1, 500}, {0, 499, 500}, {0, 11000, 11000}, {1, 0, 0}, {1, 120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "claimed " << c.claimed << ", cash " << c.cash_before);
        // Negative cases write nothing, so without these deletions they would see the values of
        // the case before.
        StoredSettings::delete_key(game::keys::first_time_reward);
        StoredSettings::delete_key(game::keys::cash);
        if (c.claimed >= 0) StoredSettings::set_int(game::keys::first_time_reward, c.claimed);
        if (c.cash_before >= 0) StoredSettings::set_int(game::keys::cash, c.cash_before);
        game::top_up_first_time_reward();
        EXPECT_EQ(StoredSettings::get_int(game::keys::cash), c.cash_after);
    }
}

TEST_F(GameManagerTest, ALaterEnableNeverOverwritesStoredProgress) {
    StoredSettings::set_int(game::keys::levels_unlocked, 7);
    StoredSettings::set_int(game::keys::first_time_reward, 1);
    load(with_manager);
    GameManager* gm = GameManager::instance();
    ASSERT_NE(gm, nullptr);
    // Switching the node off and on runs a second enable on the same manager, this time over
    // values that are already stored.
    gm->node().set_active(false);
    gm->node().set_active(true);
    EXPECT_EQ(StoredSettings::get_int(game::keys::levels_unlocked), 7);
    EXPECT_EQ(StoredSettings::get_int(game::keys::first_time_reward), 1);
    // This key was not stored beforehand, so it still gets its default: each missing key is filled
    // in separately, whatever the others hold.
    EXPECT_EQ(StoredSettings::get_int(game::keys::challenge_levels_unlocked), 1);
    EXPECT_EQ(Log::count("OnEnable Called"), 2);
    EXPECT_EQ(Log::count("OnDisable Called"), 1);
}

// Values no build writes (a hand edit, an old build's overflow) are set to the nearest
// valid one with a warning: an unlock count of 0 would otherwise lock level 1 for good.
TEST_F(GameManagerTest, StoredProgressOutOfRangeIsRepairedWithAWarning) {
    // The last two rows sit exactly on an upper limit and must pass untouched. Cash may be as
    // large as an int holds, so only negative cash is out of range.
    const struct {
        const char* key;
        int stored, repaired;
    } cases[] = {
        {game::keys::levels_unlocked, 0, 1},
        {game::keys::levels_unlocked, -5, 1},
        {game::keys::levels_unlocked, 11, 10},
        {game::keys::challenge_levels_unlocked, 0, 1},
        {game::keys::cash, -2147483000, 0},
        {game::keys::levels_unlocked, 10, 10},
        {game::keys::cash, 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        engine().scene().clear(); // the manager of the case before, kept across loads
        StoredSettings::delete_all();
        // The value has to be stored before the load, since the repair happens while the manager
        // is being enabled.
        StoredSettings::set_int(c.key, c.stored);
        Log::clear_capture();
        load(with_manager);
        EXPECT_EQ(StoredSettings::get_int(c.key), c.repaired);
        int warnings = 0;
        // Each comparison adds 1 for a warning line, so an unrelated warning during the load would
        // fail the case as well.
        for (const auto& line : Log::captured()) warnings += line.level == engine::LogLevel::Warn;
        EXPECT_EQ(warnings, c.stored == c.repaired ? 0 : 1);
        if (c.stored != c.repaired) {
            // The whole sentence is pinned, limits included: a stored level count of 11 must be
            // reported as "was 11, outside 1 to 10; set to 10".
            EXPECT_TRUE(Log::contains(std::string("GameManager: stored \"") + c.key + "\" was " +
                                      std::to_string(c.stored) + ", outside " +
                                      (std::string(c.key) == game::keys::cash ? "0 to 2147483647" : "1 to 10") +
                                      "; set to " + std::to_string(c.repaired)));
        }
    }
}

TEST_F(GameManagerTest, ANewcomerFromALaterSceneDestroysItselfAndTheChoiceSurvives) {
    load(with_manager);
    GameManager* first = GameManager::instance();
    // Set on the first manager only, so finding 2 and 6 later proves that the newcomer neither
    // replaced it nor reset it.
    first->currentSelectedMode = 2;
    first->currentSelectedLevel = 6;
    frames(1);
    load(R"({"nodes": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
                       {"name": "Level", "components": [{"type": "Constants"}]}]})");
    frames(1);
    EXPECT_EQ(GameManager::instance(), first);
    EXPECT_EQ(first->currentSelectedMode, 2);
    EXPECT_EQ(first->currentSelectedLevel, 6);
    // Both scenes keep their manager on a root node, so counting roots is enough: 2 would mean the
    // newcomer had stayed.
    int managers = 0;
    for (std::size_t i = 0; i < scene().root_count(); ++i)
        managers += scene().root(i)->get_component<GameManager>() != nullptr;
    EXPECT_EQ(managers, 1);
}

TEST_F(GameManagerTest, InstanceFindsAnUnregisteredManagerInTheScene) {
    // A manager whose node starts inactive has not woken, so nothing registered it.
    load(R"({"nodes": [{"name": "Holder", "children": [
        {"name": "GM", "active": false, "components": [{"type": "GameManager"}]}]}]})");
    EXPECT_EQ(GameManager::instance(), nullptr) << "an inactive manager is not found";
    // Activating the node wakes the manager, and from then on instance() has one to return.
    scene().find_path("/Holder/GM")->set_active(true);
    EXPECT_NE(GameManager::instance(), nullptr);
}

TEST_F(GameManagerTest, DebugLinesFollowTheSwitch) {
    struct Case {
        bool show;
        int info_lines;
        int error_lines;
    } cases[] = {{false, 0, 0}, {true, 1, 1}};
    for (const Case& c : cases) {
        Log::clear_capture();
        // This manager belongs to no node or scene; the two log methods need nothing but its own
        // switch.
        GameManager gm;
        gm.ShowDebugLogs = c.show;
        gm.LogDebug("Next Level Is Unlocked");
        gm.LogErrorDebug("oops");
        EXPECT_EQ(Log::count("GameManager >> Next Level Is Unlocked"), c.info_lines) << c.show;
        EXPECT_EQ(Log::count("GameManager >> oops"), c.error_lines) << c.show;
    }
}

TEST_F(GameManagerTest, EveryLevelLoadStartsWithBothSwitchesCleared) {
    const char* level = R"({"nodes": [{"name": "Level", "components": [{"type": "Constants"}]}]})";
    // A won level, then a restart: the new load begins with a fresh state.
    load(level);
    // Lets Constants start before the flags are set, as in a level being played; otherwise its
    // start would clear them.
    frames(1);
    game::level_state().LevelOver = true;
    game::level_state().starttime = true;
    load(level);
    // No frame has run since the load, so it is the load itself that cleared the flags, not the
    // start of Constants.
    EXPECT_FALSE(game::level_state().LevelOver);
    EXPECT_FALSE(game::level_state().starttime);
    // Set while the scene wakes: Constants clears them when it starts.
    game::level_state().LevelOver = true;
    game::level_state().starttime = true;
    frames(1);
    EXPECT_FALSE(game::level_state().LevelOver);
    EXPECT_FALSE(game::level_state().starttime);
}

} // namespace
