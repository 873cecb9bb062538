// What the busiest level costs: the gameplay scene loaded and started on the last challenge
// level (its file read, built and checked), and one frame of it with the bus driving among
// its traffic (nothing drawn).

#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "game/state/game_manager.h"
#include "game/state/stored_keys.h"

namespace {

using namespace engine;

constexpr double frame_time = 1.0 / 60.0;
constexpr int gameplay_index = 5;

struct BusiestLevel {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "busway_levels_bench";
    Engine engine;

    BusiestLevel() {
        Log::set_stderr(false);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        StoredSettings::open(data);
        StoredSettings::set_int(game::keys::gdpr_policy, 1);
        game::GameManager::start_choice = game::GameManager::StartChoice{2, 10};
        RunMode mode;
        mode.data_dir = data;
        SubsystemRegistry::install(engine, mode);
        engine.scenes().read_build_list();
    }
    ~BusiestLevel() {
        StoredSettings::close();
        std::filesystem::remove_all(data);
    }
    void load() {
        engine.scenes().load_now(gameplay_index);
        engine.frame(frame_time);
    }
};

void BM_BusiestLevelLoadAndStart(benchmark::State& state) {
    BusiestLevel run;
    for (auto _ : state) {
        run.load();
        Log::clear_capture();
    }
}
BENCHMARK(BM_BusiestLevelLoadAndStart)->Unit(benchmark::kMillisecond);

void BM_BusiestLevelFrameDriving(benchmark::State& state) {
    BusiestLevel run;
    run.load();
    for (const char* op : {"objectiveok", "ButtonControl", "RaceButtonPressed"})
        if (Node* panel = Scene::find("GameControl")) panel->find_component("GameControl")->call(op);
    for (int i = 0; i < 180; ++i) run.engine.frame(frame_time);
    for (auto _ : state) {
        run.engine.frame(frame_time);
        Log::clear_capture();
    }
}
BENCHMARK(BM_BusiestLevelFrameDriving)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
