/*
 * Scores a finished run, merges it into the stored best of its mode and level, and words the line
 * the complete dialog shows. Storing starts from read_record, so its leniency applies there too: a
 * value it rejected is replaced by a valid one at the next win. Stars and fuel are merged
 * separately, so a record may combine two different runs.
 */
#include "game/state/level_record.h"

#include <algorithm>

#include "engine/core/stored_settings.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

// The underscore keeps the two numbers apart: mode 1, level 10 gives "1_10".
std::string level_suffix(int mode, int level) { return std::to_string(mode) + "_" + std::to_string(level); }

/// The stored int under `key` when it lies in [lo, hi], else `absent`.
int read_in_range(const std::string& key, int lo, int hi, int absent) {
    if (!engine::StoredSettings::has_key(key)) return absent;
    const int value = engine::StoredSettings::get_int(key, absent);
    return value >= lo && value <= hi ? value : absent;
}

} // namespace

int stars_for(const LevelResult& result, int mode) {
    if (!result.won) return 0;
    int stars = 1;
    if (result.hits == 0 && result.respawns == 0) ++stars;
    // Meeting the mark exactly is enough: 85 earns the star in mode 2, 84 does not.
    if (result.fuel_percent >= fuel_star_percent(mode)) ++stars;
    return stars;
}

std::string stars_key(int mode, int level) { return "LevelStars" + level_suffix(mode, level); }
std::string best_fuel_key(int mode, int level) { return "LevelBestFuel" + level_suffix(mode, level); }

LevelRecord read_record(int mode, int level) {
    LevelRecord record;
    record.stars = read_in_range(stars_key(mode, level), 0, k_max_stars, 0);
    record.best_fuel_percent = read_in_range(best_fuel_key(mode, level), 0, 100, -1);
    const char* unlock_key = mode == 2 ? keys::challenge_levels_unlocked : keys::levels_unlocked;
    // An unlock count of 4 marks levels 1 to 3 as won; level 4 is open but needs stars of its own.
    record.won = record.stars > 0 || level < engine::StoredSettings::get_int(unlock_key);
    if (record.won) record.stars = std::max(record.stars, 1);
    return record;
}

LevelRecord store_result(int mode, int level, const LevelResult& result) {
    LevelRecord record = read_record(mode, level);
    if (!result.won) return record;
    record.won = true;
    record.stars = std::max(record.stars, stars_for(result, mode));
    // Clamped to the range read_record accepts; a stored 104 would be read back as -1, unknown.
    record.best_fuel_percent = std::max(record.best_fuel_percent, std::clamp(result.fuel_percent, 0, 100));
    engine::StoredSettings::set_int(stars_key(mode, level), record.stars);
    engine::StoredSettings::set_int(best_fuel_key(mode, level), record.best_fuel_percent);
    return record;
}

std::string result_line(const LevelResult& run, const LevelRecord& best, int mode) {
    std::string line = "Fuel left " + std::to_string(run.fuel_percent) + " %   |   Best " +
                       std::to_string(best.stars) + (best.stars == 1 ? " star" : " stars");
    // A level known as won only through the unlock count still has -1 here, so the fuel part is
    // left out.
    if (best.best_fuel_percent >= 0) line += ", " + std::to_string(best.best_fuel_percent) + " % fuel";
    std::string wanted;
    if (run.hits > 0 || run.respawns > 0) wanted = "no knocks and no respawns";
    // An easy run with one hit and 42 % fuel asks for both: "no knocks and no respawns, finish
    // with 50 % fuel".
    if (run.fuel_percent < fuel_star_percent(mode))
        wanted += (wanted.empty() ? "" : ", ") + std::string("finish with ") + std::to_string(fuel_star_percent(mode)) +
                  " % fuel";
    if (!wanted.empty()) line += "\nFor more stars: " + wanted;
    return line;
}

} // namespace game
