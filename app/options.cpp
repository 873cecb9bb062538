/*
 * Declares the command line, checks its values and turns mistakes into one error line with the
 * usage. add_options binds each option to a field of Options, with validators that reject a bad
 * value during parsing, and also adds the sub-commands. parse_command_line then either lets main
 * go on or hands it an exit code. The scene helpers come later, once the build list has been read,
 * because only then can a scene name or index be resolved.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <system_error>

#include "app/autopilot_command.h"
#include "app/check_level_command.h"
#include "engine/core/assets.h"
#include "engine/core/json_limits.h"
#include "engine/core/scene_manager.h"
#include "game/state/game_utils.h"

namespace app {

// A CLI11 validator returns an empty string for a good value and the error text for a bad one; the
// other validators here work the same way.
CLI::Validator finite_number(bool zero_allowed) {
    return CLI::Validator(
        [zero_allowed](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // The whole text must be a number: "5s" stops at the s, and an empty text converts
            // nothing. A number too large for a double, such as 1e400, becomes infinity and is
            // refused with "inf" and "nan".
            if (end == text.c_str() || *end || !std::isfinite(value)) return "expected a number, found \"" + text + "\"";
            if (value < 0 || (!zero_allowed && value == 0))
                return std::string(zero_allowed ? "must not be negative" : "must be more than 0") + ", found " + text;
            return "";
        },
        zero_allowed ? "NUMBER >= 0" : "NUMBER > 0");
}

std::size_t bus_count() {
    std::ifstream in(engine::Assets::scenes() / "gameplay.json");
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<nlohmann::json> scene = engine::parse_json(text.str(), "gameplay.json", error);
    // A scene file that cannot be read or has another shape counts as one bus, so bus 0 stays
    // valid and existing_bus() can subtract 1 without wrapping round.
    if (!scene || !scene->is_object() || !scene->contains("nodes") || !(*scene)["nodes"].is_array()) return 1;
    for (const auto& node : (*scene)["nodes"]) {
        // Only top-level nodes are searched, and the first "Vehicles" with a child list decides.
        if (node.is_object() && node.value("name", "") == "Vehicles" && node.contains("children") &&
            node["children"].is_array())
            return std::max<std::size_t>(1, node["children"].size());
    }
    return 1;
}

CLI::Validator existing_bus() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::size_t buses = bus_count();
            // With at most 6 digits std::stoul cannot overflow. A sign, a blank or a decimal point
            // is refused because only the characters 0 to 9 pass.
            const bool digits = !text.empty() && text.size() <= 6 &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            // The text is converted only after the digit test has passed, as std::stoul throws on
            // text that is not a number. With 3 buses "2" is accepted and "3" is refused.
            if (digits && std::stoul(text) < buses) return "";
            return "the game has buses 0 to " + std::to_string(buses - 1) + ", found \"" + text + "\"";
        },
        "BUS");
}

namespace {

// CLI11's own range check words a typo as "not in range 0 to 1.8e308".
CLI::Validator whole_number() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Any 18-digit number fits the long long that --frames is stored in, so the later
            // conversion cannot overflow.
            const bool digits = !text.empty() && text.size() <= 18 &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            return digits ? "" : "expected a whole number of at least 0, found \"" + text + "\"";
        },
        "N >= 0");
}

// The folder is made when the run starts; what can be told now is a name that is empty
// or already taken by something that is not a folder.
CLI::Validator data_folder() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) return "needs a folder name";
            std::error_code ec;
            const auto status = std::filesystem::status(text, ec);
            // A name that does not exist yet is accepted, because the folder can still be made
            // when the run starts.
            if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
                return "'" + text + "' exists but is not a folder";
            return "";
        },
        "DIR");
}

// A picture file the run can write: a .png name in a folder that exists.
CLI::Validator png_in_existing_folder() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::filesystem::path path(text);
            if (path.extension() != ".png") return "needs a file name ending in .png, found '" + text + "'";
            std::error_code ec;
            // A bare name such as "shot.png" has no parent path; it stands for the current folder,
            // which is then the one tested.
            const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
            if (!std::filesystem::is_directory(folder, ec)) return "no folder '" + folder.string() + "' to save it in";
            return "";
        },
        "FILE.png");
}

} // namespace

void add_options(CLI::App& cli, Options& options) {
    cli.add_flag("--headless", options.headless, "Run without a window or sound device");
    cli.add_option("--data-dir", options.data_dir, "Folder for saves and the log")->check(data_folder());
    auto* frames = cli.add_option("--frames", options.frames, "Stop after N frames")->check(whole_number());
    auto* seconds =
        cli.add_option("--seconds", options.seconds, "Stop after S real seconds of the run")->check(finite_number(true));
    // Giving both limits is a parse error, so at most one of them is ever set from the command
    // line.
    frames->excludes(seconds);
    cli.add_option("--scene", options.scene, "Start at this scene of the build list (name or index)");
    cli.add_option("--script", options.script, "Run the steps of this JSON script")->check(CLI::ExistingFile);
    cli.add_option("--frame-time", options.frame_time, "Seconds one headless frame counts (default 1/60)")
        ->check(finite_number(false));
    cli.add_flag("--fixed-resolution", options.fixed_resolution, "Always draw the scene at the window's full size");
    cli.add_option("--screenshot", options.screenshot, "Save the run's last frame to this PNG file (needs a window)")
        ->check(png_in_existing_folder());
    cli.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               int w = 0, h = 0;
               char x = 0, rest = 0;
               // "1280x720" fills three values. A fourth means there is text after the height, as
               // in "1280x720p", and is refused. Width and height are stored only after every test
               // has passed, so a bad size leaves the defaults in place.
               if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                   w < 320 || h < 240 || w > 7680 || h > 4320)
                   throw CLI::ValidationError("--size", "needs WIDTHxHEIGHT from 320x240 to 7680x4320, not " + text);
               options.width = w;
               options.height = h;
           },
           "Window (or headless screen) size, WIDTHxHEIGHT (default 1280x720): phone screens such as 2400x1080")
        ->type_name("WxH");

    CLI::App* play = cli.add_subcommand("play", "Start a level directly, skipping the menus");
    // Lets the general options stand after the sub-command too, as in "play --level 3 --headless":
    // what play does not know goes to the parent.
    play->fallthrough();
    play->add_option("--mode", options.mode, "1 = easy, 2 = challenge")->check(CLI::Range(1, 2));
    play->add_option("--level", options.level, "Level of the mode, 1 to 10")->check(CLI::Range(1, game::GameUtils::TOTAL_LEVELS));
    play->callback([&options] { options.play = true; });
    add_autopilot_commands(cli, options);
    add_check_level_command(cli, options);
}

std::string usage_lines() {
    return "usage: busway [--headless] [--data-dir DIR] [--frames N | --seconds S] [--scene NAME_OR_INDEX]\n"
           "              [--script FILE] [--frame-time S] [--screenshot FILE.png]\n"
           "       busway play --mode M --level L [options]   (M: 1 easy, 2 challenge; L: 1 to 10)\n"
           "       busway autopilot --mode M --level L [--window] [--bus N]\n"
           "       busway verify-levels [--levels M:L,...] [--bus N] [--verbose]\n"
           "       busway check-level FILE\n"
           "       busway --help   for every option\n";
}

int usage_error(const std::string& message) {
    std::cerr << "busway: " << message << "\n" << usage_lines();
    return 2;
}

// The help and version requests are exceptions derived from ParseError, so they must be caught
// before it; otherwise asking for help would end as a usage error with code 2.
std::optional<int> parse_command_line(CLI::App& cli, int argc, char** argv) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    return std::nullopt;
}

// Text made of digits alone is taken as an index, anything else as a name, so a scene whose name
// is a number can be reached only by its index.
std::optional<int> start_scene(const engine::SceneManager& scenes, const std::string& scene) {
    if (scene.empty()) return scenes.build_list().empty() ? std::nullopt : std::optional<int>(0);
    bool digits = !scene.empty();
    for (char ch : scene) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    if (digits) {
        // The length limit keeps std::stoi from throwing on a number too large for an int.
        if (scene.size() > 6) return std::nullopt;
        int index = std::stoi(scene);
        if (index < static_cast<int>(scenes.build_list().size())) return index;
        return std::nullopt;
    }
    return scenes.index_of(scene);
}

std::string build_list_names(const engine::SceneManager& scenes) {
    std::string out;
    const auto& list = scenes.build_list();
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::to_string(i) + " " + list[i].name;
    return out.empty() ? "the build list is empty" : "the build list: " + out;
}

} // namespace app
