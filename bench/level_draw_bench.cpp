// The busiest level drawn in a 1280×720 window on this machine's GL (llvmpipe here): the
// autopilot drives the last challenge level from its start while every frame is timed to
// the end of its drawing (simulation, scene, interface and swap), without and with the
// shadow map, against a bare clear-and-swap frame measured in the same run; then the same
// level lit by day, at dusk and at night (hour 0, 1, 2).
//
//   level_draw_bench [--game-seconds S] [benchmark flags]
// Each case plays S game seconds (45 by default) of the level from its start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/busiest_level.h"
#include "bench/frame_timing.h"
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
    engine::RenderSubsystem* render = (level(), engine::RenderSubsystem::current());
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        bench::clear_and_swap(*render);
        glFinish();
        times.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
    }
    g_bare_median = bench::percentile(times, 0.5);
    state.counters["median_ms"] = g_bare_median * 1e3;
}

// Plays the level with the autopilot, timing each frame; `hour` lights it at that time of day
// instead of its own.
void draw_level(benchmark::State& state, bool shadows, std::optional<engine::DayTime> hour) {
    bench::BusiestLevel& run = level();
    std::vector<double> times;
    int draw_calls = 0, instances = 0, coarse = 0, left_out = 0;
    for (auto _ : state) {
        game::autopilot::LevelRunSettings settings;
        settings.max_game_seconds = g_game_seconds;
        auto last = clock_type::now();
        settings.prepare = [&] {
            engine::Quality::set_level(shadows ? 4 : 3);
            if (hour) {
                for (engine::TimeOfDay* t : engine::TimeOfDay::all()) t->time = engine::day_time_name(*hour);
            }
            glFinish();
            last = clock_type::now();
        };
        settings.each_frame = [&] {
            glFinish();
            auto now = clock_type::now();
            times.push_back(std::chrono::duration<double>(now - last).count());
            last = now;
            const engine::RenderStats& s = engine::RenderSubsystem::current()->stats();
            draw_calls = std::max(draw_calls, s.draw_calls);
            instances = std::max(instances, s.instances);
            coarse = std::max(coarse, s.coarse);
            left_out = std::max(left_out, s.left_out);
        };
        auto result = game::autopilot::play_level(run.engine, bench::gameplay_index, 2, 10, settings);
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
    state.counters["fps"] = median > 0 ? 1.0 / median : 0;
    state.counters["ratio_to_bare"] = g_bare_median > 0 ? median / g_bare_median : 0;
    state.counters["draw_calls"] = draw_calls;
    state.counters["instances"] = instances;
    state.counters["coarse"] = coarse;
    state.counters["left_out"] = left_out;
    state.counters["ground_lights"] = engine::RenderSubsystem::current()->stats().ground_lights;
}

void BM_BusiestLevelDrawn(benchmark::State& state) { draw_level(state, state.range(0) != 0, std::nullopt); }

// The same level by day, at dusk and at night (its lamps' light on the road), in one run.
void BM_BusiestLevelAtHour(benchmark::State& state) {
    draw_level(state, state.range(1) != 0, static_cast<engine::DayTime>(state.range(0)));
}

BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BusiestLevelDrawn)->Arg(0)->Arg(1)->ArgName("shadows")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BusiestLevelAtHour)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"hour", "shadows"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--game-seconds") == 0) {
            g_game_seconds = std::atof(argv[i + 1]);
            if (g_game_seconds <= 0) {
                std::fprintf(stderr, "level_draw_bench: --game-seconds needs a positive number, not \"%s\"\n", argv[i + 1]);
                return 2;
            }
            // What benchmark::Initialize must not see.
            std::memmove(argv + i, argv + i + 2, sizeof(char*) * static_cast<std::size_t>(argc - i - 1));
            argc -= 2;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
