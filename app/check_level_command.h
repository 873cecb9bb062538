#pragma once

#include <CLI/CLI.hpp>

#include "app/options.h"

namespace app {

/// `busway check-level FILE...`: checks level files as the game does when it loads them,
/// prints each problem with file, node and what is wrong, and exits 1 when any is found.
void add_check_level_command(CLI::App& cli, Options& options);

/// The check itself on `files`, writing to `out`; the exit code.
int check_level_files(const std::vector<std::string>& files, std::ostream& out);

} // namespace app
