// What the busiest level costs: the gameplay scene loaded and started on the last challenge
// level (its file read, built and checked), and one frame of it with the bus driving among
// its traffic (nothing drawn).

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
