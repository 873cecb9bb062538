/*
 * Keeps the sound state shared by the whole program: the current backend, the master volume and
 * the listener's pose. The volume is stored beside the backend, so one installed later, or the
 * null one made on demand, starts at the same level.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/null_backend.h"

namespace engine {

namespace {

struct Current {
    std::unique_ptr<AudioBackend> backend;
    float master = 1;
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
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
    // std::clamp would let NaN through, since comparisons with it are false, so NaN becomes
    // silence first.
    if (std::isnan(volume)) volume = 0;
    current().master = std::clamp(volume, 0.0f, 1.0f);
    Audio::backend().set_master_volume(current().master);
}

} // namespace engine

namespace engine {

glm::vec3 AudioListener::position() { return current().position; }
glm::vec3 AudioListener::right() { return current().right; }

void AudioListener::set_pose(const glm::vec3& position, const glm::vec3& right) {
    Current& c = current();
    c.position = position;
    const float n = glm::length(right);
    // A zero, tiny or non-finite vector falls back to +x, which keeps right() at unit length.
    c.right = n > 1e-6f && std::isfinite(n) ? right / n : glm::vec3(1, 0, 0);
}

} // namespace engine
