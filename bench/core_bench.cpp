// What the engine core costs a frame: hook dispatch over many components, loading a big
// scene file, and the scheduler holding many delayed calls and waiting routines.
//
//     busway_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace {

constexpr double frame_time = 1.0 / 60.0;

/// A component with a frame hook that does a little real work, and something to call
/// later and a routine to wait in.
class Ticking : public engine::Component {
    BUSWAY_COMPONENT(Ticking)
public:
    float speed = 1;
    engine::Ref<engine::Node> next;
    float distance = 0;
    int calls = 0;

    void on_frame() override { distance += speed * static_cast<float>(frame_time); }
    void Tick() { ++calls; }
    // Loops the usual way: by starting a fresh copy of itself.
    engine::Routine Wait(double seconds) {
        co_await engine::wait_seconds(seconds);
        ++calls;
        start_routine(Wait(seconds));
    }
};

BUSWAY_REGISTER(Ticking) {
    type.field("speed", &Ticking::speed).field("next", &Ticking::next).op("Tick", &Ticking::Tick);
}

// One engine per benchmark, quiet.
struct Bench {
    Bench() { engine::Log::set_stderr(false); }
    engine::Engine engine;
};

std::vector<Ticking*> add_ticking(engine::Scene& scene, int count) {
    std::vector<Ticking*> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::string name = "T";
        name += std::to_string(i);
        out.push_back(scene.create(std::move(name))->add_component<Ticking>());
    }
    return out;
}

// ---- Frame dispatch -------------------------------------------------------------------

void BM_FrameDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Bench b;
    add_ticking(b.engine.scene(), count);
    b.engine.frame(frame_time); // starts them
    for (auto _ : state) b.engine.frame(frame_time);
    // Seconds per component per frame.
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// A component with no per-frame hook at all: a parked vehicle's parts, a marker.
class Quiet : public engine::Component {
    BUSWAY_COMPONENT(Quiet)
};

BUSWAY_REGISTER(Quiet) {}

// 10,000 components of which only 1,000 have a frame hook: what the other 9,000 cost.
void BM_FrameDispatchMostlyQuiet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int ticking = count / 10;
    Bench b;
    for (int i = 0; i < count; ++i) {
        engine::Node* node = b.engine.scene().create("Q" + std::to_string(i));
        if (i % 10 == 0) node->add_component<Ticking>();
        else node->add_component<Quiet>();
    }
    b.engine.frame(frame_time); // starts them
    for (auto _ : state) b.engine.frame(frame_time);
    state.counters["ticking"] = ticking;
}
BENCHMARK(BM_FrameDispatchMostlyQuiet)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- Scene file load ------------------------------------------------------------------

// 50 roots of 99 children each (5,000 nodes), every child with a component whose field
// refers to its root, so the checker resolves 4,950 paths.
std::string big_scene_text() {
    std::ostringstream out;
    out << R"({"nodes": [)";
    for (int r = 0; r < 50; ++r) {
        if (r) out << ",";
        out << R"({"name": "Block)" << r << R"(", "position": [)" << r << R"(, 0, 0], "children": [)";
        for (int c = 0; c < 99; ++c) {
            if (c) out << ",";
            out << R"({"name": "Stop)" << c << R"(", "position": [0, 0, )" << c << R"(], "rotation": [0, 90, 0],)"
                << R"("components": [{"type": "Ticking", "speed": 2.5, "next": "/Block)" << r << R"("}]})";
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

void BM_LoadWakeStart5000Nodes(benchmark::State& state) {
    Bench b;
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("busway-bench-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << big_scene_text();
    for (auto _ : state) {
        if (!b.engine.scenes().load_file_now(file)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        b.engine.frame(frame_time); // on_start of every component
        state.PauseTiming();
        b.engine.scene().clear();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadWakeStart5000Nodes)->Unit(benchmark::kMillisecond);

// ---- Waiting work ---------------------------------------------------------------------

// 10,000 delayed calls and 10,000 routines on 1,000 components, against the same
// components with nothing waiting. Long waits: nothing comes due. Busy: calls repeat and
// routines loop every 1 to 2 game seconds, so about 200 are due each frame. Busy on one:
// the same, all held by a single component (a spawner or a manager).
enum Waiting { Nothing, Long, Busy, BusyOnOne };

void BM_FrameWithWaitingWork(benchmark::State& state) {
    const auto mode = static_cast<Waiting>(state.range(0));
    Bench b;
    std::vector<Ticking*> components = add_ticking(b.engine.scene(), 1000);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> period(1.0, 2.0);
    if (mode != Nothing) {
        for (int i = 0; i < 10000; ++i) {
            Ticking* c = mode == BusyOnOne ? components[0] : components[i % components.size()];
            double every = mode == Long ? 1e6 + i : period(random);
            c->call_repeating("Tick", every, every);
            c->start_routine(c->Wait(mode == Long ? 1e6 + i : period(random)));
        }
    }
    // Past the first waits, so the busy queue is in its steady state.
    for (int i = 0; i < 150; ++i) b.engine.frame(frame_time);
    for (auto _ : state) b.engine.frame(frame_time);
    state.counters["pending_calls"] = static_cast<double>(b.engine.scheduler().pending_calls());
    state.counters["waiting_routines"] = static_cast<double>(b.engine.scheduler().waiting_routines());
}
BENCHMARK(BM_FrameWithWaitingWork)
    ->ArgName("nothing_long_busy_busyonone")
    ->Arg(Nothing)
    ->Arg(Long)
    ->Arg(Busy)
    ->Arg(BusyOnOne)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
