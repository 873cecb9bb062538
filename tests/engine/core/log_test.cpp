/*
 * Checks where a logged line ends up: standard error unless muted, a capture in memory, and a file
 * whose lines are stamped, folded when repeated and rotated at a size cap. The logger is reached
 * through static functions, so its state outlives a test; the fixture clears the capture before
 * each test, then closes the file and restores standard error afterwards. File tests read the
 * lines back and match them against one shared pattern, whose groups are the minute, the level and
 * the text.
 */
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

using engine::Log;
using engine::LogLevel;

// Opens the file on its own, so while the logger still has it open this sees just what has been
// flushed. A file that can't be opened gives an empty list.
std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A file line: local time stamp with milliseconds and UTC offset, the level, the text.
const std::regex k_file_line(
    R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}):\d{2}\.\d{3}[+-]\d{2}:\d{2} \[(info|warn|error)\] (.*)$)");

// Stops at the minute to have the same form as the first group of k_file_line, sixteen characters.
std::string local_minute() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M", &local);
    return text;
}

class LogTest : public testing::Test {
protected:
    void SetUp() override { Log::clear_capture(); }
    void TearDown() override {
        // Some tests end with their file open; without this the next test's lines would go on into
        // it.
        Log::close_file();
        // Back to what the test runner chose.
        Log::set_stderr(std::getenv("BUSWAY_TEST_LOG") != nullptr);
        Log::clear_capture();
    }
};

struct LevelCase {
    void (*write)(std::string_view);
    LogLevel level;
    const char* name;
};

// The order matters: the file test writes one line per entry and expects line i to belong to entry
// i.
const LevelCase k_levels[] = {
    {&Log::info, LogLevel::Info, "info"},
    {&Log::warn, LogLevel::Warn, "warn"},
    {&Log::error, LogLevel::Error, "error"},
};

TEST_F(LogTest, EachLevelReachesStandardErrorAndTheCapture) {
    Log::set_stderr(true);
    for (const LevelCase& c : k_levels) {
        SCOPED_TRACE(c.name);
        Log::clear_capture();
        // Capturing starts before the write, and GetCapturedStderr() both ends it and returns the
        // text. Standard error gets the level but no time stamp.
        testing::internal::CaptureStderr();
        c.write("bus 3 left the depot");
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(err, std::string("[") + c.name + "] bus 3 left the depot\n");
        EXPECT_STREQ(engine::to_string(c.level), c.name);
        ASSERT_EQ(Log::captured().size(), 1u);
        EXPECT_EQ(Log::captured()[0].level, c.level);
        EXPECT_EQ(Log::captured()[0].text, "bus 3 left the depot");
    }
}

TEST_F(LogTest, MutedStandardErrorStillCaptures) {
    Log::set_stderr(false);
    testing::internal::CaptureStderr();
    Log::warn("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Log::count("quiet"), 1);
}

TEST_F(LogTest, FileGetsStampedLinesWithLevelsBeforeItIsClosed) {
    test::TempDir dir;
    // Taken before and after the writes, as the minute may turn between them: a stamp of 09:59 or
    // 10:00 is right if the test runs across the hour.
    const std::string before = local_minute();
    ASSERT_TRUE(Log::open_file(dir / "busway.log"));
    for (const LevelCase& c : k_levels)
        c.write(std::string("line at ") + c.name);
    const std::string after = local_minute();

    // Read while the file is still open: every line must already be on disk.
    const std::vector<std::string> lines = read_lines(dir / "busway.log");
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, k_file_line));
        EXPECT_TRUE(m[1] == before || m[1] == after) << "stamp is not the local time now";
        EXPECT_EQ(m[2], k_levels[i].name);
        EXPECT_EQ(m[3], std::string("line at ") + k_levels[i].name);
    }
}

TEST_F(LogTest, FileIsAppendedToAndClosingStopsIt) {
    test::TempDir dir;
    const auto path = dir / "busway.log";
    // The unnamed stream closes at the semicolon, so the old line is on disk before the logger
    // opens the file.
    std::ofstream(path) << "from the last run\n";

    ASSERT_TRUE(Log::open_file(path));
    Log::info("this run");
    Log::close_file();
    Log::info("after closing");

    const std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "from the last run");
    EXPECT_TRUE(lines[1].ends_with(" [info] this run"));
}

TEST_F(LogTest, UnopenableFileGivesOneErrorAndKeepsThePreviousFile) {
    test::TempDir dir;
    ASSERT_TRUE(Log::open_file(dir / "first.log"));
    Log::clear_capture();

    // The parent folder doesn't exist, and open_file() is expected to fail rather than create it.
    const auto bad = dir / "no such folder" / "busway.log";
    EXPECT_FALSE(Log::open_file(bad));

    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0].level, LogLevel::Error);
    EXPECT_NE(Log::captured()[0].text.find(bad.string()), std::string::npos) << Log::captured()[0].text;

    Log::info("still logging");
    const std::vector<std::string> lines = read_lines(dir / "first.log");
    // The first line is the error about the bad path: the earlier file was still open, so it
    // received that too.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with(" [info] still logging"));
}

TEST_F(LogTest, CountMatchesWholeLinesOnlyAndClearEmptiesTheCapture) {
    Log::info("checkpoint");
    Log::warn("checkpoint");
    Log::info("checkpoint reached");
    Log::error("Checkpoint");

    // A count takes the whole text, minds the case and ignores the level. The info and warn lines
    // make 2; "checkpoint reached" and "Checkpoint" are different texts.
    EXPECT_EQ(Log::count("checkpoint"), 2);
    EXPECT_EQ(Log::count("checkpoint reached"), 1);
    EXPECT_EQ(Log::count("check"), 0);
    EXPECT_TRUE(Log::contains("Checkpoint"));
    EXPECT_EQ(Log::captured().size(), 4u);

    Log::clear_capture();
    EXPECT_TRUE(Log::captured().empty());
    EXPECT_EQ(Log::count("checkpoint"), 0);
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    test::TempDir dir;
    ASSERT_TRUE(Log::open_file(dir / "busway.log"));
    // Keep this at ten or fewer: the pattern below allows one digit for the worker.
    constexpr int k_threads = 8;
    constexpr int k_lines = 200;

    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t) {
        // The number is captured by value because the loop changes t while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < k_lines; ++i)
                Log::info("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(Log::captured().size(), size_t{k_threads * k_lines});
    const std::vector<std::string> lines = read_lines(dir / "busway.log");
    // No line repeats another, so nothing is folded and all 8 x 200 = 1600 are in the file.
    ASSERT_EQ(lines.size(), size_t{k_threads * k_lines});
    const std::regex text(R"(worker \d line \d+)");
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, k_file_line)) << line;
        ASSERT_TRUE(std::regex_match(m[3].str(), text)) << line;
    }
}

// The text of each file line, without its stamp.
std::vector<std::string> texts(const std::filesystem::path& path) {
    std::vector<std::string> out;
    for (const std::string& line : read_lines(path)) {
        std::smatch m;
        // A line that doesn't fit the pattern is kept with a "?" in front, so it fails the
        // comparison instead of vanishing.
        out.push_back(std::regex_match(line, m, k_file_line) ? m[2].str() + " " + m[3].str() : "?" + line);
    }
    return out;
}

TEST_F(LogTest, RepeatedLinesAreFoldedInTheFileButNotInTheCapture) {
    test::TempDir dir;
    const auto path = dir / "busway.log";
    ASSERT_TRUE(Log::open_file(path));
    // The first line is written as it is; the other 599 become a single "599 more" line once a
    // different line arrives.
    for (int i = 0; i < 600; ++i)
        Log::info("steer angle = 0");
    Log::warn("steer angle = 0"); // another level is another line
    Log::info("steer angle = 0.5");
    Log::info("steer angle = 0.5");
    Log::info("steer angle = 0.5");
    // The four are the first info line, its fold, the warning and the first "0.5" line. The two
    // repeats of "0.5" are still being counted.
    EXPECT_EQ(read_lines(path).size(), 4u) << "the last run is still open while it repeats";
    Log::info("steer angle = 1");
    // A single repeat is written out as itself when the file closes, not as "1 more".
    Log::info("steer angle = 1");
    Log::close_file();

    EXPECT_EQ(texts(path), (std::vector<std::string>{
                               "info steer angle = 0",
                               "info \"steer angle = 0\" \u00d7599 more",
                               "warn steer angle = 0",
                               "info steer angle = 0.5",
                               "info \"steer angle = 0.5\" \u00d72 more",
                               "info steer angle = 1",
                               "info steer angle = 1",
                           }));
    EXPECT_EQ(Log::count("steer angle = 0"), 601) << "tests read every line";
}

TEST_F(LogTest, AFullFileBecomesThePreviousOneAndOnlyOneIsKept) {
    test::TempDir dir;
    const auto path = dir / "busway.log";
    const auto previous = dir / "busway.log.1";
    // The cap outlives the test and TearDown() doesn't reset it, so the old value is put back by
    // hand.
    const std::uintmax_t cap = Log::file_cap();
    Log::set_file_cap(4096);
    ASSERT_TRUE(Log::open_file(path));
    // At 84 to 87 bytes a line this is about 173,000 bytes, enough to rotate a 4096-byte file many
    // times.
    for (int i = 0; i < 2000; ++i)
        Log::info("line " + std::to_string(i) + std::string(40, '.'));
    Log::close_file();
    Log::set_file_cap(cap);

    // Within the cap plus the line that crossed it.
    EXPECT_LE(std::filesystem::file_size(path), 4096u + 200u);
    EXPECT_LE(std::filesystem::file_size(previous), 4096u + 200u);
    EXPECT_FALSE(std::filesystem::exists(dir / "busway.log.2"));
    // Nothing between the two files is missing: the newest lines, in order, end the story.
    std::vector<std::string> lines = texts(previous);
    for (const std::string& line : texts(path))
        lines.push_back(line);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines.back(), "info line 1999" + std::string(40, '.'));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // "info line " is ten characters long, so the number starts at index 10, and stoi stops at
        // the first dot.
        const int a = std::stoi(lines[i - 1].substr(10)), b = std::stoi(lines[i].substr(10));
        ASSERT_EQ(b, a + 1) << lines[i];
    }

    // A file left large by an earlier run is rotated before it grows further.
    Log::set_file_cap(1024);
    // Adds 5001 bytes behind the logger's back, well over the new cap of 1024.
    std::ofstream(path, std::ios::app) << std::string(5000, 'x') << "\n";
    ASSERT_TRUE(Log::open_file(path));
    Log::info("next run");
    Log::close_file();
    Log::set_file_cap(cap);
    EXPECT_EQ(texts(path), std::vector<std::string>{"info next run"});
}

} // namespace
