/*
 * Covers the comfort features of menus and levels: the help overlay, the stored shadow and frame
 * rate choices, the typed objective and the map camera. Tests open a small scene written as JSON,
 * act on it through key taps, direct calls or passing time, and read back node states, texts and
 * settings. Stored settings, the time scale and the quality level outlive a scene, so the steps
 * set or reset them on purpose and their order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/stored_settings.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/quality.h"
#include "engine/ui/text.h"
#include "game/level/game_control_keys.h"
#include "game/menus/controls_help.h"
#include "game/menus/map_manager.h"
#include "game/menus/player_comfort.h"
#include "game/menus/text_typing.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using engine::StoredSettings;
using nlohmann::json;

class ComfortTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
    }
    // One frame passes with the key down and one with it up, so a second tap of the same key
    // counts as a new press and not as the first one still held.
    void tap(SDL_Scancode key) {
        engine::Input::press_key(key);
        frames(1);
        engine::Input::release_key(key);
        frames(1);
    }
    engine::Text& text(const std::string& path) { return *node(path)->get_component<engine::Text>(); }

    /// The help overlay with its three columns; with panel keys when `with_keys` (as in a level).
    game::ControlsHelp& help(bool with_keys) {
        json nodes = json::parse(R"([
            {"name": "Overlay", "active": false, "children": [
                {"name": "Keyboard", "components": [{"type": "Text"}]},
                {"name": "Controller", "components": [{"type": "Text"}]},
                {"name": "Touch", "components": [{"type": "Text"}]}]},
            {"name": "Help", "components": [{"type": "ControlsHelp", "overlay": "/Overlay",
                "keyboard": "/Overlay/Keyboard#Text", "controller": "/Overlay/Controller#Text",
                "touch": "/Overlay/Touch#Text"}]}
        ])");
        if (with_keys) {
            nodes.push_back({{"name", "PanelKeys"}, {"components", {{{"type", "PanelKeys"}}}}});
            // Index 1 is the Help node in the list above and component 0 its ControlsHelp; adding
            // a node before it would send this reference to the wrong place.
            nodes[1]["components"][0]["keys"] = "/PanelKeys#PanelKeys";
        }
        open(5, nodes);
        return *node("/Help")->get_component<game::ControlsHelp>();
    }
};

TEST_F(ComfortTest, HelpOpensAndClosesByF1AndByItsButtonsWithOrWithoutPanelKeys) {
    for (bool with_keys : {false, true}) {
        SCOPED_TRACE(with_keys ? "in a level" : "in a menu");
        game::ControlsHelp& h = help(with_keys);
        EXPECT_FALSE(active("/Overlay"));
        // One press of F1 opens it: in a level the panel keys read the key and the overlay
        // follows them, so F1 must not flip it twice and cancel itself out.
        tap(SDL_SCANCODE_F1);
        EXPECT_TRUE(active("/Overlay"));
        tap(SDL_SCANCODE_F1);
        EXPECT_FALSE(active("/Overlay"));
        // The help button and the tap on the overlay.
        h.Toggle();
        EXPECT_TRUE(active("/Overlay"));
        // With panel keys the overlay follows their state, so a button that changed the overlay
        // alone would be undone on the next frame.
        frames(2);
        EXPECT_TRUE(active("/Overlay")) << "the button's choice holds over the next frames";
        tap(SDL_SCANCODE_F1);
        EXPECT_FALSE(active("/Overlay")) << "F1 closes what the button opened";
        h.Show();
        h.Hide();
        frames(1);
        EXPECT_FALSE(active("/Overlay"));
        if (with_keys) {
            // No frame passes between this call and the check, so Show() itself has to set the
            // flag in the panel keys.
            h.Show();
            EXPECT_TRUE(node("/PanelKeys")->get_component<game::PanelKeys>()->help);
        }
    }
}

TEST_F(ComfortTest, HelpListsEachWayToPlay) {
    help(false);
    // The overlay has not been opened here, so the columns must already be filled in while it is
    // still hidden.
    const std::string keyboard = text("/Overlay/Keyboard").text;
    // The level's own key table, so a key added there is listed here too.
    EXPECT_NE(keyboard.find(game::PanelKeys::help_text()), std::string::npos);
    for (const char* line : {"Esc  back", "F11  full screen", "F12  screenshot"})
        EXPECT_NE(keyboard.find(line), std::string::npos) << line;
    for (const char* line : {"Left stick  steer", "Right trigger  accelerate", "Left trigger  brake", "A  hand brake",
                             "Back  pause"})
        EXPECT_NE(text("/Overlay/Controller").text.find(line), std::string::npos) << line;
    for (const char* line : {"Arrow buttons  steer", "Tilt", "Wheel", "Door button", "Map button"})
        EXPECT_NE(text("/Overlay/Touch").text.find(line), std::string::npos) << line;
}

TEST_F(ComfortTest, TheStoredShadowsChoiceHoldsWhenAScenesOpens) {
    struct Case {
        const char* stored; // "" for none
        int quality;
    };
    // Just a stored 1 turns shadows on, which is quality level 4. A missing value, 0, and values
    // out of range such as 2 or -1 give level 3, without shadows.
    const Case cases[] = {{"", 3}, {"0", 3}, {"1", 4}, {"2", 3}, {"-1", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoredSettings::delete_key(game::keys::shadows);
        // An empty string leaves the key absent, which is the first-run case; std::stoi would
        // throw on it.
        if (*c.stored) StoredSettings::set_int(game::keys::shadows, std::stoi(c.stored));
        // Whatever an earlier scene left.
        engine::Quality::set_level(c.quality == 4 ? 3 : 4);
        // The level set just above is the opposite of the expected one, so the check passes only
        // if opening the scene changes it.
        open(5, json::parse(R"([{"name": "Settings", "components": [{"type": "StoredShadows"}]}])"));
        EXPECT_EQ(engine::Quality::level(), c.quality);
        EXPECT_EQ(engine::Quality::shadows(), c.quality == 4);
    }
    // The level is global, so the last case's value would otherwise carry over into later tests.
    engine::Quality::set_level(engine::Quality::default_level);
}

TEST_F(ComfortTest, TheFrameRateLineFollowsF2AndTheStoredChoice) {
    // Fps is inactive in the scene data, so when a reopened scene shows it, that can only come
    // from the stored value. The steps go: hidden, F2 stores 1, reopened shown, F2 stores 0,
    // reopened hidden.
    const json nodes = json::parse(R"([{"name": "Fps", "active": false},
        {"name": "Switch", "components": [{"type": "FrameRateSwitch", "display": "/Fps"}]}])");
    open(5, nodes);
    EXPECT_FALSE(active("/Fps")) << "hidden on a first run";
    tap(SDL_SCANCODE_F2);
    EXPECT_TRUE(active("/Fps"));
    EXPECT_EQ(StoredSettings::get_int("showfps"), 1);
    // The next level (a fresh load) shows it from the start.
    open(5, nodes);
    EXPECT_TRUE(active("/Fps"));
    tap(SDL_SCANCODE_F2);
    EXPECT_FALSE(active("/Fps"));
    EXPECT_EQ(StoredSettings::get_int("showfps"), 0);
    open(5, nodes);
    EXPECT_FALSE(active("/Fps"));
}

TEST_F(ComfortTest, AnObjectiveTypesItselfOnceAndAReopenedOneIsShownWhole) {
    open(5, json::parse(R"([{"name": "Dialog", "active": false, "children": [
        {"name": "Body", "components": [{"type": "Text"},
            {"type": "TextTyping", "text": "/Dialog/Body#Text", "textSpeed": 0.1, "message": "Drive"}]}]}])"));
    engine::Node* dialog = node("/Dialog");
    run_seconds(1);
    EXPECT_EQ(text("/Dialog/Body").text, "") << "nothing typed while the dialog is closed";
    dialog->set_active(true);
    // At 0.1 s a letter, two letters of "Drive" are out after 0.25 s and the third is not yet due.
    run_seconds(0.25);
    EXPECT_EQ(text("/Dialog/Body").text, "Dr");
    // Closed part-way, then opened again with time frozen (the objective button pauses).
    dialog->set_active(false);
    run_seconds(1);
    EXPECT_EQ(text("/Dialog/Body").text, "Dr");
    engine::Time::set_scale(0);
    // With the time scale at 0 no typing delay can run out, so a line cut off at "Dr" would stay
    // that way. Reopening must show the whole text at once.
    dialog->set_active(true);
    frames(1);
    EXPECT_EQ(text("/Dialog/Body").text, "Drive");
    // Opened once more: the line is not typed again after itself.
    engine::Time::set_scale(1);
    dialog->set_active(false);
    dialog->set_active(true);
    // One second is enough to type the five letters again, so a restart would show up as
    // "DriveDrive" or as a count above 5.
    run_seconds(1);
    EXPECT_EQ(text("/Dialog/Body").text, "Drive");
    EXPECT_EQ(node("/Dialog/Body")->get_component<game::TextTyping>()->count, 5);
}

TEST_F(ComfortTest, TheMapOpensStraightDownOverTheBus) {
    // The bus stands away from the origin and is turned by 70 degrees. A camera left where it was
    // would fail the position checks, and one that copied the bus's heading would fail the check
    // on its up direction.
    open(5, json::parse(R"([
        {"name": "Bus", "tag": "Player", "position": [40, 1, -250], "rotation": [0, 70, 0]},
        {"name": "MapCamera", "active": false}, {"name": "MainCamera"}, {"name": "MiniMap"}, {"name": "Controls"},
        {"name": "Cancel", "active": false}, {"name": "Hint", "active": false},
        {"name": "Map", "components": [{"type": "MapManager", "mapCamera": "/MapCamera", "MainCamera": "/MainCamera",
            "MiniMapCanvas": "/MiniMap", "mainCanvas": "/Controls", "CancelBtn": "/Cancel", "mapHint": "/Hint"}]}
    ])"));
    node("/Map")->get_component<game::MapManager>()->zoom();
    engine::Node* camera = node("/MapCamera");
    const glm::vec3 at = camera->world_position();
    EXPECT_NEAR(at.x, 40.0f, 1e-3f);
    EXPECT_NEAR(at.z, -250.0f, 1e-3f);
    EXPECT_NEAR(at.y, 1.0f + game::MapManager::map_height, 1e-3f);
    EXPECT_NEAR(camera->forward().y, -1.0f, 1e-4f) << "looks straight down";
    EXPECT_NEAR(camera->up().z, -1.0f, 1e-4f) << "north (-Z) at the top, whichever way the bus faces";
    node("/Map")->get_component<game::MapManager>()->Cancle();
}

} // namespace
