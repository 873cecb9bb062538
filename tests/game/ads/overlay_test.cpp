/*
 * Drives the loaded ad manager template through the headless UI as a player would and checks what
 * is visible, what was stored and which sandbox ad is on top. A test stores a consent answer if it
 * needs one, loads the manager, lets frames pass, then presses something. Presses go in by two
 * routes: pointer events sent at a widget's place in the layout, or JSON script steps run by a
 * subsystem. Node paths are looked up afresh in the current scene at every use, so they resolve
 * only after the load.
 */
#include "ads_fixture.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_subsystem.h"
#include "game/ads/networks/review.h"

namespace {

using game::AdsManager;
using game::ads::sandbox::AdScreen;
using game::ads::sandbox::Network;

// What a player sees and presses: the template's widgets over the headless UI.
class AdsOnScreen : public test::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Input is shared by the whole process, so a key left down by an earlier test would still
        // count as down here.
        engine::Input::reset();
    }
    static engine::Node* at(const char* path) { return engine::Scene::current().find_path(path); }
    static std::string text_at(const char* path) {
        engine::Node* n = at(path);
        auto* t = n ? n->get_component<engine::Text>() : nullptr;
        return t ? t->text : "(no text at " + std::string(path) + ")";
    }
    /// A player's tap on the middle of the widget at `path`, as the interface sees it;
    /// fails when the widget is not on screen or something covers it.
    testing::AssertionResult tap(const char* path) {
        engine::ui::UiSubsystem* ui = engine::ui::UiSubsystem::current();
        engine::Node* n = at(path);
        // The entry is null when the node is missing, when no UI runs, or when the layout does not
        // hold the node; all three end in the same failure.
        const engine::ui::LayoutEntry* e = n && ui ? ui->events().layout().find(n) : nullptr;
        if (!e) return testing::AssertionFailure() << path << " is not on an active canvas";
        // Half the size is the middle in the frame's own units, so a 200 by 60 button is pressed
        // at (100, 30) before the change to screen coordinates.
        const glm::vec2 centre = e->frame.to_screen(e->frame.size * 0.5f);
        // The hit must be the target node itself. Any other node found at that point, even one of
        // the target's children, is reported as covering it.
        if (ui->events().probe(centre).node.get() != n) return testing::AssertionFailure() << path << " is covered";
        // The counter lives as long as the process, so the first tap uses pointer 2000000001 and
        // no later tap reuses an id that the UI has already seen.
        static long long pointer = 2'000'000'000;
        ++pointer;
        ui->events().pointer_down(pointer, centre);
        ui->events().pointer_up(pointer, centre);
        // The release is handled in the frames that follow, so callers can check the effect at
        // once.
        frames(2);
        return testing::AssertionSuccess();
    }
    /// Runs script steps to their end (once per test: a finished script ends the run).
    testing::AssertionResult script(const std::string& steps) {
        std::string error;
        auto runner = engine::ScriptRunner::parse(steps, "steps", error);
        if (!runner) return testing::AssertionFailure() << error;
        // The engine takes ownership of the runner; `r` is only borrowed to watch its progress.
        auto* r = engine().add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*runner)));
        // The cap of 2000 frames keeps a script that never ends from hanging the test run.
        for (int i = 0; i < 2000 && !r->finished() && !r->failed(); ++i) frames(1);
        if (r->failed()) return testing::AssertionFailure() << r->failure();
        return testing::AssertionSuccess();
    }
};

// No answer is stored before the load, which is what brings the dialog up.
TEST_F(AdsOnScreen, TheConsentDialogsButtonsAnswer) {
    AdsManager& ads = load_manager();
    frames(2);
    ASSERT_TRUE(at("/Adsmanager/GDPRDialoge")->active_in_hierarchy());
    ASSERT_TRUE(script(R"([{"click": "/Adsmanager/GDPRDialoge/Decline"}, {"frames": 1}])"));
    // A no is stored as 0, distinct from the -1 of a player who has not answered.
    EXPECT_EQ(engine::StoredSettings::get_int("GDPRPolicy"), 0);
    EXPECT_FALSE(ads.GDPRDialoge->active_self());
}

TEST_F(AdsOnScreen, TheConsentDialogsPolicyLinkOpensThePolicyAndTheQuestionStays) {
    std::vector<std::vector<std::string>> started;
    // The callback stands in for starting a process: it keeps the command line and reports
    // success, so no browser opens.
    engine::UrlOpener::set_current(std::make_unique<engine::SystemUrlOpener>([&](const auto& argv) {
        started.push_back(argv);
        return true;
    }));
    AdsManager& ads = load_manager();
    frames(2);
    EXPECT_TRUE(tap("/Adsmanager/GDPRDialoge/Window/PrivacyLink"));
    // The opener's callback refers to the local `started`, so it has to go before the test
    // returns. The tap above is an EXPECT, so its failure does not skip this line.
    engine::UrlOpener::set_current(nullptr);
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", ads.PrivacyPloicyURL_Android}}));
    EXPECT_TRUE(ads.GDPRDialoge->active_self()) << "reading the policy is no answer";
    EXPECT_EQ(engine::StoredSettings::get_int("GDPRPolicy"), -1);
}

TEST_F(AdsOnScreen, AnInterstitialCoversTheGameUntilItsCloseButtonIsPressed) {
    answered(1);
    AdsManager& ads = load_manager();
    // Two seconds give the start-up load time to answer; without a loaded ad there would be
    // nothing to show.
    run_seconds(2);
    ads.ShowInterstitial_Admob();
    frames(1);
    ASSERT_TRUE(at("/Adsmanager/AdOverlay/FullScreenAd")->active_in_hierarchy());
    EXPECT_EQ(text_at("/Adsmanager/AdOverlay/FullScreenAd/Title"), "AdMob interstitial");
    // The placement is the one from the fixture's unit fields, which proves that the configured id
    // reached the ad.
    EXPECT_EQ(text_at("/Adsmanager/AdOverlay/FullScreenAd/Detail"), "Sandbox ad · placement unit-inter");
    ASSERT_TRUE(script(R"([{"click": "/Adsmanager/AdOverlay/FullScreenAd/Close"}, {"frames": 2}])"));
    EXPECT_FALSE(AdScreen::is_showing());
    EXPECT_FALSE(at("/Adsmanager/AdOverlay/FullScreenAd")->active_self());
}

TEST_F(AdsOnScreen, ARewardedVideoCountsDownBeforeItsCloseButtonWorks) {
    answered(1);
    AdsManager& ads = load_manager({{"RewardedVideoActive", true}});
    run_seconds(2);
    ASSERT_TRUE(ads.ShowRewardedVideoForCash(500));
    frames(1);
    EXPECT_EQ(text_at("/Adsmanager/AdOverlay/FullScreenAd/Close/Label"), "Reward in 5");
    // A successful tap means only that the press reached the button. The ad itself ignores it
    // while the countdown runs.
    ASSERT_TRUE(tap("/Adsmanager/AdOverlay/FullScreenAd/Close"));
    EXPECT_TRUE(AdScreen::is_showing()) << "too early to close";
    // Some frames of the countdown have already passed, so waiting the full reward time again is
    // sure to outlast it.
    run_seconds(game::ads::sandbox::settings().reward_seconds);
    EXPECT_NE(text_at("/Adsmanager/AdOverlay/FullScreenAd/Close/Label").find("Close"), std::string::npos);
    ASSERT_TRUE(tap("/Adsmanager/AdOverlay/FullScreenAd/Close"));
    EXPECT_FALSE(AdScreen::is_showing());
}

TEST_F(AdsOnScreen, BannersShowAtTheirPlaceAndTheNativePanelIsFilled) {
    answered(1);
    AdsManager& ads = load_manager();
    run_seconds(2);
    frames(1);
    engine::Node* slot = at("/Adsmanager/AdOverlay/Banner0");
    ASSERT_TRUE(slot->active_self());
    // Several networks have a banner id here, and Audience Network is the one that gets the first
    // slot.
    EXPECT_EQ(text_at("/Adsmanager/AdOverlay/Banner0/Label"), "Audience Network banner 320x50");
    // No frame passes before the checks below, so the panel has to be shown and filled within this
    // call.
    ads.ShowNativeAd_Admob(true);
    EXPECT_TRUE(at("/Adsmanager/NativeAdPanel")->active_self());
    EXPECT_EQ(text_at("/Adsmanager/NativeAdPanel/Headline"), "Sandbox Native Ad");
    EXPECT_EQ(text_at("/Adsmanager/NativeAdPanel/Advertiser"), "Sandbox Advertiser");
    EXPECT_EQ(text_at("/Adsmanager/NativeAdPanel/CallToAction"), "Install");
}

TEST_F(AdsOnScreen, TheReviewPromptShowsAndCloses) {
    answered(1);
    AdsManager& ads = load_manager();
    ads.InAppReview();
    // The review request answers later, so the prompt is not expected straight after the call.
    run_seconds(1);
    ASSERT_TRUE(at("/Adsmanager/AdOverlay/ReviewPrompt")->active_self());
    ASSERT_TRUE(tap("/Adsmanager/AdOverlay/ReviewPrompt/Close"));
    EXPECT_FALSE(game::ads::review::Prompt::is_showing());
}

TEST_F(AdsOnScreen, TheTestPanelOpensWithF9AndItsButtonsReachTheManager) {
    answered(1);
    // The long delay keeps the move to the next scene out of this test, so the panel stays where
    // the paths expect it.
    AdsManager& ads = load_manager({{"sceneLoadDelayTime", 1000.0}});
    run_seconds(2);
    ASSERT_FALSE(at("/Adsmanager/AdsTestPanel")->active_self());
    // The key is held for one frame and then released, so it counts as a single press and the
    // panel does not toggle back.
    ASSERT_TRUE(script(R"([{"key_down": "F9"}, {"frames": 1}, {"key_up": "F9"}, {"frames": 2}])"));
    ASSERT_TRUE(at("/Adsmanager/AdsTestPanel")->active_self());
    ASSERT_TRUE(tap("/Adsmanager/AdsTestPanel/OnAdmobToggle"));
    EXPECT_FALSE(ads.Enable_AdmobAdNetwork);
    ASSERT_TRUE(tap("/Adsmanager/AdsTestPanel/showfbinterstitial"));
    EXPECT_TRUE(AdScreen::is_showing());
    // AdMob was switched off just above, so an Audience Network ad on top shows that the toggle
    // left the other networks alone.
    EXPECT_EQ(AdScreen::top()->network, Network::Audience);
}

} // namespace
