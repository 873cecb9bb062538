#pragma once

#include <string>

namespace game {

/// What happened in the level being played, counted as it is driven. Cleared when the
/// level's result script starts, so each load of the gameplay scene begins from nothing.
struct LevelTally {
    /// Knocks of the bus against something solid above a walking pace.
    static inline int hits = 0;
    /// Times the bus was put back at a checkpoint.
    static inline int respawns = 0;
    /// The fuel gauge's percentage, as last shown.
    static inline int fuel_percent = 100;

    static void clear() {
        hits = 0;
        respawns = 0;
        fuel_percent = 100;
    }
};

/// One finished run of a level.
struct LevelResult {
    bool won = false;
    int hits = 0;
    int respawns = 0;
    int fuel_percent = 0;
};

/// The fuel (percent of a full tank) a run must finish with for its third star. The
/// autopilot, driving steadily, finishes every level with 60 to 85 percent; a player who
/// dawdles, gets lost or misses the pump finishes below it.
inline constexpr int k_fuel_star_percent = 50;
inline constexpr int k_max_stars = 3;

/// Stars a run earns: one for winning, one for no hit and no respawn, one for finishing
/// with at least `k_fuel_star_percent` fuel left. A lost run earns none.
int stars_for(const LevelResult& result);

/// The best a player has done on one level, as stored with the progress.
struct LevelRecord {
    bool won = false;
    int stars = 0;             ///< 0 to 3
    int best_fuel_percent = -1; ///< the most fuel left in a won run; -1 when none is known
};

/// Stored keys of a level's record: "LevelStars<mode>_<level>" and "LevelBestFuel<mode>_<level>".
std::string stars_key(int mode, int level);
std::string best_fuel_key(int mode, int level);

/// The stored record of `level` of `mode` (1 easy, 2 challenge). Read leniently: a value
/// out of its range counts as absent, and a level below the mode's unlock count is won
/// (with at least its first star) whatever its own keys say, so a damaged key never
/// hides progress.
LevelRecord read_record(int mode, int level);

/// Keeps the better of the stored record and `result` (more stars; more fuel left) and
/// returns the record as now stored. A lost run changes nothing.
LevelRecord store_result(int mode, int level, const LevelResult& result);

} // namespace game
