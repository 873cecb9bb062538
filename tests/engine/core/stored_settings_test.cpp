/*
 * Exercises StoredSettings against real SQLite files in temporary folders, checking both what its
 * calls return and what ends up on disk. The store and the Log capture are shared by the whole
 * process, so a test opens the store on its own folder, clears the capture, acts, and then counts
 * the lines logged since. Plain reads and writes come first, then a forked child killed right
 * after writing. After that a faulty disk or a lock held by another process makes saving fail, and
 * values must wait in memory until a flush or close can save them. Last, damaged files are put in
 * place before opening and must be moved aside unchanged.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "support/faulty_vfs.h"
#include "support/temp_dir.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::StoredSettings;

// Binary mode keeps the bytes exact, so results can be compared with what was written. A file that
// cannot be opened gives an empty string, not an error.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The temporary stream is destroyed at the end of the statement, so
// the bytes are flushed and the file closed before the caller opens it through SQLite.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Adds each comparison as 0 or 1. The count covers everything since the last Log::clear_capture(),
// so where a test clears decides what it counts.
int lines_at(LogLevel level) {
    int n = 0;
    for (const engine::LogLine& line : Log::captured())
        n += line.level == level;
    return n;
}

// Gives each test an open store in a folder of its own. Tests that need the file in some state
// before the store sees it close the store first, or do not use this fixture.
class StoredSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StoredSettings::open(m_dir.path()));
        // Cleared after opening, so that lines logged by the open do not count against the test.
        Log::clear_capture();
    }
    // The store is closed here because m_dir is only destroyed after TearDown has run.
    void TearDown() override {
        StoredSettings::close();
        Log::clear_capture();
    }
    // Makes the reads that follow come from the file and not from anything the session held. It
    // leaves the capture alone, so a later check for an empty log also covers the close and the
    // open.
    void reopen() {
        StoredSettings::close();
        ASSERT_TRUE(StoredSettings::open(m_dir.path()));
    }

    test::TempDir m_dir;
};

// The one-argument forms fall back to zero. A miss is an ordinary result and logs nothing, which
// the last check pins down.
TEST_F(StoredSettingsTest, AbsentKeysGiveTheFallback) {
    EXPECT_EQ(StoredSettings::get_int("never set"), 0);
    EXPECT_EQ(StoredSettings::get_int("never set", -7), -7);
    EXPECT_EQ(StoredSettings::get_float("never set"), 0.0f);
    EXPECT_EQ(StoredSettings::get_float("never set", 2.5f), 2.5f);
    EXPECT_FALSE(StoredSettings::has_key("never set"));
    EXPECT_TRUE(Log::captured().empty());
}

// Keys come from outside (level names, bus names), so anything a key holds must be
// stored as plain text and must not reach another key or the table itself.
const char* const k_awkward_keys[] = {
    "cash", "x'); DROP TABLE settings; --", "a;b;c", "say \"hi\"", "it's", "%_*", "", "Level 3 Часы",
};

// No value in the table equals the fallback 99, so a key that was lost cannot pass for one that
// was read.
TEST_F(StoredSettingsTest, IntsRoundTripThroughAReopen) {
    const struct {
        const char* key;
        int value;
    } cases[] = {
        {k_awkward_keys[0], 0},
        {k_awkward_keys[1], -1},
        {k_awkward_keys[2], std::numeric_limits<int>::max()},
        {k_awkward_keys[3], std::numeric_limits<int>::min()},
        {k_awkward_keys[4], 1'000'000'007},
        {k_awkward_keys[5], -123456},
        {k_awkward_keys[6], 42},
        {k_awkward_keys[7], 3},
    };
    // All keys are written before any is read. If a key such as "%_*" were matched as a pattern,
    // or one with a quote or semicolon were cut short, one write would land on another's row and
    // the loop below would see the wrong value.
    for (const auto& c : cases)
        StoredSettings::set_int(c.key, c.value);
    for (const auto& c : cases)
        EXPECT_EQ(StoredSettings::get_int(c.key, 99), c.value) << c.key;
    reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(StoredSettings::has_key(c.key));
        EXPECT_EQ(StoredSettings::get_int(c.key, 99), c.value);
    }
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(StoredSettingsTest, FloatsRoundTripExactlyThroughAReopen) {
    const struct {
        const char* key;
        float value;
    } cases[] = {
        {k_awkward_keys[0], 0.1f},
        {k_awkward_keys[1], -2.75f},
        {k_awkward_keys[2], std::numeric_limits<float>::max()},
        {k_awkward_keys[3], std::numeric_limits<float>::lowest()},
        {k_awkward_keys[4], std::numeric_limits<float>::denorm_min()},
        {k_awkward_keys[5], std::numeric_limits<float>::infinity()},
        {k_awkward_keys[6], -0.0f},
        {k_awkward_keys[7], 16777217.0f},
    };
    for (const auto& c : cases)
        StoredSettings::set_float(c.key, c.value);
    reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const float got = StoredSettings::get_float(c.key, 99.0f);
        EXPECT_EQ(got, c.value);
        // Negative zero compares equal to zero, so the line above would accept a lost sign for the
        // -0.0f case. Only signbit tells the two apart.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value));
    }
    EXPECT_TRUE(Log::captured().empty());
}

// SQLite turns a NaN bound as a double into NULL, so it has no stored form that could be read
// back. The refused write must leave the earlier 0.5 in place and log one warning and nothing
// else.
TEST_F(StoredSettingsTest, NotANumberIsRefusedWithAWarning) {
    StoredSettings::set_float("volume", 0.5f);
    StoredSettings::set_float("volume", std::nanf(""));
    EXPECT_EQ(StoredSettings::get_float("volume"), 0.5f);
    EXPECT_EQ(lines_at(LogLevel::Warn), 1);
    EXPECT_EQ(Log::captured().size(), 1u);
}

// A key has one value whatever its kind: writing a float over an int replaces it and does not sit
// beside it. The reopen shows that the file too ends up with 1.5 and not the earlier 4.
TEST_F(StoredSettingsTest, AKeyHoldsOneValueAndTheLastWriteWins) {
    StoredSettings::set_int("lap", 3);
    StoredSettings::set_int("lap", 4);
    EXPECT_EQ(StoredSettings::get_int("lap"), 4);
    StoredSettings::set_float("lap", 1.5f);
    EXPECT_EQ(StoredSettings::get_float("lap"), 1.5f);
    EXPECT_TRUE(StoredSettings::has_key("lap"));
    reopen();
    EXPECT_EQ(StoredSettings::get_float("lap"), 1.5f);
    EXPECT_TRUE(Log::captured().empty());
}

// Rows as an older build, a hand edit or another tool may have left them: each reads as
// what it plainly means, with one warning per key, and never as the fallback when a number
// is there to be read.
TEST_F(StoredSettingsTest, OddStoredValuesReadAsWhatTheyMean) {
    // The store is closed while another connection edits its file. The settings table is already
    // there, because SetUp's open created it.
    StoredSettings::close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir / "settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA ignore_check_constraints = ON;"
                           "INSERT INTO settings VALUES ('cash', 'float', 11400.0), ('near', 'float', 11400.6),"
                           " ('huge', 'int', 5000000000), ('tiny', 'int', -5000000000), ('typed', 'int', '250'),"
                           " ('tiltsens', 'float', 1), ('junk', 'int', 'lots'), ('blob', 'int', x'00ff'),"
                           " ('nan float', 'float', 1e999)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_TRUE(StoredSettings::open(m_dir.path()));

    // What get_int makes of each row with a fallback of -1. A fraction is rounded, not cut, so
    // 11400.6 gives 11401. Numbers outside the int range stop at its ends: 5000000000 gives
    // 2147483647, and so does infinity. The text '250' is read as a number, while 'lots' and the
    // blob give the fallback.
    const struct {
        const char* key;
        int as_int;
        bool warns;
    } ints[] = {
        {"cash", 11400, true},
        {"near", 11401, true},
        {"huge", std::numeric_limits<int>::max(), true},
        {"tiny", std::numeric_limits<int>::min(), true},
        {"typed", 250, false},
        {"junk", -1, false},
        {"blob", -1, false},
        {"nan float", std::numeric_limits<int>::max(), true},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        // Clearing per key means that only the two reads below are counted, not what other keys or
        // the open itself logged.
        Log::clear_capture();
        EXPECT_EQ(StoredSettings::get_int(c.key, -1), c.as_int);
        EXPECT_EQ(StoredSettings::get_int(c.key, -1), c.as_int);
        EXPECT_EQ(lines_at(LogLevel::Warn), c.warns ? 1 : 0) << "one warning per key, not one per read";
    }
    // The row is marked float but holds the integer 1. It must read as 1.0 and not as the
    // fallback.
    EXPECT_EQ(StoredSettings::get_float("tiltsens", -1.0f), 1.0f);
    EXPECT_FALSE(StoredSettings::has_key("junk")) << "text that is no number reads as absent";

    // Writing the key again stores it as it should be, and it reads back without a word.
    StoredSettings::set_int("cash", 11400);
    reopen();
    // The other odd rows are still in the file, so whatever the reopen logged is dropped before
    // checking that "cash" reads silently.
    Log::clear_capture();
    EXPECT_EQ(StoredSettings::get_int("cash"), 11400);
    EXPECT_TRUE(Log::captured().empty());
}

// Deleting a key that was never set is accepted in silence, and a deletion must still hold after a
// reopen. Once delete_all has emptied the store, it must take new writes without being opened
// again.
TEST_F(StoredSettingsTest, DeletingKeys) {
    StoredSettings::set_int("unlocked 2", 1);
    StoredSettings::set_float("best time", 61.5f);
    StoredSettings::set_int("cash", 500);

    StoredSettings::delete_key("unlocked 2");
    StoredSettings::delete_key("never set");
    EXPECT_FALSE(StoredSettings::has_key("unlocked 2"));
    EXPECT_EQ(StoredSettings::get_int("unlocked 2", 7), 7);
    EXPECT_TRUE(StoredSettings::has_key("best time"));

    reopen();
    EXPECT_FALSE(StoredSettings::has_key("unlocked 2"));
    StoredSettings::delete_all();
    EXPECT_FALSE(StoredSettings::has_key("best time"));
    EXPECT_FALSE(StoredSettings::has_key("cash"));
    StoredSettings::set_int("cash", 10);
    EXPECT_EQ(StoredSettings::get_int("cash"), 10);
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(StoredSettingsTest, WritesAreCommittedToTheFileInWalMode) {
    StoredSettings::set_int("cash", 1200);
    EXPECT_EQ(StoredSettings::path(), m_dir / "settings.db");

    // A second connection sees the write at once: nothing waits in an open transaction.
    sqlite3* db = nullptr;
    // Opened read-only while the store is still open, so this connection sees just what has been
    // committed and cannot change the file.
    ASSERT_EQ(sqlite3_open_v2((m_dir / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'cash'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1200);
    sqlite3_finalize(stmt);
    // WAL mode is recorded in the database file, so a fresh connection reports the mode the store
    // chose.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StoredSettingsTest, ClosedStoreReadsFallbacksAndDropsWrites) {
    StoredSettings::set_int("cash", 300);
    StoredSettings::set_float("volume", 0.25f);
    StoredSettings::close();

    EXPECT_FALSE(StoredSettings::is_open());
    // The fallbacks differ from the saved 300 and 0.25, so a value still served from the closed
    // session would show.
    EXPECT_EQ(StoredSettings::get_int("cash", 5), 5);
    EXPECT_EQ(StoredSettings::get_float("volume", 1.0f), 1.0f);
    EXPECT_FALSE(StoredSettings::has_key("cash"));
    EXPECT_TRUE(Log::captured().empty()) << "reads of a closed store are silent";

    StoredSettings::set_int("cash", 999);
    StoredSettings::set_float("volume", 0.0f);
    StoredSettings::delete_key("cash");
    StoredSettings::delete_all();
    // One warning for each of the four calls above: two sets, a delete_key and a delete_all.
    EXPECT_EQ(lines_at(LogLevel::Warn), 4);
    EXPECT_EQ(Log::captured().size(), 4u);

    reopen();
    // The dropped calls must not be queued for the next open either, or delete_all would have
    // removed both values here.
    EXPECT_EQ(StoredSettings::get_int("cash"), 300);
    EXPECT_EQ(StoredSettings::get_float("volume"), 0.25f);
}

// The folder itself is missing, so there is nowhere to create the file. Opening must fail with a
// single error naming the full path, must not create the folder, and must leave reads giving their
// fallback.
TEST(StoredSettingsOpen, FolderThatCannotHoldAStoreFails) {
    test::TempDir dir;
    Log::clear_capture();
    const auto missing = dir / "no such folder";

    EXPECT_FALSE(StoredSettings::open(missing));
    EXPECT_FALSE(StoredSettings::is_open());
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0].level, LogLevel::Error);
    EXPECT_NE(Log::captured()[0].text.find((missing / "settings.db").string()), std::string::npos);
    EXPECT_EQ(StoredSettings::get_int("cash", 8), 8);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a failed open must not leave files behind";
    Log::clear_capture();
}

// The child opens the store, writes two values, reports through a pipe and is then killed. SIGKILL
// cannot be caught, so no close, destructor or exit handler gets to save anything: what the parent
// reads had to be on file when the setters returned.
TEST(StoredSettingsDurability, AWriteSurvivesSigkillRightAfterIt) {
    test::TempDir dir;
    // An SQLite connection must not be carried across a fork, so nothing may be open at this
    // point.
    StoredSettings::close();
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipe_fds[0]);
        // The child leaves by _exit, which skips the exit handlers and stream buffers it inherited
        // from the test process. The codes tell a failed open (1) from a failed report (2).
        if (!StoredSettings::open(dir.path())) _exit(1);
        StoredSettings::set_int("cash", 4100);
        StoredSettings::set_float("odometer", 1234.5f);
        const char done = 1;
        if (write(pipe_fds[1], &done, 1) != 1) _exit(2);
        // Keeps the child alive with its store still open until the signal arrives.
        for (;;)
            pause();
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking for good.
    close(pipe_fds[1]);
    char done = 0;
    const ssize_t got = read(pipe_fds[0], &done, 1);
    close(pipe_fds[0]);
    // Killing and reaping come before the assertions, so a failed one does not leave the child
    // running or unreaped.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "the child could not write";
    // Shows that the child really died from the signal and did not exit by itself.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Log::clear_capture();
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    EXPECT_EQ(StoredSettings::get_int("cash"), 4100);
    EXPECT_EQ(StoredSettings::get_float("odometer"), 1234.5f);
    EXPECT_TRUE(Log::captured().empty());
    StoredSettings::close();
}

// ---------------------------------------------------------------------------------------
// A disk or a store that will not take writes for a while

std::vector<std::filesystem::path> moved_aside(const std::filesystem::path& dir);

// Looks at the file and not at the session, so the two can be compared while a save is pending. A
// missing value is an empty optional, which equals no number and so fails a comparison.
std::optional<long long> in_file(const std::filesystem::path& dir, const char* key) {
    return test::value_in_store_file(dir, key);
}

// Runs its test once for each disk fault given below. The disk is a member, so it is in place
// before the test opens the store.
class UnwritableStoreTest : public testing::TestWithParam<test::DiskFault> {
protected:
    void TearDown() override {
        // The fault is lifted before closing, since close tries to save what is still pending.
        m_disk.set(test::DiskFault::None);
        StoredSettings::close();
        Log::clear_capture();
    }
    test::FaultyDisk m_disk;
    test::TempDir m_dir;
};

// Saves two values on a good disk, breaks the disk, changes them, then repairs it. save_failures()
// counts spells of trouble and not failed writes: it is 1 after the whole first spell and becomes
// 2 only when saving breaks again after a success.
TEST_P(UnwritableStoreTest, KeepsTheStoreAndTheValuesAndSavesOnceItCan) {
    ASSERT_TRUE(StoredSettings::open(m_dir.path()));
    StoredSettings::set_int("cash", 5000);
    StoredSettings::set_int("LevelsUnlocked", 4);
    Log::clear_capture();

    m_disk.set(GetParam());
    StoredSettings::set_int("cash", 16000);
    StoredSettings::set_int("LevelsUnlocked", 5);
    StoredSettings::set_float("tiltsens", 0.5f);
    // A delete followed by a set of the same key while neither can be saved. The later call must
    // win, so the file holds 5 after the flush and not a missing row.
    StoredSettings::delete_key("LevelsUnlocked");
    StoredSettings::set_int("LevelsUnlocked", 5);
    // Both of these try again while the fault lasts. Neither may add to the failure count or log a
    // second error.
    StoredSettings::update();
    EXPECT_FALSE(StoredSettings::flush());

    EXPECT_GT(test::FaultyDisk::refused(), 0) << "the fault never reached the store";
    EXPECT_EQ(StoredSettings::get_int("cash"), 16000) << "the session keeps what it was given";
    EXPECT_EQ(StoredSettings::get_float("tiltsens"), 0.5f);
    EXPECT_TRUE(StoredSettings::is_open());
    EXPECT_TRUE(StoredSettings::has_unsaved());
    EXPECT_EQ(StoredSettings::save_failures(), 1);
    EXPECT_EQ(lines_at(LogLevel::Error), 1) << "said once, not once per write";
    EXPECT_TRUE(moved_aside(m_dir.path()).empty()) << "a store that cannot take a write is not damaged";
    EXPECT_EQ(in_file(m_dir.path(), "cash"), 5000) << "what was saved before is still there";

    m_disk.set(test::DiskFault::None);
    EXPECT_TRUE(StoredSettings::flush());
    EXPECT_FALSE(StoredSettings::has_unsaved());
    EXPECT_EQ(in_file(m_dir.path(), "cash"), 16000);
    EXPECT_EQ(in_file(m_dir.path(), "LevelsUnlocked"), 5);
    EXPECT_TRUE(Log::contains("settings: progress is saved again to '" + (m_dir / "settings.db").string() + "'"));

    // A second spell of trouble is told again.
    m_disk.set(GetParam());
    StoredSettings::set_int("cash", 17000);
    EXPECT_EQ(StoredSettings::save_failures(), 2);
    m_disk.set(test::DiskFault::None);
    StoredSettings::close();
    ASSERT_TRUE(StoredSettings::open(m_dir.path()));
    EXPECT_EQ(StoredSettings::get_int("cash"), 17000) << "closing saves what was pending";
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableStoreTest,
                         testing::Values(test::DiskFault::Full, test::DiskFault::WriteError),
                         [](const testing::TestParamInfo<test::DiskFault>& info) {
                             // Every fault but Full is named "WriteError" here. GoogleTest demands
                             // unique names, so a further fault in the list needs a name of its
                             // own.
                             return info.param == test::DiskFault::Full ? "DiskFull" : "WriteError";
                         });

// A read error says nothing about the file's content, so open returns false without moving the
// file, and the session runs from memory alone. The values it gathers are never saved, because the
// 7700 in the file was never read.
TEST(StoredSettingsFaults, AnUnreadableFileIsLeftAloneAndNeverOverwritten) {
    test::FaultyDisk disk;
    test::TempDir dir;
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    StoredSettings::set_int("cash", 7700);
    StoredSettings::close();
    // Read after closing: when the last connection closes, SQLite folds the WAL back into the main
    // file, so these bytes hold the saved value.
    const std::string before = read_bytes(dir / "settings.db");
    Log::clear_capture();

    disk.set(test::DiskFault::ReadError);
    EXPECT_FALSE(StoredSettings::open(dir.path()));
    EXPECT_EQ(lines_at(LogLevel::Error), 1);
    EXPECT_TRUE(moved_aside(dir.path()).empty()) << "an I/O error is not damage";
    EXPECT_EQ(StoredSettings::save_failures(), 1) << "the screen is told";
    // The session plays on from memory...
    StoredSettings::set_int("cash", 500);
    EXPECT_EQ(StoredSettings::get_int("cash"), 500);
    // ...but never writes its defaults over a file whose values it never saw.
    disk.set(test::DiskFault::None);
    // These are the three calls by which pending values reach the file in the other tests. With
    // the disk working again, each has its chance to overwrite, and the bytes must still match.
    StoredSettings::update();
    StoredSettings::flush();
    StoredSettings::close();
    EXPECT_EQ(read_bytes(dir / "settings.db"), before);
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    EXPECT_EQ(StoredSettings::get_int("cash"), 7700);
    StoredSettings::close();
    Log::clear_capture();
}

// A store file the game may read but not write (its permissions, a read-only mount): the
// session starts from its values and saves them once the file can be written again.
TEST(StoredSettingsFaults, AReadOnlyStoreIsReadAndWrittenOnceItCanBe) {
    test::FaultyDisk disk;
    test::TempDir dir;
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    StoredSettings::set_int("cash", 7700);
    StoredSettings::set_int("LevelsUnlocked", 6);
    StoredSettings::close();
    Log::clear_capture();

    disk.set(test::DiskFault::ReadOnly);
    // Unlike a read error, this open succeeds, because the values could be read. It still counts
    // as one save failure at once, before anything has been written.
    EXPECT_TRUE(StoredSettings::open(dir.path()));
    EXPECT_EQ(StoredSettings::get_int("cash"), 7700);
    EXPECT_EQ(StoredSettings::get_int("LevelsUnlocked"), 6);
    EXPECT_EQ(lines_at(LogLevel::Error), 1);
    EXPECT_EQ(StoredSettings::save_failures(), 1);
    EXPECT_TRUE(moved_aside(dir.path()).empty());
    StoredSettings::set_int("cash", 18700);
    EXPECT_FALSE(StoredSettings::flush());
    EXPECT_EQ(StoredSettings::get_int("cash"), 18700);

    disk.set(test::DiskFault::None);
    EXPECT_TRUE(StoredSettings::flush());
    EXPECT_EQ(in_file(dir.path(), "cash"), 18700);
    EXPECT_EQ(in_file(dir.path(), "LevelsUnlocked"), 6);
    // Still the one error from opening: neither the refused flush nor the recovery adds another.
    EXPECT_EQ(lines_at(LogLevel::Error), 1);
    StoredSettings::close();
    Log::clear_capture();
}

// Another copy of the game (or a backup tool) holds the store's write lock. Writes must not
// wait for it frame after frame; they stay in memory and are saved once it lets go.
TEST(StoredSettingsFaults, AStoreHeldByAnotherProcessDoesNotStallWrites) {
    test::TempDir dir;
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    StoredSettings::set_int("cash", 1000);
    Log::clear_capture();

    // One pipe for each direction: from_child tells the parent that the lock is held, to_child
    // tells the holder to let go.
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t holder = fork();
    ASSERT_NE(holder, -1);
    if (holder == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open((dir / "settings.db").c_str(), &db) != SQLITE_OK) _exit(1);
        // BEGIN IMMEDIATE takes the write lock at once. In WAL mode readers are not blocked by it,
        // so the parent can still look at the file while the lock is held.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('other', 'int', 1)", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            _exit(2);
        char c = 1;
        // Sent only after the insert has succeeded, so the parent does not start timing before the
        // lock is held.
        if (write(from_child[1], &c, 1) != 1) _exit(3);
        if (read(to_child[0], &c, 1) != 1) _exit(4);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(from_child[0], &c, 1), 1);

    const auto start = std::chrono::steady_clock::now();
    // The last round writes 1000 + 20 = 1020. The limit of 0.5 s leaves 25 ms for each round on
    // average, so a wait for the lock on every write would break it.
    for (int i = 1; i <= 20; ++i) {
        StoredSettings::set_int("cash", 1000 + i);
        StoredSettings::update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.5) << "twenty writes against a held store took " << seconds << " s";
    EXPECT_EQ(StoredSettings::get_int("cash"), 1020);
    EXPECT_EQ(lines_at(LogLevel::Error), 1);
    // The file still has the value saved before the lock was taken, while the session already
    // answers 1020.
    EXPECT_EQ(in_file(dir.path(), "cash"), 1000);

    ASSERT_EQ(write(to_child[1], &c, 1), 1);
    int status = 0;
    // Waiting for the holder to exit puts its commit before the flush below. Its exit codes 1 to 4
    // name the step that failed: open, lock, report or wait.
    waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(StoredSettings::flush());
    EXPECT_EQ(in_file(dir.path(), "cash"), 1020);
    EXPECT_EQ(in_file(dir.path(), "other"), 1) << "the other process's write is kept too";
    StoredSettings::close();
    Log::clear_capture();
}

// ---------------------------------------------------------------------------------------
// Damaged stores

// Long keys, so that a few hundred of them fill several pages of the file.
std::string level_key(int i) {
    return "progress of level " + std::to_string(i) + std::string(80, '.');
}

// The bytes of a sound store holding `keys` ints, written by the store itself.
std::string sound_store_bytes(int keys) {
    // Uses the process-wide store, so it must not be called while a test has that store open, and
    // it leaves it closed.
    test::TempDir scratch;
    EXPECT_TRUE(StoredSettings::open(scratch.path()));
    for (int i = 0; i < keys; ++i)
        StoredSettings::set_int(level_key(i), i + 1);
    // Closed before reading, so that the rows are in the main file and not in a WAL beside it.
    StoredSettings::close();
    std::string bytes = read_bytes(scratch / "settings.db");
    EXPECT_GE(bytes.size(), 4096u * 6) << "the fixture should span several pages";
    return bytes;
}

// The bytes of a SQLite file made by running `sql` on an empty database.
std::string database_bytes(const char* sql) {
    test::TempDir scratch;
    sqlite3* db = nullptr;
    sqlite3_open((scratch / "other.db").c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return read_bytes(scratch / "other.db");
}

// The bytes come from a function, so they are built when the test runs and not while the table
// below is initialized. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct DamageCase {
    const char* name;
    std::string (*make)();
};

// GoogleTest finds this by its name and argument type and uses it in messages; without it, it
// would print the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases range from files that are not SQLite at all to sound databases the store must not use.
// HeaderOnly ends at byte 60, inside SQLite's 100-byte header. NewerVersion has a user_version of
// 2, where the store's own layout goes with 1.
const DamageCase k_damage[] = {
    {"Garbage",
     [] {
         std::string bytes;
         for (int i = 0; i < 200; ++i)
             bytes += "this is not a settings file\n";
         return bytes;
     }},
    {"HeaderOnly", [] { return sound_store_bytes(300).substr(0, 60); }},
    {"TruncatedHalfway",
     [] {
         const std::string bytes = sound_store_bytes(300);
         // Half of a file made of whole 4096-byte pages is a multiple of 2048, so adding 100 puts
         // the cut inside a page. The header survives and still describes the full file.
         return bytes.substr(0, bytes.size() / 2 + 100);
     }},
    {"PageOverwritten",
     [] {
         std::string bytes = sound_store_bytes(300);
         // Overwrites the second page only. The first page, with the header and the schema, stays
         // readable, so the damage lies deeper in the file.
         bytes.replace(4096, 4096, std::string(4096, 'Z'));
         return bytes;
     }},
    {"WrongLayout", [] { return database_bytes("PRAGMA user_version = 1; CREATE TABLE settings (a, b)"); }},
    {"SomeoneElsesDatabase", [] { return database_bytes("CREATE TABLE scores (name TEXT, points INT)"); }},
    // Rows stored in one order under a key ordering the schema no longer states: every
    // page reads, so a quick check passes, but looking a key up misses it, and a write
    // would add a second row for it instead of replacing the first.
    {"RowsOutOfKeyOrder",
     [] {
         // Ignoring case, the rows are stored as a, B, c, D, but plain byte order wants B, D, a,
         // c. With no rowid, the table is itself the tree searched by key, so the order matters
         // for each lookup. The version and columns are left correct, and writable_schema is what
         // permits the edit of the stored SQL.
         return database_bytes(
             "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, kind TEXT NOT NULL CHECK (kind IN "
             "('int', 'float')), value NOT NULL CHECK ((kind = 'int' AND typeof(value) = 'integer') OR (kind = "
             "'float' AND typeof(value) = 'real'))) WITHOUT ROWID;"
             "INSERT INTO settings VALUES ('a', 'int', 1), ('B', 'int', 2), ('c', 'int', 3), ('D', 'int', 4);"
             "PRAGMA user_version = 1; PRAGMA writable_schema = ON;"
             "UPDATE sqlite_schema SET sql = replace(sql, ' COLLATE NOCASE', '') WHERE name = 'settings';");
     }},
    {"NewerVersion",
     [] {
         return database_bytes("PRAGMA user_version = 2; CREATE TABLE settings (key TEXT PRIMARY KEY, kind "
                               "TEXT NOT NULL, value NOT NULL)");
     }},
};

// Files in `dir` that were moved aside, without their -wal and -shm companions.
std::vector<std::filesystem::path> moved_aside(const std::filesystem::path& dir) {
    // regex_match must cover the whole name, so one that goes on with "-wal" or "-shm" is left
    // out. The optional last group is a number that keeps apart files whose two digit groups are
    // the same.
    const std::regex name(R"(settings\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    return found;
}

// Has no SetUp that opens the store, because the damaged file must be in place first.
class DamagedStoreTest : public testing::TestWithParam<DamageCase> {
protected:
    void TearDown() override {
        StoredSettings::close();
        Log::clear_capture();
    }
    test::TempDir m_dir;
};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneErrorAndAFreshStoreIsUsed) {
    // Built first, since several cases run the store itself to make their bytes. The capture is
    // cleared only after that.
    const std::string original = GetParam().make();
    const auto store = m_dir / "settings.db";
    write_bytes(store, original);
    Log::clear_capture();

    ASSERT_TRUE(StoredSettings::open(m_dir.path()));

    const std::vector<std::filesystem::path> moved = moved_aside(m_dir.path());
    // An assertion and not an expectation, because moved[0] is used from here on.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(read_bytes(moved[0]), original) << "the damaged file must be kept as it was";

    ASSERT_EQ(Log::captured().size(), 1u);
    const engine::LogLine& line = Log::captured()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << "one line on standard error and in the file";
    EXPECT_NE(line.text.find(store.string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(moved[0].string()), std::string::npos) << line.text;

    EXPECT_TRUE(StoredSettings::is_open());
    // In the cases built from a sound store this key held 2, so 0 shows that the fresh store
    // starts empty and takes over no rows from the damaged file.
    EXPECT_EQ(StoredSettings::get_int(level_key(1)), 0);
    StoredSettings::set_int("cash", 75);
    StoredSettings::close();
    ASSERT_TRUE(StoredSettings::open(m_dir.path()));
    EXPECT_EQ(StoredSettings::get_int("cash"), 75);
    // The capture was not cleared in between, so the one line is still the error from the first
    // open.
    EXPECT_EQ(Log::captured().size(), 1u) << "the fresh store opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest, testing::ValuesIn(k_damage),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// SQLite finds a WAL by the database's name. Left behind, the old one would sit beside the fresh
// store; moved, it must carry the new name plus "-wal" to stay with its own file.
TEST(StoredSettingsDamage, CompanionFilesMoveWithTheStore) {
    test::TempDir dir;
    write_bytes(dir / "settings.db", "not a database at all, not even close to one\n");
    write_bytes(dir / "settings.db-wal", "wal bytes");
    write_bytes(dir / "settings.db-shm", "shm bytes");
    Log::clear_capture();

    ASSERT_TRUE(StoredSettings::open(dir.path()));
    const std::vector<std::filesystem::path> moved = moved_aside(dir.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(read_bytes(moved[0].string() + "-wal"), "wal bytes");
    // The shared-memory index is rebuilt from the WAL by SQLite, so only its presence counts.
    EXPECT_TRUE(std::filesystem::exists(moved[0].string() + "-shm"));
    EXPECT_EQ(lines_at(LogLevel::Error), 1);
    StoredSettings::close();
    Log::clear_capture();
}

// The two opens can fall within the same second, so a name built from the time alone could be the
// same twice. Both files must survive.
TEST(StoredSettingsDamage, ASecondDamagedFileDoesNotReplaceTheFirst) {
    test::TempDir dir;
    for (const char* bytes : {"first broken file", "second broken file"}) {
        // On the second pass this overwrites the fresh store that the first pass created and
        // closed.
        write_bytes(dir / "settings.db", std::string(bytes) + std::string(600, '#'));
        ASSERT_TRUE(StoredSettings::open(dir.path()));
        StoredSettings::close();
    }
    std::vector<std::string> contents;
    for (const auto& path : moved_aside(dir.path()))
        contents.push_back(read_bytes(path).substr(0, 12));
    // Directory order is unspecified, so the contents are sorted before comparing. Twelve
    // characters are enough to tell them apart: "first broken" and "second broke".
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken", "second broke"}));
    Log::clear_capture();
}

} // namespace
