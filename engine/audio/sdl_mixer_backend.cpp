#include "engine/audio/sdl_mixer_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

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

/// The two ears' levels for a level and a pan: the nearer ear keeps the full level.
std::pair<float, float> ear_levels(float volume, float pan) {
    pan = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    return {volume * std::min(1.0f, 1.0f - pan), volume * std::min(1.0f, 1.0f + pan)};
}

} // namespace

/// A loop as the audio thread plays it. The main thread writes the targets; the audio
/// thread glides from what it last played to them over each buffer, so nothing steps.
struct SdlMixerBackend::LiveLoop {
    const AudioClip* clip = nullptr;
    int device_rate = 44100;
    int device_channels = 2;
    std::atomic<float> pitch{1}, volume{1}, pan{0};
    // The audio thread's own.
    double position = 0; ///< in clip samples
    float played_pitch = 1, played_left = 0, played_right = 0;
    bool started = false;

    static void effect(int, void* stream, int bytes, void* self) {
        static_cast<LiveLoop*>(self)->fill(static_cast<Sint16*>(stream), bytes);
    }
    static void done(int, void* self) { delete static_cast<LiveLoop*>(self); }

    void fill(Sint16* out, int bytes) {
        const int channels = device_channels;
        const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(Sint16) / static_cast<std::size_t>(channels);
        const std::vector<float>& s = clip->samples;
        const auto [left, right] = ear_levels(volume.load(std::memory_order_relaxed), pan.load(std::memory_order_relaxed));
        const float wanted_pitch = pitch.load(std::memory_order_relaxed);
        if (!started) {
            // The first buffer starts at the asked level: a fade-in is the clip's business.
            played_left = left, played_right = right, played_pitch = wanted_pitch;
            started = true;
        }
        const double rate_step = static_cast<double>(clip->sample_rate) / device_rate;
        const double n = static_cast<double>(s.size());
        if (left == 0 && right == 0 && played_left == 0 && played_right == 0) {
            // Silent (a layer faded out): keep its place in the clip and write nothing.
            std::memset(out, 0, static_cast<std::size_t>(bytes));
            position = std::fmod(position + rate_step * wanted_pitch * static_cast<double>(frames), n);
            played_pitch = wanted_pitch;
            return;
        }
        for (std::size_t f = 0; f < frames; ++f) {
            const float k = static_cast<float>(f + 1) / static_cast<float>(frames);
            const float l = played_left + (left - played_left) * k;
            const float r = played_right + (right - played_right) * k;
            const float p = played_pitch + (wanted_pitch - played_pitch) * k;
            const auto i = static_cast<std::size_t>(position);
            const float frac = static_cast<float>(position - static_cast<double>(i));
            const float a = s[i], b = s[i + 1 < s.size() ? i + 1 : 0];
            const float v = a + (b - a) * frac;
            position += rate_step * p;
            if (position >= n) position = std::fmod(position, n);
            Sint16* frame = out + f * static_cast<std::size_t>(channels);
            auto to_s16 = [](float x) {
                return static_cast<Sint16>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
            };
            if (channels == 1) {
                frame[0] = to_s16(v * 0.5f * (l + r));
                continue;
            }
            frame[0] = to_s16(v * l);
            frame[1] = to_s16(v * r);
            for (int c = 2; c < channels; ++c)
                frame[c] = 0;
        }
        played_left = left, played_right = right, played_pitch = wanted_pitch;
    }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, changes) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    Mix_QuerySpec(&b->m_rate, &b->m_format, &b->m_channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::info("audio: playing on the \"" + std::string(driver ? driver : "?") + "\" driver at " +
              std::to_string(b->m_rate) + " Hz, " + std::to_string(b->m_channels) + " channels");
    b->m_channel_voice.assign(static_cast<std::size_t>(Mix_AllocateChannels(first_channels)), 0);
    // A loop's channel plays this silence over and over; its effect writes the sound.
    b->m_silence_data.assign(4096 * static_cast<std::size_t>(b->m_channels), 0);
    b->m_silence = Mix_QuickLoad_RAW(b->m_silence_data.data(), static_cast<Uint32>(b->m_silence_data.size()));
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Nothing may read a chunk's samples once they are freed.
    // Halting ends every loop's effect, which frees its LiveLoop.
    Mix_HaltChannel(-1);
    for (auto& [key, sound] : m_sounds)
        Mix_FreeChunk(sound.chunk);
    m_sounds.clear();
    if (m_silence) Mix_FreeChunk(m_silence);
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

int SdlMixerBackend::take_channel() {
    int channel = free_channel();
    if (channel < 0 && channel_count() < most_channels) {
        // Every channel is busy: make room for more sounds at once.
        int more = std::min(channel_count() * 2, most_channels);
        m_channel_voice.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)), 0);
        channel = free_channel();
    }
    return channel;
}

VoiceId SdlMixerBackend::remember(int channel) {
    VoiceId id = Audio::next_voice_id();
    auto slot = static_cast<std::size_t>(channel);
    if (VoiceId old = m_channel_voice[slot]) {
        m_voice_channel.erase(old);
        m_pans.erase(old);
    }
    m_channel_voice[slot] = id;
    m_voice_channel[id] = channel;
    return id;
}

VoiceId SdlMixerBackend::play(const AudioClip& clip, float volume, bool loop, float pitch) {
    if (pitch <= 0 || !std::isfinite(pitch)) pitch = 1.0f;
    // Loops the audio thread reads itself; it writes 16-bit samples, the format asked for.
    if (loop && m_silence && m_format == AUDIO_S16SYS && clip.samples.size() >= 2) return play_loop(clip, volume, pitch);
    Mix_Chunk* chunk = sound_for(clip, pitch);
    if (!chunk) return 0;
    int channel = take_channel();
    if (channel < 0) return 0;
    // The level is set before the sound starts, or its first moments would play at
    // whatever level the channel's last sound had.
    Mix_Volume(channel, mixer_level(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    return remember(channel);
}

VoiceId SdlMixerBackend::play_loop(const AudioClip& clip, float volume, float pitch) {
    int channel = take_channel();
    if (channel < 0) return 0;
    auto* live = new LiveLoop();
    live->clip = &clip;
    live->device_rate = m_rate;
    live->device_channels = m_channels;
    live->pitch = pitch;
    live->volume = volume;
    // The effect owns the loop from here: SDL_mixer calls `done` when the channel ends,
    // is halted or the effect is taken off.
    if (!Mix_RegisterEffect(channel, LiveLoop::effect, LiveLoop::done, live)) {
        delete live;
        return 0;
    }
    Mix_Volume(channel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(channel, m_silence, -1) < 0) {
        Mix_UnregisterEffect(channel, LiveLoop::effect);
        return 0;
    }
    VoiceId id = remember(channel);
    m_loops[id] = live;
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
    m_channel_voice[static_cast<std::size_t>(channel)] = 0;
    m_voice_channel.erase(voice);
    // The fading loop still belongs to its effect, which frees it when the channel ends.
    m_loops.erase(voice);
    m_pans.erase(voice);
}

void SdlMixerBackend::set_volume(VoiceId voice, float volume) {
    int channel = channel_of(voice);
    if (channel < 0) return;
    if (auto it = m_loops.find(voice); it != m_loops.end()) {
        it->second->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
        return;
    }
    Mix_Volume(channel, mixer_level(volume));
}

void SdlMixerBackend::set_pitch(VoiceId voice, float pitch) {
    if (!(pitch > 0) || !std::isfinite(pitch) || channel_of(voice) < 0) return;
    if (auto it = m_loops.find(voice); it != m_loops.end()) it->second->pitch = std::clamp(pitch, 0.1f, 4.0f);
}

void SdlMixerBackend::set_pan(VoiceId voice, float pan) {
    int channel = channel_of(voice);
    if (channel < 0) return;
    if (auto it = m_loops.find(voice); it != m_loops.end()) {
        it->second->pan = pan;
        return;
    }
    // A one-shot pans by SDL_mixer's own effect, set again only when the pan moves.
    float& last = m_pans[voice];
    if (std::fabs(last - pan) < 0.02f) return;
    last = pan;
    auto [l, r] = ear_levels(1.0f, pan);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(l * 255)), static_cast<Uint8>(std::lround(r * 255)));
}

bool SdlMixerBackend::is_playing(VoiceId voice) const {
    int channel = channel_of(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::set_master_volume(float volume) {
    Mix_MasterVolume(mixer_level(volume));
}

} // namespace engine
