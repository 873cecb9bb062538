/*
 * Runs the settings dialog in a small scene and checks that stored values, indicator nodes, audio
 * sources, render quality and the tilt slider agree. Stored settings are the shared state: the
 * dialog reads them as its scene starts, and its press handlers write them back and apply them.
 * Tests therefore write settings before calling dialog() and clear the scene between cases, so
 * that a fresh dialog reads them. The stored numbers do not all point the same way: 1 turns sound
 * and music off but shadows on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/stored_settings.h"
#include "engine/render/quality.h"
#include "engine/ui/slider.h"
#include "game/menus/game_settings.h"
#include "game/state/stored_keys.h"
#include "menus_fixture.h"

namespace {

using engine::StoredSettings;
using game::GameSettings;
using nlohmann::json;

// The slider starts at 0.5, which is neither the default nor a value used in the tests, so a
// different reading shows that the dialog set it. Its change event is bound to TiltSensitivity,
// the path by which a moved slider reaches the stored settings.
json settings_dialog() {
    return json::parse(R"([
        {"name": "SoundOn"}, {"name": "SoundOff"}, {"name": "MusicOn"}, {"name": "MusicOff"},
        {"name": "ShadowOn"}, {"name": "ShadowOff"}, {"name": "Auto"}, {"name": "Manual"},
        {"name": "Tilt", "components": [{"type": "Slider", "min_value": 0.2, "max_value": 2.0, "value": 0.5,
            "on_value_changed": [{"target": "/Settings#GameSettings", "call": "TiltSensitivity"}]}]},
        {"name": "Settings", "components": [{"type": "GameSettings", "sound": "/Sound#SoundManager",
            "soundActive": "/SoundOn", "soundInActive": "/SoundOff", "musicActive": "/MusicOn",
            "musicInActive": "/MusicOff", "ShadowOn": "/ShadowOn", "ShadowOff": "/ShadowOff",
            "Automatic": "/Auto", "Manual": "/Manual", "tiltslider": "/Tilt#Slider"}]}
    ])");
}

class SettingsTest : public test::MenuTest {
protected:
    // Call this after storing the values a test needs, because the dialog picks them up while the
    // scene starts.
    GameSettings& dialog() {
        open(1, settings_dialog());
        return *node("/Settings")->get_component<GameSettings>();
    }
    /// The four indicator pairs as "sound music shadow auto", 1 for the "on" side, '?' when
    /// a pair does not show exactly one side.
    std::string shown() {
        std::string out;
        // Comparing the two sides first catches both faulty states, both lit and neither lit. The
        // order of the pairs fixes the digit order that the expected strings rely on.
        for (auto [on, off] : {std::pair{"/SoundOn", "/SoundOff"}, {"/MusicOn", "/MusicOff"},
                               {"/ShadowOn", "/ShadowOff"}, {"/Auto", "/Manual"}})
            out += active(on) == active(off) ? '?' : active(on) ? '1' : '0';
        return out;
    }
    // Effects is the sound manager's source2 and Music its source1; switching one off shows up as
    // a disabled audio source.
    bool effects_on() { return node("/Sound/Effects")->get_component<engine::AudioSource>()->enabled(); }
    bool music_on() { return node("/Sound/Music")->get_component<engine::AudioSource>()->enabled(); }
    float slider() { return node("/Tilt")->get_component<engine::Slider>()->value(); }
};

TEST_F(SettingsTest, FirstRunStoresTheDefaultsAndShowsThem) {
    // Level 5 is neither of the two levels the dialog uses here, 3 and 4, so finding 3 later shows
    // that the dialog set it.
    engine::Quality::set_level(5);
    dialog();
    // The fallback of -1 tells a stored 0 from a key that was never written; with a fallback of 0
    // the check would pass either way.
    EXPECT_EQ(StoredSettings::get_int(game::keys::sounds, -1), 0);
    EXPECT_EQ(StoredSettings::get_int(game::keys::music, -1), 0);
    EXPECT_EQ(StoredSettings::get_int(game::keys::shadows, -1), 0);
    EXPECT_EQ(StoredSettings::get_int(game::keys::transmission, -1), 1);
    EXPECT_EQ(StoredSettings::get_float(game::keys::tilt_sensitivity, -1), 1.0f);
    // Read as sound on, music on, shadows off, automatic transmission, although sound and music
    // are stored as 0.
    EXPECT_EQ(shown(), "1101");
    EXPECT_EQ(engine::Quality::level(), 3);
    EXPECT_EQ(slider(), 1.0f);
    EXPECT_TRUE(effects_on());
    EXPECT_TRUE(music_on());
}

TEST_F(SettingsTest, StoredValuesAreShownAndObeyed) {
    struct Case {
        int sounds, music, shadows, transmission;
        float tilt;
        const char* shown;
        int quality;
    };
    // In the first row sounds 1 and music 1 mute both, shadows 1 lights the on side and selects
    // quality 4, and transmission 2 shows manual, which gives "0010".
    const Case cases[] = {
        {1, 1, 1, 2, 1.6f, "0010", 4},
        {0, 1, 2, 3, 0.4f, "1000", 3}, // shadows 2 is off; transmission 3 shows manual
        {5, 0, 0, 1, 1.0f, "1101", 3}, // any "sounds" but 1 plays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Settings survive this, so all five are overwritten below before the next dialog starts.
        scene().clear();
        StoredSettings::set_int(game::keys::sounds, c.sounds);
        StoredSettings::set_int(game::keys::music, c.music);
        StoredSettings::set_int(game::keys::shadows, c.shadows);
        StoredSettings::set_int(game::keys::transmission, c.transmission);
        StoredSettings::set_float(game::keys::tilt_sensitivity, c.tilt);
        dialog();
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(engine::Quality::level(), c.quality);
        EXPECT_EQ(effects_on(), c.sounds != 1);
        EXPECT_EQ(music_on(), c.music != 1);
        // The tilt values used all lie within the slider's range of 0.2 to 2.0, so its limits do
        // not alter them.
        EXPECT_FLOAT_EQ(slider(), c.tilt);
        // Showing the stored value back does not write it again.
        EXPECT_EQ(StoredSettings::get_int(game::keys::transmission), c.transmission);
    }
}

TEST_F(SettingsTest, EachToggleFlipsLogsTheOldValueAndTwoPressesComeBack) {
    // One row per toggle: the handler, the key it changes, the start of its log line and the
    // indicators expected after one press.
    struct Case {
        const char* what;
        void (GameSettings::*press)();
        const char* key;
        const char* log;
        const char* after_one; // the indicators after one press
    };
    // Each after_one string differs from the default "1101" in exactly one digit, so a toggle that
    // also moved another pair would fail.
    const Case cases[] = {
        {"sound", &GameSettings::soundNext, game::keys::sounds, "sound pref in fun: ", "0101"},
        {"music", &GameSettings::MusicNext, game::keys::music, "music pref in fun: ", "1001"},
        {"shadows", &GameSettings::ShadowNext, game::keys::shadows, "shadows pref in fun: ", "1111"},
        {"transmission", &GameSettings::TransmissionControl, game::keys::transmission, "trans pref in fun: ", "1100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene().clear();
        // Without these keys the dialog stores its defaults again, so a case does not inherit what
        // the one before it left behind.
        for (const char* k : {game::keys::sounds, game::keys::music, game::keys::shadows, game::keys::transmission})
            StoredSettings::delete_key(k);
        GameSettings& s = dialog();
        const int first = StoredSettings::get_int(c.key);
        // Cleared after the dialog has opened, so the log lines found below come from the two
        // presses.
        engine::Log::clear_capture();
        (s.*c.press)();
        EXPECT_EQ(shown(), c.after_one);
        const int second = StoredSettings::get_int(c.key);
        EXPECT_NE(second, first);
        (s.*c.press)();
        EXPECT_EQ(shown(), "1101");
        EXPECT_EQ(StoredSettings::get_int(c.key), first);
        // A press logs the value it found, not the one it stores. For sound the first press logs 0
        // and stores 1, and the second logs 1 and stores 0.
        EXPECT_TRUE(engine::Log::contains(c.log + std::to_string(first)));
        EXPECT_TRUE(engine::Log::contains(c.log + std::to_string(second)));
    }
}

TEST_F(SettingsTest, SwitchesActAtOnce) {
    GameSettings& s = dialog();
    s.soundNext();
    // No frame runs between a press and its check, so the handlers must apply the change
    // themselves instead of leaving it to a later update.
    EXPECT_FALSE(effects_on());
    EXPECT_EQ(StoredSettings::get_int(game::keys::sounds), 1);
    s.MusicNext();
    EXPECT_FALSE(music_on());
    s.ShadowNext();
    EXPECT_EQ(engine::Quality::level(), 4);
    EXPECT_EQ(StoredSettings::get_int(game::keys::shadows), 1);
    s.ShadowNext();
    EXPECT_EQ(engine::Quality::level(), 3);
    // Set through the slider and not the handler, so this also covers the event binding in the
    // scene.
    node("/Tilt")->get_component<engine::Slider>()->set_value(1.75f);
    EXPECT_FLOAT_EQ(StoredSettings::get_float(game::keys::tilt_sensitivity), 1.75f);
}

TEST_F(SettingsTest, OddStoredValuesTurnIntoRealChoicesOnTheNextPress) {
    struct Case {
        const char* key;
        void (GameSettings::*press)();
        int stored, after;
    };
    // Shadows 2 counts as off, so a press turns them on and stores 1. Transmission 3 counts as
    // manual, so a press goes to automatic, also 1.
    const Case cases[] = {
        {game::keys::shadows, &GameSettings::ShadowNext, 2, 1},
        {game::keys::transmission, &GameSettings::TransmissionControl, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        scene().clear();
        StoredSettings::set_int(c.key, c.stored);
        GameSettings& s = dialog();
        (s.*c.press)();
        EXPECT_EQ(StoredSettings::get_int(c.key), c.after);
    }
    // The first case leaves shadows stored as 1, so the second dialog starts with them on and the
    // level is still 4 after the loop.
    EXPECT_EQ(engine::Quality::level(), 4);
}

} // namespace
