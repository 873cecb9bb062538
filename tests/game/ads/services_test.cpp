/*
 * Checks the manager's services beyond showing ads (links, review prompt, analytics, ad removal),
 * then the test panel's controls and the sandbox's fill rate. Effects are read from outside:
 * recorded process starts, the sandbox journal, the captured log and the analytics file. Since
 * journal and log also collect start-up lines, tests clear them just before the step they measure.
 * Slow answers are reached by running frames for a set number of seconds, never by sleeping.
 */
#include <fstream>

#include "ads_fixture.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/text.h"
#include "game/ads/networks/review.h"

namespace {

using game::AdsManager;

class Services : public test::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The real system opener, with the process start recorded instead of run.
        engine::UrlOpener::set_current(std::make_unique<engine::SystemUrlOpener>([this](const auto& argv) {
            // Each entry is one command line, the program first and then the address; returning
            // true reports that it started.
            started.push_back(argv);
            return true;
        }));
    }
    void TearDown() override {
        // The opener's callback holds this fixture's `this`, so it is removed before the rest of
        // the teardown and before `started` goes away.
        engine::UrlOpener::set_current(nullptr);
        AdsTest::TearDown();
    }
    std::vector<std::vector<std::string>> started;
};

// Four calls lead to two starts: the web link and the privacy policy open, the file address is
// refused, and the emptied link does nothing.
TEST_F(Services, LinksOpenWebAddressesOnlyAndNothingWhenUnset) {
    answered(1);
    AdsManager& ads = load_manager({{"rateUsLink_Android", "https://store.example.com/busway"},
                                    {"moreAppsLink_Android", "file:///etc/passwd"}});
    ads.RateUs();
    ads.PrivacyPolicy();
    ads.MoreApps();
    // Cleared on the live manager, so the second call shows that the link is read at each press.
    ads.rateUsLink_Android.clear();
    ads.RateUs();
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", "https://store.example.com/busway"},
                                                              {"xdg-open", ads.PrivacyPloicyURL_Android}}));
    EXPECT_TRUE(engine::Log::contains(
        "refused to open \"file:///etc/passwd\": only http and https addresses are opened"));
}

// One outcome of a review request: whether the sandbox fails it, the journal lines expected by the
// end, and whether the prompt is up.
struct ReviewCase {
    const char* name;
    bool fails;
    test::Lines calls;
    bool prompt;
};

// GoogleTest finds this by its name and prints the case's name in failures instead of the struct's
// raw bytes.
void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

class Review : public test::AdsTest, public testing::WithParamInterface<ReviewCase> {};

TEST_P(Review, AsksAsynchronouslyAndLaunchesOnlyOnSuccess) {
    // Set after the fixture's reset, which would undo it, and before the request that reads it.
    game::ads::sandbox::settings().review_fails = GetParam().fails;
    answered(1);
    AdsManager& ads = load_manager();
    engine::Log::clear_capture();
    ads.InAppReview();
    // Straight after the call only the request is in the journal; the launch must wait for the
    // answer.
    EXPECT_EQ(journal_of("review"), (test::Lines{"review request"}));
    run_seconds(1);
    EXPECT_EQ(journal_of("review"), GetParam().calls);
    EXPECT_EQ(game::ads::review::Prompt::is_showing(), GetParam().prompt);
    // The log was cleared after the load, so an empty one speaks for the review alone.
    EXPECT_EQ(log_lines(), test::Lines{}) << "a failed review is dropped silently";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Review,
                         testing::Values(ReviewCase{"Granted", false, {"review request", "review launch sandbox-review"}, true},
                                         ReviewCase{"Failed", true, {"review request"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is read while the manager still runs, so every event must be written out as it happens.
// The index 4 appears only under `data`; the `level` field repeats the event's name.
TEST_F(Services, LevelEventsAreJsonLinesWithTheLevelIndex) {
    answered(1);
    AdsManager& ads = load_manager();
    ads.VendraAnalytics_levelStart(4);
    ads.VendraAnalytics_levelComplete(4);
    std::ifstream in(data_dir() / "analytics.jsonl");
    std::string line;
    std::vector<nlohmann::json> events;
    while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line));
    // Stops here on a wrong count, because the lines below index both events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "level_start");
    EXPECT_EQ(events[0]["level"], "level_start");
    EXPECT_EQ(events[0]["data"], (nlohmann::json{{"level_index", 4}}));
    EXPECT_EQ(events[1]["event"], "level_complete");
    EXPECT_EQ(events[1]["level"], "level_complete");
    EXPECT_EQ(events[1]["data"], (nlohmann::json{{"level_index", 4}}));
}

// With the other two banner networks off, AdMob's banner from the start-up and the medium
// rectangle make the two banners counted before the removal.
TEST_F(Services, DestroyAllAdsRemovesBannersAndTheInterstitialAfterItsWait) {
    answered(1);
    AdsManager& ads = load_manager({{"debugLogEnable", true}, {"EnableFaceBook_Banner", false},
                                    {"EnableVendra_Banner", false}});
    run_seconds(2);
    ads.ShowAdmob_MediumRectBanner();
    ASSERT_EQ(game::ads::sandbox::AdScreen::banners().size(), 2u);
    journal().clear();
    engine::Log::clear_capture();
    // Started by name, the way a button's event would reach it, and it finishes over later frames.
    ads.call("DestroyAllAds");
    frames(3);
    EXPECT_TRUE(journal().empty()) << "it waits 0.15 s first";
    run_seconds(0.2);
    // Order matters in this comparison: both banners go before the interstitial.
    EXPECT_EQ(journal(), (test::Lines{"admob destroy banner", "admob destroy medium rectangle",
                                      "admob destroy interstitial"}));
    EXPECT_EQ(log_lines(), (test::Lines{"destroy admob banner", "destroy admob medium rect banner",
                                        "destroy admob interstitial"}));
    EXPECT_TRUE(game::ads::sandbox::AdScreen::banners().empty());
}

// AdMob is off, so there is no interstitial to destroy, and the routine must still get as far as
// the Audience Network banner.
TEST_F(Services, DestroyAllAdsWithoutAnInterstitialStillRemovesTheBanners) {
    answered(1);
    AdsManager& ads = load_manager({{"Enable_AdmobAdNetwork", false}});
    run_seconds(2);
    ASSERT_NE(game::ads::sandbox::AdScreen::banner_of(game::ads::sandbox::Network::Audience), nullptr);
    ads.call("DestroyAllAds");
    run_seconds(0.3);
    EXPECT_EQ(journal_of("audience dispose banner"), (test::Lines{"audience dispose banner"}));
    EXPECT_TRUE(game::ads::sandbox::AdScreen::banners().empty());
}

// The test panel: each control reaches the running manager.
class TestPanel : public test::AdsTest {
protected:
    // Builds the panel from its registered type name and hands it back as a plain component, so
    // tests use its controls through `call`, as buttons do. It lives in the current scene and goes
    // when that scene is unloaded.
    engine::Component& panel(AdsManager&) {
        engine::Node* n = scene().create("AdsPanel");
        return *n->add_component(engine::TypeRegistry::find("AdsButtoncalling")->create());
    }
};

TEST_F(TestPanel, TogglesFlipTheFlagsAndTakeEffectAtTheNextCall) {
    answered(1);
    AdsManager& ads = load_manager();
    run_seconds(2);
    engine::Component& p = panel(ads);
    p.call("OnAdmobToggle");
    EXPECT_FALSE(ads.Enable_AdmobAdNetwork);
    journal().clear();
    ads.Show_Priority_InterStitialAd(game::AdNetworkPriorities::Admob);
    // The empty journal also shows that no other network stepped in for the one switched off.
    EXPECT_TRUE(journal().empty());
    p.call("OnAdmobToggle");
    ads.Show_Priority_InterStitialAd(game::AdNetworkPriorities::Admob);
    // The interstitial loaded at start-up was kept while AdMob was off, so it can show at once.
    EXPECT_EQ(journal().front(), "admob show interstitial unit-inter") << "back on without a new start-up";
    const struct {
        const char* op;
        // A pointer to the flag lets one loop check every row: the first press must turn the flag
        // off, the second on again.
        bool AdsManager::*flag;
    } toggles[] = {{"OnVendraToggle", &AdsManager::Enable_VendraAdNetwork},
                   {"OnApplovinToggle", &AdsManager::Enable_ApplovinAdNetwork},
                   {"OnChartboostToggle", &AdsManager::Enable_ChartboostAdNetwork},
                   {"OnFacebookToggle", &AdsManager::Enable_FaceBookAdNetwork}};
    for (const auto& t : toggles) {
        p.call(t.op);
        EXPECT_FALSE(ads.*t.flag) << t.op;
        p.call(t.op);
        EXPECT_TRUE(ads.*t.flag) << t.op;
    }
}

// The build list holds two scenes, 0 and 1, so a step back from 0 and a step on from 1 must both
// leave the index as it was.
TEST_F(TestPanel, SceneStepsStopAtBothEndsOfTheBuild) {
    answered(0);
    // A long delay keeps the manager from changing scene by itself and upsetting the indices.
    AdsManager& ads = load_manager({{"sceneLoadDelayTime", 1000.0}});
    engine::Component& p = panel(ads);
    p.call("PrevScene");
    frames(1);
    EXPECT_EQ(engine::SceneManager::active_index(), 0);
    p.call("NextScene");
    frames(1);
    EXPECT_EQ(engine::SceneManager::active_index(), 1);
    // The first panel went with scene 0, so `p` may not be used any more and scene 1 gets its own.
    engine::Component& q = panel(ads);
    engine::Log::clear_capture();
    q.call("NextScene");
    frames(1);
    EXPECT_EQ(engine::SceneManager::active_index(), 1);
    EXPECT_EQ(engine::Log::captured().size(), 0u) << "no load was even asked for";
}

TEST_F(TestPanel, VendraBannerRoutineEndsWithThePanelsScene) {
    answered(1);
    AdsManager& ads = load_manager({{"EnableFaceBook_Banner", false}, {"EnableAdmob_Banner", false},
                                    {"EnableVendra_Banner", false}, {"sceneLoadDelayTime", 1000.0},
                                    {"debugLogEnable", true}});
    // An unfilled banner never becomes ready, so the routine started below is still waiting when
    // the scene changes.
    fill(game::ads::sandbox::Network::Vendra, game::ads::sandbox::Format::Banner, false);
    run_seconds(2);
    engine::Component& p = panel(ads);
    p.call("ShowVendraBanner");
    EXPECT_TRUE(engine::Log::contains("Show_Vendra_BannerWhenReady At Adsmanager"));
    // Counted with the panel's routine included, so the check at the end is relative and other
    // waiting routines do not disturb it.
    const std::size_t waiting = engine::Scheduler::current().waiting_routines();
    EXPECT_GE(waiting, 1u);
    engine::SceneManager::load(1);
    // The scene change is carried out during this frame.
    frames(1);
    // Exactly one fewer: the routines that do not belong to the panel must survive the change.
    EXPECT_EQ(engine::Scheduler::current().waiting_routines(), waiting - 1) << "the panel's routine went with it";
}

} // namespace

namespace {

// Uses the parameterised fixture through TEST_F, so it runs once and must not call GetParam.
TEST_F(Review, AnswersWhileTheGamesClockStandsStillUnderTheCompleteDialog) {
    answered(1);
    AdsManager& ads = load_manager();
    run_seconds(1);
    engine::Time::set_scale(0); // the complete dialog has stopped the game's clock
    ads.InAppReview();
    run_seconds(1);
    // The scale is shared by the whole process, so it is put back before the check.
    engine::Time::set_scale(1);
    EXPECT_TRUE(game::ads::review::Prompt::is_showing()) << "the phone's own dialog does not wait for the game";
}

// Runs without a fixture, so it resets the sandbox itself, before each count and once at the end
// for the tests that follow.
TEST(SandboxFillRate, AShareOfTheLoadsFillAndARunIsTheSameEveryTime) {
    using game::ads::sandbox::Format;
    using game::ads::sandbox::Network;
    // Resets first, because that restarts the draws and also clears the rate, then counts how many
    // of 400 loads fill; each true adds one.
    auto count = [](float rate) {
        game::ads::sandbox::reset();
        game::ads::sandbox::settings().of(Network::AppLovin).fill_rate = rate;
        int filled = 0;
        for (int i = 0; i < 400; ++i) filled += game::ads::sandbox::load_fills(Network::AppLovin, Format::Interstitial);
        return filled;
    };
    EXPECT_EQ(count(1.0f), 400);
    EXPECT_EQ(count(0.0f), 0);
    const int half = count(0.5f);
    // Around 200 fills are expected with a standard deviation of 10, so the bounds lie five
    // deviations out on either side.
    EXPECT_GT(half, 150);
    EXPECT_LT(half, 250);
    EXPECT_EQ(count(0.5f), half) << "the sandbox's draws start over at a reset";
    // A format switched off never fills, whatever the rate.
    game::ads::sandbox::reset();
    // The reset just above restored the rate, so only the format switch can stop this load.
    game::ads::sandbox::settings().of(Network::AppLovin).fill[static_cast<std::size_t>(Format::Interstitial)] = false;
    EXPECT_FALSE(game::ads::sandbox::load_fills(Network::AppLovin, Format::Interstitial));
    game::ads::sandbox::reset();
}

// The panel finds its labels by node name, a kind followed by the network's number, so the names
// built here must match that pattern.
TEST_F(TestPanel, SandboxButtonsStepEachNetworksFillRateAndLatencyAndShowThem) {
    answered(1);
    AdsManager& ads = load_manager();
    engine::Component& p = panel(ads);
    // The panel's two buttons for Vendra (network 4), each with its label.
    auto button = [&](const std::string& name) {
        engine::Node* b = p.node().create_child(name);
        return b->create_child("Label")->add_component<engine::Text>();
    };
    engine::Text* fill = button("Fill4");
    engine::Text* wait = button("Latency4");
    // A reference into the live sandbox settings, so it shows each step the panel makes.
    auto& vendra = game::ads::sandbox::settings().of(game::ads::sandbox::Network::Vendra);
    p.call("NextFillRate", 4);
    p.call("NextLatency", 4);
    // The labels are read after a frame, which gives the panel its chance to refresh them.
    frames(1);
    EXPECT_FLOAT_EQ(vendra.fill_rate, 0.5f);
    EXPECT_EQ(fill->text, "vendra fill 50%");
    EXPECT_EQ(wait->text, "vendra wait 2.0 s");
    // One press has been made already, so three more complete a round of four steps.
    for (int i = 0; i < 3; ++i) p.call("NextFillRate", 4);
    EXPECT_FLOAT_EQ(vendra.fill_rate, 1.0f) << "round the steps and back";
    p.call("NextFillRate", 9); // no such network: nothing happens
    EXPECT_FLOAT_EQ(vendra.fill_rate, 1.0f);
}

} // namespace
