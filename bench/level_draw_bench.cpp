// The busiest level drawn in a 1280×720 window on this machine's GL (llvmpipe here): the
// autopilot drives the last challenge level from its start while every frame is timed to
// the end of its drawing (simulation, scene, interface and swap), without and with the
// shadow map, against a bare clear-and-swap frame measured in the same run; then the same
// level lit by day, at dusk and at night (hour 0, 1, 2); and beside it the level with the most
// nodes (the last easy one), without and with the shadow map, for a ratio from one run.
//
//   level_draw_bench [--game-seconds S] [--shots DIR] [benchmark flags]
// Each case plays S game seconds (45 by default) of the level from its start. With --shots,
// each case also saves the frames it draws at a few fixed moments into DIR (q<level>-<frame>.png,
// the same moments on every run: the game steps in fixed frames) to compare before and after.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <time.h>

#include "bench/busiest_level.h"
#include "bench/frame_timing.h"
#include "bench/gpu_memory.h"
#include "engine/render/gl_api.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/time_of_day.h"
#include "game/autopilot/level_run.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int width = 1280;
constexpr int height = 720;

double g_game_seconds = 45.0;
double g_bare_median = 0;
std::string g_shots_dir;
// The frames of a run that --shots saves: the start, the streets and the station.
constexpr int k_shot_frames[] = {60, 600, 1200, 1800, 2400};

// The processor time this thread has used, in seconds: a frame's own work on the main thread
// (the game, and the driver's vertex work that runs on it), without its waits for the
// driver's drawing threads.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Built on first use and shared by every case, so there is one window and one GL context for the
// bare and the drawn frames. It lives until the process ends.
bench::BusiestLevel& level() {
    static bench::BusiestLevel* run = [] {
        auto* r = new bench::BusiestLevel("busway_level_draw_bench", width, height);
        if (!engine::RenderSubsystem::current() || !engine::RenderSubsystem::current()->has_window()) {
            std::fprintf(stderr, "level_draw_bench: no window (try SDL_VIDEODRIVER=offscreen)\n");
            std::exit(1);
        }
        return r;
    }();
    return *run;
}

void BM_BareClearAndSwap(benchmark::State& state) {
    // The comma operator runs level() first: the render subsystem exists only once the level has
    // been built.
    engine::RenderSubsystem* render = (level(), engine::RenderSubsystem::current());
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        bench::clear_and_swap(*render);
        // GL calls may return before the drawing is done; waiting here makes the time cover the
        // finished frame, not just its submission.
        glFinish();
        times.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
    }
    g_bare_median = bench::percentile(times, 0.5);
    state.counters["median_ms"] = g_bare_median * 1e3;
}

// Plays a level (the busiest unless told) with the autopilot, timing each frame; `hour` lights
// it at that time of day instead of its own.
void draw_level(benchmark::State& state, bool shadows, std::optional<engine::DayTime> hour, int mode = 2,
                int number = 10) {
    bench::BusiestLevel& run = level();
    std::vector<double> times, main_thread, triangles;
    int draw_calls = 0, instances = 0, coarse = 0, left_out = 0, still_shadow_redraws = 0;
    // Another level's shots are named after it, so they sit beside the busiest one's.
    const std::string shot_prefix =
        mode == 2 && number == 10 ? "" : "m" + std::to_string(mode) + "-l" + std::to_string(number) + "-";
    for (auto _ : state) {
        game::autopilot::LevelRunSettings settings;
        settings.max_game_seconds = g_game_seconds;
        auto last = clock_type::now();
        double last_cpu = thread_seconds();
        int frame = 0;
        settings.prepare = [&] {
            engine::Quality::set_level(shadows ? 4 : 3);
            if (hour) {
                for (engine::TimeOfDay* t : engine::TimeOfDay::all()) t->time = engine::day_time_name(*hour);
            }
            glFinish();
            last = clock_type::now();
            last_cpu = thread_seconds();
        };
        settings.each_frame = [&] {
            glFinish();
            auto now = clock_type::now();
            const double cpu = thread_seconds();
            times.push_back(std::chrono::duration<double>(now - last).count());
            main_thread.push_back(cpu - last_cpu);
            last = now;
            last_cpu = cpu;
            const engine::RenderStats& s = engine::RenderSubsystem::current()->stats();
            triangles.push_back(static_cast<double>(s.triangles));
            ++frame;
            if (!g_shots_dir.empty() && !hour && std::find(std::begin(k_shot_frames), std::end(k_shot_frames), frame) != std::end(k_shot_frames)) {
                engine::RenderSubsystem::current()->request_screenshot(
                    std::filesystem::path(g_shots_dir) / (shot_prefix + "q" + std::to_string(shadows ? 4 : 3) + "-" + std::to_string(frame) + ".png"));
            }
            still_shadow_redraws += s.still_shadow_drawn ? 1 : 0;
            draw_calls = std::max(draw_calls, s.draw_calls);
            instances = std::max(instances, s.instances);
            coarse = std::max(coarse, s.coarse);
            left_out = std::max(left_out, s.left_out);
        };
        auto result = game::autopilot::play_level(run.engine, bench::gameplay_index, mode, number, settings);
        if (times.empty()) {
            state.SkipWithError(("the level did not play: " + result.reason).c_str());
            return;
        }
        engine::Log::clear_capture();
    }
    const double median = bench::percentile(times, 0.5);
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["median_ms"] = median * 1e3;
    state.counters["p95_ms"] = bench::percentile(times, 0.95) * 1e3;
    state.counters["main_thread_ms"] = bench::percentile(main_thread, 0.5) * 1e3;
    state.counters["triangles"] = bench::percentile(triangles, 0.5);
    state.counters["fps"] = median > 0 ? 1.0 / median : 0;
    state.counters["ratio_to_bare"] = g_bare_median > 0 ? median / g_bare_median : 0;
    state.counters["draw_calls"] = draw_calls;
    state.counters["instances"] = instances;
    state.counters["coarse"] = coarse;
    state.counters["left_out"] = left_out;
    // Frames that drew the still scenery's shadow map again (with the shadow map on).
    state.counters["still_shadow_redraws"] = still_shadow_redraws;
    state.counters["ground_lights"] = engine::RenderSubsystem::current()->stats().ground_lights;
#if !defined(BUSWAY_GLES)
    // Every texture the run has put up so far, mip chains included.
    state.counters["texture_mb"] = static_cast<double>(bench::texture_memory().bytes) / (1024.0 * 1024.0);
#endif
}

void BM_BusiestLevelDrawn(benchmark::State& state) { draw_level(state, state.range(0) != 0, std::nullopt); }

// Another level beside the busiest in the same run: BM_LevelDrawn/mode:M/level:N/shadows:S.
void BM_LevelDrawn(benchmark::State& state) {
    draw_level(state, state.range(2) != 0, std::nullopt, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

// The same level by day, at dusk and at night (its lamps' light on the road), in one run.
void BM_BusiestLevelAtHour(benchmark::State& state) {
    draw_level(state, state.range(1) != 0, static_cast<engine::DayTime>(state.range(0)));
}

BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BusiestLevelDrawn)->Arg(0)->Arg(1)->ArgName("shadows")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LevelDrawn)
    ->ArgsProduct({{1}, {10}, {0, 1}})
    ->ArgNames({"mode", "level", "shadows"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_BusiestLevelAtHour)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"hour", "shadows"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const bool seconds = std::strcmp(argv[i], "--game-seconds") == 0;
        const bool shots = std::strcmp(argv[i], "--shots") == 0;
        if (!seconds && !shots) continue;
        if (seconds) {
            g_game_seconds = std::atof(argv[i + 1]);
            if (g_game_seconds <= 0) {
                std::fprintf(stderr, "level_draw_bench: --game-seconds needs a positive number, not \"%s\"\n", argv[i + 1]);
                return 2;
            }
        } else {
            g_shots_dir = argv[i + 1];
            std::error_code ec;
            std::filesystem::create_directories(g_shots_dir, ec);
            if (ec) {
                std::fprintf(stderr, "level_draw_bench: cannot make the folder \"%s\" for --shots: %s\n", argv[i + 1],
                             ec.message().c_str());
                return 2;
            }
        }
        // What benchmark::Initialize must not see.
        std::memmove(argv + i, argv + i + 2, sizeof(char*) * static_cast<std::size_t>(argc - i - 1));
        argc -= 2;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
