// What the ad manager costs the game: its per-frame step when nothing has arrived, and each
// operation the rest of the game calls, on the real engine over the sandbox networks.

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/templates.h"
#include "engine/platform/analytics.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/platform/url_opener.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/sandbox.h"

namespace {

using game::AdsManager;

// An engine with a started manager whose start-up loads have answered.
struct Running {
    // Declared before the engine, so the folder's path is ready when the constructor body creates
    // the folder and opens the stores in it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "busway-ads-bench";
    std::unique_ptr<engine::Engine> eng;
    // Not owned: it comes from AdsManager::instance() and is never deleted here, so it must not be
    // used once the destructor has reset the engine.
    AdsManager* ads = nullptr;

    Running() {
        engine::Log::set_stderr(false);
        std::filesystem::create_directories(dir);
        eng = std::make_unique<engine::Engine>();
        engine::StoredSettings::open(dir);
        // The key goes in after the store is open and before the subsystems and the manager exist,
        // so nothing created below can read it unset.
        engine::StoredSettings::set_int("GDPRPolicy", 1);
        engine::Analytics::open(dir / "bench.jsonl");
        engine::SubsystemRegistry::install(*eng, engine::RunMode{});
        struct NoOpener : engine::UrlOpener {
            // Reports success without opening anything, so an operation that reaches the opener
            // cannot launch a browser in the middle of a timed loop.
            bool open(const std::string&) override { return true; }
        };
        engine::UrlOpener::set_current(std::make_unique<NoOpener>());
        game::ads::sandbox::reset();
        // The slots are static and outlive an engine, so they are emptied before the manager is
        // made and again in the destructor; each benchmark starts without its predecessor's.
        AdsManager::reset_shared_slots();
        engine::Templates::instantiate("Adsmanager");
        ads = AdsManager::instance();
        // Set before the first frame runs, to a value far beyond the two game seconds stepped
        // below.
        ads->sceneLoadDelayTime = 1e9f;
        ads->rateUsLink_Android = ads->moreAppsLink_Android = "https://store.example.com/busway";
        // 120 frames of 1/60 s make two game seconds for the start-up loads to answer in.
        for (int i = 0; i < 120; ++i) eng->frame(1.0 / 60.0);
        engine::Log::clear_capture();
    }
    ~Running() {
        AdsManager::reset_shared_slots();
        // The engine goes while settings and analytics are still open, in case its teardown uses
        // them; the folder is removed last, after both have closed.
        eng.reset();
        engine::MainThreadQueue::clear();
        engine::StoredSettings::close();
        engine::Analytics::close();
        engine::UrlOpener::set_current(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Between timed calls: let the networks answer and forget what piled up.
    void settle(benchmark::State& state) {
        state.PauseTiming();
        eng->frame(1.0 / 60.0);
        game::ads::sandbox::journal().clear();
        // Screens may be stacked, so they are closed until none shows; a close that returns false
        // also ends the loop, which would otherwise spin forever.
        while (game::ads::sandbox::AdScreen::is_showing() && game::ads::sandbox::AdScreen::close()) {}
        engine::Log::clear_capture();
        state.ResumeTiming();
    }
};

// Calls the manager's hook directly, with no engine frame between iterations, so the time excludes
// the rest of the engine.
void BM_ManagerFrameStep(benchmark::State& state) {
    Running run;
    for (auto _ : state) run.ads->on_frame();
}
BENCHMARK(BM_ManagerFrameStep)->Unit(benchmark::kNanosecond);

// Op is a template parameter, so the lambda can be inlined and no std::function call is added to
// the timing. Only op is timed, since settle pauses the clock around its own work.
template <class Op> void operation(benchmark::State& state, Op op) {
    Running run;
    for (auto _ : state) {
        op(*run.ads);
        run.settle(state);
    }
}

void BM_Interstitial(benchmark::State& state) {
    const int network = static_cast<int>(state.range(0));
    operation(state, [network](AdsManager& m) { m.Show_Priority_InterStitialAd_Index(network); });
}
BENCHMARK(BM_Interstitial)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The call text is pasted into a lambda whose parameter is m, so each use must name the manager m.
// The last line has no semicolon; the use supplies it.
#define ADS_OPERATION(name, call)                                                                            \
    void BM_##name(benchmark::State& state) { operation(state, [](AdsManager& m) { call; }); }              \
    BENCHMARK(BM_##name)->Unit(benchmark::kMicrosecond)

ADS_OPERATION(ShowChartBoost, m.ShowChartBoost());
// The result is otherwise unused; DoNotOptimize keeps the compiler from dropping the work behind
// it.
ADS_OPERATION(CheckRewardedVideoIsAvailable, benchmark::DoNotOptimize(m.CheckRewardedVideoIsAvailable()));
ADS_OPERATION(ShowRewardedVideo, m.ShowRewardedVideo());
ADS_OPERATION(ShowBanner, m.ShowBanner(0.5f));
ADS_OPERATION(HideBanner, m.HideBanner());
ADS_OPERATION(ShowNativeAd_Admob, m.ShowNativeAd_Admob(true));
ADS_OPERATION(RateUs, m.RateUs());
ADS_OPERATION(MoreApps, m.MoreApps());
ADS_OPERATION(PrivacyPolicy, m.PrivacyPolicy());
ADS_OPERATION(InAppReview, m.InAppReview());
ADS_OPERATION(VendraAnalytics_levelStart, m.VendraAnalytics_levelStart(4));
ADS_OPERATION(VendraAnalytics_levelComplete, m.VendraAnalytics_levelComplete(4));

} // namespace
BENCHMARK_MAIN();
