/*
 * Drives Engine::frame with measured or fixed time, testing quit and limits before each frame, so
 * a limit of 0 frames runs none.
 */
#include "engine/core/main_loop.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

int run_main_loop(Engine& engine, const RunLimits& limits, std::optional<double> fixed_frame) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    std::uint64_t frames = 0;
    while (!engine.quit_requested()) {
        if (limits.frames && frames >= *limits.frames) break;
        // The slack absorbs rounding: a real time of 0.9999999999999999 already meets a limit of
        // 1, so no extra frame runs.
        if (limits.seconds && Time::real_time() + 1e-9 >= *limits.seconds) break;
        double dt;
        if (fixed_frame) {
            dt = *fixed_frame;
        } else {
            auto now = clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.frame(dt);
        ++frames;
    }
    return engine.exit_code();
}

} // namespace engine
