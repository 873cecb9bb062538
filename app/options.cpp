#include "app/options.h"

#include <cctype>

#include "app/autopilot_command.h"
#include "app/check_level_command.h"
#include "engine/core/scene_manager.h"
#include "game/state/game_utils.h"

namespace app {

void add_options(CLI::App& cli, Options& options) {
    cli.add_flag("--headless", options.headless, "Run without a window or sound device");
    cli.add_option("--data-dir", options.data_dir, "Folder for saves and the log")->check(CLI::NonexistentPath | CLI::ExistingDirectory);
    auto* frames = cli.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    auto* seconds =
        cli.add_option("--seconds", options.seconds, "Stop after S real seconds of the run")->check(CLI::NonNegativeNumber);
    frames->excludes(seconds);
    cli.add_option("--scene", options.scene, "Start at this scene of the build list (name or index)");
    cli.add_option("--script", options.script, "Run the steps of this JSON script")->check(CLI::ExistingFile);
    cli.add_option("--frame-time", options.frame_time, "Seconds one headless frame counts (default 1/60)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", options.screenshot, "Save the run's last frame to this PNG file (needs a window)");

    CLI::App* play = cli.add_subcommand("play", "Start a level directly, skipping the menus");
    play->fallthrough();
    play->add_option("--mode", options.mode, "1 = easy, 2 = challenge")->check(CLI::Range(1, 2));
    play->add_option("--level", options.level, "Level of the mode, 1 to 10")->check(CLI::Range(1, game::GameUtils::TOTAL_LEVELS));
    play->callback([&options] { options.play = true; });
    add_autopilot_commands(cli, options);
    add_check_level_command(cli, options);
}

std::optional<int> start_scene(const engine::SceneManager& scenes, const std::string& scene) {
    if (scene.empty()) return scenes.build_list().empty() ? std::nullopt : std::optional<int>(0);
    bool digits = !scene.empty();
    for (char ch : scene) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    if (digits) {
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
