// The last challenge level (the busiest: longest route, most traffic) in the game's own
// subsystems and build list, consent already given, for the benchmarks that load it, step it
// and draw it.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "game/state/game_manager.h"
#include "game/state/stored_keys.h"

namespace bench {

constexpr double frame_time = 1.0 / 60.0;
constexpr int gameplay_index = 5;

struct BusiestLevel {
    std::filesystem::path data;
    engine::Engine engine;

    /// Headless unless `width` is given: then in a window of that size.
    explicit BusiestLevel(std::string name, int width = 0, int height = 0)
        : data(std::filesystem::temp_directory_path() / name) {
        engine::Log::set_stderr(false);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::StoredSettings::open(data);
        engine::StoredSettings::set_int(game::keys::gdpr_policy, 1);
        game::GameManager::start_choice = game::GameManager::StartChoice{2, 10};
        engine::RunMode mode;
        mode.data_dir = data;
        if (width > 0) {
            mode.headless = false;
            mode.width = width;
            mode.height = height;
        }
        engine::SubsystemRegistry::install(engine, mode);
        engine.scenes().read_build_list();
    }
    ~BusiestLevel() {
        engine::StoredSettings::close();
        std::filesystem::remove_all(data);
    }
    void load() {
        engine.scenes().load_now(gameplay_index);
        engine.frame(frame_time);
    }
    /// Confirms the objective, picks the buttons and holds the throttle for three seconds.
    void start_driving() {
        for (const char* op : {"objectiveok", "ButtonControl", "RaceButtonPressed"})
            if (engine::Node* panel = engine::Scene::find("GameControl")) panel->find_component("GameControl")->call(op);
        for (int i = 0; i < 180; ++i) engine.frame(frame_time);
    }
};

} // namespace bench
