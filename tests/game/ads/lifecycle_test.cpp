/*
 * Follows the manager from waking to the next scene: the consent answer, the start of the
 * networks, the banner set-up and the scene change. The stored answer must be set before the
 * manager is loaded, because the start step reads it on the first frame afterwards. Without an
 * answer the manager stays where it is until SetGDPRActivation is called; with one it moves on by
 * itself. Timed tests check just before and just after each delay. The rest cover how a single
 * manager is kept and what may reach the log.
 */
#include "ads_fixture.h"
#include "engine/core/assets.h"
#include "engine/core/scene.h"
#include "game/ads/admob_event.h"
#include "engine/core/script.h"
#include "engine/core/templates.h"

namespace {

using game::AdsManager;

class AdsLifecycle : public test::AdsTest {
protected:
    int scene_index() const { return engine::SceneManager::active_index(); }
    // A missing dialog counts as hidden, so the expectation fails instead of the test crashing on
    // a null pointer.
    static bool dialog_up(AdsManager& ads) { return ads.GDPRDialoge && ads.GDPRDialoge->active_self(); }
};

TEST_F(AdsLifecycle, FirstRunWaitsForTheAnswerWithNonPersonalisedRequests) {
    AdsManager& ads = load_manager();
    // The default of 99 differs from the expected value, so reading -1 proves that the manager
    // stored "not answered yet" itself.
    EXPECT_EQ(engine::StoredSettings::get_int("GDPRPolicy", 99), -1);
    EXPECT_TRUE(dialog_up(ads));
    // More than three times the delay after which an answered run changes scene.
    run_seconds(10);
    EXPECT_EQ(scene_index(), 0) << "nothing moves until the player answers";
    EXPECT_TRUE(dialog_up(ads));
    // Comparing the whole list also shows that the interstitial was requested just once in those
    // ten seconds.
    EXPECT_EQ(journal_of("admob load interstitial"), (test::Lines{"admob load interstitial unit-inter npa=1"}));
    EXPECT_TRUE(journal_of("admob load banner").empty()) << "banners wait for the answer";
}

struct AnswerCase {
    bool agree;
    // 1 for agree and 0 for decline; -1 marks a player who has not answered.
    int stored;
    // Everything the answer writes to the journal at once, in order. A load started inside the
    // call would also break the comparison.
    test::Lines signals;
};

class ConsentAnswer : public test::AdsTest, public testing::WithParamInterface<AnswerCase> {};

// Measured from the answer, banners are absent at 0.2 s and requested by 0.4 s; the scene is
// unchanged at 2.9 s and has moved on by 3.1 s. Both delays have to fall inside those windows.
TEST_P(ConsentAnswer, StoresItSignalsTheNetworksAndMovesOnAfterTheDelay) {
    const AnswerCase& c = GetParam();
    AdsManager& ads = load_manager();
    // Lets the start step run first, so that clearing the journal removes its entries and leaves
    // only the signals.
    run_seconds(1);
    journal().clear();
    ads.call("SetGDPRActivation", c.agree);
    EXPECT_EQ(engine::StoredSettings::get_int("GDPRPolicy"), c.stored);
    EXPECT_EQ(journal(), c.signals);
    EXPECT_FALSE(ads.GDPRDialoge->active_self());

    run_seconds(0.2);
    EXPECT_TRUE(journal_of("audience load banner").empty());
    run_seconds(0.2);
    EXPECT_EQ(journal_of("audience load banner").size(), 1u) << "banners are set up 0.3 s after the answer";
    run_seconds(2.5);
    EXPECT_EQ(engine::SceneManager::active_index(), 0);
    run_seconds(0.2);
    EXPECT_EQ(engine::SceneManager::active_index(), 1) << "the next scene loads sceneLoadDelayTime after the answer";
    // The same address shows that the manager was carried over and not built again in the new
    // scene.
    EXPECT_EQ(AdsManager::instance(), &ads) << "the manager survives the scene change";
}

// AdMob has no signal line: its interstitial and rewarded requests carry the choice as npa
// instead.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentAnswer,
    testing::Values(AnswerCase{true, 1,
                               {"chartboost consent gdpr behavioral", "chartboost consent ccpa opt-in sale",
                                "applovin consent true", "vendra metadata gdpr consent=true"}},
                    AnswerCase{false, 0,
                               {"chartboost consent gdpr non-behavioral", "chartboost consent ccpa opt-out sale",
                                "applovin consent false", "vendra metadata gdpr consent=false"}}),
    [](const auto& info) { return info.param.agree ? std::string("Agree") : std::string("Decline"); });

// No frame runs between loading and answering, so the signals depend on the switches alone and not
// on the start step.
TEST_F(AdsLifecycle, ConsentSignalsGoOnlyToTheNetworksSwitchedOn) {
    AdsManager& ads = load_manager({{"Enable_ChartboostAdNetwork", false}, {"Enable_VendraAdNetwork", false}});
    journal().clear();
    ads.SetGDPRActivation(true);
    EXPECT_EQ(journal(), (test::Lines{"applovin consent true"}));
}

// The answer was passed on when it was given, so a later run sends no signals, yet its requests
// already use npa=0.
TEST_F(AdsLifecycle, SecondRunMovesOnByItselfWithoutSignals) {
    answered(1);
    load_manager({{"debugLogEnable", true}});
    frames(1);
    EXPECT_TRUE(journal_of("chartboost consent").empty());
    EXPECT_TRUE(journal_of("applovin consent").empty());
    EXPECT_TRUE(journal_of("vendra metadata").empty());
    EXPECT_EQ(journal_of("admob load interstitial"), (test::Lines{"admob load interstitial unit-inter npa=0"}));
    EXPECT_FALSE(engine::Log::contains("InitializeBanner At Adsmanager"));
    // Just past the 0.3 s banner delay. The next wait brings the total to about 2.9 s, still short
    // of the scene change.
    run_seconds(0.35);
    EXPECT_TRUE(engine::Log::contains("InitializeBanner At Adsmanager"));
    run_seconds(2.55);
    EXPECT_EQ(engine::SceneManager::active_index(), 0);
    EXPECT_FALSE(engine::Log::contains("splash deactive"));
    run_seconds(0.2);
    EXPECT_TRUE(engine::Log::contains("splash deactive"));
    EXPECT_EQ(engine::SceneManager::active_index(), 1);
}

// TestAdsEnable swaps AdMob's unit ids for sample ones and starts Vendra in test mode, while the
// Audience placements stay as configured. AppLovin is initialised twice, once for interstitials
// and once for rewarded videos. Banners are missing because only the first frame is run.
TEST_F(AdsLifecycle, StartUpStartsEveryNetworkInOrder) {
    answered(1);
    load_manager({{"RewardedVideoActive", true}, {"TestAdsEnable", true}, {"debugLogEnable", true}});
    journal().clear();
    frames(1);
    EXPECT_EQ(journal(), (test::Lines{"admob initialise", "audience initialise", "chartboost create",
                                      "chartboost cache interstitial Default",
                                      "admob load interstitial ca-app-pub-3940256099942544/1033173712 npa=0",
                                      "admob load native ca-app-pub-3940256099942544/2247696110",
                                      "applovin initialise", "applovin preload interstitial",
                                      "audience load interstitial fb-inter", "vendra initialise test",
                                      "audience load rewarded video fb-rew", "applovin initialise",
                                      "applovin load rewarded video",
                                      "admob load rewarded video ca-app-pub-3940256099942544/5224354917 npa=0"}));
    EXPECT_EQ(log_lines(), (test::Lines{"Adsmanager Started", "Initialization of All ads", "Initialize Admob At Adsmanager",
                                        "Create Chartboost At Adsmanager", "Cache_ChartBoostAds At Adsmanager",
                                        "Request Interstitial At Adsmanager", "Request Native Admob At Adsmanager",
                                        "InitApplovin Interstitial At Adsmanager", "Loading interstitial ad At Adsmanager",
                                        "InitVendraAd At AdsManager", "Loading rewardedVideo ad At Adsmanager",
                                        "InitApplovin RewardedVideo At Adsmanager",
                                        "Request_Admob_RewardAdVideo At Adsmanager"}));
}

// The platform is set before loading because the start step reads it. AdMob still loads, which
// shows that start-up was not skipped altogether.
TEST_F(AdsLifecycle, InAnEditorAudienceAndApplovinDoNotStart) {
    answered(1);
    engine::Platform::set_kind(engine::PlatformKind::MacEditor);
    load_manager({{"RewardedVideoActive", true}});
    journal().clear();
    frames(1);
    EXPECT_TRUE(journal_of("audience").empty());
    EXPECT_TRUE(journal_of("applovin").empty());
    EXPECT_FALSE(journal_of("admob load rewarded video").empty());
}

TEST_F(AdsLifecycle, AccessorMakesAManagerFromTheTemplateWhenNoneExists) {
    answered(1);
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the scene loader reads it.
    std::ofstream(data_dir() / "menu.json") << R"({"name": "menu", "nodes": [{"name": "Menu"}]})";
    // Both entries use the same file; only the active index tells whether the scene has changed.
    engine::SceneManager::current().set_build_list(
        {{"first", data_dir() / "menu.json"}, {"menu", data_dir() / "menu.json"}});
    ASSERT_TRUE(engine().scenes().load_now(0));
    engine::Log::clear_capture();
    AdsManager* made = AdsManager::instance();
    ASSERT_NE(made, nullptr);
    // Passing true includes the accessor's own lines, which log_lines leaves out by default.
    EXPECT_EQ(log_lines(true), (test::Lines{"instance not created********"}));
    EXPECT_TRUE(made->node().kept_across_loads());
    EXPECT_NE(engine::Scene::find("VendraAdsEventListener"), nullptr) << "its companions come with it";
    EXPECT_EQ(AdsManager::instance(), made);
    EXPECT_EQ(AdsManager::instance(), made);
    // The first call wrote the "not created" line, so only the two later calls count here.
    EXPECT_EQ(engine::Log::count("instance created********"), 2);
    // It runs the same start step: the answer is known, so it moves on.
    frames(1);
    EXPECT_FALSE(journal_of("admob load interstitial").empty());
    run_seconds(3.1);
    EXPECT_EQ(engine::SceneManager::active_index(), 1);
    EXPECT_EQ(AdsManager::instance(), made);
}

// The copy needs one frame to remove itself, and during that frame it must leave the instance, the
// journal and the ad handlers alone.
TEST_F(AdsLifecycle, ASecondManagerRemovesItselfAndTheFirstKeepsRunning) {
    answered(1);
    AdsManager& first = load_manager({{"debugLogEnable", true}});
    run_seconds(2);
    engine::Node* copy = engine::Templates::instantiate("Adsmanager");
    ASSERT_NE(copy, nullptr);
    journal().clear();
    frames(1);
    EXPECT_EQ(AdsManager::instance(), &first);
    EXPECT_TRUE(journal().empty()) << "the copy never started the networks again";
    // Counting scene roots is enough, since a manager stands at the top of the scene.
    int managers = 0;
    for (std::size_t i = 0; i < scene().root_count(); ++i)
        if (scene().root(i)->get_component<AdsManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    // The removed copy's relays did not take the slots: new AdMob ads still get handlers.
    engine::Log::clear_capture();
    first.ShowInterstitial_Admob();
    run_seconds(1);
    // Showing the interstitial requests the next one. A count of 0 would mean the handlers were
    // lost, and 2 that they were attached twice.
    EXPECT_EQ(engine::Log::count("HandleAdLoaded event received"), 1);
}

TEST_F(AdsLifecycle, WithDebugLogsOffOnlyTheAccessorWrites) {
    AdsManager& ads = load_manager();
    run_seconds(1);
    ads.SetGDPRActivation(true);
    run_seconds(4);
    ads.Show_Priority_InterStitialAd(game::AdNetworkPriorities::chartboost);
    ads.CheckRewardedVideoIsAvailable();
    run_seconds(2);
    ads.ShowRewardedVideo();
    ads.ShowBanner(0.5f);
    ads.HideBanner();
    // Outlasts the five-second reward countdown, so the close that follows is accepted.
    run_seconds(7);
    game::ads::sandbox::AdScreen::close();
    run_seconds(1);
    EXPECT_EQ(log_lines(), test::Lines{});
    // Also proves that log capture was working, so the empty list above is not empty for want of
    // recording.
    EXPECT_GT(engine::Log::count("instance created********"), 0) << "the relays reached the manager";
}

TEST_F(AdsLifecycle, WakeEnableAndStartLinesFollowTheSwitch) {
    answered(1);
    // Passing false keeps the lines written while waking, which a default load drops from the
    // capture.
    load_manager({{"debugLogEnable", true}}, false);
    frames(1);
    const test::Lines all = log_lines();
    // Taking at most the lines that exist keeps a short log from being read past its end; the
    // comparison then fails normally.
    const test::Lines first(all.begin(), all.begin() + std::min<std::size_t>(4, all.size()));
    EXPECT_EQ(first, (test::Lines{"Adsmanager Awaked", "instance created in awake", "Adsmanager Enabled",
                                  "Adsmanager Started"}));
}

TEST_F(AdsLifecycle, WithTheSwitchOffWakingWritesNothing) {
    answered(1);
    load_manager({}, false);
    frames(1);
    // Includes the accessor's lines, so waking must not go through the accessor's logging either.
    EXPECT_EQ(log_lines(true), test::Lines{});
}

// A headless run from the splash scene with an empty data folder: agree, and the build's
// next scene arrives three seconds later.
TEST_F(AdsLifecycle, SplashSceneAgreesAndReachesTheNextScene) {
    engine::SceneManager::current().set_build_list(
        {{"splash", engine::Assets::scenes() / "splash.json"}, {"next", data_dir() / "next.json"}});
    std::ofstream(data_dir() / "next.json") << R"({"name": "next", "nodes": [{"name": "Menu"}]})";
    ASSERT_TRUE(engine().scenes().load_now(0));
    std::string error;
    // The script ends 2.9 s after agreeing, so the scene must still be the first; the 0.2 s run
    // afterwards crosses the three-second delay.
    auto script = engine::ScriptRunner::parse(R"([
        {"frames": 5},
        {"call": "/Adsmanager#AdsManager", "op": "SetGDPRActivation", "arg": true},
        {"wait": 2.9},
        {"expect_setting": "GDPRPolicy", "int": 1}
    ])", "consent script", error);
    ASSERT_TRUE(script) << error;
    // The engine takes ownership of the runner; the pointer kept here is only for watching its
    // progress.
    auto* runner = engine().add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*script)));
    // The frame limit keeps a stuck script from hanging the test.
    for (int i = 0; i < 400 && !runner->finished() && !runner->failed(); ++i) frames(1);
    ASSERT_FALSE(runner->failed()) << runner->failure();
    EXPECT_EQ(engine::SceneManager::active_index(), 0);
    run_seconds(0.2);
    EXPECT_EQ(engine::SceneManager::active_index(), 1);
    EXPECT_NE(engine::Scene::find("Menu"), nullptr);
    EXPECT_NE(engine::Scene::find("GameManager"), nullptr) << "the game state came along";
}

} // namespace

namespace {

// The keys and identifiers are configuration: none of them may reach the log, whatever the
// debug switch says.
TEST_F(AdsLifecycle, NoIdentifierOrKeyIsEverLogged) {
    // Each value carries the marker SECRET, except the AppLovin key, which is a run of one letter.
    // Searching for the marker or for eight of those letters also catches an id that is logged
    // only in part.
    const nlohmann::json secrets = {
        {"admob_Android_appId", "SECRET-admob-app"},       {"AdmobBanner_Android_Id", "SECRET-banner"},
        {"Admob_MediumRectBanner_Android_Id", "SECRET-rect"}, {"admob_Interstitial_AndroidId", "SECRET-inter"},
        {"admob_Rewarded_AndroidId", "SECRET-rew"},        {"admob_Native_AndroidId", "SECRET-native"},
        {"chartboost_Android_Appid", "SECRET-cb-app"},     {"chartboost_Android_App_Signature", "SECRET-cb-sig"},
        {"VendraAd_AndroidId", "SECRET-vendra"},           {"FB_Banner_AndroidID", "SECRET-fb-banner"},
        {"FB_Interstitial_AndroidID", "SECRET-fb-inter"},  {"FB_RewardedVideo_AndroidID", "SECRET-fb-rew"},
        {"applovinAndroidKey", std::string(86, 'K')},      {"debugLogEnable", true},
        {"RewardedVideoActive", true}};
    AdsManager& ads = load_manager(secrets, false);
    run_seconds(1);
    ads.SetGDPRActivation(true);
    run_seconds(2);
    // Starts a chain at each of the five networks, so their show, miss and reload lines are all
    // searched.
    for (int network = 0; network < 5; ++network) ads.Show_Priority_InterStitialAd_Index(network);
    ads.CheckRewardedVideoIsAvailable();
    ads.ShowRewardedVideo();
    run_seconds(7);
    game::ads::sandbox::AdScreen::close();
    ads.HideBanner();
    ads.ShowBanner(0);
    run_seconds(2);
    // Without enough captured lines the loop below would pass without checking anything.
    ASSERT_GT(engine::Log::captured().size(), 20u);
    for (const engine::LogLine& line : engine::Log::captured()) {
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("KKKKKKKK"), std::string::npos) << line.text;
    }
}

} // namespace
