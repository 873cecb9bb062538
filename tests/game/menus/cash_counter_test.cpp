// The menus' cash counter: the number runs to a new stored value instead of jumping, waits
// while a gift is still to be claimed, and sends coins flying into itself only when cash
// is earned.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/stored_settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_subsystem.h"
#include "game/menus/cash_counter.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using engine::StoredSettings;
using nlohmann::json;

// Builds a canvas with the number, an inactive gift and three coins, plus the counter wired to
// them by path. The Cash rect starts at (20, 20) with pivot 0 and size 200 by 60, so its middle is
// (20 + 100, 20 + 30) = (120, 50). The Coins parent stretches over the canvas and the coins anchor
// at its lower corner, so their anchored positions can be compared with that point directly.
json counter_screen() {
    json coins = json::array();
    for (int i = 0; i < 3; ++i)
        coins.push_back({{"name", "Coin" + std::to_string(i)},
                         {"components", {{{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {0, 0}},
                                          {"size", {40, 40}}},
                                         {{"type", "Image"}}}}});
    return json::array({
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "Cash"},
            {"components", {{{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {0, 0}},
                             {"pivot", {0, 0}}, {"anchored_position", {20, 20}}, {"size", {200, 60}}},
                            {{"type", "Text"}}}}},
           {{"name", "Gift"}, {"active", false}, {"components", {{{"type", "RectTransform"}}}}},
           {{"name", "Coins"},
            {"components", {{{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}}}},
            {"children", coins}}}}},
        {{"name", "Counter"},
         {"components",
          {{{"type", "CashCounter"}, {"text", "/Canvas/Cash#Text"}, {"target", "/Canvas/Cash"},
            {"holdWhile", "/Canvas/Gift"}, {"coins", {"/Canvas/Coins/Coin0", "/Canvas/Coins/Coin1", "/Canvas/Coins/Coin2"}},
            {"countSeconds", 1.0}, {"coinSeconds", 0.5}, {"coinGap", 0.1}, {"sound", "/Sound#SoundManager"}}}}},
    });
}

class CashCounterTest : public test::MenuTest {
protected:
    // The base set-up must run first, because it readies the engine that the UI subsystem is added
    // to. The screen size is fixed so that positions don't depend on the machine.
    void SetUp() override {
        MenuTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::ui::UiSubsystem>(engine::RunMode{}));
        engine::ui::UiSubsystem::current()->set_screen_size({1280, 720});
    }
    game::CashCounter& counter() { return *node("/Counter")->get_component<game::CashCounter>(); }
    std::string shown() { return node("/Canvas/Cash")->get_component<engine::Text>()->text; }
    // A coin counts as flying while its node is active; each true adds 1.
    int coins_flying() {
        int n = 0;
        for (int i = 0; i < 3; ++i) n += active("/Canvas/Coins/Coin" + std::to_string(i));
        return n;
    }
    glm::vec2 coin_at(int i) {
        return node("/Canvas/Coins/Coin" + std::to_string(i))->get_component<engine::ui::RectTransform>()->anchored_position;
    }
};

TEST_F(CashCounterTest, EarnedCashWaitsForTheGiftThenRunsUpWithCoinsFlyingIn) {
    // Stored before the screen opens, so the counter starts from 0 and the later 500 is a change
    // to run towards.
    StoredSettings::set_int(game::keys::cash, 0);
    open(1, counter_screen());
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(coins_flying(), 0);
    // The gift sets the cash while its dialog is up: the number waits for the claim.
    node("/Canvas/Gift")->set_active(true);
    StoredSettings::set_int(game::keys::cash, 500);
    // Half of countSeconds: without the hold, the number would have moved visibly by now.
    run_seconds(0.5);
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(coins_flying(), 0);
    node("/Canvas/Gift")->set_active(false);
    frames(1);
    EXPECT_EQ(coins_flying(), 3);
    // The first coin closes in on the counter (its middle: 120, 50) while the number only grows.
    const glm::vec2 goal{120, 50};
    float last_gap = glm::length(coin_at(0) - goal);
    int last = 0;
    // Twenty frames are about a third of a second, well inside the one-second count, so the number
    // must end strictly between 0 and 500.
    for (int f = 0; f < 20; ++f) {
        frames(1);
        const int now = std::stoi(shown());
        EXPECT_GE(now, last);
        last = now;
        if (active("/Canvas/Coins/Coin0")) {
            const float gap = glm::length(coin_at(0) - goal);
            // The small tolerance lets a coin stand still for a frame or differ by rounding, but
            // not move away.
            EXPECT_LT(gap, last_gap + 1e-3f);
            last_gap = gap;
        }
    }
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 500);
    // With the 21 frames already run this makes about 1.15 seconds since the gift closed, past the
    // one-second count.
    run_seconds(0.8);
    EXPECT_EQ(shown(), "500");
    EXPECT_EQ(coins_flying(), 0);
    EXPECT_FALSE(counter().flying());
}

TEST_F(CashCounterTest, SpendingRunsTheNumberDownWithoutCoinsAndAnotherWriterIsOverruled) {
    StoredSettings::set_int(game::keys::cash, 12000);
    open(1, counter_screen());
    EXPECT_EQ(shown(), "12000");
    StoredSettings::set_int(game::keys::cash, 2000);
    // The screen's own code writes the new total; the counter shows the running value instead.
    node("/Canvas/Cash")->get_component<engine::Text>()->set_text("2000");
    // One frame is enough for the counter to replace the text written above with its own running
    // value.
    frames(1);
    EXPECT_GT(std::stoi(shown()), 2000);
    EXPECT_EQ(coins_flying(), 0);
    run_seconds(1.1);
    EXPECT_EQ(shown(), "2000");
    // The component's own number is checked as well as the text, so the two can't drift apart.
    EXPECT_EQ(counter().shown(), 2000);
}

} // namespace
