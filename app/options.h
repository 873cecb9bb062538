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
    bool fixed_resolution = false; ///< never lower the scene's drawing size to keep the frame rate
    bool play = false;      ///< the `play` sub-command: straight into a level
    int mode = 1;
    int level = 1;
    /// A command that runs instead of the game (verify-levels); its result is the exit code.
    std::function<int()> run_instead;
};

/// Checks that an option's value is a finite number, at least 0 or (`zero_allowed` false)
/// more than 0: CLI11's own number checks let "nan" and "inf" through.
CLI::Validator finite_number(bool zero_allowed);

/// How many buses the gameplay scene holds (the children of its "Vehicles"), read from the
/// scene file; at least 1.
std::size_t bus_count();
/// Checks that an option names a bus the game has: 0 to bus_count() - 1.
CLI::Validator existing_bus();

/// Declares the command's options on `cli`.
void add_options(CLI::App& cli, Options& options);

/// Reads the command line into the options declared on `cli`. Nothing when the run goes
/// on; otherwise the exit code, after the help (0) or one error line and the usage (2).
std::optional<int> parse_command_line(CLI::App& cli, int argc, char** argv);
/// Prints "busway: <message>" and the usage lines to standard error; returns 2.
int usage_error(const std::string& message);
/// The usage lines, as the README gives them.
std::string usage_lines();

/// The build index `scene` names (a name or an index; empty: the first scene).
std::optional<int> start_scene(const engine::SceneManager& scenes, const std::string& scene);
/// "0 splash, 1 mainmenu, ..." for messages.
std::string build_list_names(const engine::SceneManager& scenes);

} // namespace app
