/*
 * Checks how a finished run is turned into stars and how the best result of each mode and level is
 * stored and read back. stars_for() needs only its arguments, so it is tested without an engine,
 * while the record tests go through StoredSettings. store_result() merges a run into what is
 * stored and returns the outcome; read_record() rebuilds a record from the stored stars, the
 * stored fuel and the unlock count, ignoring values out of range.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/stored_settings.h"
#include "game/state/level_record.h"
#include "game/state/stored_keys.h"
#include "support/engine_fixture.h"

namespace {

using engine::StoredSettings;
using game::LevelRecord;
using game::LevelResult;

TEST(LevelStars, EachStarStandsForOnePartOfTheResult) {
    // The marks are taken from the game, so the cases at and just under them still hold if the
    // percentages are tuned.
    const int easy = game::fuel_star_percent(1);
    const int challenge = game::fuel_star_percent(2);
    struct Case {
        const char* what;
        int mode;
        // In order: won, knocks, respawns and percent of fuel left.
        LevelResult run;
        int stars;
    } cases[] = {
        {"lost, however clean", 1, {false, 0, 0, 100}, 0},
        {"won, clean, fuel to spare", 1, {true, 0, 0, 80}, 3},
        {"won, clean, exactly at the mark", 1, {true, 0, 0, easy}, 3},
        {"won, clean, just under the mark", 1, {true, 0, 0, easy - 1}, 2},
        {"one knock", 1, {true, 1, 0, 80}, 2},
        {"one respawn", 1, {true, 0, 1, 80}, 2},
        {"knocks and little fuel", 1, {true, 4, 2, 10}, 1},
        // The challenge tank is long: the same share of it is no feat there.
        {"challenge, at the easy mark", 2, {true, 0, 0, easy}, 2},
        {"challenge, at its own mark", 2, {true, 0, 0, challenge}, 3},
    };
    // Winning gives one star, a run without knocks or respawns another, and fuel at or above the
    // mode's mark the third. Four knocks, two respawns and 10 percent therefore leave 1.
    for (const Case& c : cases) EXPECT_EQ(game::stars_for(c.run, c.mode), c.stars) << c.what;
    EXPECT_LT(easy, challenge);
}

class LevelRecordTest : public test::EngineTest {};

TEST_F(LevelRecordTest, TheBestRunIsKeptPerModeAndLevel) {
    // An unlock count of 3 means level 3 is open but not yet passed, so its record starts as not
    // won.
    StoredSettings::set_int(game::keys::levels_unlocked, 3);
    StoredSettings::set_int(game::keys::challenge_levels_unlocked, 1);
    EXPECT_FALSE(game::read_record(1, 3).won);
    EXPECT_EQ(game::read_record(1, 3).best_fuel_percent, -1);

    LevelRecord r = game::store_result(1, 3, {true, 2, 0, 70});
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.stars, 2);
    EXPECT_EQ(r.best_fuel_percent, 70);
    // A worse run lowers nothing; a better fuel alone raises the fuel, not the stars.
    r = game::store_result(1, 3, {true, 5, 1, 75});
    EXPECT_EQ(r.stars, 2);
    EXPECT_EQ(r.best_fuel_percent, 75);
    // This clean run lacks the fuel star and the first one lacked the clean star. Each is worth 2,
    // and stars from different runs do not add up to 3.
    r = game::store_result(1, 3, {true, 0, 0, 40});
    EXPECT_EQ(r.stars, 2);
    EXPECT_EQ(r.best_fuel_percent, 75);
    // A lost run stores nothing.
    r = game::store_result(1, 3, {false, 0, 0, 99});
    EXPECT_EQ(r.best_fuel_percent, 75);
    // The stored names stay as they are, or players lose their stars.
    EXPECT_EQ(StoredSettings::get_int("LevelStars1_3"), 2);
    EXPECT_EQ(StoredSettings::get_int("LevelBestFuel1_3"), 75);

    const LevelRecord again = game::read_record(1, 3);
    EXPECT_TRUE(again.won);
    EXPECT_EQ(again.stars, 2);
    EXPECT_EQ(again.best_fuel_percent, 75);
    // The other mode's level of the same number is its own.
    EXPECT_FALSE(game::read_record(2, 3).won);
    EXPECT_EQ(game::read_record(2, 3).stars, 0);
}

TEST_F(LevelRecordTest, DamagedValuesReadAsAbsentAndNeverHideProgress) {
    struct Case {
        const char* what;
        // Level 4 counts as won if its stored stars are valid and above zero, or if the unlock
        // count is past it. With 6 unlocked, bad stars read as 1; with 1 unlocked, as 0. Fuel
        // outside 0 to 100 reads as -1, while 0 is a real result.
        int stored_stars, stored_fuel, unlocked;
        bool won;
        int stars, fuel;
    } cases[] = {
        {"sound values", 3, 64, 1, true, 3, 64},
        {"stars above three, level passed", 9, 64, 6, true, 1, 64},
        {"negative stars, level passed", -4, 64, 6, true, 1, 64},
        {"stars above three, level not passed", 9, 64, 1, false, 0, 64},
        {"fuel above a full tank", 2, 250, 6, true, 2, -1},
        {"negative fuel", 2, -3, 6, true, 2, -1},
        {"no stars stored on a passed level", 0, 0, 6, true, 1, 0},
    };
    for (const Case& c : cases) {
        StoredSettings::delete_all();
        StoredSettings::set_int(game::keys::levels_unlocked, c.unlocked);
        StoredSettings::set_int(game::stars_key(1, 4), c.stored_stars);
        StoredSettings::set_int(game::best_fuel_key(1, 4), c.stored_fuel);
        const LevelRecord r = game::read_record(1, 4);
        EXPECT_EQ(r.won, c.won) << c.what;
        EXPECT_EQ(r.stars, c.stars) << c.what;
        EXPECT_EQ(r.best_fuel_percent, c.fuel) << c.what;
    }
    // A new result over damaged values stores sound ones.
    StoredSettings::set_int(game::stars_key(1, 4), 42);
    // Taking the plain maximum would keep 42 and 1000 for good. The damaged values must be dropped
    // before comparing, which leaves the new run's 1 star and 30 percent.
    StoredSettings::set_int(game::best_fuel_key(1, 4), 1000);
    game::store_result(1, 4, {true, 1, 0, 30});
    EXPECT_EQ(StoredSettings::get_int(game::stars_key(1, 4)), 1);
    EXPECT_EQ(StoredSettings::get_int(game::best_fuel_key(1, 4)), 30);
}

} // namespace
