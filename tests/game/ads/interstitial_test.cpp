/*
 * Sends interstitial requests through the ads manager to sandbox networks and compares the sandbox
 * journal and the manager's log with expected lists. The chain suite chooses which networks fill,
 * lets the start-up loads answer, sets the platform and switches, then clears both records, so the
 * lists hold only what a single request caused. Separate tests follow quick repeats, closing and
 * failed loads. The last suite removes the network delay and checks that a load's result still
 * becomes visible a frame later.
 */
#include <functional>
#include <set>

#include "ads_fixture.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/chartboost.h"

namespace {

using game::AdNetworkPriorities;
using game::ads::sandbox::Format;
using game::ads::sandbox::Network;

// One row of the chain table. Both lists are compared whole and in order, so a missing, extra or
// swapped call fails the row.
struct ChainCase {
    const char* name;
    // The number picks where the chain starts: 0 AdMob, 1 Vendra, 2 Chartboost, 3 Audience
    // Network, 4 AppLovin. The rows with 5 and -1 expect nothing to happen.
    int choice;                    ///< the number the caller passes
    // Networks left out are told not to fill, so an empty set makes the whole chain miss.
    std::set<Network> ready;       ///< networks with an interstitial loaded
    std::set<Network> off;         ///< networks switched off
    // Applied just before the request, after start-up has finished.
    engine::PlatformKind platform; ///< where the game runs
    // AdMob and AppLovin reload only after their fallback has been asked, so their loads appear in
    // reverse chain order, while Chartboost caches before it passes the request on.
    test::Lines calls;    ///< the sandbox calls the request makes, in order
    test::Lines logs;     ///< the manager's lines (with debugLogEnable)
};

// GoogleTest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

constexpr auto device = engine::PlatformKind::Device;
// These texts are compared for equality with what the manager writes, so a wording change there
// has to be repeated here.
const char* admob_line = "ShowInterstitial_Admob At Adsmanager";
const char* applovin_line = "ShowAppLovin Interstitial At Adsmanager";
const char* chartboost_line = "ShowChartBoost At Adsmanager";
const char* vendra_line = "Show Vendra Ad At Adsmanager";
const char* fb_line = "ShowInterstitial_FB At Adsmanager";
const char* fb_load_line = "Loading interstitial ad At Adsmanager";
const char* admob_request_line = "Request Interstitial At Adsmanager";
// The suite stores an agreed answer first, which gives npa=0; an unanswered first run sends npa=1.
const char* admob_request = "admob load interstitial unit-inter npa=0";
const char* fb_load = "audience load interstitial fb-inter";
const char* applovin_preload = "applovin preload interstitial";

// A miss falls through in a fixed order: Chartboost to Vendra to AppLovin to Audience Network,
// while AdMob joins at AppLovin. A network that is switched off ends the chain instead of being
// skipped: in AdmobMissApplovinOffEndsChain the Audience ad is ready, yet only AdMob's reload is
// expected. An editor platform ends it at AppLovin in the same way.
const ChainCase chain_cases[] = {
    {"AdmobReady", 0, {Network::Admob}, {}, device,
     {"admob show interstitial unit-inter", admob_request}, {admob_line, admob_request_line}},
    {"AdmobMissesToApplovin", 0, {Network::AppLovin, Network::Audience}, {}, device,
     {"applovin show interstitial", admob_request}, {admob_line, applovin_line, admob_request_line}},
    {"AdmobNothingReady", 0, {}, {}, device,
     {fb_load, applovin_preload, admob_request},
     {admob_line, applovin_line, fb_line, fb_load_line, admob_request_line}},
    {"AdmobSwitchedOff", 0, {Network::AppLovin}, {Network::Admob}, device, {}, {}},
    {"AdmobMissApplovinOffEndsChain", 0, {Network::Audience}, {Network::AppLovin}, device,
     {admob_request}, {admob_line, admob_request_line}},
    {"AdmobInEditorStopsAtApplovin", 0, {Network::Audience}, {}, engine::PlatformKind::WindowsEditor,
     {admob_request}, {admob_line, admob_request_line}},
    {"VendraReady", 1, {Network::Vendra, Network::AppLovin}, {}, device, {"vendra show video"}, {vendra_line}},
    {"VendraMissesDownToAudience", 1, {Network::Audience}, {}, device,
     {"audience show interstitial fb-inter", applovin_preload}, {vendra_line, applovin_line, fb_line}},
    {"VendraOff", 1, {Network::AppLovin}, {Network::Vendra}, device, {}, {}},
    {"ChartboostReady", 2, {Network::Chartboost, Network::Vendra}, {}, device,
     {"chartboost show interstitial Default"}, {chartboost_line}},
    {"ChartboostNothingReady", 2, {}, {}, device,
     {"chartboost cache interstitial Default", fb_load, applovin_preload},
     {chartboost_line, vendra_line, applovin_line, fb_line, fb_load_line}},
    {"ChartboostMissVendraOff", 2, {Network::AppLovin}, {Network::Vendra}, device,
     {"chartboost cache interstitial Default"}, {chartboost_line}},
    {"ChartboostInMacEditor", 2, {Network::Audience}, {}, engine::PlatformKind::MacEditor,
     {"chartboost cache interstitial Default"}, {chartboost_line, vendra_line}},
    {"AudienceReady", 3, {Network::Audience, Network::Admob}, {}, device,
     {"audience show interstitial fb-inter"}, {fb_line}},
    {"AudienceNothingReadyOnlyLoads", 3, {Network::Admob}, {}, device, {fb_load}, {fb_line, fb_load_line}},
    {"ApplovinReady", 4, {Network::AppLovin}, {}, device, {"applovin show interstitial"}, {applovin_line}},
    {"ApplovinMissAudienceOff", 4, {Network::Admob}, {Network::Audience}, device, {applovin_preload}, {applovin_line}},
    {"NumberAboveRange", 5, {Network::Admob, Network::AppLovin}, {}, device, {}, {}},
    {"NegativeNumber", -1, {Network::Admob, Network::AppLovin}, {}, device, {}, {}},
};

// Pairs each row with the debug switch on and off, to show that logging changes the lines written
// but not the network calls.
class InterstitialChain : public test::AdsTest, public testing::WithParamInterface<std::tuple<ChainCase, bool>> {};

// Each network's interstitial fills or not; after the start-up loads have answered, one
// request walks its chain. The journal shows what was shown and which loads started.
TEST_P(InterstitialChain, ShowsTheFirstReadyNetworkAndReloadsTheOnesAsked) {
    const auto& [c, debug] = GetParam();
    for (std::size_t i = 0; i < game::ads::sandbox::network_count; ++i) {
        const auto n = static_cast<Network>(i);
        fill(n, Format::Interstitial, c.ready.count(n) > 0);
    }
    // Has to come before the manager is loaded: with no stored answer, the start step would wait
    // at the consent dialog.
    answered(1);
    nlohmann::json fields = {{"debugLogEnable", debug}};
    game::AdsManager& ads = load_manager(fields);
    // The sandbox settings of the template apply at wake; the case's fills go on top.
    for (std::size_t i = 0; i < game::ads::sandbox::network_count; ++i) {
        const auto n = static_cast<Network>(i);
        // The start-up loads begin on the first frame after loading, so fills set here still
        // decide how they end.
        fill(n, Format::Interstitial, c.ready.count(n) > 0);
    }
    // Long enough for the start-up loads to answer, and short of the three seconds after which the
    // next scene loads.
    run_seconds(2);
    // Changed only now because Audience Network and AppLovin do not start in an editor, which
    // would alter the state the row begins from.
    engine::Platform::set_kind(c.platform);
    // The switches are set on the running manager rather than in its fields, so they affect the
    // request but not the start-up loads.
    ads.Enable_AdmobAdNetwork = !c.off.count(Network::Admob);
    ads.Enable_FaceBookAdNetwork = !c.off.count(Network::Audience);
    ads.Enable_ApplovinAdNetwork = !c.off.count(Network::AppLovin);
    ads.Enable_ChartboostAdNetwork = !c.off.count(Network::Chartboost);
    ads.Enable_VendraAdNetwork = !c.off.count(Network::Vendra);
    journal().clear();
    engine::Log::clear_capture();

    // Called by name with a plain int, which lets the rows pass numbers outside the range of
    // networks.
    ads.call("Show_Priority_InterStitialAd", c.choice);

    EXPECT_EQ(journal(), c.calls);
    EXPECT_EQ(log_lines(), debug ? c.logs : test::Lines{});
    // Looking at the first call is enough because in these rows a show, when there is one, comes
    // before any reload.
    const bool shown = !c.calls.empty() && c.calls.front().find(" show ") != std::string::npos;
    EXPECT_EQ(game::ads::sandbox::AdScreen::is_showing(), shown);
}

// The name generator must give unique names, so the debug flag becomes a suffix: AdmobReady runs
// as AdmobReady_Quiet and AdmobReady_Logged.
INSTANTIATE_TEST_SUITE_P(Chains, InterstitialChain, testing::Combine(testing::ValuesIn(chain_cases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Logged" : "_Quiet");
                         });

class Interstitials : public test::AdsTest {};

// Showing lowers the loaded flag within the call and starts no load itself. The second request
// therefore finds nothing ready and only loads.
TEST_F(Interstitials, AudienceTwiceInQuickSuccessionShowsOnceThenLoads) {
    answered(1);
    game::AdsManager& ads = load_manager();
    run_seconds(2);
    ASSERT_TRUE(ads.isLoaded_Interstitial_FB);
    journal().clear();
    ads.Show_Priority_InterStitialAd(AdNetworkPriorities::facebook);
    EXPECT_FALSE(ads.isLoaded_Interstitial_FB);
    ads.Show_Priority_InterStitialAd(AdNetworkPriorities::facebook);
    EXPECT_EQ(journal(), (test::Lines{"audience show interstitial fb-inter", "audience load interstitial fb-inter"}));
}

// The close callback starts the next load. didClose is raised on the frame after the close and is
// down again once the new ad has loaded.
TEST_F(Interstitials, ClosingAnAudienceInterstitialLoadsTheNextByItself) {
    answered(1);
    game::AdsManager& ads = load_manager({{"debugLogEnable", true}});
    run_seconds(2);
    ads.ShowInterstitial_FB();
    frames(2);
    ASSERT_TRUE(game::ads::sandbox::AdScreen::close());
    EXPECT_FALSE(ads.didClose) << "the close arrives on a later frame";
    frames(1);
    EXPECT_TRUE(ads.didClose);
    EXPECT_FALSE(ads.isLoaded_Interstitial_FB);
    run_seconds(1);
    EXPECT_TRUE(ads.isLoaded_Interstitial_FB) << "the next one loaded without another show request";
    EXPECT_FALSE(ads.didClose);
    EXPECT_EQ(engine::Log::count("Interstitial ad did close."), 1);
    EXPECT_EQ(engine::Log::count("Interstitial ad logged impression."), 1);
    EXPECT_EQ(engine::Log::count("Interstitial activity destroyed without being closed first."), 0);
}

// An open ad does not pause the game: time has to advance by nearly the full second while the ad
// stays on top.
TEST_F(Interstitials, AdmobInterstitialWaitsUnderTheGameUntilClosedAndTimeGoesOn) {
    answered(1);
    game::AdsManager& ads = load_manager({{"debugLogEnable", true}});
    run_seconds(2);
    ads.ShowInterstitial_Admob();
    // This pointer is read only while the ad is open; after the close, the test asks AdScreen
    // again.
    const game::ads::sandbox::ShownAd* shown = game::ads::sandbox::AdScreen::top();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->network, Network::Admob);
    EXPECT_EQ(shown->format, Format::Interstitial);
    EXPECT_EQ(shown->placement, "unit-inter");
    const double before = engine::Time::time();
    run_seconds(1);
    EXPECT_GT(engine::Time::time(), before + 0.9);
    EXPECT_TRUE(game::ads::sandbox::AdScreen::is_showing());
    EXPECT_TRUE(engine::Log::contains("HandleAdOpened event received"));
    ASSERT_TRUE(game::ads::sandbox::AdScreen::close());
    frames(1);
    EXPECT_TRUE(engine::Log::contains("HandleAdClosed event received"));
    EXPECT_FALSE(game::ads::sandbox::AdScreen::is_showing());
}

// Failures and message are set before and after loading because waking applies the template's
// sandbox settings. AdMob's message is left alone, so its line ends in the sandbox's own "No
// fill".
TEST_F(Interstitials, LoadFailuresAreOnlyLogged) {
    net(Network::Audience).failure_message = "network down";
    fill(Network::Audience, Format::Interstitial, false);
    fill(Network::Admob, Format::Interstitial, false);
    answered(1);
    game::AdsManager& ads = load_manager({{"debugLogEnable", true}});
    net(Network::Audience).failure_message = "network down";
    fill(Network::Audience, Format::Interstitial, false);
    fill(Network::Admob, Format::Interstitial, false);
    run_seconds(2);
    EXPECT_TRUE(engine::Log::contains("Interstitial ad failed to load with error: network down"));
    EXPECT_TRUE(engine::Log::contains("HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_FALSE(ads.isLoaded_Interstitial_FB);
}

} // namespace

namespace {

// Every network answers a load on a later frame of the main thread, never inside the call.
struct LoadCase {
    const char* name;
    // Starts the load, through the manager or directly on the network's sdk.
    std::function<void(game::AdsManager&)> load;
    // Asked right after the load, when it must be false, and again one frame later, when it must
    // be true.
    std::function<bool(game::AdsManager&)> ready;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadAnswers : public test::AdsTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadAnswers, OnALaterFrameNeverInTheCall) {
    const LoadCase& c = GetParam();
    game::AdsManager& ads = load_manager(); // a first run: nothing is loaded by the start step yet
    // With no latency the answer is due at once, so only the wait for the next frame can hold it
    // back.
    for (std::size_t i = 0; i < game::ads::sandbox::network_count; ++i)
        net(static_cast<Network>(i)).latency = 0;
    c.load(ads);
    EXPECT_FALSE(c.ready(ads)) << "answered inside the call";
    frames(1);
    EXPECT_TRUE(c.ready(ads));
}

// The AdMob row loads through its show call, which starts a load when nothing is ready. The
// Chartboost row uses the placement "Level" because start-up caches "Default", which could
// otherwise satisfy the check.
INSTANTIATE_TEST_SUITE_P(
    Networks, LoadAnswers,
    testing::Values(
        LoadCase{"Admob", [](game::AdsManager& m) { m.ShowAdmob_RewardAd(); },
                 [](game::AdsManager& m) { return m.Check_Admob_RewardAd(); }},
        LoadCase{"Audience", [](game::AdsManager& m) { m.LoadInterstitial_FB(); },
                 [](game::AdsManager& m) { return m.isLoaded_Interstitial_FB; }},
        LoadCase{"Applovin",
                 [](game::AdsManager&) { game::ads::applovin::sdk().LoadRewardedInterstitial(); },
                 [](game::AdsManager& m) { return m.Check_ApplovinRewardedVideo(); }},
        LoadCase{"Chartboost",
                 [](game::AdsManager&) { game::ads::chartboost::sdk().CacheInterstitial("Level"); },
                 [](game::AdsManager&) { return game::ads::chartboost::sdk().HasInterstitial("Level"); }},
        LoadCase{"Vendra", [](game::AdsManager& m) { m.InitVendraAd(); },
                 [](game::AdsManager& m) { return m.Check_Vendra_RewardAd(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
