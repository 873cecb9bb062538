// Whole levels played while the store cannot take writes: the data folder's disk fills up
// half-way through, or another process holds the store from start to end. The level must
// play on without a stalled frame, the screen must say progress cannot be saved, nothing
// saved before may be lost, and the level's cash and unlock must reach the file once the
// fault clears.

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/ui/ui_subsystem.h"
#include "game/autopilot/level_run.h"
#include "support/gameplay_fixture.h"
#include "support/faulty_vfs.h"

namespace {

using engine::StoredSettings;
using clock_type = std::chrono::steady_clock;

std::optional<long long> in_file(const std::filesystem::path& dir, const char* key) {
    return test::value_in_store_file(dir, key);
}

int errors_saying(const std::string& part) {
    int n = 0;
    for (const auto& line : engine::Log::captured())
        n += line.level == engine::LogLevel::Error && line.text.find(part) != std::string::npos;
    return n;
}

class StoreFaults : public test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // What the player had saved before this level.
        StoredSettings::set_int("cash", 5000);
        StoredSettings::set_int("vehicle1lock", 1);
        StoredSettings::set_int("LevelsUnlocked", 1);
        StoredSettings::set_int("FirstTimeReward", 1);
        ASSERT_TRUE(StoredSettings::flush());
    }

    static constexpr int k_loading_frames = 10;

    /// Plays easy level 1, calling `during(frame)` after each frame; returns the run and
    /// the longest frame of play (after the load) in wall seconds.
    game::autopilot::LevelRun play(const std::function<void(int)>& during, double& longest) {
        game::autopilot::LevelRunSettings settings;
        int frame = 0;
        auto last = clock_type::now();
        longest = 0;
        settings.each_frame = [&] {
            const auto now = clock_type::now();
            // The first frames load the scene with its models and clips (slow in a sanitizer
            // build on a busy machine); the frames that could wait for the store come after.
            if (frame >= k_loading_frames) longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
            during(++frame);
            if (auto* ui = engine::ui::UiSubsystem::current(); ui && ui->save_notice().showing()) m_notice_seen = true;
        };
        return game::autopilot::play_level(engine(), m_gameplay, 1, 1, settings);
    }

    /// Plays frames until the store has saved everything, for at most `seconds` of wall time.
    bool frames_until_saved(double seconds) {
        const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
        while (StoredSettings::has_unsaved() && clock_type::now() < end) frames(10);
        return !StoredSettings::has_unsaved();
    }

    void expect_progress_in_file(const game::autopilot::LevelRun& run) {
        const auto dir = data_dir().path();
        EXPECT_EQ(in_file(dir, "cash"), 5000 + run.cash_earned);
        EXPECT_EQ(in_file(dir, "LevelsUnlocked"), 2);
        EXPECT_EQ(in_file(dir, "vehicle1lock"), 1);
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    }

    bool m_notice_seen = false;
    // Made before the fixture opens the store, so the store's file goes through it.
    test::FaultyDisk m_disk;
};

TEST_F(StoreFaults, ALevelPlayedWhileTheDiskFillsUpKeepsEverythingAndSavesOnceThereIsRoom) {
    double longest = 0;
    // Two seconds into the level the disk is full.
    auto run = play([&](int frame) { if (frame == 120) m_disk.set(test::DiskFault::Full); }, longest);

    ASSERT_TRUE(run.won()) << run.outcome << ": " << run.reason;
    EXPECT_GE(run.cash_earned, 11000);
    EXPECT_GT(test::FaultyDisk::refused(), 0) << "the level never tried to save";
    EXPECT_LT(longest, 1.0) << "a frame waited " << longest << " s for the disk";
    EXPECT_EQ(StoredSettings::get_int("cash"), 5000 + run.cash_earned) << "the session keeps what it earned";
    EXPECT_EQ(StoredSettings::get_int("LevelsUnlocked"), 2);
    EXPECT_EQ(errors_saying("progress cannot be saved"), 1) << "said once, not once per save";
    EXPECT_TRUE(m_notice_seen) << "the screen never said progress cannot be saved";
    EXPECT_EQ(in_file(data_dir().path(), "cash"), 5000) << "what was saved before is untouched";
    EXPECT_TRUE(StoredSettings::has_unsaved());

    m_disk.set(test::DiskFault::None);
    EXPECT_TRUE(frames_until_saved(10.0)) << "the store never saved after the disk had room again";
    expect_progress_in_file(run);
    EXPECT_TRUE(engine::Log::contains("settings: progress is saved again to '" +
                                      (data_dir() / "settings.db").string() + "'"));
}

TEST_F(StoreFaults, ALevelPlayedWhileAnotherProcessHoldsTheStoreDoesNotStall) {
    int release[2], held[2];
    ASSERT_EQ(pipe(release), 0);
    ASSERT_EQ(pipe(held), 0);
    const pid_t holder = fork();
    ASSERT_NE(holder, -1);
    if (holder == 0) {
        // Another copy of the game, or a backup tool, in the middle of a long write.
        sqlite3* db = nullptr;
        if (sqlite3_open((data_dir() / "settings.db").c_str(), &db) != SQLITE_OK) _exit(1);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('held', 'int', 7)", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            _exit(2);
        char c = 1;
        if (write(held[1], &c, 1) != 1) _exit(3);
        if (read(release[0], &c, 1) != 1) _exit(4);
        _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 5);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);

    double longest = 0;
    const auto start = clock_type::now();
    auto run = play([](int) {}, longest);
    const double wall = std::chrono::duration<double>(clock_type::now() - start).count();

    ASSERT_TRUE(run.won()) << run.outcome << ": " << run.reason;
    EXPECT_LT(longest, 1.0) << "a frame waited " << longest << " s for the other process";
    EXPECT_EQ(errors_saying("progress cannot be saved"), 1);
    EXPECT_TRUE(m_notice_seen);
    EXPECT_EQ(in_file(data_dir().path(), "cash"), 5000);
    EXPECT_EQ(StoredSettings::get_int("LevelsUnlocked"), 2);

    ASSERT_EQ(write(release[1], &c, 1), 1);
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(frames_until_saved(10.0)) << "the store never saved after the other process let go";
    expect_progress_in_file(run);
    EXPECT_EQ(in_file(data_dir().path(), "held"), 7) << "the other process's write is kept";
    std::printf("level played against a held store in %.1f wall s, longest frame %.3f s\n", wall, longest);
}

} // namespace
