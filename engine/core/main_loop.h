#pragma once

#include <cstdint>
#include <optional>

namespace engine {

class Engine;

/// When a run stops by itself.
struct RunLimits {
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds; ///< real seconds of the run
};

/// Runs frames until the engine is asked to quit or a limit is reached, and returns the
/// exit code. With `fixed_frame` every frame counts that many real seconds (headless runs,
/// so they repeat exactly); otherwise frames take the time they really took.
int run_main_loop(Engine& engine, const RunLimits& limits, std::optional<double> fixed_frame);

} // namespace engine
