/*
 * Runs one level from start to finish by driving the engine's frame loop itself. The choice of
 * bus, mode and level has to be in place before the scene loads, and the autopilot is added after
 * the load. Frames then run until the autopilot has an outcome, disengages or is gone, game time
 * runs out, or the engine is asked to quit.
 */
#include "game/autopilot/level_run.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "game/autopilot/autopilot.h"
#include "game/state/game_manager.h"
#include "game/state/stored_keys.h"

namespace game::autopilot {

const char* mode_name(int mode) { return mode == 1 ? "easy" : "challenge"; }

LevelRun play_level(engine::Engine& engine, int scene_index, int mode, int level, const LevelRunSettings& settings) {
    using clock = std::chrono::steady_clock;
    // Taken before the load, so wall_seconds includes loading while game_seconds does not.
    const auto wall_start = clock::now();
    LevelRun run;
    run.mode = mode;
    run.level = level;

    engine::StoredSettings::set_int(keys::vehicle, settings.bus);
    if (GameManager* gm = GameManager::instance()) {
        gm->currentSelectedMode = mode;
        gm->currentSelectedLevel = level;
    } else {
        GameManager::start_choice = GameManager::StartChoice{mode, level};
    }
    // What the result dialog's buttons do before they load the scene again.
    engine::Time::set_scale(1);
    // A failed load returns with the other fields at their defaults, such as 0 seconds and a
    // fuel_left of -1.
    if (!engine.scenes().load_now(scene_index)) {
        run.outcome = "not loaded";
        run.reason = "the gameplay scene did not load (see the log)";
        return run;
    }
    // Held as a Ref and tested again after each frame, because a frame can leave the scene and
    // take the autopilot with it.
    engine::Ref<Autopilot> pilot = engine.scene().create("Autopilot")->add_component<Autopilot>();
    if (settings.cruise_kmh > 0) pilot->cruise_kmh = settings.cruise_kmh;
    pilot->keys = settings.keys;

    // The first frame starts the scene: the level is built and a first run's default cash
    // stored. The autopilot takes over from the next.
    engine.frame(settings.frame_time);
    if (settings.prepare) settings.prepare();
    if (pilot) pilot->Engage();
    // Read after the first frame and prepare, so cash stored by either does not count as earned.
    const int cash_before = engine::StoredSettings::get_int(keys::cash);
    const double start = engine::Time::time();
    while (pilot && pilot->outcome.empty() && pilot->engaged && !engine.quit_requested()) {
        // Tested before the frame, so a run can pass the limit by one frame's game time.
        if (engine::Time::time() - start > settings.max_game_seconds) break;
        engine.frame(settings.frame_time);
        if (settings.each_frame) settings.each_frame();
    }
    run.game_seconds = engine::Time::time() - start;
    run.cash_earned = engine::StoredSettings::get_int(keys::cash) - cash_before;
    if (Autopilot* p = pilot.get()) {
        run.outcome = p->outcome;
        run.reason = p->reason;
        run.boarded = p->boarded;
        run.refuels = p->refuels;
        run.fuel_left = p->fuel_left();
        // If Engage did not take hold, the loop played no frame and engaged is still false here,
        // which selects the second reason.
        if (run.outcome.empty()) {
            run.outcome = "timed out";
            run.reason = p->engaged ? "no result after " + std::to_string(static_cast<int>(settings.max_game_seconds)) +
                                          " game seconds"
                                    : "the autopilot could not drive this level (see the log)";
        }
    } else {
        run.outcome = "timed out";
        run.reason = "the scene was left before a result";
    }
    run.wall_seconds = std::chrono::duration<double>(clock::now() - wall_start).count();
    return run;
}

} // namespace game::autopilot
