/*
 * Holds the one current backend and, beside it, the master volume, which therefore outlives any
 * backend. A backend gets the stored level as it takes its place. An empty slot is filled with a
 * null backend on demand, so callers need no null check.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/null_backend.h"

namespace engine {

namespace {

struct Current {
    std::unique_ptr<AudioBackend> backend;
    float master = 1;
};

Current& current() {
    static Current c;
    return c;
}

} // namespace

AudioBackend& Audio::backend() {
    Current& c = current();
    if (!c.backend) {
        c.backend = std::make_unique<NullAudioBackend>();
        c.backend->set_master_volume(c.master);
    }
    return *c.backend;
}

void Audio::install(std::unique_ptr<AudioBackend> backend) {
    Current& c = current();
    c.backend = std::move(backend);
    if (c.backend) c.backend->set_master_volume(c.master);
}

VoiceId Audio::next_voice_id() {
    static std::atomic<VoiceId> next{1};
    return next++;
}

float AudioListener::volume() {
    return current().master;
}

void AudioListener::set_volume(float volume) {
    // Clamping lets NaN through, so it becomes 0 first.
    if (std::isnan(volume)) volume = 0;
    current().master = std::clamp(volume, 0.0f, 1.0f);
    Audio::backend().set_master_volume(current().master);
}

} // namespace engine
