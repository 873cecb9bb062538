/*
 * Tests the SDL mixer backend directly on SDL's dummy driver, then the audio subsystem that picks
 * that backend or the null one. The direct tests start voices and follow them in real time through
 * `is_playing`, because mixing runs on its own thread. The windowed tests go through sources in a
 * scene and advance by frames. SDL_AUDIODRIVER decides which driver is opened, so every test sets
 * it before a device is asked for.
 */
#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"

namespace test {
namespace {

using engine::AudioClips;
using engine::SdlMixerBackend;

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // Copied into a string before `setenv` runs, because the pointer from `getenv` may not
        // survive a change to the variable.
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed again, not left as an empty value, which
    // `getenv` would report as present.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

/// The SDL mixer on SDL's dummy driver: real mixing on the audio thread, no sound card.
class SdlBackend : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        backend = SdlMixerBackend::open(error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // `backend` without checking it.
        ASSERT_NE(backend, nullptr) << error;
    }

    /// Waits (real time) until the voice stops playing or `limit` seconds have passed.
    double seconds_until_quiet(engine::VoiceId v, double limit) {
        auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // Polls every 5 ms, so the result can run a little past the real end. On a timeout it is
        // at least `limit`; callers that need to know which happened ask `is_playing` again.
        while (backend->is_playing(v) && elapsed() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return elapsed();
    }

    // Declared before `backend`: members are built in order and destroyed in reverse, so the
    // variable is set before the device opens and stays set until the backend is gone.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<SdlMixerBackend> backend;
};

TEST_F(SdlBackend, AClipPlaysForItsLengthAndALoopUntilStopped) {
    const engine::AudioClip& click = *AudioClips::get("blip");
    const engine::AudioClip& engine_loop = *AudioClips::get("loop_b");
    engine::VoiceId loop = backend->play(engine_loop, 0.5f, true, 1);
    engine::VoiceId once = backend->play(click, 1, false, 1);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_TRUE(backend->is_playing(once));
    double heard = seconds_until_quiet(once, 2.0);
    EXPECT_FALSE(backend->is_playing(once));
    EXPECT_LT(heard, 1.5) << "a 50 ms click must end";
    // The loop outlasts its one second and the click beside it.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<int>(engine_loop.length() * 1000) + 200));
    // The wait is 1200 ms for a one-second loop, so a voice that played only once would be silent
    // by now.
    EXPECT_TRUE(backend->is_playing(loop));
    backend->stop(loop);
    EXPECT_FALSE(backend->is_playing(loop));
    // Unknown and stale ids are ignored.
    backend->stop(once);
    backend->stop(987654321);
    EXPECT_FALSE(backend->is_playing(987654321));
}

TEST_F(SdlBackend, ManySoundsAtOnceGetMoreChannels) {
    const engine::AudioClip& horn = *AudioClips::get("loop_a");
    int before = backend->channel_count();
    std::vector<engine::VoiceId> voices;
    // Loops do not end by themselves, so each one holds its channel. Even if every existing
    // channel was idle, the last four find none left.
    for (int i = 0; i < before + 4; ++i)
        voices.push_back(backend->play(horn, 0.1f, true, 1));
    EXPECT_GT(backend->channel_count(), before);
    // Adding channels must not cut off the voices that were already playing.
    for (engine::VoiceId v : voices)
        EXPECT_TRUE(backend->is_playing(v));
    for (engine::VoiceId v : voices)
        backend->stop(v);
}

TEST_F(SdlBackend, AVoiceThatEndedStaysEndedWhenItsChannelPlaysAgain) {
    engine::VoiceId click = backend->play(*AudioClips::get("blip"), 1, false, 1);
    seconds_until_quiet(click, 2.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The freed channel is the first one free: the horn takes it over.
    engine::VoiceId horn = backend->play(*AudioClips::get("loop_a"), 1, true, 1);
    EXPECT_TRUE(backend->is_playing(horn));
    // An id stands for one play, not for a channel. If it were looked up by channel alone, the old
    // click would seem to be playing because the horn is.
    EXPECT_FALSE(backend->is_playing(click));
    backend->stop(horn);
}

TEST_F(SdlBackend, APitchedClipPlaysFaster) {
    const engine::AudioClip& door = *AudioClips::get("swell");
    engine::VoiceId slow = backend->play(door, 0.2f, false, 1);
    engine::VoiceId fast = backend->play(door, 0.2f, false, 4);
    // The clip lasts 1.3 s, so at four times the speed it ends after about 0.33 s, while the other
    // voice still has nearly a second to go.
    double fast_heard = seconds_until_quiet(fast, 3.0);
    EXPECT_TRUE(backend->is_playing(slow)) << "a quarter of the length has passed, not all of it";
    EXPECT_LT(fast_heard, door.length());
}

TEST_F(SdlBackend, TheMasterVolumeReachesTheMixer) {
    backend->set_master_volume(0.5f);
    // A volume of -1 asks SDL_mixer for the current value without changing it.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    backend->set_master_volume(0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    // The master volume is held by the library, not by one test's backend object, so it is put
    // back to full.
    backend->set_master_volume(1);
}

// The audio subsystem of a windowed run.
class WindowedAudio : public EngineTest {
protected:
    static engine::RunMode windowed() {
        engine::RunMode mode;
        mode.headless = false;
        return mode;
    }
};

TEST_F(WindowedAudio, UsesTheSdlMixerWhenADeviceOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(windowed()));
    EXPECT_EQ(engine::Audio::backend().name(), "sdl");
    auto* s = add_source(scene(), "Radio", "swell");
    frames(1);
    s->Play();
    s->PlayOneShot("blip");
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(s->one_shots_playing(), 1);
    // Disabling the source has to silence both the clip begun by Play and the one-shots, which are
    // counted apart from it.
    s->set_enabled(false);
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(s->one_shots_playing(), 0);
}

TEST_F(WindowedAudio, WithNoSoundDeviceFallsBackToTheNullBackendWithOneLogLine) {
    // SDL has no driver of this name, so opening the device fails whatever hardware the machine
    // has.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine().add_subsystem(std::make_unique<engine::AudioSubsystem>(windowed()));
    EXPECT_EQ(engine::Audio::backend().name(), "null");
    std::vector<std::string> audio_lines;
    for (const auto& line : engine::Log::captured()) {
        // `rfind` with position 0 can match only at the start, which makes this a prefix test.
        if (line.text.rfind("audio:", 0) == 0) audio_lines.push_back(line.text);
    }
    ASSERT_EQ(audio_lines.size(), 1u);
    // The start and the end of the message are checked separately because the reason between the
    // brackets comes from elsewhere and may vary.
    EXPECT_EQ(audio_lines[0].rfind("audio: no sound device (", 0), 0u) << audio_lines[0];
    EXPECT_NE(audio_lines[0].find("), playing muted"), std::string::npos) << audio_lines[0];
    // The game goes on as with a device: sources still keep time.
    auto* s = add_source(scene(), "Speaker", "blip");
    frames(1);
    s->Play();
    EXPECT_TRUE(s->is_playing());
    // The blip is 50 ms long; five frames must carry the source past its end.
    frames(5);
    EXPECT_FALSE(s->is_playing());
}

} // namespace
} // namespace test
