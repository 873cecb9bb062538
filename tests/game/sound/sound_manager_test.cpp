/*
 * Tests the sound manager through a small scene with a music source and an effects source, on an
 * audio backend that only records voices. Each test loads the scene, calls the manager or raises a
 * door event, runs a frame and compares the names of the clips that sound. The stored switches are
 * inverted, 0 for on and 1 for off, and they outlive a scene, so tests set them before loading
 * when the start matters. The last test adds the town's ambience as a third source.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_subsystem.h"
#include "engine/audio/null_backend.h"
#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "game/sound/sound_manager.h"
#include "game/state/door_events.h"
#include "game/state/stored_keys.h"
#include "support/engine_fixture.h"

namespace {

using engine::StoredSettings;
using game::SoundManager;

// A scene's sound manager with its two sources and three radio tracks.
constexpr const char* scene_text = R"({"nodes": [
    {"name": "Sound", "components": [
        {"type": "SoundManager", "source1": "/Sound/Music#AudioSource", "source2": "/Sound/Effects#AudioSource",
         "buttonclick": "click", "HornSoundclip": "horn", "screamSoundClip": "collision",
         "checkPointClip": "checkpoint", "blinksound": "tick", "busdoorOpen": "door",
         "radiosounds": ["radio1", "radio2", "radio3"]}],
     "children": [
        {"name": "Music", "components": [{"type": "AudioSource"}]},
        {"name": "Effects", "components": [{"type": "AudioSource", "loop": true}]}]}]})";

class SoundManagerTest : public test::EngineTest {
protected:
    // The audio subsystem must exist before a scene is loaded, as the sources play through it.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(engine::RunMode{}));
    }

    SoundManager& load() {
        std::string error;
        auto bp = engine::Blueprint::parse_scene(scene_text, "sound test scene", error);
        EXPECT_TRUE(bp) << error;
        // Each root moves into the scene, which owns it from here on; the frame after that lets
        // the components start.
        for (auto& n : bp->build()) scene().add_root(std::move(n));
        frames(1);
        return *engine::Scene::find("Sound")->get_component<SoundManager>();
    }

    // The cast is to a reference, so any other backend throws at once rather than giving a null
    // pointer.
    engine::NullAudioBackend& null() { return dynamic_cast<engine::NullAudioBackend&>(engine::Audio::backend()); }

    /// The clips sounding now, oldest first.
    std::vector<std::string> playing() {
        std::vector<std::string> out;
        for (const engine::NullVoice* v : null().playing()) out.push_back(v->clip);
        return out;
    }
    engine::AudioSource& effects(SoundManager& s) { return *s.source2; }
};

TEST_F(SoundManagerTest, EffectsPlayOnTheEffectsSourceUnlessSoundsIsSwitchedOff) {
    struct Case {
        const char* what;
        std::function<void(SoundManager&)> act;
        const char* clip;
    };
    const Case cases[] = {
        {"click", [](SoundManager& s) { s.ButtonClickSound(); }, "click"},
        {"horn", [](SoundManager& s) { s.HornSound(); }, "horn"},
        {"indicator", [](SoundManager& s) { s.signalBlinkSounds(); }, "tick"},
        {"door", [](SoundManager& s) { s.BusDoorOpenSound(false); }, "door"},
        {"checkpoint", [](SoundManager& s) { s.playCheckPointsound(); }, "checkpoint"},
        {"hit", [](SoundManager& s) { s.BusHitSound(); }, "collision"},
    };
    for (int off : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (off ? " with sounds off" : ""));
            scene().clear();
            // Written before load(), so the manager starts with the switch already in the state
            // under test.
            StoredSettings::set_int(game::keys::sounds, off);
            SoundManager& s = load();
            // Switched off at start, and switched back on behind the manager's back: the
            // switch itself is read again on every call.
            if (off) s.source2->set_enabled(true);
            c.act(s);
            // A frame passes between the call and the check so that the audio side can take up the
            // new voice.
            frames(1);
            EXPECT_EQ(playing(), off ? std::vector<std::string>{} : std::vector<std::string>{c.clip});
        }
    }
}

TEST_F(SoundManagerTest, HornStopsOnReleaseAndCannotBeStoppedWhileSoundsIsOff) {
    SoundManager& s = load();
    s.HornSound();
    frames(30);
    EXPECT_EQ(playing(), std::vector<std::string>{"horn"}); // the effects source loops it
    // With the switch off, the release call returns without touching the source, so a horn already
    // looping keeps sounding until the switch is on again.
    StoredSettings::set_int(game::keys::sounds, 1);
    s.HornSoundoff();
    frames(1);
    EXPECT_EQ(playing(), std::vector<std::string>{"horn"});
    StoredSettings::set_int(game::keys::sounds, 0);
    s.HornSoundoff();
    frames(1);
    EXPECT_TRUE(playing().empty());
}

TEST_F(SoundManagerTest, RadioPlaysItsTracksInTurnThenOneSilentPressThenStartsOver) {
    SoundManager& s = load();
    // Three tracks make a cycle of four presses: the null entry is the press past the last track,
    // which starts nothing and leaves radio3 playing, and the fifth press is back at radio1.
    const char* expected[] = {"radio1", "radio2", "radio3", nullptr, "radio1"};
    for (const char* track : expected) {
        s.RadioSounds();
        frames(1);
        if (track) {
            EXPECT_EQ(playing(), std::vector<std::string>{track});
        } else {
            // The silent press stops nothing either.
            EXPECT_EQ(playing(), std::vector<std::string>{"radio3"});
        }
    }
    // With music off, a press must not move the track counter either, or tracks would be skipped
    // once it is back on.
    StoredSettings::set_int(game::keys::music, 1);
    const int before = s.count;
    s.RadioSounds();
    EXPECT_EQ(s.count, before);
}

TEST_F(SoundManagerTest, AHitIsDampedForOneSecondAndSilentWhileTheHornSounds) {
    SoundManager& s = load();
    s.BusHitSound();
    EXPECT_FLOAT_EQ(effects(s).volume, 0.35f);
    frames(30); // half a second: a second hit moves the reset on
    s.BusHitSound();
    // Now 75 frames, 1.25 s, after the first hit, whose own reset would have come at 1 s. The
    // second hit, at 0.5 s, moved it to 1.5 s, so the volume is still damped here and back to full
    // 20 frames later, at about 1.58 s.
    frames(45);
    EXPECT_FLOAT_EQ(effects(s).volume, 0.35f);
    frames(20);
    EXPECT_FLOAT_EQ(effects(s).volume, 1.0f);

    s.HornSound();
    frames(1);
    // Counts the voices started so far, so even a brief hit sound would show up as one more.
    const auto before = null().voices().size();
    s.BusHitSound();
    frames(1);
    EXPECT_EQ(null().voices().size(), before);
    EXPECT_FLOAT_EQ(effects(s).volume, 1.0f);
}

TEST_F(SoundManagerTest, TheLevelResultSilencesBothSourcesUntilTheNextScene) {
    SoundManager& s = load();
    s.RadioSounds();
    s.HornSound();
    frames(1);
    // pauseSounds() and PauseSound() are two different methods: the first silences both sources at
    // the level's end, the second, called with true below, lets effects play again.
    s.pauseSounds(false);
    s.ButtonClickSound();
    s.RadioSounds();
    frames(1);
    EXPECT_TRUE(playing().empty());
    s.PauseSound(true);
    s.ButtonClickSound();
    frames(1);
    // Only the new click sounds; the horn and the radio that were cut off do not resume.
    EXPECT_EQ(playing(), std::vector<std::string>{"click"});
}

TEST_F(SoundManagerTest, TheDoorEventPlaysTheDoorWhileTheManagerIsEnabled) {
    SoundManager& s = load();
    game::DoorEvents::BusDoorEvent.raise(true);
    frames(1);
    EXPECT_EQ(playing(), std::vector<std::string>{"door"});
    s.set_enabled(false);
    // 200 frames are over 3.3 s, longer than the 3 s the clip tests allow the door, so the first
    // door sound is over and any sound after the second event would be a new one.
    frames(200);
    game::DoorEvents::BusDoorEvent.raise(false);
    frames(1);
    EXPECT_TRUE(playing().empty());
}

TEST_F(SoundManagerTest, StartLogsTheSwitchesAndPutsTheMasterVolumeBack) {
    StoredSettings::set_int(game::keys::sounds, 1);
    // The listener's volume is global and survives a scene change, so a scene left at zero would
    // mute the next one if loading did not put it back to 1.
    engine::AudioListener::set_volume(0);
    load();
    EXPECT_TRUE(engine::Log::contains("sounds in soundmanager : 1"));
    EXPECT_TRUE(engine::Log::contains("music in soundmanager : 0"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

} // namespace

namespace {

// The scene's sound manager with the town around it.
constexpr const char* town_scene = R"({"nodes": [
    {"name": "Sound", "components": [
        {"type": "SoundManager", "source1": "/Sound/Music#AudioSource", "source2": "/Sound/Effects#AudioSource",
         "ambience": "/Sound/Town#AudioSource"}],
     "children": [
        {"name": "Music", "components": [{"type": "AudioSource"}]},
        {"name": "Effects", "components": [{"type": "AudioSource", "loop": true}]},
        {"name": "Town", "components": [{"type": "AudioSource", "clip": "town", "loop": true,
                                          "play_on_start": true}]}]}]})";

TEST_F(SoundManagerTest, TheTownIsAnEffectUnderTheSoundsSwitchAndTheLevelsEnd) {
    struct Case {
        const char* what;
        // The stored switch at load time: 0 is on, 1 is off.
        int sounds;
        std::function<void(SoundManager&)> act;
        bool heard;
    };
    const Case cases[] = {
        {"sounds on", 0, [](SoundManager&) {}, true},
        {"sounds off", 1, [](SoundManager&) {}, false},
        {"settings silence effects", 0, [](SoundManager& s) { s.PauseSound(false); }, false},
        {"settings bring them back", 1,
         [](SoundManager& s) {
             // This scene starts with sounds off, so the town has to become audible after its
             // start has already passed. The switch is turned on first, then the manager is told.
             StoredSettings::set_int(game::keys::sounds, 0);
             s.PauseSound(true);
         },
         true},
        {"the level ends", 0, [](SoundManager& s) { s.pauseSounds(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old scene goes first, so that neither its town voice nor its Sound node is found in
        // the next case.
        scene().clear();
        StoredSettings::set_int(game::keys::sounds, c.sounds);
        std::string error;
        auto bp = engine::Blueprint::parse_scene(town_scene, "town scene", error);
        ASSERT_TRUE(bp) << error;
        for (auto& n : bp->build()) scene().add_root(std::move(n));
        frames(1);
        SoundManager& s = *engine::Scene::find("Sound")->get_component<SoundManager>();
        c.act(s);
        frames(1);
        EXPECT_EQ(playing(), c.heard ? std::vector<std::string>{"town"} : std::vector<std::string>{});
        // The bus follows the same answer.
        EXPECT_EQ(s.effects_audible(), c.heard);
    }
}

} // namespace
