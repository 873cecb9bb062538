// What the busiest level costs: the gameplay scene loaded and started on the last challenge
// level (its file read, built and checked), headless and in a window (SDL_VIDEODRIVER=offscreen
// where there is no display), and one frame of it with the bus driving among its traffic
// (nothing drawn).

#include <benchmark/benchmark.h>

#include "bench/busiest_level.h"

namespace {

using bench::BusiestLevel;
using engine::Log;

void BM_BusiestLevelLoadAndStart(benchmark::State& state) {
    BusiestLevel run("busway_levels_bench");
    for (auto _ : state) {
        run.load();
        Log::clear_capture();
    }
}
BENCHMARK(BM_BusiestLevelLoadAndStart)->Unit(benchmark::kMillisecond);

// The same in a 1280x720 window, up to its first frame drawn: the models' meshes and pictures
// are read once per process, so every load after the first finds them parsed.
void BM_BusiestLevelLoadAndStartWindowed(benchmark::State& state) {
    BusiestLevel run("busway_levels_bench", 1280, 720);
    for (auto _ : state) {
        run.load();
        Log::clear_capture();
    }
}
BENCHMARK(BM_BusiestLevelLoadAndStartWindowed)->Unit(benchmark::kMillisecond);

void BM_BusiestLevelFrameDriving(benchmark::State& state) {
    BusiestLevel run("busway_levels_bench");
    run.load();
    run.start_driving();
    for (auto _ : state) {
        run.engine.frame(bench::frame_time);
        Log::clear_capture();
    }
}
BENCHMARK(BM_BusiestLevelFrameDriving)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
