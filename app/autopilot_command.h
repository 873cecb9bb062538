#pragma once

#include <CLI/CLI.hpp>

namespace app {

struct Options;

/// Declares `busway autopilot` (one level played by the autopilot, in the window or
/// headless) and `busway verify-levels` (every level played headless, with a table).
void add_autopilot_commands(CLI::App& cli, Options& options);

} // namespace app
