/*
 * Drives three small menu components through a staged scene: one that types a message into a text,
 * one that writes a smoothed frame rate, and one that swaps the play view for a map. Typing and
 * frame-rate tests share a scene built by the fixture, advance it by simulated seconds or frames,
 * and read the text nodes the components write to. The map test opens its own scene and calls the
 * component directly, checking which nodes are active and the global time scale.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "engine/core/time.h"
#include "game/menus/fps_display.h"
#include "game/menus/map_manager.h"
#include "game/menus/text_typing.h"
#include "menus_fixture.h"

namespace {

using game::FPSDisplay;
using game::TextTyping;
using nlohmann::json;

class SmallComponentsTest : public test::MenuTest {
protected:
    // Opens a scene with both the typist and the frame-rate display, each bound by path to a
    // separate text node. The start text lets a test see whether typing appends or replaces.
    TextTyping& typist(const std::string& start_text = "") {
        json nodes = json::array();
        nodes.push_back({{"name", "Objective"}, {"components", {{{"type", "Text"}, {"text", start_text}}}}});
        nodes.push_back(json::parse(R"({"name": "Typist", "components": [
            {"type": "TextTyping", "text": "/Objective#Text", "textSpeed": 0.1}]})"));
        nodes.push_back(json::parse(R"({"name": "Reading", "components": [{"type": "Text"}]})"));
        nodes.push_back(json::parse(R"({"name": "Fps", "components": [{"type": "FPSDisplay", "fpsText": "/Reading#Text",
            "text": "debug"}]})"));
        open(5, nodes);
        return *node("/Typist")->get_component<TextTyping>();
    }
    std::string typed() { return node("/Objective")->get_component<engine::Text>()->text; }
    std::string reading() { return node("/Reading")->get_component<engine::Text>()->text; }
};

TEST_F(SmallComponentsTest, TypingAddsOneCharacterPerWaitToWhatIsThere) {
    TextTyping& t = typist("> ");
    t.StartTyping("Go");
    EXPECT_EQ(typed(), "> ");
    // Slightly more than one 0.1 s wait, so exactly one letter is due; the next 0.1 s reaches 0.2
    // s and brings the second.
    run_seconds(0.11);
    EXPECT_EQ(typed(), "> G");
    run_seconds(0.1);
    EXPECT_EQ(typed(), "> Go");
    run_seconds(1);
    EXPECT_EQ(typed(), "> Go");
    EXPECT_EQ(t.count, 2);
}

TEST_F(SmallComponentsTest, ASecondMessageGoesOnFromTheIndexTheFirstStoppedAt) {
    TextTyping& t = typist();
    t.StartTyping("abc");
    run_seconds(1);
    ASSERT_EQ(typed(), "abc");
    t.StartTyping("WXYZ!");
    run_seconds(1);
    // Characters 3 and 4 of the new message only, after the old text.
    EXPECT_EQ(typed(), "abcZ!");
    // The count is an index carried across messages: it stood at 3 after "abc" and ends at 5, the
    // length of "WXYZ!".
    EXPECT_EQ(t.count, 5);
    // A message no longer than the index types nothing.
    t.StartTyping("hi");
    run_seconds(1);
    EXPECT_EQ(typed(), "abcZ!");
}

TEST_F(SmallComponentsTest, RetypingReplacesTheMessageHalfWayAndWhileTheDialogIsShut) {
    TextTyping& t = typist();
    t.StartTyping("Drive on");
    // Letters fall due at 0.1, 0.2 and 0.3 s; stopping before 0.4 s leaves the message half typed.
    run_seconds(0.35);
    ASSERT_EQ(typed(), "Dri");
    // The level's own line replaces the scene's from its first letter, not from the index.
    t.Retype("New: lights");
    EXPECT_EQ(typed(), "");
    run_seconds(0.25);
    EXPECT_EQ(typed(), "Ne");
    run_seconds(2);
    EXPECT_EQ(typed(), "New: lights");

    // Retyped while shut: it shows in full when it opens, and nothing types on after.
    node("/Typist")->set_active(false);
    t.Retype("Go");
    node("/Typist")->set_active(true);
    EXPECT_EQ(typed(), "Go");
    run_seconds(1);
    EXPECT_EQ(typed(), "Go");
}

TEST_F(SmallComponentsTest, AnEmptyMessageTypesNothingAndAccentedLettersStayWhole) {
    TextTyping& t = typist();
    t.StartTyping("");
    run_seconds(0.5);
    EXPECT_EQ(typed(), "");
    // The index must still be 0 here, or the next message would lose its first letter.
    EXPECT_EQ(t.count, 0);
    t.StartTyping("é1");
    run_seconds(0.11);
    EXPECT_EQ(typed(), "é");
    run_seconds(0.1);
    EXPECT_EQ(typed(), "é1");
}

TEST_F(SmallComponentsTest, FrameRateReadingStartsHighAndSettles) {
    // Called for the scene alone, which also holds the frame-rate display.
    typist();
    FPSDisplay* fps = node("/Fps")->get_component<FPSDisplay>();
    // The average starts from 0, so the first reading (the frame the scene started in) is
    // ten times the real rate.
    EXPECT_NEAR(fps->fps, 600.0f, 1.0f);
    // A tenth of a 16.7 ms frame is about 1.67 ms, shown rounded as 1.7 and read as 600 fps.
    EXPECT_EQ(reading(), "1.7 ms (600 fps)");
    frames(120);
    EXPECT_NEAR(fps->fps, 60.0f, 0.1f);
    EXPECT_NEAR(fps->msec, 1000.0f / 60.0f, 0.1f);
    EXPECT_EQ(reading(), "16.7 ms (60 fps)");
}

TEST_F(SmallComponentsTest, TheMapFreezesTimeAndCancelAlwaysLetsItRunAtOne) {
    open(5, json::parse(R"([
        {"name": "MapCamera", "active": false}, {"name": "MainCamera"}, {"name": "MiniMap"}, {"name": "Controls"},
        {"name": "Cancel", "active": false}, {"name": "Hint", "active": false},
        {"name": "Map", "components": [{"type": "MapManager", "mapCamera": "/MapCamera", "MainCamera": "/MainCamera",
            "MiniMapCanvas": "/MiniMap", "mainCanvas": "/Controls", "CancelBtn": "/Cancel", "mapHint": "/Hint"}]}
    ])"));
    game::MapManager& map = *node("/Map")->get_component<game::MapManager>();
    // One digit per node in the listed order, so "100011" means map camera, cancel button and hint
    // on, with the main camera, minimap and controls off.
    const auto view = [this] {
        std::string out;
        for (const char* n : {"/MapCamera", "/MainCamera", "/MiniMap", "/Controls", "/Cancel", "/Hint"})
            out += active(n) ? '1' : '0';
        return out;
    };
    // Opened from normal play, from a paused game and from boarding's double speed.
    for (float before : {1.0f, 0.0f, 2.0f}) {
        SCOPED_TRACE(before);
        engine::Time::set_scale(before);
        map.zoom();
        EXPECT_EQ(view(), "100011");
        EXPECT_EQ(engine::Time::scale(), 0.0f);
        map.Cancle();
        EXPECT_EQ(view(), "011100");
        // The scale goes to 1 even when it was 0 or 2 before the map opened; the earlier value is
        // not restored.
        EXPECT_EQ(engine::Time::scale(), 1.0f);
    }
}

} // namespace
