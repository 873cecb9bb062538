/*
 * Checks that Analytics writes events as lines of JSON to a file, and that bad input or a bad path
 * ends in a result or a log line rather than an exception. The fixture opens a file in its own
 * temporary folder, the tests send events through the static calls, and lines() reads the file
 * back while Analytics is still open, so an event has to be on disk by the time its call returns.
 * Analytics and StoredSettings are shared by the whole process, so what a test opens has to be
 * closed before the next one starts.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/platform/analytics.h"
#include "support/temp_dir.h"

namespace {

using engine::Analytics;
using nlohmann::json;

class AnalyticsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::set_stderr(false);
        engine::Log::clear_capture();
        Analytics::open(file());
    }
    // This also runs after a test that has already called close(), so closing twice must do no
    // harm.
    void TearDown() override { Analytics::close(); }
    std::filesystem::path file() const { return m_dir / "events.jsonl"; }
    // Every line must parse on its own: a reader takes the file a line at a time.
    std::vector<json> lines() const {
        std::vector<json> out;
        std::ifstream in(file());
        std::string line;
        while (std::getline(in, line)) {
            // accept() checks the text without throwing, so a broken line fails the test here and
            // is then left out instead of stopping the read with an exception.
            EXPECT_TRUE(json::accept(line)) << line;
            if (json::accept(line)) out.push_back(json::parse(line));
        }
        return out;
    }
    test::TempDir m_dir;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithItsKindNameAndData) {
    EXPECT_TRUE(Analytics::level_start("level_start", {{"level_index", 4}}));
    EXPECT_TRUE(Analytics::level_complete("level_complete", {{"level_index", 4}}));
    EXPECT_TRUE(Analytics::custom_event("level_start2", {{"level_index", 7}}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 3u);
    const struct {
        const char* event;
        const char* key;
        const char* name;
        int index;
    } want[] = {{"level_start", "level", "level_start", 4},
                {"level_complete", "level", "level_complete", 4},
                {"custom", "name", "level_start2", 7}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l[i]["event"], want[i].event);
        // Level events carry their name under "level" and custom events under "name", which is why
        // the key is part of the table.
        EXPECT_EQ(l[i][want[i].key], want[i].name);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(l[i]["data"], (json{{"level_index", want[i].index}}));
        EXPECT_TRUE(l[i]["time"].is_number());
    }
}

TEST_F(AnalyticsTest, DataThatIsNotAnObjectIsWrapped) {
    Analytics::custom_event("odd", json::array({1, 2}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 1u);
    // "data" is expected to be an object in the file, so the array [1, 2] arrives as {"value": [1,
    // 2]}.
    EXPECT_EQ(l[0]["data"], (json{{"value", {1, 2}}}));
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8StillMakesAValidLine) {
    // The byte 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that the string ends
    // without finishing. The library's default dump() throws on such text, so the writer has to
    // handle it in both the name and the data.
    EXPECT_TRUE(Analytics::custom_event("bad\xff\xfe name", {{"who", "x\xc3"}}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]["event"], "custom");
}

TEST_F(AnalyticsTest, NowhereToWriteIsReportedNotThrown) {
    Analytics::close();
    // With stored settings open, events would go beside them, so these two checks hold only when
    // no other place to write exists.
    if (!engine::StoredSettings::is_open()) {
        EXPECT_FALSE(Analytics::file().has_value());
        EXPECT_FALSE(Analytics::level_start("level_start"));
    }
    Analytics::open(m_dir / "no-such-folder" / "events.jsonl");
    EXPECT_FALSE(Analytics::level_start("level_start"));
    EXPECT_EQ(engine::Log::count("analytics: could not write to " + (m_dir / "no-such-folder" / "events.jsonl").string()), 1);
}

TEST_F(AnalyticsTest, WithoutAFileEventsGoBesideTheStoredSettings) {
    Analytics::close();
    test::TempDir data;
    ASSERT_TRUE(engine::StoredSettings::open(data.path()));
    EXPECT_EQ(Analytics::file(), data.path() / "analytics.jsonl");
    EXPECT_TRUE(Analytics::level_complete("level_complete", {{"level_index", 1}}));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "analytics.jsonl"));
    // Closed before `data` goes out of scope and its folder with it, and so that later tests find
    // no settings open.
    engine::StoredSettings::close();
}

} // namespace
