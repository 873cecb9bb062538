/*
 * Checks how resolve_data_dir picks the folder for saved data: an explicit path first, then
 * BUSWAY_DATA_DIR, then XDG_DATA_HOME, then HOME. The fixture saves and unsets those variables
 * before a test and restores them afterwards, since the environment belongs to the whole process.
 * Paths in the tables are placed under a temporary root, so no real home folder is touched.
 * Success must return an absolute path to an existing folder and log nothing, while failure must
 * return nullopt with a single error in the log.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "support/temp_dir.h"

namespace {

using engine::Log;
using engine::resolve_data_dir;

// SetUp saves the values in this order and TearDown puts them back by index, so both must walk
// this same array.
const char* const k_variables[] = {"BUSWAY_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Each test sets the environment it needs; the real values come back afterwards.
class DataDirTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : k_variables) {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set, which differs from one set to an empty
            // string; TearDown needs the difference to choose between setenv and unsetenv.
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        Log::clear_capture();
    }
    void TearDown() override {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                setenv(k_variables[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(k_variables[i]);
        }
        Log::clear_capture();
    }
    // Sets `name` to `value`, where a value starting with '/' is taken inside the test's folder.
    void set(const char* name, const char* value) {
        // A null value leaves the variable as it is, so the caller has to unset it beforehand to
        // get "not set".
        if (!value) return;
        // "/env/saves" becomes <root>/env/saves, while "relative/xdg" and "" pass through
        // unchanged because their first character is not a slash.
        const std::string full = value[0] == '/' ? m_root.path().string() + value : value;
        setenv(name, full.c_str(), 1);
    }

    test::TempDir m_root;
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(DataDirTest, ChoosesTheFirstFolderGivenAndCreatesIt) {
    const struct {
        const char* name;
        const char* explicit_dir;
        const char* busway_data_dir;
        const char* xdg_data_home;
        const char* home;
        const char* expected;
    } cases[] = {
        {"explicit beats everything", "/given/here", "/env", "/xdg", "/home", "/given/here"},
        {"variable beats XDG", nullptr, "/env/saves", "/xdg", "/home", "/env/saves"},
        {"empty variable is ignored", nullptr, "", "/xdg", "/home", "/xdg/busway"},
        {"XDG beats home", nullptr, nullptr, "/xdg", "/home", "/xdg/busway"},
        {"relative XDG is ignored", nullptr, nullptr, "relative/xdg", "/home", "/home/.local/share/busway"},
        {"home as the last resort", nullptr, nullptr, nullptr, "/home", "/home/.local/share/busway"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : k_variables)
            unsetenv(name);
        set("BUSWAY_DATA_DIR", c.busway_data_dir);
        set("XDG_DATA_HOME", c.xdg_data_home);
        set("HOME", c.home);
        std::optional<std::filesystem::path> explicit_dir;
        // The strings are joined rather than using the path operator /, because appending an
        // absolute path such as "/given/here" would replace the root.
        if (c.explicit_dir) explicit_dir = m_root.path().string() + c.explicit_dir;

        const std::optional<std::filesystem::path> dir = resolve_data_dir(explicit_dir);

        ASSERT_TRUE(dir.has_value());
        // An explicit path or BUSWAY_DATA_DIR is used as given, but the other two get a subfolder:
        // "/xdg" leads to <root>/xdg/busway and "/home" to <root>/home/.local/share/busway.
        EXPECT_EQ(*dir, m_root.path().string() + c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(*dir));
        // Passing over an empty or relative variable is silent as well.
        EXPECT_TRUE(Log::captured().empty());
        // Several cases expect the same folder, so one left by an earlier case would hide a
        // failure to create it. The root itself is put back for the next round.
        std::filesystem::remove_all(m_root.path());
        std::filesystem::create_directory(m_root.path());
    }
}

TEST_F(DataDirTest, AnExistingFolderIsKept) {
    const auto dir = m_root / "saves";
    std::filesystem::create_directory(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is resolved.
    std::ofstream(dir / "settings.db") << "progress";

    EXPECT_EQ(resolve_data_dir(dir), dir);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(DataDirTest, ARelativeFolderIsMadeAbsolute) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_root.path());
    const std::optional<std::filesystem::path> dir = resolve_data_dir(std::filesystem::path("saves"));
    // The working directory is shared by the whole process, so it is restored before the first
    // assertion that could leave the test early.
    std::filesystem::current_path(before);

    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(*dir, m_root / "saves");
}

TEST_F(DataDirTest, AFolderThatCannotBeMadeGivesOneErrorNamingIt) {
    std::ofstream(m_root / "blocker") << "a file, not a folder";
    // In the first case a parent of the wanted folder is a plain file; in the second the wanted
    // path is itself that file, so "exists" alone must not count as success.
    const std::filesystem::path cases[] = {
        m_root / "blocker" / "saves",
        m_root / "blocker",
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path.string());
        Log::clear_capture();
        EXPECT_EQ(resolve_data_dir(path), std::nullopt);
        // An ASSERT, because the lines below index the first entry.
        ASSERT_EQ(Log::captured().size(), 1u);
        EXPECT_EQ(Log::captured()[0].level, engine::LogLevel::Error);
        EXPECT_NE(Log::captured()[0].text.find(path.string()), std::string::npos) << Log::captured()[0].text;
    }
}

TEST_F(DataDirTest, NoFolderAtAllGivesAnError) {
    // SetUp has unset the three variables, so with no explicit path there is nothing left to try.
    EXPECT_EQ(resolve_data_dir(std::nullopt), std::nullopt);
    ASSERT_EQ(Log::captured().size(), 1u);
    EXPECT_EQ(Log::captured()[0].level, engine::LogLevel::Error);
}

} // namespace
