/*
 * These tests feed keyboard scancodes to the PanelKeys component and check the effect on the
 * panel, the sound sources and the time scale. A key goes through the engine's input to PanelKeys,
 * which calls the panel its "panel" reference names, or a configured binding in the case of the
 * camera key. The tests also cover when keys must be ignored: under the pause dialog, and for the
 * door while its button is hidden.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/level/game_control_keys.h"
#include "panel_fixture.h"

namespace {

using engine::Time;
using nlohmann::json;

class PanelKeysTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        nodes = panel_nodes();
        // The camera key's binding stands in for the camera controller with a visible effect.
        nodes.push_back(json::parse(R"({"name": "Keys", "components": [{"type": "PanelKeys",
            "panel": "/Panel#GameControl",
            "camera_button": [{"target": "/Panel#GameControl", "call": "FastForward", "arg": 0.5}]}]})"));
        load_panel(nodes);
        frames(1);
    }
    // Kept as a member so that a test can reload the same scene, key component included.
    json nodes;
    game::PanelKeys& keys() { return *node("Keys")->get_component<game::PanelKeys>(); }
};

// Each row reloads the scene and requires its condition to be false before the tap, so a true
// afterwards comes from that key and not from the row before. C, for instance, is recognised by
// the scale 0.5 that its binding passes to FastForward.
TEST_F(PanelKeysTest, EachKeyPressesItsPanelButton) {
    struct Case {
        SDL_Scancode key;
        std::function<bool()> pressed;
    };
    const Case cases[] = {
        {SDL_SCANCODE_R, [this] { return started("radio1") == 1; }},
        {SDL_SCANCODE_Z, [this] { return shown("Bus/carsignals/LeftLamp"); }},
        {SDL_SCANCODE_X, [this] { return shown("Bus/carsignals/RightLamp"); }},
        {SDL_SCANCODE_V, [this] { return shown("HazardLit"); }},
        {SDL_SCANCODE_F, [this] { return !shown("DoorButton") && Time::scale() == 2.0f; }},
        {SDL_SCANCODE_C, [] { return Time::scale() == 0.5f; }},
        {SDL_SCANCODE_P, [this] { return shown("Pause") && Time::scale() == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        load_panel(nodes);
        frames(1);
        EXPECT_FALSE(c.pressed());
        tap(c.key);
        EXPECT_TRUE(c.pressed());
    }
}

TEST_F(PanelKeysTest, HornSoundsWhileHeld) {
    // Pressed and released by hand instead of with tap(), since the sound has to last across the
    // five frames in between.
    engine::Input::press_key(SDL_SCANCODE_H);
    frames(5);
    auto* effects = node("Sound/Effects")->get_component<engine::AudioSource>();
    EXPECT_TRUE(effects->is_playing());
    engine::Input::release_key(SDL_SCANCODE_H);
    frames(1);
    EXPECT_FALSE(effects->is_playing());
}

TEST_F(PanelKeysTest, UnderThePauseDialogOnlyThePauseKeyActs) {
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(shown("Pause"));
    // Each of these keys would leave a visible trace if it got through: a lit lamp, a hidden door
    // button, a changed time scale or a started radio.
    for (SDL_Scancode key : {SDL_SCANCODE_Z, SDL_SCANCODE_F, SDL_SCANCODE_C, SDL_SCANCODE_R})
        tap(key);
    EXPECT_FALSE(shown("Bus/carsignals/LeftLamp"));
    EXPECT_TRUE(shown("DoorButton"));
    EXPECT_EQ(Time::scale(), 0.0f);
    EXPECT_EQ(started("radio1"), 0);
    // Escape opened the dialog and P closes it, so both keys work the same toggle.
    tap(SDL_SCANCODE_P);
    EXPECT_FALSE(shown("Pause"));
    EXPECT_EQ(Time::scale(), 1.0f);
}

TEST_F(PanelKeysTest, TheDoorKeyWorksOnlyWhileTheDoorButtonIsOffered) {
    node("DoorButton")->set_active(false);
    int opened = 0;
    const engine::Object listener;
    // The event is static and the handler captures a local by reference, so it has to be removed
    // before the test returns.
    game::GameControl::BusDoorEvent.add(&listener, [&](bool) { ++opened; });
    tap(SDL_SCANCODE_F);
    EXPECT_EQ(opened, 0);
    node("DoorButton")->set_active(true);
    tap(SDL_SCANCODE_F);
    EXPECT_EQ(opened, 1);
    game::GameControl::BusDoorEvent.remove(&listener);
}

// The overlay that shows the list follows `help` (its own tests draw it).
TEST_F(PanelKeysTest, F1TogglesTheHelpSwitchAndTheListNamesEveryKey) {
    frames(1);
    EXPECT_FALSE(keys().help);
    tap(SDL_SCANCODE_F1);
    EXPECT_TRUE(keys().help);
    const std::string help = game::PanelKeys::help_text();
    // The search is for the exact text, including the two spaces between key and action, so a
    // change to the help layout must be repeated here.
    for (const char* line : {"H  horn", "R  radio", "Z  left indicator", "X  right indicator", "V  hazard",
                             "F  door", "C  camera", "P / Esc  pause", "F1  this help", "Arrows / WASD"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    tap(SDL_SCANCODE_F1);
    EXPECT_FALSE(keys().help);
}

} // namespace
