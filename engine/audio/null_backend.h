#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

/// One voice as the null backend remembers it.
struct NullVoice {
    VoiceId id = 0;
    std::string clip;
    float volume = 1;
    bool loop = false;
    float pitch = 1;
    float pan = 0;
    /// Seconds it lasts at its pitch (a loop lasts until stopped).
    double length = 0;
    /// Game seconds it has played so far.
    double played = 0;
    bool stopped = false;

    bool playing() const { return !stopped && (loop || played < length); }
};

/// Plays nothing, in game time: a voice ends once its clip's length of game time has
/// passed, exactly as often as the frames say, so runs repeat. For headless runs, tests
/// and machines without a sound card.
class NullAudioBackend : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    VoiceId play(const AudioClip& clip, float volume, bool loop, float pitch) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_pitch(VoiceId voice, float pitch) override;
    void set_pan(VoiceId voice, float pan) override;
    bool is_playing(VoiceId voice) const override;
    void set_master_volume(float volume) override { m_master = volume; }
    void advance(double seconds) override;

    /// Recent voices, oldest first, ended ones too (the oldest ended ones are let go
    /// after a few thousand).
    const std::vector<NullVoice>& voices() const { return m_voices; }
    const NullVoice* voice(VoiceId id) const;
    /// The voices playing now, oldest first.
    std::vector<const NullVoice*> playing() const;
    /// What the player would hear a voice at: its volume times the master; 0 once it ended.
    float heard_volume(VoiceId id) const;
    float master_volume() const { return m_master; }

private:
    NullVoice* find(VoiceId id);

    std::vector<NullVoice> m_voices;
    float m_master = 1;
};

} // namespace engine
