// What a level costs: loading and starting the gameplay scene (every level of both modes,
// the buses, the panel and its dialogs), and one frame with the bus driving (physics, every
// component, animation and the interface; nothing drawn); then a frame of a busy level
// (four junctions, thirty traffic cars, forty passengers) with the real bus driving and
// with the station's passengers boarding it.

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/state/stored_keys.h"
#include "bench/road_crowd.h"

namespace {

using namespace engine;

constexpr double frame_time = 1.0 / 60.0;
constexpr int gameplay_index = 5;

/// A headless run of the game's own subsystems and build list, consent already given, the
/// splash loaded first as in the game.
struct GameplayRun {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "busway_gameplay_bench";
    Engine engine;

    GameplayRun() {
        Log::set_stderr(false);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        StoredSettings::open(data);
        StoredSettings::set_int(game::keys::gdpr_policy, 1);
        RunMode mode;
        mode.data_dir = data;
        SubsystemRegistry::install(engine, mode);
        engine.scenes().read_build_list();
        engine.scenes().load_now(0);
        for (int i = 0; i < 3; ++i) engine.frame(frame_time);
    }
    ~GameplayRun() {
        StoredSettings::close();
        std::filesystem::remove_all(data);
    }
};

void BM_GameplaySceneLoadAndStart(benchmark::State& state) {
    GameplayRun run;
    for (auto _ : state) {
        run.engine.scenes().load_now(gameplay_index);
        run.engine.frame(frame_time); // wakes have run; this frame starts every component
        Log::clear_capture();
    }
}
BENCHMARK(BM_GameplaySceneLoadAndStart)->Unit(benchmark::kMillisecond);

void BM_GameplayFrameDriving(benchmark::State& state) {
    GameplayRun run;
    run.engine.scenes().load_now(gameplay_index);
    run.engine.frame(frame_time);
    // Play as the panel would: objective confirmed, buttons chosen, throttle held.
    for (const char* op : {"objectiveok", "ButtonControl", "RaceButtonPressed"})
        if (Node* panel = Scene::find("GameControl")) panel->find_component("GameControl")->call(op);
    for (int i = 0; i < 120; ++i) run.engine.frame(frame_time); // up to speed
    for (auto _ : state) {
        run.engine.frame(frame_time);
        Log::clear_capture();
    }
}
// Ten seconds of driving: the bus is still on the first level's road by then.
BENCHMARK(BM_GameplayFrameDriving)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_BusyLevelFrame(benchmark::State& state) {
    const bool boarding = state.range(0) != 0;
    GameplayRun run;
    run.engine.scenes().load_now(gameplay_index);
    run.engine.frame(frame_time);
    // The crowd stands beside the first level's road, out of the bus's way.
    bench::add_road_crowd(run.engine.scene(), glm::vec3(-200, 0, -40), true);
    Component* panel = Scene::find("GameControl")->find_component("GameControl");
    panel->call("objectiveok");
    panel->call("ButtonControl");
    if (boarding) {
        // Set down in the station bay: it senses the bay, fills the bar and opens the door.
        Node* bus = Scene::find_with_tag("Player");
        bus->set_world_position({2.2f, 0.3f, -70});
        for (int i = 0; i < 600 && Time::scale() != 2; ++i) run.engine.frame(frame_time);
        if (Time::scale() != 2) state.SkipWithError("the station did not open the door");
    } else {
        panel->call("RaceButtonPressed");
        for (int i = 0; i < 120; ++i) run.engine.frame(frame_time);
    }
    for (auto _ : state) {
        run.engine.frame(frame_time);
        Log::clear_capture();
    }
    state.SetLabel(boarding ? "passengers boarding" : "bus driving");
}
// Four seconds of each: boarding is over in about that.
BENCHMARK(BM_BusyLevelFrame)->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
