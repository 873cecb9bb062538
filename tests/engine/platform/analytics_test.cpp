/*
 * Writes analytics events to a file and reads them back as JSON to check the shape of each line.
 * Analytics is driven through static calls, so the fixture opens the log on a file in its own
 * temporary folder before each case and closes it after. The last two cases close it themselves to
 * test an unwritable path and the fallback beside the stored settings.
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
        // Emptied so that messages from an earlier case cannot upset the exact count of 1 checked
        // for the unwritable path.
        engine::Log::clear_capture();
        Analytics::open(file());
    }
    void TearDown() override { Analytics::close(); }
    std::filesystem::path file() const { return m_dir / "events.jsonl"; }
    // Every line must parse on its own: a reader takes the file a line at a time.
    std::vector<json> lines() const {
        std::vector<json> out;
        std::ifstream in(file());
        std::string line;
        while (std::getline(in, line)) {
            EXPECT_TRUE(json::accept(line)) << line;
            // A malformed line has already failed the test above; it is skipped here because
            // json::parse would throw on it.
            if (json::accept(line)) out.push_back(json::parse(line));
        }
        return out;
    }
    test::TempDir m_dir;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithItsKindNameAndData) {
    EXPECT_TRUE(Analytics::event("stage_start", {{"stage", "harbour"}}, {{"index", 4}}));
    EXPECT_TRUE(Analytics::event("stage_end", {{"stage", "harbour"}}, {{"index", 4}}));
    EXPECT_TRUE(Analytics::custom_event("shop_open", {{"index", 7}}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 3u);
    // Named events carry their fields at the top level, while a custom event has the kind "custom"
    // and its own name under "name": the third row expects name "shop_open" and data {"index": 7}.
    const struct {
        const char* event;
        const char* key;
        const char* name;
        int index;
    } want[] = {{"stage_start", "stage", "harbour", 4}, {"stage_end", "stage", "harbour", 4}, {"custom", "name", "shop_open", 7}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l[i]["event"], want[i].event);
        EXPECT_EQ(l[i][want[i].key], want[i].name);
        EXPECT_EQ(l[i]["data"], (json{{"index", want[i].index}}));
        EXPECT_TRUE(l[i]["time"].is_number());
    }
}

TEST_F(AnalyticsTest, AnEventsFieldsCannotTakeTheLinesOwnPlaces) {
    EXPECT_TRUE(Analytics::event("stage_start", {{"event", "other"}, {"time", "never"}, {"data", 1}, {"stage", "dock"}}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]["event"], "stage_start");
    EXPECT_TRUE(l[0]["time"].is_number());
    EXPECT_EQ(l[0]["data"], json::object());
    EXPECT_EQ(l[0]["stage"], "dock");
}

TEST_F(AnalyticsTest, DataThatIsNotAnObjectIsWrapped) {
    Analytics::custom_event("odd", json::array({1, 2}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 1u);
    // The inner {1, 2} becomes an array, since its first element is no string, so this expects
    // {"value": [1, 2]}.
    EXPECT_EQ(l[0]["data"], (json{{"value", {1, 2}}}));
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8StillMakesAValidLine) {
    // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte sequence that is cut short
    // here.
    EXPECT_TRUE(Analytics::custom_event("bad\xff\xfe name", {{"who", "x\xc3"}}));
    const std::vector<json> l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]["event"], "custom");
}

TEST_F(AnalyticsTest, NowhereToWriteIsReportedNotThrown) {
    Analytics::close();
    // With stored settings open, events would fall back to their folder, so having no file can be
    // expected only when they are closed.
    if (!engine::StoredSettings::is_open()) {
        EXPECT_FALSE(Analytics::file().has_value());
        EXPECT_FALSE(Analytics::custom_event("shop_open"));
    }
    Analytics::open(m_dir / "no-such-folder" / "events.jsonl");
    EXPECT_FALSE(Analytics::custom_event("shop_open"));
    EXPECT_EQ(engine::Log::count("analytics: could not write to " + (m_dir / "no-such-folder" / "events.jsonl").string()), 1);
}

TEST_F(AnalyticsTest, WithoutAFileEventsGoBesideTheStoredSettings) {
    Analytics::close();
    test::TempDir data;
    ASSERT_TRUE(engine::StoredSettings::open(data.path()));
    EXPECT_EQ(Analytics::file(), data.path() / "analytics.jsonl");
    EXPECT_TRUE(Analytics::custom_event("shop_open", {{"index", 1}}));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "analytics.jsonl"));
    // Closed before `data` is destroyed, and so that later cases do not find the settings still
    // open.
    engine::StoredSettings::close();
}

} // namespace
