// What the menus cost: loading and starting each menu scene of the build list, and one
// frame of each screen once it runs (interface laid out and hit-tested, nothing drawn).

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/ui/ui_subsystem.h"

namespace {

using namespace engine;

constexpr double frame_time = 1.0 / 60.0;

/// An engine with the interface and the real build list, its store in a fresh folder.
struct MenuRun {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "busway_menus_bench";
    Engine engine;

    MenuRun() {
        Log::set_stderr(false);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        StoredSettings::open(data);
        engine.add_subsystem(std::make_unique<ui::UiSubsystem>(RunMode{}));
        engine.scenes().read_build_list();
        // As in the game: the splash has made the ad manager and the interface its fonts
        // before any menu opens.
        engine.scenes().load_now(0);
        for (int i = 0; i < 3; ++i) engine.frame(frame_time);
    }
    ~MenuRun() {
        StoredSettings::close();
        std::filesystem::remove_all(data);
    }
};

// Args: the build index of the menu scene (0 splash, 1 main menu, 2 bus, 3 mode, 4 level selection).
void BM_MenuSceneLoadAndStart(benchmark::State& state) {
    MenuRun run;
    const int index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        run.engine.scenes().load_now(index);
        run.engine.frame(frame_time); // wakes have run; this frame starts every component
        Log::clear_capture();
    }
    state.SetLabel(run.engine.scenes().build_list()[static_cast<std::size_t>(index)].name);
}
BENCHMARK(BM_MenuSceneLoadAndStart)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state) {
    MenuRun run;
    const int index = static_cast<int>(state.range(0));
    run.engine.scenes().load_now(index);
    run.engine.frame(frame_time);
    for (auto _ : state) {
        run.engine.frame(frame_time);
        Log::clear_capture();
    }
    state.SetLabel(run.engine.scenes().build_list()[static_cast<std::size_t>(index)].name);
}
BENCHMARK(BM_MenuFrame)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
