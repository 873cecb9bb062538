#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/assets.h"
#include "engine/ui/image.h"
#include "game/menus/mode_selection.h"
#include "game/state/game_manager.h"
#include "menus_fixture.h"

namespace {

using game::GameManager;
using game::ModeSelection;
using nlohmann::json;

json mode_screen() {
    return json::parse(R"([
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Easy", "children": [{"name": "Glow", "active": false}]},
        {"name": "Challenge", "children": [{"name": "Glow", "active": true}]},
        {"name": "Loading", "active": false, "children": [
            {"name": "Bar", "components": [{"type": "Image", "fill_method": "horizontal", "fill_amount": 0}]}]},
        {"name": "Modes", "components": [{"type": "ModeSelection", "sound": "/Sound#SoundManager",
            "easyMode": "/Easy", "challengeMode": "/Challenge", "loading": "/Loading",
            "loadingbar": "/Loading/Bar#Image"}]}
    ])");
}

class ModeSelectionTest : public test::MenuTest {
protected:
    ModeSelection& screen(int mode_before = 2) {
        open(3, mode_screen());
        GameManager::instance()->currentSelectedMode = mode_before;
        return *node("/Modes")->get_component<ModeSelection>();
    }
    float bar() { return node("/Loading/Bar")->get_component<engine::ui::Image>()->fill_amount; }
    /// Frames until the loading bar is exactly full, at most `limit`.
    int frames_to_full(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (bar() == 1.0f) return n;
        }
        return -1;
    }
    /// Frames until the level selection is in, at most `limit`. The file is read on a
    /// worker thread, so each frame gives it a moment of real time.
    int frames_to_load(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (loaded() == "LevelSelection") return n;
        }
        ADD_FAILURE() << "bar at " << bar() << ", log: " << last_log_line();
        return -1;
    }
};

TEST_F(ModeSelectionTest, EveryVisitStartsInTheEasyModeWithoutTouchingTheHighlights) {
    // The kept GameManager carries mode 2 into the next visit, which sets it back to 1.
    screen(2);
    engine::SceneManager::load(3);
    frames(2);
    GameManager* gm = GameManager::instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->currentSelectedMode, 1);
    EXPECT_FALSE(active("/Easy/Glow"));
    EXPECT_TRUE(active("/Challenge/Glow"));
}

TEST_F(ModeSelectionTest, ModeButtonsChooseAndMoveTheHighlight) {
    ModeSelection& m = screen();
    const int before = clicks();
    m.FreeMOde();
    EXPECT_EQ(GameManager::instance()->currentSelectedMode, 1);
    EXPECT_TRUE(active("/Easy/Glow"));
    EXPECT_FALSE(active("/Challenge/Glow"));
    m.CareerMode();
    EXPECT_EQ(GameManager::instance()->currentSelectedMode, 2);
    EXPECT_FALSE(active("/Easy/Glow"));
    EXPECT_TRUE(active("/Challenge/Glow"));
    EXPECT_EQ(clicks(), before + 2);
}

TEST_F(ModeSelectionTest, OnTheRealScreenAChoiceMovesOnlyTheHighlightAndBothCardsKeepTheirNames) {
    // The highlight is the card's first child; anything else there would vanish instead.
    // From the assets folder the build names: a path from this source file breaks where the
    // compiler is handed relative paths (a shared compiler cache does that).
    std::ifstream file(engine::Assets::scenes() / "modeselection.json");
    ASSERT_TRUE(file) << "no mode selection scene in " << engine::Assets::scenes();
    json doc = json::parse(file);
    json nodes = json::array();
    for (json& n : doc["nodes"])
        if (n["name"] != "Sound") nodes.push_back(std::move(n));
    open(3, nodes);
    auto& m = *node("/Modes")->get_component<ModeSelection>();
    struct Step {
        const char* what;
        void (ModeSelection::*choose)();
        bool easy_lit;
    };
    for (const Step& s : {Step{"challenge", &ModeSelection::CareerMode, false}, Step{"easy", &ModeSelection::FreeMOde, true},
                          Step{"challenge again", &ModeSelection::CareerMode, false}}) {
        SCOPED_TRACE(s.what);
        (m.*s.choose)();
        EXPECT_EQ(active("/Canvas/EasyMode/Highlight"), s.easy_lit);
        EXPECT_EQ(active("/Canvas/ChallengeMode/Highlight"), !s.easy_lit);
        for (const char* card : {"/Canvas/EasyMode", "/Canvas/ChallengeMode"}) {
            EXPECT_TRUE(active(std::string(card) + "/Caption")) << card;
            EXPECT_TRUE(active(std::string(card) + "/Sub")) << card;
        }
    }
}

TEST_F(ModeSelectionTest, PlayFillsTheBarInAHundredAndOneStepsThenLoadsTheLevels) {
    ModeSelection& m = screen(1);
    m.Play();
    EXPECT_TRUE(active("/Loading"));
    EXPECT_EQ(bar(), 0.0f);
    // One step each 0.02 game seconds, which at 60 frames a second is every second frame:
    // 101 steps to reach exactly 1 (100 of 0.01 fall just short in single precision).
    const int full = frames_to_full(400);
    EXPECT_GE(full, 2 * 101 - 2);
    EXPECT_LE(full, 2 * 101 + 2);
    // The next wait finds it full and the level selection is read in the background.
    EXPECT_GT(frames_to_load(3000), 0);
    EXPECT_EQ(GameManager::instance()->currentSelectedMode, 1);
}

TEST_F(ModeSelectionTest, TwoPlayPressesFillTheBarFasterAndLoadOnce) {
    ModeSelection& m = screen(1);
    m.Play();
    frames(10);
    m.Play();
    // Two chains share the remaining ~96 steps.
    const int full = frames_to_full(400);
    ASSERT_GT(full, 0);
    EXPECT_LT(full, 110);
    EXPECT_GT(frames_to_load(3000), 0);
    // The first chain to find the bar full stopped the other: nothing loads a second time.
    const engine::Ref<engine::Node> marker(node("/LevelSelectionMarker"));
    ASSERT_TRUE(marker);
    frames(10);
    EXPECT_EQ(loaded(), "LevelSelection");
    EXPECT_TRUE(marker);
}

TEST_F(ModeSelectionTest, BackGoesToTheBusSelectionByName) {
    ModeSelection& m = screen();
    const int before = clicks();
    m.Back();
    frames(1);
    EXPECT_EQ(loaded(), "VehicleSelection");
    EXPECT_EQ(clicks(), before + 1);
}

} // namespace
