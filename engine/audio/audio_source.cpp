/*
 * Turns a node's sound settings into voices on the audio backend and keeps those voices current
 * while they sound. Play and play_one_shot look the clip up, call place() for the distance level
 * and pan, then start a voice at the resulting volume. on_frame places the source again and sends
 * on what has changed. The m_sent_ fields hold what the backend was last told, and heard_volume()
 * uses the result of the latest place(), so place() has to run first.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/type_registry.h"

namespace engine {

BUSWAY_REGISTER(AudioSource) {
    type.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("pitch", &AudioSource::pitch)
        .field("play_on_start", &AudioSource::play_on_start)
        .field("positional", &AudioSource::positional)
        .field("near_distance", &AudioSource::near_distance)
        .field("range", &AudioSource::range)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("PlayOneShot", &AudioSource::PlayOneShot);
}

namespace {

// std::clamp would hand a NaN back unchanged, so it is caught first and becomes silence.
float level(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
// Zero, negative and non-finite pitches play at normal speed. A NaN let through would also differ
// from m_sent_pitch on every frame.
float speed(float p) {
    return std::isfinite(p) && p > 0 ? p : 1.0f;
}

} // namespace

const AudioClip* AudioSource::find_clip(const std::string& name) const {
    if (const AudioClip* c = AudioClips::get(name)) return c;
    // Said once per name: a source asked every frame would flood the log.
    static std::set<std::string> told;
    // The set is shared by all sources, so a second source asking for the same missing name logs
    // nothing.
    if (told.insert(name).second)
        Log::error("audio: " + node().path() + "#AudioSource has no clip named \"" + name + "\"");
    return nullptr;
}

void AudioSource::Play() {
    if (!is_active_and_enabled()) return;
    const AudioClip* c = find_clip(clip.name);
    if (!c) return;
    AudioBackend& b = Audio::backend();
    // m_voice is about to be overwritten; without this stop the old voice would play on with
    // nothing left to control it.
    if (m_voice) b.stop(m_voice);
    place();
    m_sent_volume = heard_volume();
    m_sent_pitch = speed(pitch);
    m_voice = b.play(*c, m_sent_volume, loop, m_sent_pitch);
    if (m_voice && m_pan != 0) b.set_pan(m_voice, m_pan);
    m_sent_pan = m_pan;
}

void AudioSource::Stop() {
    if (m_voice) Audio::backend().stop(m_voice);
    m_voice = 0;
}

void AudioSource::PlayOneShot(std::string clip_name) {
    play_one_shot(clip_name, 1.0f);
}

void AudioSource::play_one_shot(const std::string& clip_name, float volume_scale) {
    if (!is_active_and_enabled()) return;
    const AudioClip* c = find_clip(clip_name);
    if (!c) return;
    AudioBackend& b = Audio::backend();
    // Ended one-shots are dropped here, when the next one starts, so the list can hold finished
    // voices in between.
    std::erase_if(m_one_shots, [&b](const auto& shot) { return !b.is_playing(shot.first); });
    float scale = level(volume_scale);
    place();
    m_sent_volume = heard_volume();
    // The scale is kept beside the voice so that send_volume can work out its level again: volume
    // 0.5 with scale 0.5 gives 0.25 at full distance level.
    if (VoiceId v = b.play(*c, m_sent_volume * scale, false, speed(pitch))) {
        if (m_pan != 0) b.set_pan(v, m_pan);
        m_one_shots.emplace_back(v, scale);
    }
}

bool AudioSource::is_playing() const {
    return m_voice && Audio::backend().is_playing(m_voice);
}

int AudioSource::one_shots_playing() const {
    const AudioBackend& b = Audio::backend();
    return static_cast<int>(std::count_if(m_one_shots.begin(), m_one_shots.end(),
                                          [&b](const auto& s) { return b.is_playing(s.first); }));
}

void AudioSource::set_volume(float v) {
    volume = v;
    send_volume();
}

void AudioSource::set_pitch(float p) {
    pitch = p;
    // Compares cleaned-up speeds, so going from 0 to -1 sends nothing: both mean 1.
    if (m_voice && speed(pitch) != m_sent_pitch) {
        m_sent_pitch = speed(pitch);
        Audio::backend().set_pitch(m_voice, m_sent_pitch);
    }
}

float AudioSource::heard_volume() const { return level(volume) * m_distance_level; }

void AudioSource::place() {
    if (!positional) {
        m_distance_level = 1;
        m_pan = 0;
        return;
    }
    const glm::vec3 to = node().world_position() - AudioListener::position();
    const float d = glm::length(to);
    // The two minimums keep near_d above zero and far_d beyond it, so the divisions below are
    // sound even for a zero, negative or NaN setting.
    const float near_d = std::max(0.1f, std::isfinite(near_distance) ? near_distance : 0.1f);
    const float far_d = std::max(near_d + 0.1f, std::isfinite(range) ? range : near_d + 0.1f);
    // Falls off as one over the distance past `near_distance` (a halving for each
    // doubling), and fades out smoothly over the last third before `range`.
    float fade = std::clamp((far_d - d) / (far_d / 3), 0.0f, 1.0f);
    fade = fade * fade * (3 - 2 * fade);
    // With near 3 and range 60, a source 12 m away has fade 1 and level 3/12 = 0.25; at 50 m the
    // fade is 0.5 and the level 0.06 * 0.5 = 0.03.
    m_distance_level = std::min(1.0f, near_d / std::max(d, 1e-3f)) * fade;
    // Never fully in one ear: a sound beside the listener still reaches the other one.
    m_pan = d > 1e-3f ? 0.8f * std::clamp(glm::dot(to / d, AudioListener::right()), -1.0f, 1.0f) : 0.0f;
}

void AudioSource::send_volume() {
    m_sent_volume = heard_volume();
    AudioBackend& b = Audio::backend();
    if (m_voice) b.set_volume(m_voice, m_sent_volume);
    for (const auto& [v, scale] : m_one_shots)
        b.set_volume(v, m_sent_volume * scale);
    // Measured against the last pan sent, not the last frame's, so a slow drift still gets through
    // once it adds up.
    if (std::fabs(m_pan - m_sent_pan) > 1e-3f) {
        m_sent_pan = m_pan;
        if (m_voice) b.set_pan(m_voice, m_pan);
        for (const auto& [v, scale] : m_one_shots)
            b.set_pan(v, m_pan);
    }
}

void AudioSource::on_start() {
    if (play_on_start) Play();
}

void AudioSource::on_enable() {
    // The first enable comes before on_start, which plays then.
    if (play_on_start && has_started()) Play();
}

void AudioSource::on_frame() {
    // A volume or pitch written straight to the field (a scene, a tween) reaches what
    // plays, and a positional source follows its node and the listener.
    if (m_voice || !m_one_shots.empty()) place();
    // With nothing playing, place() was skipped and the distance level is the one last worked out.
    if (heard_volume() != m_sent_volume || std::fabs(m_pan - m_sent_pan) > 1e-3f) send_volume();
    if (m_voice && speed(pitch) != m_sent_pitch) set_pitch(pitch);
}

void AudioSource::stop_all() {
    AudioBackend& b = Audio::backend();
    Stop();
    for (const auto& [v, scale] : m_one_shots)
        b.stop(v);
    m_one_shots.clear();
}

void AudioSource::on_disable() {
    stop_all();
}
// After a disable this finds no voice and an empty list, so it does nothing more.
void AudioSource::on_destroy() {
    stop_all();
}

} // namespace engine
