/*
 * Converts clips to the device's format and plays them on mixer channels. play gets the cached
 * chunk for a clip and pitch step from sound_for, takes an idle channel or allocates more, and
 * records the voice in two tables that must agree: channel to voice and voice to channel. The
 * other voice calls go through channel_of and do nothing for a voice that has lost its channel.
 * The device is opened in open before a backend exists, and the destructor stops playback before
 * it frees the chunks and closes the device.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int first_channels = 16;
constexpr int most_channels = 256;
constexpr int stop_fade_ms = 25; // a cut mid-wave clicks; a short fade does not

int mixer_level(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

/// The clip resampled to play `pitch` times faster (linear interpolation).
std::vector<float> at_pitch(const std::vector<float>& in, float pitch) {
    if (pitch == 1.0f || in.size() < 2) return in;
    // 1000 samples at pitch 2 become 500, at 0.5 they become 2000. The caller must pass a pitch
    // above zero.
    std::vector<float> out(static_cast<std::size_t>(static_cast<double>(in.size()) / pitch));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double at = static_cast<double>(i) * pitch;
        auto k = static_cast<std::size_t>(at);
        // Slowed clips read past the last pair: with 4 samples at pitch 0.5, output 7 falls at
        // 3.5, so it holds the last sample.
        if (k + 1 >= in.size()) {
            out[i] = in.back();
            continue;
        }
        float f = static_cast<float>(at - static_cast<double>(k));
        out[i] = in[k] + (in[k + 1] - in[k]) * f;
    }
    return out;
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, changes) != 0) {
        error = Mix_GetError();
        // No backend exists yet on this path, so no destructor would release the subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    // The device may have opened with another rate or channel count than asked for; sound_for
    // converts to what is stored here.
    Mix_QuerySpec(&b->m_rate, &b->m_format, &b->m_channels);
    // The table takes its size from the count the mixer really allocated; 0 marks a channel
    // without a voice.
    b->m_channel_voice.assign(static_cast<std::size_t>(Mix_AllocateChannels(first_channels)), 0);
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Nothing may read a chunk's samples once they are freed.
    Mix_HaltChannel(-1);
    for (auto& [key, sound] : m_sounds)
        Mix_FreeChunk(sound.chunk);
    m_sounds.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::sound_for(const AudioClip& clip, float pitch) {
    // Pitch in steps of 0.05: a pitch that follows something (engine speed) would
    // otherwise keep a converted copy of the clip for every value it passes.
    const int hundredths = 5 * std::clamp(static_cast<int>(std::lround(pitch * 20)), 2, 80);
    // A pitch of 1.03 rounds to step 21 and is keyed and rendered as 105; the clamp keeps the key
    // within 10 to 400. The name alone tells clips apart, so different sounds need different
    // names.
    auto key = std::make_pair(clip.name, hundredths);
    if (auto it = m_sounds.find(key); it != m_sounds.end()) return it->second.chunk;

    std::vector<float> samples = at_pitch(clip.samples, static_cast<float>(hundredths) / 100.0f);
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sample_rate, m_format,
                                                 static_cast<Uint8>(m_channels), m_rate);
    if (!stream) {
        Log::error("audio: cannot convert \"" + clip.name + "\": " + SDL_GetError());
        return nullptr;
    }
    Sound sound;
    SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
    // The converter holds back some samples while resampling; flushing releases them, so the count
    // below includes the clip's tail.
    SDL_AudioStreamFlush(stream);
    sound.data.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    int got = SDL_AudioStreamGet(stream, sound.data.data(), static_cast<int>(sound.data.size()));
    SDL_FreeAudioStream(stream);
    sound.data.resize(static_cast<std::size_t>(std::max(got, 0)));
    // The mixer does not copy the bytes, so the data must not be resized after this.
    sound.chunk = Mix_QuickLoad_RAW(sound.data.data(), static_cast<Uint32>(sound.data.size()));
    if (!sound.chunk) {
        Log::error("audio: cannot load \"" + clip.name + "\": " + Mix_GetError());
        return nullptr;
    }
    // The vector's buffer stays put when the Sound moves into the map.
    return m_sounds.emplace(key, std::move(sound)).first->second.chunk;
}

VoiceId SdlMixerBackend::play(const AudioClip& clip, float volume, bool loop, float pitch) {
    Mix_Chunk* chunk = sound_for(clip, pitch > 0 ? pitch : 1.0f);
    // 0 is the id for no voice, here and in the channel table.
    if (!chunk) return 0;
    int channel = free_channel();
    if (channel < 0 && channel_count() < most_channels) {
        // Every channel is busy: make room for more sounds at once.
        int more = std::min(channel_count() * 2, most_channels);
        m_channel_voice.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)), 0);
        channel = free_channel();
    }
    if (channel < 0) return 0;
    // The level is set before the sound starts, or its first moments would play at
    // whatever level the channel's last sound had.
    Mix_Volume(channel, mixer_level(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    VoiceId id = Audio::next_voice_id();
    auto slot = static_cast<std::size_t>(channel);
    // A voice that ended by itself was never removed by stop; its entry goes when its channel is
    // taken over, so the map stays no larger than the channel table.
    if (m_channel_voice[slot]) m_voice_channel.erase(m_channel_voice[slot]);
    m_channel_voice[slot] = id;
    m_voice_channel[id] = channel;
    return id;
}

int SdlMixerBackend::free_channel() const {
    for (int c = 0; c < channel_count(); ++c) {
        if (!Mix_Playing(c)) return c;
    }
    return -1;
}

int SdlMixerBackend::channel_of(VoiceId voice) const {
    auto it = m_voice_channel.find(voice);
    if (it == m_voice_channel.end()) return -1;
    // Both tables must agree, or a stale id could reach the sound that now has the channel.
    return m_channel_voice[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void SdlMixerBackend::stop(VoiceId voice) {
    int channel = channel_of(voice);
    if (channel < 0) return;
    Mix_FadeOutChannel(channel, stop_fade_ms);
    // The voice is forgotten at once, so is_playing turns false right away, while free_channel
    // passes over the channel until the fade is done.
    m_channel_voice[static_cast<std::size_t>(channel)] = 0;
    m_voice_channel.erase(voice);
}

void SdlMixerBackend::set_volume(VoiceId voice, float volume) {
    if (int channel = channel_of(voice); channel >= 0) Mix_Volume(channel, mixer_level(volume));
}

bool SdlMixerBackend::is_playing(VoiceId voice) const {
    int channel = channel_of(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::set_master_volume(float volume) {
    Mix_MasterVolume(mixer_level(volume));
}

} // namespace engine
