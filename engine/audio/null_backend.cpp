#include "engine/audio/null_backend.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::size_t remembered = 4096;
}

VoiceId NullAudioBackend::play(const AudioClip& clip, float volume, bool loop, float pitch) {
    if (m_voices.size() >= remembered) {
        // Let the older half's ended voices go so a long run does not grow without end;
        // what stays keeps its order (ids ascending).
        auto half = m_voices.begin() + static_cast<std::ptrdiff_t>(remembered / 2);
        // Candidates are the first 2048 records; if they are all still playing, none goes and the
        // vector grows past 4096.
        auto kept = std::remove_if(m_voices.begin(), half, [](const NullVoice& v) { return !v.playing(); });
        m_voices.erase(kept, half);
    }
    NullVoice v;
    v.id = Audio::next_voice_id();
    v.clip = clip.name;
    v.volume = volume;
    v.loop = loop;
    v.pitch = pitch;
    // At pitch 2 a 3 second clip lasts 1.5 seconds; a pitch of zero or below leaves the length
    // unscaled.
    v.length = pitch > 0 ? clip.length() / pitch : clip.length();
    m_voices.push_back(v);
    return v.id;
}

NullVoice* NullAudioBackend::find(VoiceId id) {
    // Voices are in id order: a binary search.
    auto it = std::lower_bound(m_voices.begin(), m_voices.end(), id,
                               [](const NullVoice& v, VoiceId wanted) { return v.id < wanted; });
    return it != m_voices.end() && it->id == id ? &*it : nullptr;
}

const NullVoice* NullAudioBackend::voice(VoiceId id) const {
    return const_cast<NullAudioBackend*>(this)->find(id);
}

void NullAudioBackend::stop(VoiceId id) {
    if (NullVoice* v = find(id)) v->stopped = true;
}

void NullAudioBackend::set_volume(VoiceId id, float volume) {
    if (NullVoice* v = find(id)) v->volume = volume;
}

void NullAudioBackend::set_pitch(VoiceId id, float pitch) {
    // Only a loop follows a new pitch, as on the sound card.
    if (NullVoice* v = find(id); v && v->loop && pitch > 0) v->pitch = pitch;
}

void NullAudioBackend::set_pan(VoiceId id, float pan) {
    if (NullVoice* v = find(id)) v->pan = pan;
}

bool NullAudioBackend::is_playing(VoiceId id) const {
    const NullVoice* v = voice(id);
    return v && v->playing();
}

void NullAudioBackend::advance(double seconds) {
    for (NullVoice& v : m_voices) {
        if (v.playing()) v.played += seconds;
    }
}

// The pointers lead into m_voices, so they hold only until the next play, which may erase or
// reallocate.
std::vector<const NullVoice*> NullAudioBackend::playing() const {
    std::vector<const NullVoice*> out;
    for (const NullVoice& v : m_voices) {
        if (v.playing()) out.push_back(&v);
    }
    return out;
}

float NullAudioBackend::heard_volume(VoiceId id) const {
    const NullVoice* v = voice(id);
    return v && v->playing() ? v->volume * m_master : 0.0f;
}

} // namespace engine
