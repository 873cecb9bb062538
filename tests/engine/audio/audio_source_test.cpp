/*
 * Tests audio sources against the null backend, which makes no sound but records a voice for each
 * clip started. Sources are created on scene nodes, played, and moved through game time by whole
 * frames; the tests then compare what the source reports with the backend's voices. A source has
 * one voice for its own clip and any number of one-shots beside it, and much of the file pins down
 * which of the two a call affects. The last tests cover scene files, distance and side, and pitch.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/listener_point.h"
#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/subsystem_registry.h"

namespace test {
namespace {

using engine::AudioClips;
using engine::AudioListener;
using engine::AudioSource;

// The clip's voice id is kept to prove that the same voice sounds throughout, not a restarted one.
// The three voices are the loop and two one-shots, and 0.2 s is long enough for both one-shots to
// end.
TEST_F(AudioTest, AOneShotWhileTheClipPlaysLeavesTheClipPlaying) {
    AudioSource* s = source("loop_a", true);
    s->Play();
    engine::VoiceId horn = s->voice();
    s->PlayOneShot("blip");
    s->PlayOneShot("blip2");
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(s->voice(), horn);
    EXPECT_EQ(s->one_shots_playing(), 2);
    EXPECT_EQ(null().playing().size(), 3u);
    play_for(0.2);
    // The one-shots are over; the horn sounds on.
    EXPECT_EQ(s->one_shots_playing(), 0);
    EXPECT_TRUE(s->is_playing());
    EXPECT_TRUE(null().is_playing(horn));
}

TEST_F(AudioTest, PlayingAgainRestartsTheClipButNotTheOneShots) {
    AudioSource* s = source("swell");
    s->Play();
    // Playing again starts a new voice, so the old id has to be saved here to check that it was
    // ended.
    engine::VoiceId first = s->voice();
    s->PlayOneShot("chime");
    play_for(0.3);
    s->Play();
    EXPECT_FALSE(null().is_playing(first));
    EXPECT_TRUE(s->is_playing());
    // Exactly zero, as no frame has run since the restart.
    EXPECT_EQ(null().voice(s->voice())->played, 0.0);
    EXPECT_EQ(s->one_shots_playing(), 1);
    // Stop ends the own clip only.
    s->Stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(s->one_shots_playing(), 1);
}

// A clip lasts its length divided by pitch, measured in game time: one of 1 s at pitch 2 ends
// after 0.5 s. Time scale leaves that figure alone but makes a frame cover more game time, so
// fewer frames pass.
TEST_F(AudioTest, IsPlayingEndsWhenTheClipsLengthOfGameTimeHasPassed) {
    struct Case {
        const char* clip;
        float pitch;
        float time_scale;
    };
    const Case cases[] = {
        {"swell", 1, 1}, {"thud", 1, 1}, {"swell", 2, 1}, {"swell", 1, 2}, {"chime", 0.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " pitch " << c.pitch << " time scale " << c.time_scale);
        engine::Time::set_scale(c.time_scale);
        AudioSource* s = source(c.clip);
        s->pitch = c.pitch;
        s->Play();
        const double lasts = AudioClips::get(c.clip)->length() / c.pitch;
        const double started = engine::Time::time();
        int frames_playing = 0;
        // The cap of 1000 frames ends the loop if the clip never stops; the upper bound below then
        // fails.
        while (s->is_playing() && frames_playing < 1000) {
            frames(1);
            ++frames_playing;
        }
        double heard = engine::Time::time() - started;
        // It ends in the first frame at which its length has passed, not a frame later.
        EXPECT_GE(heard, lasts - 1e-6);
        // The end is noticed on a frame boundary, so the allowance is one frame of game time,
        // which grows with the time scale.
        EXPECT_LT(heard, lasts + frame_time * c.time_scale + 1e-6);
        engine::Time::set_scale(1);
    }
}

TEST_F(AudioTest, ALoopingClipPlaysUntilStopped) {
    AudioSource* s = source("loop_b", true);
    s->Play();
    play_for(10 * AudioClips::get("loop_b")->length());
    EXPECT_TRUE(s->is_playing());
    // The voice's played time adds up across repeats and does not wrap at the loop point.
    EXPECT_NEAR(null().voice(s->voice())->played, 10 * AudioClips::get("loop_b")->length(), frame_time);
    engine::VoiceId v = s->voice();
    s->Stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_FALSE(null().is_playing(v));
    EXPECT_TRUE(null().playing().empty());
}

TEST_F(AudioTest, ADisabledSourcePlaysNothingAndDisablingSilencesIt) {
    AudioSource* s = source("loop_a", true);
    s->set_enabled(false);
    s->Play();
    s->PlayOneShot("blip");
    EXPECT_FALSE(s->is_playing());
    // `voices` also keeps ended voices, whereas `playing` lists those still sounding. An empty
    // `voices` therefore proves that nothing was started at all, not just that it has stopped.
    EXPECT_TRUE(null().voices().empty());

    s->set_enabled(true);
    s->Play();
    s->PlayOneShot("swell");
    ASSERT_EQ(null().playing().size(), 2u);
    s->set_enabled(false);
    EXPECT_TRUE(null().playing().empty()) << "a silenced source must not go on sounding";
    EXPECT_FALSE(s->is_playing());
}

// The node is switched off here, not the component, with the same result: no voice is made.
TEST_F(AudioTest, ASourceOnAnInactiveNodePlaysNothing) {
    AudioSource* s = source("blip");
    s->node().set_active(false);
    s->Play();
    EXPECT_TRUE(null().voices().empty());
}

TEST_F(AudioTest, PlayOnStartPlaysAtStartAndOnEveryReEnable) {
    // Uses add_source, not the fixture's `source`, because the latter runs a frame and the flag
    // must be set before the source starts.
    auto* s = add_source(scene(), "Music", "swell");
    s->play_on_start = true;
    frames(1);
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(null().voices().size(), 1u);
    s->set_enabled(false);
    s->set_enabled(true);
    EXPECT_TRUE(s->is_playing());
    // The second voice is the one made on re-enabling; the first is still listed though it was
    // silenced.
    EXPECT_EQ(null().voices().size(), 2u);
}

TEST_F(AudioTest, TheMasterVolumeScalesEverythingHeard) {
    AudioSource* s = source("loop_a", true);
    s->volume = 0.5f;
    s->Play();
    s->play_one_shot("swell", 0.5f);
    // The newest voice comes last, so this is the one-shot just started.
    engine::VoiceId shot = null().playing().back()->id;
    struct Case {
        float master;
        float heard;
    };
    // The master level is limited to 0..1, so 3 acts as 1 and -1 as 0. The one-shot has its own
    // 0.5 on top: at master 0.5 the clip is heard at 0.25 and the one-shot at 0.125.
    for (Case c : {Case{1, 0.5f}, Case{0.5f, 0.25f}, Case{0, 0}, Case{3, 0.5f}, Case{-1, 0}}) {
        AudioListener::set_volume(c.master);
        EXPECT_FLOAT_EQ(null().heard_volume(s->voice()), c.heard) << "master " << c.master;
        EXPECT_FLOAT_EQ(null().heard_volume(shot), c.heard * 0.5f) << "master " << c.master;
    }
    // The master level carries over to a backend installed later (a scene reload, a device).
    AudioListener::set_volume(0.3f);
    engine::Audio::install(std::make_unique<engine::NullAudioBackend>());
    EXPECT_FLOAT_EQ(null().master_volume(), 0.3f);
}

TEST_F(AudioTest, AVolumeChangeReachesWhatIsPlaying) {
    AudioSource* s = source("loop_a", true);
    s->Play();
    s->PlayOneShot("swell");
    engine::VoiceId shot = null().playing().back()->id;
    // As the sound manager damps its hit sound.
    s->set_volume(0.35f);
    // Checked without running a frame: the setter reaches the clip and the one-shot already
    // sounding at once.
    EXPECT_FLOAT_EQ(null().heard_volume(s->voice()), 0.35f);
    EXPECT_FLOAT_EQ(null().heard_volume(shot), 0.35f);
    // Written straight to the field, it follows on the next frame.
    s->volume = 0.8f;
    frames(1);
    EXPECT_FLOAT_EQ(null().heard_volume(s->voice()), 0.8f);
    s->volume = 7;
    frames(1);
    // A volume above 1 is limited to 1 in what is heard.
    EXPECT_FLOAT_EQ(null().heard_volume(s->voice()), 1.0f);
}

// Three attempts give one log line. It carries the node's path and the component, so the misspelt
// name can be found in the scene.
TEST_F(AudioTest, AnUnknownClipPlaysNothingAndIsReportedOnce) {
    AudioSource* s = source("hron");
    s->Play();
    s->Play();
    s->PlayOneShot("hron");
    EXPECT_TRUE(null().voices().empty());
    EXPECT_EQ(engine::Log::count("audio: /Speaker#AudioSource has no clip named \"hron\""), 1);
}

TEST_F(AudioTest, DestroyingTheNodeStopsItsSounds) {
    AudioSource* s = source("loop_b", true);
    s->Play();
    s->PlayOneShot("swell");
    engine::destroy(&s->node());
    frames(1);
    EXPECT_TRUE(null().playing().empty());
}

// The run starts 6000 one-shots plus the loop, well over the 4096 allowed, so ended voices have to
// be dropped. The loop is the oldest voice and must survive that.
TEST_F(AudioTest, ALongRunKeepsTheNullBackendsBooksBounded) {
    AudioSource* s = source("loop_b", true);
    s->Play();
    for (int i = 0; i < 3000; ++i) {
        s->PlayOneShot("blip");
        s->PlayOneShot("blip2");
        frames(1);
    }
    EXPECT_LT(null().voices().size(), 4096u + 1);
    EXPECT_TRUE(s->is_playing()) << "a live voice is never forgotten";
}

// Has no fixture, so the name must be registered without an engine being built first.
TEST(AudioRegistration, TheAudioSubsystemIsRegistered) {
    EXPECT_TRUE(engine::SubsystemRegistry::has("audio"));
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(AudioTest, SceneFilesNameTheirClipsAndAMisspeltOneIsReportedWhereItStands) {
    std::string error;
    auto good = engine::Blueprint::parse_scene(R"({"nodes": [{"name": "Sound", "components": [
        {"type": "AudioSource", "clip": "loop_a", "loop": true, "volume": 0.5, "play_on_start": true}]}]})",
                                               "good.json", error);
    ASSERT_TRUE(good) << error;
    for (auto& n : good->build())
        scene().add_root(std::move(n));
    frames(1);
    auto* s = scene().find("Sound")->get_component<engine::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, engine::ClipName("loop_a"));
    EXPECT_TRUE(s->is_playing());
    EXPECT_FLOAT_EQ(null().heard_volume(s->voice()), 0.5f);

    // `clip` is raw JSON pasted into the scene text: the first keeps its quotes and is a string,
    // the second is a bare number.
    struct Bad {
        const char* clip;
        const char* says;
    };
    for (Bad b :
         {Bad{R"("hron")", "no clip named \"hron\" (clips: blip, blip2"}, Bad{"3", "expected a clip name"}}) {
        std::string text =
            std::string(R"({"nodes": [{"name": "Cab", "children": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "clip": )") +
            b.clip + "}]}]}]}";
        // The error has to hold four things: the file, the path of the node, the key and the
        // reason. For an unknown name the reason also lists the clips that do exist.
        EXPECT_FALSE(engine::Blueprint::parse_scene(text, "bad.json", error));
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Cab/Speaker"), std::string::npos) << error;
        EXPECT_NE(error.find("clip"), std::string::npos) << error;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(AudioTest, APositionalSourceIsHeardByDistanceAndSideFromTheListener) {
    // The listener stands at x = 10 looking down -z, so +x is its right.
    auto ears = std::make_unique<engine::Node>("Ears");
    ears->set_local_position({10, 0, 0});
    ears->add_component<engine::ListenerPoint>();
    scene().add_root(std::move(ears));
    struct Case {
        glm::vec3 at;
        float level, pan;
    };
    const Case cases[] = {
        {{10, 0, -2}, 1, 0},       // within the near distance, straight ahead
        {{16, 0, 0}, 0.5f, 0.8f},  // twice the near distance, on the right
        {{-2, 0, 0}, 0.25f, -0.8f}, // four times, on the left
        {{10, 0, 80}, 0, 0},       // past the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
        AudioSource* s = add_source(scene(), "Car", "loop_b");
        s->loop = true;
        s->positional = true;
        s->volume = 0.8f;
        s->node().set_local_position(c.at);
        frames(2);
        s->Play();
        frames(1);
        const engine::NullVoice* v = null().voice(s->voice());
        ASSERT_NE(v, nullptr);
        // Level falls as the near distance over the actual one. With 3 units as near, 6 away gives
        // 0.5 and 12 away gives 0.25; times the source's 0.8 that is 0.4 and 0.2.
        EXPECT_NEAR(v->volume, 0.8f * c.level, 0.01f);
        EXPECT_NEAR(v->pan, c.pan, 0.01f);
        // Removes this car so that the next case starts with no other source sounding.
        engine::destroy(&s->node());
        frames(1);
    }
}

TEST_F(AudioTest, APositionalSourceFollowsItsNodeWhilePlaying) {
    AudioSource* s = source("loop_b", true);
    s->positional = true;
    s->node().set_local_position({0, 0, -3});
    s->Play();
    frames(1);
    EXPECT_NEAR(null().voice(s->voice())->volume, 1, 1e-3f);
    s->node().set_local_position({0, 0, -30});
    frames(1);
    // Ten times the near distance: 3 / 30 gives 0.1.
    EXPECT_NEAR(null().voice(s->voice())->volume, 0.1f, 0.01f);
    // Not positional: the same everywhere.
    s->positional = false;
    frames(1);
    EXPECT_NEAR(null().voice(s->voice())->volume, 1, 1e-3f);
}

TEST_F(AudioTest, ALoopFollowsAPitchChangeAndAOneShotKeepsItsOwn) {
    AudioSource* s = source("loop_b", true);
    s->Play();
    s->PlayOneShot("swell");
    // Taken right after the one-shot starts, while it is the last voice in the list.
    const engine::VoiceId shot = null().voices().back().id;
    s->set_pitch(1.5f);
    EXPECT_FLOAT_EQ(null().voice(s->voice())->pitch, 1.5f);
    EXPECT_FLOAT_EQ(null().voice(shot)->pitch, 1.0f);
    // Written to the field, it reaches the loop with the next frame; nonsense is ignored.
    s->pitch = 0.75f;
    frames(1);
    EXPECT_FLOAT_EQ(null().voice(s->voice())->pitch, 0.75f);
    s->pitch = -2;
    frames(1);
    // A negative pitch plays at the normal 1, not at the 0.75 set before it.
    EXPECT_FLOAT_EQ(null().voice(s->voice())->pitch, 1.0f);
}

} // namespace
} // namespace test
