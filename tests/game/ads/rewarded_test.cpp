/*
 * Checks how the ad manager picks, loads and shows rewarded videos across four networks, and when
 * watching one pays cash. The sandbox decides which networks fill their loads; a test names the
 * ready ones, lets the loads answer, then asks for availability or a show. Time has to be run
 * forward, because loads, the countdown before a video may be closed, and the close report do not
 * happen within the call that starts them. Cash is read back from the stored settings, so the
 * payment tests see what was really saved.
 */
#include <set>

#include "ads_fixture.h"

namespace {

using game::AdsManager;
using game::ads::sandbox::AdScreen;
using game::ads::sandbox::Format;
using game::ads::sandbox::Network;

class Rewarded : public test::AdsTest {
protected:
    /// A manager whose rewarded loads fill only on `ready`, after those loads have answered.
    AdsManager& with_ready(const std::set<Network>& ready, nlohmann::json fields = nlohmann::json::object()) {
        answered(1);
        // Overrides whatever the caller passed for this field.
        fields["RewardedVideoActive"] = true;
        AdsManager& ads = load_manager(fields);
        // Fill is set explicitly for each network, true or false, so the sandbox defaults play no
        // part. The cast relies on the Network values running from 0 up to network_count - 1. This
        // has to happen before time runs below, when the loads get their answers.
        for (std::size_t i = 0; i < game::ads::sandbox::network_count; ++i) {
            const auto n = static_cast<Network>(i);
            fill(n, Format::Rewarded, ready.count(n) > 0);
        }
        run_seconds(2);
        journal().clear();
        engine::Log::clear_capture();
        return ads;
    }
    static int cash() { return engine::StoredSettings::get_int(game::keys::cash); }
};

TEST_F(Rewarded, AvailabilityPrefersApplovinAndTheShowPrefersAudience) {
    // Both networks are ready, so the result shows the order of preference. The availability check
    // stops at its first hit, which is why its log has no line for Audience, while the show asks
    // Audience first and goes no further.
    AdsManager& ads = with_ready({Network::AppLovin, Network::Audience}, {{"debugLogEnable", true}});
    EXPECT_TRUE(ads.CheckRewardedVideoIsAvailable());
    EXPECT_EQ(log_lines(), (test::Lines{"CheckRewardedVideoIsAvailable At Adsmanager",
                                        "Check_ApplovinRewardedVideo At Adsmanager"}));
    engine::Log::clear_capture();
    ads.ShowRewardedVideo();
    EXPECT_EQ(journal(), (test::Lines{"audience show rewarded video fb-rew"}));
    EXPECT_EQ(log_lines(), (test::Lines{"ShowRewardedVideo At Adsmanager", "Check_FB_RewardedVideo At Adsmanager",
                                        "Show_FB_RewardedVideo At Adsmanager"}));
}

TEST_F(Rewarded, NothingReadyStartsTheFourLoadsInOrderEveryTime) {
    AdsManager& ads = with_ready({});
    // The second round proves that a miss is not remembered: with no time run in between, the same
    // loads are asked for again in the same order.
    for (int i = 0; i < 2; ++i) {
        journal().clear();
        EXPECT_FALSE(ads.CheckRewardedVideoIsAvailable());
        EXPECT_EQ(journal(), (test::Lines{"applovin initialise", "applovin load rewarded video",
                                          "admob load rewarded video unit-rew npa=0", "vendra initialise",
                                          "audience load rewarded video fb-rew"}));
    }
    journal().clear();
    ads.ShowRewardedVideo();
    EXPECT_TRUE(journal().empty()) << "a show with nothing ready neither shows nor loads";
}

TEST_F(Rewarded, AdmobNotYetRequestedCountsAsNotReady) {
    answered(1);
    // The other three networks are off, so availability rests on AdMob alone. Its shared slot is
    // still null at this point, and the check has to take that as not ready rather than use it.
    AdsManager& ads = load_manager({{"Enable_ApplovinAdNetwork", false}, {"Enable_FaceBookAdNetwork", false},
                                    {"Enable_VendraAdNetwork", false}});
    EXPECT_EQ(AdsManager::admob_RewardAd, nullptr);
    EXPECT_FALSE(ads.Check_Admob_RewardAd());
    EXPECT_FALSE(ads.CheckRewardedVideoIsAvailable());
    ASSERT_NE(AdsManager::admob_RewardAd, nullptr) << "the miss started an AdMob load";
    // The load started by the miss needs time to answer; the next check then finds the video.
    run_seconds(1);
    EXPECT_TRUE(ads.CheckRewardedVideoIsAvailable());
}

TEST_F(Rewarded, InAnEditorApplovinIsNeverReady) {
    AdsManager& ads = with_ready({Network::AppLovin});
    // The platform is changed after the AppLovin video has loaded, so the check must read the
    // platform at each call and not rely on start-up. The journal check adds that a miss in an
    // editor requests nothing from AppLovin either.
    engine::Platform::set_kind(engine::PlatformKind::WindowsEditor);
    EXPECT_FALSE(ads.Check_ApplovinRewardedVideo());
    journal().clear();
    ads.CheckRewardedVideoIsAvailable();
    EXPECT_TRUE(journal_of("applovin").empty());
}

TEST_F(Rewarded, AudienceFlagsFollowShowAndClose) {
    AdsManager& ads = with_ready({Network::Audience}, {{"debugLogEnable", true}});
    ASSERT_TRUE(ads.Check_FB_RewardedVideo());
    ads.Show_FB_RewardedVideo();
    // The loaded flag drops as soon as the show is called, not at the close, so a second show
    // cannot be offered while this one plays.
    EXPECT_FALSE(ads.isLoaded_RewardAd_FB);
    EXPECT_FALSE(ads.Check_FB_RewardedVideo());
    EXPECT_FALSE(AdScreen::close()) << "a rewarded video counts down before it can be closed";
    // The extra 0.1 s carries the clock just past the countdown; before that, close() returns
    // false and leaves the video up.
    run_seconds(game::ads::sandbox::settings().reward_seconds + 0.1);
    ASSERT_TRUE(AdScreen::close());
    frames(1);
    EXPECT_TRUE(ads.didClose_Reward);
    EXPECT_EQ(journal_of("audience dispose"), (test::Lines{"audience dispose rewarded video"}));
    run_seconds(2);
    EXPECT_FALSE(ads.Check_FB_RewardedVideo()) << "closing starts no new load";
    EXPECT_TRUE(engine::Log::contains("Rewarded video ad validated by server"));
    EXPECT_FALSE(engine::Log::contains("Rewarded video activity destroyed without being closed first."));
    ads.Show_FB_RewardedVideo();
    EXPECT_TRUE(engine::Log::contains("Ad not loaded. Click load to request an ad."));
}

TEST_F(Rewarded, AudienceLoadLinesSayTheVideoIsValid) {
    answered(1);
    // with_ready() is not used because it clears the log after the loads answer, and those load
    // lines are what is checked here.
    load_manager({{"debugLogEnable", true}, {"RewardedVideoActive", true}});
    run_seconds(2);
    EXPECT_TRUE(engine::Log::contains("RewardedVideo ad loaded."));
    EXPECT_TRUE(engine::Log::contains("Ad loaded and is valid. Click show to present!"));
}

TEST_F(Rewarded, AdmobShowWithNothingLoadedRequestsAgain) {
    AdsManager& ads = with_ready({}, {{"debugLogEnable", true}});
    // Unlike ShowRewardedVideo, which does nothing on a miss, AdMob's own show call turns into a
    // load request. The journal must hold that single load and no show.
    ads.ShowAdmob_RewardAd();
    EXPECT_EQ(journal(), (test::Lines{"admob load rewarded video unit-rew npa=0"}));
}

// Paying only when the network says the video was watched: each network's own reward
// notification, none before it, none from the plain show.
struct PayCase {
    const char* name;
    Network network;
};

// GoogleTest finds this by argument type and prints the case name on failure instead of the raw
// bytes of the struct.
void PrintTo(const PayCase& c, std::ostream* os) { *os << c.name; }

class RewardPays : public Rewarded, public testing::WithParamInterface<PayCase> {};

TEST_P(RewardPays, OnlyOnTheNetworksRewardNotification) {
    engine::StoredSettings::set_int(game::keys::cash, 1000);
    AdsManager& ads = with_ready({GetParam().network});
    // True means a video was started. Just one network fills, so the video on top must be that
    // network's.
    ASSERT_TRUE(ads.ShowRewardedVideoForCash(500));
    ASSERT_TRUE(AdScreen::is_showing());
    EXPECT_EQ(AdScreen::top()->network, GetParam().network);
    run_seconds(2);
    EXPECT_EQ(cash(), 1000) << "nothing is paid while the video plays";
    EXPECT_FALSE(AdScreen::close());
    // Added to the two seconds already played, this is sure to outlast the countdown, so the close
    // below succeeds.
    run_seconds(game::ads::sandbox::settings().reward_seconds);
    // Some networks report the reward at the end of the video, others when it closes.
    ASSERT_TRUE(AdScreen::close());
    // The frames let a reward reported at closing arrive: 1000 stored plus 500 gives 1500. The
    // extra second after that would expose a late second payment.
    frames(2);
    EXPECT_EQ(cash(), 1500);
    run_seconds(1);
    EXPECT_EQ(cash(), 1500) << "paid once";
}

INSTANTIATE_TEST_SUITE_P(Networks, RewardPays,
                         testing::Values(PayCase{"Admob", Network::Admob}, PayCase{"Applovin", Network::AppLovin},
                                         PayCase{"Vendra", Network::Vendra}, PayCase{"Audience", Network::Audience}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewarded, ThePlainShowPaysNothingAndNoReadyVideoPaysNothing) {
    engine::StoredSettings::set_int(game::keys::cash, 1000);
    AdsManager& ads = with_ready({Network::Admob});
    ads.ShowRewardedVideo();
    run_seconds(game::ads::sandbox::settings().reward_seconds + 1);
    AdScreen::close();
    run_seconds(1);
    EXPECT_EQ(cash(), 1000);

    AdsManager& again = ads;
    fill(Network::Admob, Format::Rewarded, false);
    // False means no show began, so no reward can be pending; the eight seconds after it must
    // leave the 1000 untouched.
    EXPECT_FALSE(again.ShowRewardedVideoForCash(500));
    run_seconds(8);
    EXPECT_EQ(cash(), 1000);
}

TEST_F(Rewarded, AdmobRewardLineNamesAmountAndType) {
    AdsManager& ads = with_ready({Network::Admob}, {{"debugLogEnable", true}});
    ads.ShowAdmob_RewardAd();
    // Half a second past the countdown the reward line is already there with the video still open,
    // whereas the closed line needs the close and one more frame.
    run_seconds(game::ads::sandbox::settings().reward_seconds + 0.5);
    EXPECT_TRUE(engine::Log::contains("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(engine::Log::contains("HandleRewardedAdRewarded event received for 10 coins"));
    AdScreen::close();
    frames(1);
    EXPECT_TRUE(engine::Log::contains("HandleRewardedAdClosed event received"));
}

} // namespace
