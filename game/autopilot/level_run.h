#pragma once

// Plays one level of the gameplay scene with the autopilot on a running engine, from a
// fresh load of the scene to its result, and reports what happened. The verify-levels
// command and the tests use it.

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace game::autopilot {

struct LevelRunSettings {
    /// Real seconds one frame counts (headless runs use a fixed frame).
    double frame_time = 1.0 / 60.0;
    /// Game seconds after which a level still running counts as timed out.
    double max_game_seconds = 900.0;
    /// The bus model to drive (stored as the chosen bus before the scene loads).
    int bus = 0;
    /// Cruising speed, km/h; 0 keeps the autopilot's own.
    float cruise_kmh = 0;
    /// Drive with key presses and releases only, each 0.2 s after the decision.
    bool keys = false;
    /// Called after the scene's first frame, once the level is built and before the autopilot
    /// takes over (tests reshape a level).
    std::function<void()> prepare;
    /// Called after every frame of play (tests watch the bus).
    std::function<void()> each_frame;
};

struct LevelRun {
    int mode = 1;
    int level = 1;
    /// "won", "failed", "time up", "timed out" or "not loaded".
    std::string outcome;
    /// The fail dialog's reason line, or what stopped the run.
    std::string reason;
    double game_seconds = 0;
    double wall_seconds = 0;
    /// Seconds of fuel left at the result; negative when the level has no fuel gauge.
    float fuel_left = -1;
    int boarded = 0;
    int cash_earned = 0;
    int refuels = 0;

    bool won() const { return outcome == "won"; }
};

/// Loads build index `scene_index` (the gameplay scene) for `mode` and `level`, lets the
/// autopilot play it frame by frame and returns the result. Leaves the scene as it ended.
LevelRun play_level(engine::Engine& engine, int scene_index, int mode, int level, const LevelRunSettings& settings);

/// "easy" for mode 1, "challenge" otherwise.
const char* mode_name(int mode);

} // namespace game::autopilot
