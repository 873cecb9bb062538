// The ad manager's parts, each built alone on a bare host with its own settings: no
// manager, no template, no relays.

#include <functional>
#include <optional>

#include "ads_fixture.h"
#include "game/ads/ad_context.h"
#include "game/ads/consent.h"
#include "game/ads/interstitials.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/chartboost.h"
#include "game/ads/networks/vendra.h"
#include "game/ads/rewarded_videos.h"
#include "game/state/cash.h"
#include "support/recorder.h"

namespace {

using game::AdNetworkPriorities;
using game::ads::AdContext;
using game::ads::AdSettings;
using game::ads::sandbox::AdScreen;
using game::ads::sandbox::Network;

// Gives each test a settings object it can change and a context that ties those settings to a host
// component. Tests change `settings` after making the context and expect the part to follow, so
// the context has to read this object rather than a snapshot of it.
class AdPartAlone : public test::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The scene owns the host; the pointer is borrowed and stays good while that scene lives.
        m_host = scene().create("Host")->add_component<test::Recorder>();
        settings.admob_Interstitial_AndroidId = "unit-inter";
        settings.FB_Interstitial_AndroidID = "fb-inter";
        settings.FB_RewardedVideo_AndroidID = "fb-rew";
    }
    AdContext context() { return AdContext(settings, *m_host); }

    AdSettings settings;

private:
    engine::Component* m_host = nullptr;
};

// One row of the chain test. A null `change` leaves the settings alone, and an empty `shown` means
// that no ad may appear.
struct InterstitialCase {
    const char* name;
    AdNetworkPriorities first;
    std::function<void(game::ads::Interstitials&)> prepare; ///< what has loaded before the show
    std::function<void(AdSettings&)> change;                ///< a setting changed before the show
    std::optional<Network> shown;
};

// Each case loads at most one network and then asks for a chain by its first member. With
// Chartboost first and only Vendra initialised, for example, the empty Chartboost must hand over
// to Vendra.
TEST_F(AdPartAlone, InterstitialsShowTheFirstReadyNetworkOfTheChain) {
    const InterstitialCase cases[] = {
        {"AdMob ready", AdNetworkPriorities::Admob, [](auto& i) { i.request_admob(); }, nullptr,
         Network::Admob},
        {"AdMob switched off after loading", AdNetworkPriorities::Admob, [](auto& i) { i.request_admob(); },
         [](AdSettings& s) { s.Enable_AdmobAdNetwork = false; }, std::nullopt},
        {"Chartboost empty passes to Vendra", AdNetworkPriorities::chartboost,
         [](auto&) { game::ads::vendra::sdk().Initialize("", false); }, nullptr, Network::Vendra},
        {"AppLovin empty passes to Audience Network", AdNetworkPriorities::applovin,
         [](auto& i) { i.load_audience(); }, nullptr, Network::Audience},
        {"nothing anywhere", AdNetworkPriorities::Admob, [](auto&) {}, nullptr, std::nullopt},
    };
    for (const InterstitialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sandbox state and slots are shared between cases, so an ad loaded by one case would
        // otherwise be ready in the next.
        game::ads::sandbox::reset();
        game::ads::Slots::reset();
        // Undoes the previous case's change, such as AdMob being switched off. It also wipes the
        // ids from SetUp, so the two that these cases need are set again.
        settings = AdSettings{};
        settings.admob_Interstitial_AndroidId = "unit-inter";
        settings.FB_Interstitial_AndroidID = "fb-inter";
        AdContext ctx = context();
        game::ads::Interstitials interstitials(ctx);
        c.prepare(interstitials);
        // The change must come after this wait, so that the ad has already loaded when its network
        // is switched off.
        run_seconds(1);
        if (c.change) c.change(settings);
        interstitials.show_priority(c.first);
        if (c.shown) {
            // An ASSERT, because the next line reads the top screen and there is none when nothing
            // shows.
            ASSERT_TRUE(AdScreen::is_showing());
            EXPECT_EQ(AdScreen::top()->network, *c.shown);
        } else {
            EXPECT_FALSE(AdScreen::is_showing());
        }
        // Each call closes one screen and gives false when none is left, so the loop empties the
        // stack.
        while (AdScreen::close()) {
        }
        // Runs whatever the closing set off while this case's context and interstitials still
        // exist.
        run_seconds(0.1);
    }
}

// Starts with 100 in cash, so one payment of 500 must give 600 and a second would give 1100.
TEST_F(AdPartAlone, ARewardedVideoShownForCashPaysOnceWhenWatched) {
    engine::StoredSettings::set_int(game::keys::cash, 100);
    AdContext ctx = context();
    game::ads::RewardedVideos videos(ctx);
    EXPECT_FALSE(videos.show_for_cash(500)) << "nothing has loaded";
    videos.load_audience();
    run_seconds(1);
    ASSERT_TRUE(videos.show_for_cash(500));
    EXPECT_EQ(AdScreen::top()->network, Network::Audience);
    // A refused close leaves the video up, so the same screen can be closed after the wait.
    EXPECT_FALSE(AdScreen::close()) << "the video must play first";
    run_seconds(game::ads::sandbox::settings().reward_seconds + 0.5);
    ASSERT_TRUE(AdScreen::close());
    // The payment is looked for only after some frames, since closing need not pay within the
    // call.
    run_seconds(0.5);
    EXPECT_EQ(engine::StoredSettings::get_int(game::keys::cash), 600);
    // A second notice for the same video finds no payment outstanding and adds nothing.
    videos.reward_notified(AdNetworkPriorities::facebook);
    EXPECT_EQ(engine::StoredSettings::get_int(game::keys::cash), 600) << "paid once";
}

TEST_F(AdPartAlone, ConsentIsStoredSentToTheNetworksThatAreOnAndReadByAdmobRequests) {
    struct Case {
        const char* name;
        bool agree;
        bool chartboost_on;
        // The exact journal lines in order. AdMob has none, because its answer travels with each
        // request instead.
        test::Lines sent;
        // AdMob's flag for non-personalised ads: "1" asks for them, "0" does not.
        const char* npa;
    } cases[] = {
        {"agreed",
         true,
         true,
         {"chartboost consent gdpr behavioral", "chartboost consent ccpa opt-in sale",
          "applovin consent true", "vendra metadata gdpr consent=true"},
         "0"},
        {"declined, Chartboost off",
         false,
         false,
         {"applovin consent false", "vendra metadata gdpr consent=false"},
         "1"},
    };
    // One context serves both cases, so every request must look up the stored answer again.
    AdContext ctx = context();
    EXPECT_EQ(ctx.admob_request().extras.at("npa"), "1") << "no answer yet counts as a no";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        // With Chartboost off, its two lines vanish from the journal while AppLovin and Vendra are
        // still told.
        settings.Enable_ChartboostAdNetwork = c.chartboost_on;
        game::ads::Consent::record(c.agree, settings);
        EXPECT_EQ(journal(), c.sent);
        // A no counts as known too; only a missing answer does not.
        EXPECT_TRUE(game::ads::Consent::known());
        EXPECT_EQ(ctx.admob_request().extras.at("npa"), c.npa);
    }
}

} // namespace
