/*
 * Exercises the main menu component on a bare screen: the cycling background, the first-run
 * reward, and the exit and settings dialogs. Tests set the stored reward flag and cash, open the
 * menu, let game time pass or call a handler, then read node states, stored values and click
 * counts. The reward flag has to be stored before the menu opens, as the wait for the reward
 * starts with the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/stored_settings.h"
#include "game/menus/main_menu.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using engine::StoredSettings;
using game::MainMenuScipt;
using nlohmann::json;

json main_menu() {
    return json::parse(R"([
        {"name": "Back1", "active": false}, {"name": "Back2", "active": false}, {"name": "Back3", "active": false},
        {"name": "Reward", "active": false}, {"name": "Exit", "active": false}, {"name": "Settings", "active": false},
        {"name": "Play"},
        {"name": "Menu", "components": [{"type": "MainMenuScipt", "sound": "/Sound#SoundManager",
            "playBack1": "/Back1", "playBack2": "/Back2", "playBack3": "/Back3", "rewardDialoge": "/Reward",
            "exitDialogue": "/Exit", "SettingDialoge": "/Settings"}]}
    ])");
}

class MainMenuTest : public test::MenuTest {
protected:
    // Loads the menu anew on each call, so a reference from an earlier call must not be used
    // afterwards.
    MainMenuScipt& menu() {
        open(1, main_menu());
        return *node("/Menu")->get_component<MainMenuScipt>();
    }
    /// The background frame showing now (1..3), 0 for none or more than one.
    int frame_shown() {
        int shown = 0;
        // A second active frame turns the result into -1, which stays -1 for a third and is
        // reported as 0.
        for (int i = 1; i <= 3; ++i)
            if (active("/Back" + std::to_string(i))) shown = shown ? -1 : i;
        return shown < 0 ? 0 : shown;
    }
};

TEST_F(MainMenuTest, BackgroundCyclesItsThreeFramesEveryHalfSecond) {
    menu();
    // The first entry is taken before any wait, so frame 1 must show as soon as the menu opens.
    // Six half-second steps then cover two full rounds.
    std::vector<int> seen{frame_shown()};
    for (int i = 0; i < 6; ++i) {
        run_seconds(0.5);
        seen.push_back(frame_shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
}

TEST_F(MainMenuTest, FirstRunRewardOpensAfterASecondAndClaimingEndsIt) {
    StoredSettings::set_int(game::keys::first_time_reward, 0);
    MainMenuScipt& m = menu();
    // The waits of 0.9 and 0.2 seconds fall on either side of the one-second delay. Cash is paid
    // when the dialog opens, while the flag is set by the claim.
    run_seconds(0.9);
    EXPECT_FALSE(active("/Reward"));
    EXPECT_EQ(StoredSettings::get_int(game::keys::cash), 0);
    run_seconds(0.2);
    EXPECT_TRUE(active("/Reward"));
    EXPECT_EQ(StoredSettings::get_int(game::keys::cash), 500);

    const int before = clicks();
    m.OnClaimButtonClicked();
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_FALSE(active("/Reward"));
    EXPECT_EQ(StoredSettings::get_int(game::keys::first_time_reward), 1);

    // The next visit offers nothing.
    scene().clear();
    menu();
    run_seconds(2);
    EXPECT_FALSE(active("/Reward"));
}

TEST_F(MainMenuTest, AnUnclaimedRewardComesBackButNeverLowersTheCash) {
    struct Case {
        int cash_before, cash_after;
    };
    // The reward lifts the cash to at least 500 instead of adding 500: 499 becomes 500, and 11000
    // stays.
    for (const Case c : {Case{0, 500}, Case{499, 500}, Case{500, 500}, Case{11000, 11000}}) {
        SCOPED_TRACE("cash " + std::to_string(c.cash_before));
        scene().clear();
        StoredSettings::set_int(game::keys::first_time_reward, 0);
        StoredSettings::set_int(game::keys::cash, c.cash_before);
        menu();
        run_seconds(1.1);
        EXPECT_TRUE(active("/Reward"));
        EXPECT_EQ(StoredSettings::get_int(game::keys::cash), c.cash_after);
        // Without a claim the flag stays 0, which is what brings the reward back on the next
        // visit.
        EXPECT_EQ(StoredSettings::get_int(game::keys::first_time_reward), 0);
    }
}

TEST_F(MainMenuTest, PlayingWithinTheFirstSecondLeavesTheRewardForNextTime) {
    StoredSettings::set_int(game::keys::first_time_reward, 0);
    MainMenuScipt& m = menu();
    m.PlayClicked(node("/Play"));
    EXPECT_EQ(node("/Play")->local_scale(), glm::vec3(0.7f));
    frames(1);
    EXPECT_EQ(loaded(), "VehicleSelection");
    // Long enough for the reward delay to run out, had the wait outlived its menu.
    run_seconds(2);
    EXPECT_EQ(StoredSettings::get_int(game::keys::first_time_reward), 0);
    EXPECT_EQ(StoredSettings::get_int(game::keys::cash), 0);
}

TEST_F(MainMenuTest, BackKeyOpensTheExitDialogOnceAndNoClosesIt) {
    MainMenuScipt& m = menu();
    engine::Input::press_key(SDL_SCANCODE_ESCAPE);
    frames(1);
    EXPECT_TRUE(active("/Exit"));
    // Held on with the dialog up: nothing more happens, and no closes it.
    frames(5);
    EXPECT_TRUE(active("/Exit"));
    m.noButton();
    EXPECT_FALSE(active("/Exit"));
    // Still held, the key opens it again.
    frames(1);
    EXPECT_TRUE(active("/Exit"));
    // The key must be up before the dialog closes, or the next frame would open it again as above.
    engine::Input::release_key(SDL_SCANCODE_ESCAPE);
    m.noButton();
    frames(3);
    EXPECT_FALSE(active("/Exit"));
}

TEST_F(MainMenuTest, ExitYesQuitsAndSettingsOpenAndCloseWithAClick) {
    MainMenuScipt& m = menu();
    m.exitButton();
    EXPECT_TRUE(active("/Exit"));
    // Opening the dialog alone must not quit; that takes the yes button.
    EXPECT_FALSE(engine().quit_requested());
    m.yesButton();
    EXPECT_TRUE(engine().quit_requested());

    const int before = clicks();
    m.SettngBtn();
    EXPECT_TRUE(active("/Settings"));
    m.SettingDialoge_Cancle();
    EXPECT_FALSE(active("/Settings"));
    EXPECT_EQ(clicks(), before + 2);

    m.buttonUnPress(node("/Play"));
    // Release sets 0.8 here, not full size, so it is the resting scale of a menu button, just
    // above the 0.7 of a pressed Play.
    EXPECT_EQ(node("/Play")->local_scale(), glm::vec3(0.8f));
}

} // namespace
