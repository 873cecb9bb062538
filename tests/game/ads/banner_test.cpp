/*
 * Checks which banner and native ads the ad manager requests and shows when the sandbox networks
 * fill or refuse them. A test sets the networks' answers and the manager's fields, loads the
 * manager, and runs frames so that delayed replies and routines can play out. It then compares
 * three records: the journal of network calls, the banners on the ad screen, and the manager's own
 * flags. Timing is part of the setup, since changing a network's answer affects only requests it
 * has not yet dealt with.
 */
#include "ads_fixture.h"
#include "engine/core/time.h"

namespace {

using game::AdsManager;
using game::ads::sandbox::AdScreen;
using game::ads::sandbox::Format;
using game::ads::sandbox::Network;

class Banners : public test::AdsTest {
protected:
    // The consent answer is stored before the manager loads, so its first requests already carry
    // npa=0. Debug logging is forced on over the caller's fields because several tests look for
    // log lines. The single frame runs the manager's start step.
    AdsManager& started(nlohmann::json fields = nlohmann::json::object()) {
        answered(1);
        fields["debugLogEnable"] = true;
        AdsManager& ads = load_manager(fields);
        frames(1);
        return ads;
    }
};

TEST_F(Banners, DefaultChoicesFallBackFromAudienceToAdmobToVendra) {
    fill(Network::Audience, Format::Banner, false);
    AdsManager& ads = started();
    fill(Network::Audience, Format::Banner, false);
    // Long enough for the first banner request to go out, but too short for its refusal to have
    // started the next network.
    run_seconds(0.35);
    EXPECT_EQ(journal_of("audience load banner"), (test::Lines{"audience load banner fb-banner"}));
    EXPECT_TRUE(journal_of("admob load banner").empty()) << "only the first choice loads";
    EXPECT_EQ(journal_of("admob load medium"), (test::Lines{"admob load medium rectangle unit-rect npa=0"}));

    // AdMob has not been asked for a banner yet, so its refusal can still be arranged here. The
    // next second brings the Audience failure and the AdMob request, and the second after that the
    // AdMob failure and the Vendra routine.
    fill(Network::Admob, Format::Banner, false);
    run_seconds(1);
    EXPECT_TRUE(engine::Log::contains("Banner failed to load with error: No fill"));
    EXPECT_EQ(journal_of("admob load banner"), (test::Lines{"admob load banner unit-banner npa=0"}));
    EXPECT_FALSE(ads.FaceBookBannerLoaded);
    run_seconds(1);
    EXPECT_TRUE(engine::Log::contains("HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_TRUE(engine::Log::contains("Show_Vendra_BannerWhenReady At Adsmanager"));
}

TEST_F(Banners, AudienceFailureShowsTheAdmobBannerAtItsPlaceAndSize) {
    fill(Network::Audience, Format::Banner, false);
    AdsManager& ads = started({{"Admob_BannerPosition", 1}});
    fill(Network::Audience, Format::Banner, false);
    run_seconds(2);
    EXPECT_TRUE(ads.AdmobBannerLoaded);
    const game::ads::sandbox::ShownBanner* b = AdScreen::banner_of(Network::Admob);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position, "bottom");
    EXPECT_EQ(b->width, 320);
    EXPECT_EQ(b->height, 50);
    EXPECT_EQ(AdScreen::banners().size(), 1u) << "the medium rectangle stays hidden";
}

TEST_F(Banners, AdmobFailureStartsVendraEvenWithVendraChoiceOff) {
    AdsManager& ads = started({{"EnableFaceBook_Banner", false}, {"EnableVendra_Banner", false}});
    fill(Network::Admob, Format::Banner, false);
    run_seconds(2);
    EXPECT_FALSE(ads.AdmobBannerLoaded);
    // The count of exactly one also catches a failure that starts the routine twice.
    EXPECT_EQ(engine::Log::count("Show_Vendra_BannerWhenReady At Adsmanager"), 1);
}

TEST_F(Banners, VendraReadyReportSetsTheFlagSoTheRoutineShowsNothing) {
    AdsManager& ads = started({{"EnableFaceBook_Banner", false}, {"EnableAdmob_Banner", false}});
    run_seconds(3);
    EXPECT_TRUE(ads.VendraBannerLoaded);
    EXPECT_TRUE(engine::Log::contains("Vendra Banner Ad is ready"));
    // The routine shows its banner only while the loaded flag is down. Here the ready report has
    // already raised it, so the banner is ready but never appears.
    EXPECT_TRUE(journal_of("vendra show banner").empty());
    EXPECT_EQ(AdScreen::banner_of(Network::Vendra), nullptr);

    // HideBanner clears the three flags; a following routine may show its banner.
    ads.HideBanner();
    EXPECT_FALSE(ads.VendraBannerLoaded || ads.AdmobBannerLoaded || ads.FaceBookBannerLoaded);
    // No frame runs before the check, so the routine must show its banner as soon as it is
    // started.
    ads.start_routine(ads.Show_Vendra_BannerWhenReady());
    const game::ads::sandbox::ShownBanner* b = AdScreen::banner_of(Network::Vendra);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position, "top-centre");
}

TEST_F(Banners, AnotherPlacementNameNeverSetsTheVendraFlag) {
    // The network and the manager's field must name the same placement. With this name the ready
    // report leaves the flag down, so the routine does show the banner, the opposite of the test
    // above.
    game::ads::sandbox::settings().of(Network::Vendra).placement[0] = "HomeBanner";
    AdsManager& ads = started({{"EnableFaceBook_Banner", false}, {"EnableAdmob_Banner", false},
                               {"Vendra_Android_Banner_PlacementId", "HomeBanner"}});
    run_seconds(3);
    EXPECT_FALSE(ads.VendraBannerLoaded);
    EXPECT_EQ(journal_of("vendra show banner"), (test::Lines{"vendra show banner HomeBanner"}));
    ASSERT_NE(AdScreen::banner_of(Network::Vendra), nullptr);
}

TEST_F(Banners, ShowBannerReloadsTheAudienceBannerAfterItsDelayInGameTime) {
    AdsManager& ads = started();
    run_seconds(2);
    ASSERT_TRUE(ads.FaceBookBannerLoaded);
    ASSERT_NE(AdScreen::banner_of(Network::Audience), nullptr);
    journal().clear();
    // run_seconds counts frames, not game time, so two seconds pass here without using up any of
    // the 0.5 delay. Once the scale is back at 1, 0.4 s is still short of the delay and 0.6 s is
    // past it.
    engine::Time::set_scale(0);
    ads.ShowBanner(0.5f);
    run_seconds(2);
    EXPECT_TRUE(journal().empty()) << "the delay waits while game time is frozen";
    engine::Time::set_scale(1);
    run_seconds(0.4);
    EXPECT_TRUE(journal().empty());
    run_seconds(0.2);
    EXPECT_EQ(journal(), (test::Lines{"audience dispose banner", "audience load banner fb-banner"}));
    // The old banner is disposed of before the new one has loaded, so for a while no Audience
    // banner is on screen.
    EXPECT_EQ(AdScreen::banner_of(Network::Audience), nullptr);
    run_seconds(1);
    EXPECT_EQ(journal().back(), "audience show banner top");
    EXPECT_NE(AdScreen::banner_of(Network::Audience), nullptr);
}

TEST_F(Banners, MediumRectangleStaysHiddenUntilAskedFor) {
    AdsManager& ads = started({{"EnableFaceBook_Banner", false}, {"EnableAdmob_Banner", false},
                               {"EnableVendra_Banner", false}});
    run_seconds(2);
    EXPECT_TRUE(AdScreen::banners().empty());
    ads.ShowAdmob_MediumRectBanner();
    ASSERT_EQ(AdScreen::banners().size(), 1u);
    EXPECT_EQ(AdScreen::banners()[0].width, 200);
    EXPECT_EQ(AdScreen::banners()[0].height, 200);
    ads.HideBanner();
    EXPECT_EQ(AdScreen::banners().size(), 1u) << "HideBanner leaves the medium rectangle alone";
    ads.HideAdmob_MediumRectBanner();
    EXPECT_TRUE(AdScreen::banners().empty());
}

TEST_F(Banners, NativeAdGoesOnThePanelOnTheFrameAfterItArrives) {
    AdsManager& ads = started();
    ads.ShowNativeAd_Admob(true);
    // Asking for the panel before the ad has arrived leaves it hidden, and the single journal line
    // shows that asking does not send a second request.
    EXPECT_FALSE(ads.adNativePanel->active_self()) << "no native ad yet";
    EXPECT_EQ(journal_of("admob load native"), (test::Lines{"admob load native unit-native"}))
        << "the native request carries no extras";
    run_seconds(1);
    ASSERT_NE(ads.adNative, nullptr);
    EXPECT_EQ(ads.native_panel_content().headline, "Sandbox Native Ad");
    EXPECT_EQ(ads.native_panel_content().advertiser, "Sandbox Advertiser");
    EXPECT_EQ(ads.native_panel_content().call_to_action, "Install");
    EXPECT_EQ(journal_of("admob register native"),
              (test::Lines{"admob register native icon Icon", "admob register native ad choices AdChoices",
                           "admob register native headline Headline",
                           "admob register native call to action CallToAction",
                           "admob register native advertiser Advertiser"}));
    ads.ShowNativeAd_Admob(true);
    EXPECT_TRUE(ads.adNativePanel->active_self());
    ads.ShowNativeAd_Admob(false);
    EXPECT_FALSE(ads.adNativePanel->active_self());
    // The panel is already hidden, so this shows that the network switch blocks a new request to
    // show it even though an ad is loaded.
    ads.Enable_AdmobAdNetwork = false;
    ads.ShowNativeAd_Admob(true);
    EXPECT_FALSE(ads.adNativePanel->active_self());
}

TEST_F(Banners, NativeSwitchedOffRequestsNothing) {
    started({{"Enable_AdmobAdNetwork_NativeAd", false}});
    EXPECT_TRUE(journal_of("admob load native").empty());
}

// Every AdMob request kind carries "npa" from the stored answer; the native one none.
class NonPersonalised : public test::AdsTest, public testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(NonPersonalised, EveryAdmobRequestCarriesTheStoredAnswer) {
    const auto [gdpr, npa] = GetParam();
    // -1 stands for a player who has not answered, so nothing is stored. The test calls
    // load_manager itself because the other fixture's started() would store an agreement first.
    if (gdpr != -1) answered(gdpr);
    AdsManager& ads = load_manager({{"EnableFaceBook_Banner", false}});
    frames(1);
    // Calling these directly makes the remaining requests at once. The list below is compared
    // whole, so an extra request or a different order fails too.
    ads.InitializeBanner();
    ads.ShowAdmob_RewardAd();
    const std::string tail = std::string(" npa=") + npa;
    EXPECT_EQ(journal_of("admob load"),
              (test::Lines{"admob load interstitial unit-inter" + tail, "admob load native unit-native",
                           "admob load banner unit-banner" + tail, "admob load medium rectangle unit-rect" + tail,
                           "admob load rewarded video unit-rew" + tail}));
}

INSTANTIATE_TEST_SUITE_P(Answers, NonPersonalised,
                         testing::Values(std::make_pair(-1, "1"), std::make_pair(0, "1"), std::make_pair(1, "0")),
                         [](const auto& info) {
                             return std::string(info.param.first < 0 ? "Unanswered" : info.param.first ? "Agreed"
                                                                                                         : "Declined");
                         });

} // namespace
