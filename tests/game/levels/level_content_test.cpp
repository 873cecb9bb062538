/*
 * Tests how a LevelContent component fills an inactive level root from its file once the root is
 * activated. The fixture points the asset root at a temporary folder, write() puts a level file
 * there, and root() builds a scene with the level root, a start marker and two buses. A test
 * writes the file first, then activates the root, runs some frames, and reads the outcome from the
 * child nodes, the list of hours and the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/nav/path_mover.h"
#include "engine/render/time_of_day.h"
#include "game/levels/level_content.h"
#include "level_fixture.h"
#include "support/engine_fixture.h"

namespace {

using test::at;
using test::json;

// A level root in a scene, as the gameplay scene has one, with its file in a levels folder
// of its own.
class LevelContentTest : public test::EngineTest {
protected:
    // The real asset root is saved before it is replaced, so that TearDown can put it back. The
    // folder levels/t must exist before write(), since an ofstream creates a file but no folders.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        m_assets = engine::Assets::root();
        engine::Assets::set_root(m_dir.path());
        std::filesystem::create_directories(m_dir / "levels" / "t");
    }
    void TearDown() override {
        // The root is process-wide state: left in place, it would send later tests to the
        // temporary folder.
        engine::Assets::set_root(m_assets);
        EngineTest::TearDown();
    }

    // Replaces the file of level t/01. The stream is a temporary, so the text is flushed and the
    // file closed by the end of the statement.
    void write(const std::string& text) { std::ofstream(m_dir / "levels" / "t" / "01.json") << text; }

    /// Builds the root (inactive, as LevelManager finds it) and a start marker at `start`.
    engine::Node& root(const std::string& file = "t/01", json start = {2.2, 0.3, 0}) {
        // The default marker position equals the start in sound_level, and the two buses match its
        // two groups, so a sound file gives no problems here. Level1 has one child of its own,
        // Ground, which is why the tests count 1 for a level that was not built.
        json nodes = {{{"name", "Marker"}, {"position", start}},
                      {{"name", "Buses"}, {"children", {{{"name", "Bus0"}}, {{"name", "Bus1"}}}}},
                      {{"name", "Level1"}, {"active", false},
                       {"components", {{{"type", "LevelContent"}, {"file", file}, {"start", "/Marker"}, {"buses", "/Buses"}}}},
                       {"children", {{{"name", "Ground"}}}}}};
        std::string error;
        auto bp = engine::Blueprint::parse_scene(json{{"name", "s"}, {"nodes", nodes}}.dump(), "test scene", error);
        EXPECT_TRUE(bp) << error;
        // The level is taken from what add_root returns, not looked up by name, so a test that
        // calls root() several times gets the newest one.
        engine::Node* level = nullptr;
        for (auto& n : bp->build()) {
            engine::Node* added = scene().add_root(std::move(n));
            if (added->name() == "Level1") level = added;
        }
        return *level;
    }

    // Counts all error lines captured so far; a test that needs the count for one case clears the
    // capture first.
    int errors() const {
        int n = 0;
        for (const auto& line : engine::Log::captured()) n += line.level == engine::LogLevel::Error;
        return n;
    }

    test::TempDir m_dir;
    std::filesystem::path m_assets;
};

// Activation is what triggers the build, and it does so once. Afterwards the root holds Ground and
// the file's 8 nodes, 9 in all, and switching it off and on again leaves it at 9.
TEST_F(LevelContentTest, TheFileIsBuiltUnderTheRootWhenTheLevelIsActivated) {
    write(test::sound_level().dump());
    engine::Node& level = root();
    EXPECT_EQ(level.child_count(), 1u) << "nothing is built before the level is picked";
    level.set_active(true);
    frames(3);
    ASSERT_TRUE(level.find_child("Bays"));
    EXPECT_TRUE(level.find_path("Bays/Station/Corners/park4"));
    EXPECT_TRUE(level.find_child("Route")->active_in_hierarchy());
    // Activating the level does not open the final bay: the file's own inactive flag is kept.
    EXPECT_FALSE(level.find_path("Bays/FinalStop")->active_in_hierarchy());
    // References inside the file still point inside it once it sits in the scene.
    auto* mover = level.find_child("Car")->get_component<engine::PathMover>();
    ASSERT_TRUE(mover && mover->path);
    // The file says "/CarLoop", but in the scene that node is /Level1/CarLoop. The pointer must
    // lead to the node under this level.
    EXPECT_EQ(mover->path.get(), level.find_child("CarLoop"));
    EXPECT_EQ(errors(), 0);
    EXPECT_TRUE(engine::Log::contains("level: assets/levels/t/01.json built under /Level1 (8 nodes, 0 problems)"));
    // A second activation builds nothing more.
    level.set_active(false);
    level.set_active(true);
    EXPECT_EQ(level.child_count(), 9u);
}

// The list of hours holds an entry only while the level is active: none before activation, one
// during it and none after it is switched off.
TEST_F(LevelContentTest, TheLevelIsLitForItsHourWhileItIsTheOnePlayed) {
    for (const char* hour : {"day", "evening", "night"}) {
        SCOPED_TRACE(hour);
        json level_file = test::sound_level();
        level_file["time"] = hour;
        write(level_file.dump());
        engine::Node& level = root();
        EXPECT_TRUE(engine::TimeOfDay::all().empty());
        level.set_active(true);
        frames(1);
        ASSERT_EQ(engine::TimeOfDay::all().size(), 1u);
        EXPECT_EQ(engine::TimeOfDay::all()[0]->time, hour);
        // Another level picked instead takes its hour with it.
        level.set_active(false);
        EXPECT_TRUE(engine::TimeOfDay::all().empty());
        // The level is destroyed and a frame is run before the next hour builds another Level1, so
        // each round starts with an empty list.
        engine::destroy(&level);
        frames(1);
    }
    // A file that says nothing is played by day.
    write(test::sound_level().dump());
    engine::Node& level = root();
    level.set_active(true);
    frames(1);
    ASSERT_EQ(engine::TimeOfDay::all().size(), 1u);
    // Without a "time" key the entry is still there, and its value is day.
    EXPECT_EQ(engine::TimeOfDay::all()[0]->value(), engine::DayTime::Day);
}

// Three separate faults are set up: one group for two buses, a final bay that starts active, and a
// marker at x 40 where the file says 2.2. The last concerns the scene and not the file alone. Each
// gives one error line, and the nodes are built all the same.
TEST_F(LevelContentTest, ProblemsAreLoggedAndTheLevelStillPlays) {
    json broken = test::sound_level(1); // two buses need two groups
    at(broken, "Bays/FinalStop")["active"] = true;
    write(broken.dump());
    engine::Node& level = root("t/01", {40, 0.3, 0});
    level.set_active(true);
    frames(3);
    EXPECT_TRUE(level.find_child("Bays"));
    auto* content = level.get_component<game::LevelContent>();
    EXPECT_EQ(content->problems().size(), 3u);
    EXPECT_TRUE(engine::Log::contains("level: assets/levels/t/01.json: node /Bays/FinalStop: the final bay must start "
                                      "inactive (it opens once the station is served)"));
    EXPECT_TRUE(engine::Log::contains("level: assets/levels/t/01.json: node /Bays/Station/passengers: holds 1 passenger "
                                      "groups for 2 buses (one group per bus, in bus order)"));
    EXPECT_TRUE(engine::Log::contains("level: assets/levels/t/01.json: node /: the scene's start marker /Marker is not "
                                      "at the file's start (regenerate the gameplay scene)"));
    EXPECT_EQ(errors(), 3);
}

// A level that cannot be loaded, with the error line expected for it. `logged` may be just a part
// of the line.
struct Unreadable {
    const char* name;
    const char* file;   // the level name on the root
    const char* text;   // written to t/01.json; null: no file
    const char* logged; // the error line
};

// In contrast to a level with problems, nothing at all is built: the root keeps only Ground, and a
// single error gives the reason.
TEST_F(LevelContentTest, AnUnreadableLevelLeavesTheRootAsItWasWithOneError) {
    // The text cut short has 28 characters, so the parser meets its end at column 29, the number
    // in the message.
    const Unreadable cases[] = {
        {"no file", "t/01", nullptr, "level: assets/levels/t/01.json: cannot be read; the level stays empty"},
        {"cut short", "t/01", "{\"start\": {\"position\": [0, 0",
         "level: assets/levels/t/01.json: not valid JSON: parse error at line 1, column 29"},
        {"a name leaving the folder", "../../etc/passwd", nullptr,
         "LevelContent on /Level1: \"../../etc/passwd\" is not a level name (words joined by '/', such as easy/01)"},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case wrote; otherwise a case without text would find that file.
        std::filesystem::remove(m_dir / "levels" / "t" / "01.json");
        if (c.text) write(c.text);
        // errors() counts everything captured, so the lines of the case before must go first.
        engine::Log::clear_capture();
        engine::Node& level = root(c.file);
        level.set_active(true);
        frames(2);
        EXPECT_EQ(level.child_count(), 1u);
        EXPECT_EQ(errors(), 1);
        bool seen = false;
        for (const auto& line : engine::Log::captured()) seen = seen || line.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(seen) << c.logged;
        level.set_active(false);
    }
}

} // namespace
