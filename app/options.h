#pragma once

#include <functional>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace engine {
class SceneManager;
}

namespace app {

/// What the command line asked for.
struct Options {
    bool headless = false;
    std::string data_dir;
    long long frames = -1;
    double seconds = -1;
    std::string scene;
    std::string script;
    double frame_time = 1.0 / 60.0;
    std::string screenshot; ///< PNG file for the last frame of a windowed run
    int width = 1280;       ///< the window's (or headless screen's) size, from --size WxH
    int height = 720;
    bool play = false;      ///< the `play` sub-command: straight into a level
    int mode = 1;
    int level = 1;
    /// A command that runs instead of the game (verify-levels); its result is the exit code.
    std::function<int()> run_instead;
};

/// Declares the command's options on `cli`.
void add_options(CLI::App& cli, Options& options);

/// The build index `scene` names (a name or an index; empty: the first scene).
std::optional<int> start_scene(const engine::SceneManager& scenes, const std::string& scene);
/// "0 splash, 1 mainmenu, ..." for messages.
std::string build_list_names(const engine::SceneManager& scenes);

} // namespace app
