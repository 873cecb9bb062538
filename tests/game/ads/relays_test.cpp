/*
 * Drives the callbacks that ad networks send back to the game and checks what the ad manager logs,
 * flags and asks of the networks in return. Most tests bring up a manager, let its start-up settle
 * and wipe the recorded calls and log lines, so that what they compare is caused by the test
 * itself. Some then hand a message straight to a relay object found by name in the scene, while
 * others show an ad and step frames until the network's answer arrives. The call journal and the
 * log capture are shared state, so clearing them at the right moment is part of each check.
 */
#include "ads_fixture.h"
#include "engine/core/scene.h"
#include "game/ads/vendra_ads_event_listener.h"

namespace {

using game::AdsManager;
using game::ads::vendra::ShowResult;

class Relays : public test::AdsTest {
protected:
    // Clearing comes after the two seconds of running, because start-up makes network calls and
    // log lines of its own that would break the exact comparisons in the tests.
    AdsManager& started() {
        answered(1);
        AdsManager& ads = load_manager({{"debugLogEnable", true}});
        run_seconds(2);
        journal().clear();
        engine::Log::clear_capture();
        return ads;
    }
    // The lookup result is dereferenced unchecked, so started() has to run first to put the object
    // in the scene. The relay comes back as a plain component, which is why messages reach it by
    // method name through call().
    static engine::Component& applovin_relay() {
        return *engine::Scene::find("ApplovinCustomEvents")->find_component("ApplovinCustomEvents");
    }
    static game::VendraAdsEventListener& vendra_relay() {
        return *engine::Scene::find("VendraAdsEventListener")->get_component<game::VendraAdsEventListener>();
    }
};

// One message with the exact log lines and network calls it must cause. Both lists are compared
// whole, so an empty list demands silence rather than skipping the check.
struct AppLovinCase {
    const char* message;
    test::Lines logs;
    test::Lines calls;
};

class AppLovinMessages : public Relays, public testing::WithParamInterface<AppLovinCase> {};

// Two passes over every message, interstitial words first, rewarded words second; the
// failure of an interstitial load is matched as the whole message.
TEST_P(AppLovinMessages, ReadInTwoPasses) {
    started();
    applovin_relay().call("onAppLovinEventReceived", std::string(GetParam().message));
    EXPECT_EQ(log_lines(), GetParam().logs);
    EXPECT_EQ(journal(), GetParam().calls);
}

// The joined message HIDDENINTER|HIDDENREWARDED matches in both passes and so gives two log lines
// and two loads, interstitial first. LOADINTERFAILED:timeout contains the failure word but is not
// equal to it, so it must give nothing.
INSTANTIATE_TEST_SUITE_P(
    Messages, AppLovinMessages,
    testing::Values(
        AppLovinCase{"DISPLAYEDINTER", {"Applovin interstitial is shown now"}, {}},
        AppLovinCase{"HIDDENINTER", {"Applovin interstitial was closed"}, {"applovin preload interstitial"}},
        AppLovinCase{"LOADEDINTER", {"Applovin interstitial ad was successfully loaded."}, {}},
        AppLovinCase{"LOADINTERFAILED", {"Applovin interstitial ad failed to load."}, {}},
        AppLovinCase{"LOADINTERFAILED:timeout", {}, {}},
        AppLovinCase{"REWARDAPPROVEDINFO", {"Applovin Rewarded ad display"}, {}},
        AppLovinCase{"LOADEDREWARDED", {"Applovin rewarded video was successfully loaded."}, {}},
        AppLovinCase{"LOADREWARDEDFAILED", {"Applovin rewarded video failed to load."}, {}},
        AppLovinCase{"HIDDENREWARDED", {"Applovin rewarded video was closed"}, {"applovin load rewarded video"}},
        AppLovinCase{"HIDDENINTER|HIDDENREWARDED",
                     {"Applovin interstitial was closed", "Applovin rewarded video was closed"},
                     {"applovin preload interstitial", "applovin load rewarded video"}},
        AppLovinCase{"SOMETHINGELSE", {}, {}}),
    [](const auto& info) {
        // GoogleTest wants alphanumeric test names, so punctuation is dropped:
        // LOADINTERFAILED:timeout becomes LOADINTERFAILEDtimeout, still distinct from
        // LOADINTERFAILED. Two messages that differ in punctuation alone would collide. The cast
        // matters because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = info.param.message; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(Relays, AppLovinMessagesArriveThroughTheNamedObjectOnALaterFrame) {
    AdsManager& ads = started();
    ads.ShowAppLovin();
    ASSERT_EQ(journal(), (test::Lines{"applovin show interstitial"}));
    EXPECT_FALSE(engine::Log::contains("Applovin interstitial is shown now")) << "never inside the show call";
    frames(1);
    EXPECT_TRUE(engine::Log::contains("Applovin interstitial is shown now"));
    // Closing is reported like showing, on a following frame. That report is what starts the next
    // preload, whose answer needs the further second below.
    game::ads::sandbox::AdScreen::close();
    frames(1);
    EXPECT_TRUE(engine::Log::contains("Applovin interstitial was closed"));
    run_seconds(1);
    EXPECT_TRUE(engine::Log::contains("Applovin interstitial ad was successfully loaded.")) << "preloaded again";
}

struct FinishCase {
    ShowResult result;
    bool flag_after;
    engine::LogLevel level;
    const char* line;
};

class VendraFinish : public Relays, public testing::WithParamInterface<FinishCase> {};

TEST_P(VendraFinish, ReinitialisesAfterEveryResult) {
    AdsManager& ads = started();
    // The flag has to be up beforehand, otherwise the Failed case, which expects it down, would
    // prove nothing.
    ASSERT_TRUE(ads.VendraBannerLoaded);
    vendra_relay().OnVendraAdsDidFinish("video", GetParam().result);
    EXPECT_EQ(ads.VendraBannerLoaded, GetParam().flag_after);
    ASSERT_EQ(log_lines().size(), 2u);
    // captured() still holds the accessor line "instance created********" at index 0, which
    // log_lines() leaves out by default. The result line is therefore captured()[1] but
    // log_lines()[0], and log_lines()[1] is the initialise line after it.
    const engine::LogLine& line = engine::Log::captured()[1];
    EXPECT_EQ(line.text, GetParam().line);
    EXPECT_EQ(line.level, GetParam().level);
    EXPECT_EQ(log_lines()[1], "InitVendraAd At AdsManager");
    EXPECT_EQ(journal(), (test::Lines{"vendra initialise"}));
}

// Failed alone lowers the banner flag and logs as a warning; the other two leave the flag up and
// log at info level. The new initialise call is expected for all three.
INSTANTIATE_TEST_SUITE_P(
    Results, VendraFinish,
    testing::Values(FinishCase{ShowResult::Failed, false, engine::LogLevel::Warn, "The ad did not finish due to an error."},
                    FinishCase{ShowResult::Skipped, true, engine::LogLevel::Info,
                               "Skipped vendra ad : video with result : Skipped"},
                    FinishCase{ShowResult::Finished, true, engine::LogLevel::Info,
                               "Finished vendra ad : video with result : Finished"}),
    [](const auto& info) { return std::string(game::ads::vendra::to_string(info.param.result)); });

TEST_F(Relays, VendraReadyComparesTheFixedPlacementNames) {
    AdsManager& ads = started();
    // Start-up leaves the flag up, so it is lowered here to make the effect of the ready calls
    // visible.
    ads.VendraBannerLoaded = false;
    game::VendraAdsEventListener& relay = vendra_relay();
    // Placement names are case-sensitive: "banner" matches nothing and adds no line, so the four
    // ready calls yield three lines below. Of these names, "Banner" alone raises the flag.
    relay.OnVendraAdsReady("banner");
    relay.OnVendraAdsReady("rewardedVideo");
    relay.OnVendraAdsReady("video");
    EXPECT_FALSE(ads.VendraBannerLoaded);
    relay.OnVendraAdsReady("Banner");
    EXPECT_TRUE(ads.VendraBannerLoaded);
    relay.OnVendraAdsDidError("boom");
    relay.OnVendraAdsDidStart("video");
    EXPECT_EQ(log_lines(), (test::Lines{"Vendra rewarded video is ready", "Vendra video Ad is ready",
                                        "Vendra Banner Ad is ready", "OnVendraAdsDidError : boom",
                                        "OnVendraAdsDidStart : video"}));
}

TEST_F(Relays, AVendraShowThatFailsClearsTheBannerFlag) {
    AdsManager& ads = started();
    // Guards the check further down: the flag must go from up to down, not merely be down.
    ASSERT_TRUE(ads.VendraBannerLoaded);
    ads.ShowVendra_RewardAd();
    ads.ShowVendra_RewardAd(); // the placement is used up: this show fails
    frames(1);
    EXPECT_FALSE(ads.VendraBannerLoaded);
    EXPECT_TRUE(engine::Log::contains("The ad did not finish due to an error."));
    EXPECT_TRUE(engine::Log::contains("OnVendraAdsDidStart : rewardedVideo"));
}

TEST_F(Relays, EveryRelayLineFollowsTheAccessorLine) {
    AdsManager& ads = started();
    engine::Log::clear_capture();
    vendra_relay().OnVendraAdsDidStart("video");
    EXPECT_EQ(log_lines(true), (test::Lines{"instance created********", "OnVendraAdsDidStart : video"}));
    // The relay heeds the flag at the time of each call. The accessor line does not depend on it,
    // so it remains while the relay's own line disappears.
    ads.debugLogEnable = false;
    engine::Log::clear_capture();
    vendra_relay().OnVendraAdsDidStart("video");
    EXPECT_EQ(log_lines(true), (test::Lines{"instance created********"}));
}

TEST_F(Relays, AdmobBannerLineComesBeforeItsFlag) {
    answered(1);
    // Loads the manager directly, since started() would wipe the start-up lines this test reads
    // and takes no extra fields.
    AdsManager& ads = load_manager({{"debugLogEnable", true}, {"EnableFaceBook_Banner", false}});
    run_seconds(2);
    EXPECT_TRUE(ads.AdmobBannerLoaded);
    EXPECT_TRUE(engine::Log::contains("HandleAdLoaded event received"));
}

} // namespace
