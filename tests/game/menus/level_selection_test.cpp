/*
 * Drives the level selection component through its button handlers and checks what the player
 * would see: open panel, lock overlays, marker, dialog and the scene loaded next. Its inputs are
 * the unlock counts in the stored settings and the mode and level held by the GameManager. Counts
 * must be stored before the screen opens, because the overlays are checked straight after that.
 * Most tests use a small built screen, while the last one loads the real scene file and checks
 * names, won marks and stars on it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/stored_settings.h"
#include "engine/ui/text.h"
#include "game/level/star_row.h"
#include "game/menus/level_selection_script.h"
#include "game/state/game_manager.h"
#include "game/state/level_record.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using engine::StoredSettings;
using game::GameManager;
using game::LevelSelectionScript;
using nlohmann::json;

/// A panel of ten level buttons, each with a label (child 0) and a lock overlay (child 1).
json panel(const std::string& name) {
    // Every button gets its own x, from 10 for L1 to 100 for L10, so a world position tells which
    // button the marker sits on.
    json buttons = json::array();
    for (int i = 1; i <= 10; ++i)
        buttons.push_back({{"name", "L" + std::to_string(i)},
                           {"position", {i * 10, 0, 0}},
                           {"children", {{{"name", "Label"}}, {{"name", "Lock"}}}}});
    // Panels start hidden, so one found active was shown by the component.
    return {{"name", name}, {"active", false}, {"children", buttons}};
}

json level_screen() {
    json nodes = json::array({{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}},
                              panel("Easy"), panel("Challenge")});
    // The marker starts at the root at x = -5, where no button is, so it can't pass the position
    // check without being moved.
    nodes.push_back(json::parse(R"({"name": "Marker", "position": [-5, 0, 0]})"));
    nodes.push_back(json::parse(R"({"name": "LockDialog", "active": false})"));
    nodes.push_back(json::parse(R"({"name": "Loading", "active": false})"));
    nodes.push_back(json::parse(R"({"name": "StartButton"})"));
    nodes.push_back(json::parse(R"({"name": "Levels", "components": [{"type": "LevelSelectionScript",
        "levels": "/Easy", "challengeModelevels": "/Challenge", "sound": "/Sound#SoundManager",
        "lockDialog": "/LockDialog", "loading": "/Loading", "selectedImage": "/Marker"}]})"));
    return nodes;
}

// Holds no state of its own, so a test may call screen() repeatedly to try several stored counts
// or modes. Each call loads the screen afresh, which makes references from an earlier call
// unusable.
class LevelSelectionTest : public test::MenuTest {
protected:
    /// Opens the screen after the mode screen left `mode` and `level` in the GameManager.
    LevelSelectionScript& screen(int mode, int level = 1) {
        // A GameManager kept from the earlier screens carries the choice in.
        open(3, json::array({{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}}));
        GameManager::instance()->currentSelectedMode = mode;
        GameManager::instance()->currentSelectedLevel = level;
        // This scene has a GameManager node of its own, yet the instance must still carry the mode
        // and level set above. The start test depends on that.
        open(4, level_screen());
        return *node("/Levels")->get_component<LevelSelectionScript>();
    }
    /// Which lock overlays of a panel are hidden, as a string of ten 'o' (open) or 'x'.
    std::string unlocked(const std::string& panel_name) {
        std::string out;
        // Reads the overlay's own active flag rather than its visibility, so the result also holds
        // for a panel that is hidden.
        for (int i = 1; i <= 10; ++i) out += active("/" + panel_name + "/L" + std::to_string(i) + "/Lock") ? 'x' : 'o';
        return out;
    }
};

TEST_F(LevelSelectionTest, ShowsThePanelOfTheChosenModeOnly) {
    struct Case {
        int mode;
        bool easy, challenge;
    };
    // Mode 7 is neither of the two modes and must fall back to the easy panel, so a bad value
    // never leaves the screen without levels.
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{7, true, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        screen(c.mode);
        EXPECT_EQ(active("/Easy"), c.easy);
        EXPECT_EQ(active("/Challenge"), c.challenge);
    }
}

TEST_F(LevelSelectionTest, LockOverlaysFollowTheStoredCountsOfBothModes) {
    struct Case {
        int easy, challenge;
        const char* easy_open;
        const char* challenge_open;
    };
    // A count of n opens levels 1 to n of its own mode: 4 gives four 'o' and six 'x'. Counts
    // outside 0 to 10 act like the nearest end, so 25 opens all ten and -3 opens none.
    const Case cases[] = {
        {1, 1, "oxxxxxxxxx", "oxxxxxxxxx"},
        {0, 4, "xxxxxxxxxx", "ooooxxxxxx"},
        {10, 11, "oooooooooo", "oooooooooo"},
        {25, -3, "oooooooooo", "xxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.easy) + "/" + std::to_string(c.challenge));
        StoredSettings::set_int(game::keys::levels_unlocked, c.easy);
        StoredSettings::set_int(game::keys::challenge_levels_unlocked, c.challenge);
        // Mode 2 chosen: the mode-1 panel stays hidden but its overlays are updated all the same.
        screen(2);
        EXPECT_EQ(unlocked("Easy"), c.easy_open);
        EXPECT_EQ(unlocked("Challenge"), c.challenge_open);
    }
}

TEST_F(LevelSelectionTest, ATapPicksAnUnlockedLevelAndALockedOneOpensTheDialogWithTwoClicks) {
    StoredSettings::set_int(game::keys::levels_unlocked, 3);
    StoredSettings::set_int(game::keys::challenge_levels_unlocked, 1);
    LevelSelectionScript& s = screen(1);
    struct Case {
        bool challenge;
        int level;
        bool locked;
        int held_after;       // GameManager's level after the tap
        const char* marker;   // the marker's parent
    };
    // The rows run in order on one screen and build on each other. Picking level 3 holds 3 and
    // moves the marker to L3; tapping locked level 4 leaves both as they were. Challenge level 1
    // then takes over, and locked level 2 changes nothing again.
    const Case cases[] = {
        {false, 3, false, 3, "L3"},
        {false, 4, true, 3, "L3"},
        {true, 1, false, 1, "L1"},
        {true, 2, true, 1, "L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.challenge ? "challenge " : "easy ") + std::to_string(c.level));
        // Closes the dialog a locked row left open, so the next check sees a fresh state. It runs
        // before the clicks are counted, as its own click would spoil the difference, and it must
        // cope with a null button.
        s.LockDialogeOkBtn(nullptr);
        const int before = clicks();
        if (c.challenge) s.ChallengeModeLevelSelect(c.level);
        else s.LevelSelect(c.level);
        EXPECT_EQ(clicks() - before, c.locked ? 2 : 1);
        EXPECT_EQ(active("/LockDialog"), c.locked);
        EXPECT_EQ(GameManager::instance()->currentSelectedLevel, c.held_after);
        // Looking the marker up beneath the button proves that it was reparented, not just placed
        // over it.
        engine::Node* marker = node(std::string("/") + (c.challenge ? "Challenge/" : "Easy/") + c.marker + "/Marker");
        ASSERT_NE(marker, nullptr);
        // Equal world positions mean that no offset from the marker's old place is left.
        EXPECT_EQ(marker->world_position(), marker->parent()->world_position());
    }
}

TEST_F(LevelSelectionTest, StartPlaysTheHeldLevelUnlessItIsLockedInTheChosenMode) {
    struct Case {
        const char* what;
        int mode, held, easy_unlocked, challenge_unlocked;
        bool loads;
    };
    // The held level is compared with the count of the chosen mode. In the third row level 6 is
    // open in mode 1, but mode 2 has a count of 1, so 6 > 1 locks it. In the last row 1 > 0 locks
    // even the first level.
    const Case cases[] = {
        {"fresh start, nothing picked", 1, 1, 1, 1, true},
        {"held level open in mode 1", 1, 6, 6, 1, true},
        {"level 6 picked in mode 1, now mode 2", 2, 6, 6, 1, false},
        {"held level open in mode 2", 2, 2, 1, 2, true},
        {"count 0 locks level 1 too", 1, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSettings::set_int(game::keys::levels_unlocked, c.easy_unlocked);
        StoredSettings::set_int(game::keys::challenge_levels_unlocked, c.challenge_unlocked);
        LevelSelectionScript& s = screen(c.mode, c.held);
        const int before = clicks();
        s.StartLevel(node("/StartButton"));
        // The load asked for by StartLevel takes effect in the next frame, so the scene name is
        // read after it.
        frames(1);
        EXPECT_EQ(loaded(), c.loads ? "gameplay" : "LevelSelection");
        // The dialog and loading nodes exist on this screen alone; after a load the marker scene
        // has replaced them and looking them up would fail.
        if (!c.loads) {
            EXPECT_EQ(clicks() - before, 2);
            EXPECT_TRUE(active("/LockDialog"));
            EXPECT_FALSE(active("/Loading"));
        }
        // The held level stays the same whether the start goes through or is refused.
        EXPECT_EQ(GameManager::instance()->currentSelectedLevel, c.held);
    }
}

TEST_F(LevelSelectionTest, OkClosesTheLockDialogAndBackReturnsToTheModes) {
    LevelSelectionScript& s = screen(1);
    // No count is stored in this test, so it counts on level 5 being locked from the start.
    s.LevelSelect(5);
    ASSERT_TRUE(active("/LockDialog"));
    // The OK handler also shrinks the button it is given to 0.8, and the release handler below
    // brings it back to full size.
    s.LockDialogeOkBtn(node("/StartButton"));
    EXPECT_FALSE(active("/LockDialog"));
    EXPECT_EQ(node("/StartButton")->local_scale(), glm::vec3(0.8f));
    s.ButtonReleased(node("/StartButton"));
    EXPECT_EQ(node("/StartButton")->local_scale(), glm::vec3(1.0f));
    s.BackClicked(node("/StartButton"));
    frames(1);
    EXPECT_EQ(loaded(), "modeselection");
}

TEST_F(LevelSelectionTest, OnTheRealScreenEachLevelShowsItsNameWonMarkAndStars) {
    StoredSettings::set_int(game::keys::levels_unlocked, 4);
    StoredSettings::set_int(game::keys::challenge_levels_unlocked, 1);
    StoredSettings::set_int(game::stars_key(1, 1), 3);
    StoredSettings::set_int(game::stars_key(1, 2), 1);
    StoredSettings::set_int(game::stars_key(1, 3), 77); // damaged, but level 4 is open: won
    StoredSettings::set_int(game::stars_key(2, 1), 2);  // won, the count not yet raised

    std::ifstream file(engine::Assets::scenes() / "LevelSelection.json");
    ASSERT_TRUE(file) << "no level selection scene in " << engine::Assets::scenes();
    json doc = json::parse(file);
    json nodes = json::array();
    // The scene's own Sound node is dropped because open() adds one with the same name, and the
    // click counts and sound paths need that one.
    for (json& n : doc["nodes"])
        if (n["name"] != "Sound") nodes.push_back(std::move(n));
    open(3, json::array({{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}}));
    open(4, nodes);

    // Expected values follow from the counts and stars stored above. Level 3 has the unusable
    // value 77, but level 4 is open, so it counts as won with the minimum of one star. Level 4 is
    // open without stars, hence not won, and level 5 lies past the count of 4. A null title asks
    // just for some non-empty name.
    struct Case {
        const char* button;
        const char* title;
        bool won;
        int stars;
        bool locked;
    } cases[] = {
        {"/Canvas/Levels/Level1", "High Street", true, 3, false},
        {"/Canvas/Levels/Level2", "Harbour Road", true, 1, false},
        {"/Canvas/Levels/Level3", nullptr, true, 1, false},
        {"/Canvas/Levels/Level4", nullptr, false, 0, false},
        {"/Canvas/Levels/Level5", nullptr, false, 0, true},
        {"/Canvas/ChallengeModeLevels/Level1", "High Street at Rush Hour", true, 2, false},
        {"/Canvas/ChallengeModeLevels/Level10", "Grand Tour", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string b = c.button;
        engine::Node* title = node(b + "/Number/Title");
        ASSERT_TRUE(title);
        const std::string shown = title->get_component<engine::Text>()->text;
        if (c.title) {
            EXPECT_EQ(shown, c.title);
        } else {
            EXPECT_FALSE(shown.empty());
        }
        EXPECT_EQ(active(b + "/Number/Won"), c.won);
        engine::Node* row = node(b + "/Number/Stars");
        ASSERT_TRUE(row);
        ASSERT_EQ(row->child_count(), 3u);
        // Stars light from the left: with one star, index 0 has the earned colour and 1 and 2 the
        // unearned one.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(row->child(i)->get_component<engine::Text>()->color,
                      static_cast<int>(i) < c.stars ? game::k_star_earned : game::k_star_unearned)
                << "star " << i + 1;
        // The lock overlay stays the button's second child and covers the rest when locked.
        EXPECT_EQ(node(b)->child(1)->name(), "Lock");
        EXPECT_EQ(active(b + "/Lock"), c.locked);
    }
}

} // namespace
