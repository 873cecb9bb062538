#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL_mixer.h>

#include "engine/audio/audio_backend.h"

namespace engine {

/// Plays through SDL_mixer on the sound card. Each voice takes a mixer channel, and more
/// channels are allocated when all are busy. One-shots are converted once to the device's
/// format (per pitch) and kept while the backend lives. A loop is read straight from its
/// clip on the audio thread (an effect on its channel), so its pitch, level and pan can
/// glide while it plays.
class SdlMixerBackend : public AudioBackend {
public:
    /// Opens the default audio device; nullptr with SDL's reason in `error` when it cannot.
    static std::unique_ptr<SdlMixerBackend> open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view name() const override { return "sdl"; }
    VoiceId play(const AudioClip& clip, float volume, bool loop, float pitch) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_pitch(VoiceId voice, float pitch) override;
    void set_pan(VoiceId voice, float pan) override;
    bool is_playing(VoiceId voice) const override;
    void set_master_volume(float volume) override;

    /// Mixer channels allocated now.
    int channel_count() const { return static_cast<int>(m_channel_voice.size()); }

    /// The audio thread's side of a loop; owned by its channel's effect.
    struct LiveLoop;

private:
    SdlMixerBackend() = default;

    struct Sound {
        std::vector<Uint8> data; ///< in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    /// The clip as the device plays it at `pitch`, converted on first use.
    Mix_Chunk* sound_for(const AudioClip& clip, float pitch);
    /// A channel with nothing playing (fading out counts as playing), or -1.
    int free_channel() const;
    /// The channel a voice plays on, or -1 once it has none.
    int channel_of(VoiceId voice) const;

    int m_rate = 44100;
    Uint16 m_format = AUDIO_S16SYS;
    int m_channels = 2;
    std::map<std::pair<std::string, int>, Sound> m_sounds; ///< by clip name and pitch in hundredths
    std::vector<VoiceId> m_channel_voice;                  ///< which voice each channel plays
    std::unordered_map<VoiceId, int> m_voice_channel;
    std::unordered_map<VoiceId, LiveLoop*> m_loops; ///< until the voice is stopped
    std::unordered_map<VoiceId, float> m_pans;      ///< one-shots' pans
    Mix_Chunk* m_silence = nullptr;                 ///< what a loop's channel plays under its effect
    std::vector<Uint8> m_silence_data;
    VoiceId play_loop(const AudioClip& clip, float volume, float pitch);
    /// Puts a voice on a channel; false when no channel is free.
    int take_channel();
    VoiceId remember(int channel);
};

} // namespace engine
