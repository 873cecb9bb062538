/*
 * Checks level files from the command line by loading each one with the game's own loader and
 * printing the problems it returns. The sub-command only stores a function in
 * Options::run_instead, which main calls after parsing; the check itself writes to the stream it
 * is given.
 */
#include "app/check_level_command.h"

#include <fstream>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "app/options.h"
#include "game/levels/level_content.h"

namespace app {

int check_level_files(const std::vector<std::string>& files, std::ostream& out) {
    const std::size_t buses = bus_count();
    int bad = 0;
    for (const std::string& file : files) {
        game::LoadedLevel level = game::load_level(file, file, buses);
        // Without a root the file could not be loaded at all, so there is one error to print and
        // no problem list. The remaining files are still checked.
        if (!level.root) {
            out << level.error << "\n";
            ++bad;
            continue;
        }
        for (const game::LevelProblem& p : level.problems) out << p.line() << "\n";
        if (!level.problems.empty()) ++bad;
        out << file << ": " << (level.problems.empty() ? "ok" : std::to_string(level.problems.size()) + " problems")
            << "\n";
    }
    return bad == 0 ? 0 : 1;
}

void add_check_level_command(CLI::App& cli, Options& options) {
    // The parser fills this vector after the function has returned, so it lives on the heap and
    // the callbacks share its ownership.
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* check = cli.add_subcommand("check-level", "Check level files as the game does when it loads them");
    check->add_option("files", *files, "Level files (assets/levels/easy/01.json ...)")->required();
    check->callback([&options, files] {
        options.run_instead = [files] {
            // Template problems are reported through the log; keep them on the terminal only.
            return check_level_files(*files, std::cout);
        };
    });
}

} // namespace app
