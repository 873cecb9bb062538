#pragma once

#include <string>

namespace game {

/// What happened in the level being played, counted as it is driven (kept in the level's
/// state; cleared when the level's result script starts).
struct LevelTally {
    /// Knocks of the bus against something solid above a walking pace.
    int hits = 0;
    /// Times the bus was put back at a checkpoint.
    int respawns = 0;
    /// The fuel gauge's percentage, as last shown.
    int fuel_percent = 100;
};

/// One finished run of a level.
struct LevelResult {
    bool won = false;
    int hits = 0;
    int respawns = 0;
    int fuel_percent = 0;
};

/// The fuel (percent of a full tank) a run of `mode` must finish with for its third star.
/// Driving steadily, the autopilot finishes the easy levels with 63 to 80 percent of their
/// short tanks and the challenge levels with 90 to 95 percent of the 29-minute one; the
/// marks leave room for a careful player, not for one who dawdles or gets lost.
constexpr int fuel_star_percent(int mode) { return mode == 2 ? 85 : 50; }
inline constexpr int k_max_stars = 3;

/// Stars a run of `mode` earns: one for winning, one for no hit and no respawn, one for
/// finishing with at least `fuel_star_percent(mode)` fuel left. A lost run earns none.
int stars_for(const LevelResult& result, int mode);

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

/// The complete dialog's line of a run's fuel and the level's best, with what the stars not
/// earned ask for ("Fuel left 42 %   |   Best 3 stars, 71 % fuel\nFor more stars: ...").
std::string result_line(const LevelResult& run, const LevelRecord& best, int mode);

} // namespace game
