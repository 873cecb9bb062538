// busway: the game's command.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/options.h"
#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_manager.h"
#include "engine/core/script.h"
#include "engine/core/stored_settings.h"
#include "engine/core/subsystem_registry.h"
#include "engine/platform/data_dir.h"
#include "engine/render/render_subsystem.h"
#include "game/state/cash.h"
#include "game/state/game_manager.h"

namespace {

// Tells whether a window can be expected to open, from the environment alone. SDL's offscreen
// driver needs no display, so it counts as one. A variable that is set but empty counts as
// missing.
bool has_display() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int fail_start(const std::string& message) {
    std::cerr << "busway: " << message << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    app::Options options;
    CLI::App cli{"Busway: drive the bus, pick up the passengers, bring them to the final stop."};
    app::add_options(cli, options);
    // A value here means the run is already over: 0 after the help, 2 after a wrong command line.
    if (std::optional<int> code = app::parse_command_line(cli, argc, argv)) return *code;
    // Commands such as verify-levels and check-level leave here, before the display test and the
    // data folder below; verify-levels opens its own folder.
    if (options.run_instead) return options.run_instead();
    if (options.play) {
        // Straight into a level: the gameplay scene's GameManager takes the choice.
        game::GameManager::start_choice = game::GameManager::StartChoice{options.mode, options.level};
        if (options.scene.empty()) options.scene = "gameplay";
    }

    if (!options.headless && !has_display())
        return fail_start("no display found. Run ./play --headless to play without a window.");
    if (options.headless && !options.screenshot.empty())
        return fail_start("--screenshot needs a window: leave out --headless.");
    if (!options.headless && !engine::SubsystemRegistry::has("render"))
        return fail_start("this build has no window yet. Run ./play --headless to play without a window.");

    std::optional<std::filesystem::path> explicit_dir;
    if (!options.data_dir.empty()) explicit_dir = options.data_dir;
    // Its reason is the one line the player sees, with the usage when the folder was given.
    engine::Log::set_stderr(false);
    auto data_dir = engine::resolve_data_dir(explicit_dir);
    engine::Log::set_stderr(true);
    if (!data_dir) {
        // The reason was only captured, not shown, while standard error was off; the last captured
        // line is the one to repeat.
        const std::string why = engine::Log::captured().empty() ? "no data folder" : engine::Log::captured().back().text;
        if (explicit_dir) return app::usage_error("--data-dir: " + why);
        return fail_start(why);
    }
    engine::Log::open_file(*data_dir / "busway.log");
    // The settings are opened before the reward below and before the subsystems are installed,
    // since both may read or write stored values.
    engine::StoredSettings::open(*data_dir);
    // Straight into a level, past the main menu: the cash is what the menu would have made it.
    if (options.play && options.scene == "gameplay") game::top_up_first_time_reward();

    std::optional<engine::ScriptRunner> script;
    if (!options.script.empty()) {
        std::string error;
        // Loaded before the engine exists, so a broken script ends the run before any window
        // opens.
        script = engine::ScriptRunner::load(options.script, error);
        if (!script) return fail_start(error);
    }

    int code;
    {
        // The engine lives in this block so that it is destroyed before the settings and the log
        // are closed at the end of main.
        engine::Engine engine;
        engine::RunMode mode;
        mode.headless = options.headless;
        mode.width = options.width;
        mode.height = options.height;
        mode.data_dir = *data_dir;
        mode.resolution_guard = !options.fixed_resolution;
        engine::SubsystemRegistry::install(engine, mode);
        engine::RenderSubsystem* render = engine::RenderSubsystem::current();
        // From here on a windowed run is sure to have a renderer. The screenshot code relies on
        // this: it uses render without a test, and --screenshot together with --headless was
        // refused above.
        if (!options.headless && (!render || !render->has_window()))
            return fail_start("cannot open the window (" + (render ? render->error() : std::string("no renderer")) +
                              "). Run ./play --headless to play without a window.");
        if (!options.screenshot.empty()) render->keep_last_frame(true);
        // After every other subsystem's input phase, so the steps see this frame's input.
        engine::ScriptRunner* runner = script ? engine.add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*script))) : nullptr;

        engine::SceneManager& scenes = engine.scenes();
        if (!scenes.read_build_list()) return fail_start("the build list is broken (see the line above).");
        auto start = app::start_scene(scenes, options.scene);
        if (!start) return app::usage_error("--scene: " + options.scene + " is not on the build list (" +
                                            app::build_list_names(scenes) + ")");
        // The script runner and the other subsystems are in place before the first scene is
        // loaded, so they are there from its first frame.
        if (!scenes.load_now(*start)) return fail_start("the first scene could not be loaded (see the line above).");

        engine::RunLimits limits;
        // The default of -1 means the option was not given, and the limit is then left unset.
        if (options.frames >= 0) limits.frames = static_cast<std::uint64_t>(options.frames);
        if (options.seconds >= 0) limits.seconds = options.seconds;
        std::optional<double> fixed;
        // Only a headless run has a fixed frame length. At the default 1/60 s, 600 frames count as
        // 10 game seconds however long they take to compute. In a window the value stays empty and
        // --frame-time has no effect.
        if (options.headless) fixed = options.frame_time;
        code = engine::run_main_loop(engine, limits, fixed);
        if (!options.screenshot.empty()) {
            std::string error;
            if (render->save_last_frame(options.screenshot, error)) {
                engine::Log::info("render: screenshot saved to " + options.screenshot);
            } else {
                std::cerr << "busway: " << error << "\n";
                // A failed screenshot turns success into 1 but keeps another exit code that the
                // run already has.
                if (code == 0) code = 1;
            }
        }

        // A script that failed, or had steps left when the run ended, makes the exit code 1
        // whatever the main loop returned.
        if (runner && runner->failed()) {
            std::cerr << "busway: " << runner->failure() << "\n";
            code = 1;
        } else if (runner && !runner->finished()) {
            std::cerr << "busway: the run ended before the script did (it stopped at step "
                      << runner->current_step() << " of " << runner->step_count() << ")\n";
            code = 1;
        }
    }
    engine::StoredSettings::close();
    engine::Log::close_file();
    return code;
}
