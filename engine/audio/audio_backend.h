#pragma once

// Where sound goes: a backend plays clips as voices. The SDL mixer backend drives the
// sound card; the null backend plays nothing but keeps the same books (what plays, at
// which level, for how long), so headless runs and tests see the same behaviour.

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

/// One playing sound. Ids are unique for the whole run, across backends; 0 is none.
using VoiceId = std::uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// "sdl" or "null", for logs and tests.
    virtual std::string_view name() const = 0;
    /// Starts `clip` at `volume` (0..1, before the master volume); `pitch` > 0 speeds it up
    /// (and shortens it). 0 when it cannot play.
    virtual VoiceId play(const AudioClip& clip, float volume, bool loop, float pitch) = 0;
    /// Ends a voice at once (a short fade where the device plays it). Unknown ids are ignored.
    virtual void stop(VoiceId voice) = 0;
    virtual void set_volume(VoiceId voice, float volume) = 0;
    /// Changes how fast a looping voice plays while it plays (an engine's note following
    /// its speed), gliding there over a few milliseconds; a one-shot keeps the pitch it
    /// started with. Unknown ids are ignored.
    virtual void set_pitch(VoiceId voice, float pitch) = 0;
    /// Where a voice sounds between the ears: -1 all left, 0 both, 1 all right.
    virtual void set_pan(VoiceId voice, float pan) = 0;
    /// False once the voice has ended, been stopped or was never started here.
    virtual bool is_playing(VoiceId voice) const = 0;
    /// The listener's level over every voice, 0..1.
    virtual void set_master_volume(float volume) = 0;
    /// Game time that passed this frame (the null backend's clock).
    virtual void advance(double /*seconds*/) {}
};

/// The backend sounds go to now. Until the audio subsystem installs one, and again after
/// it goes, a null backend keeps the books (its clock moves only while the audio
/// subsystem runs, so without it nothing ever ends).
class Audio {
public:
    static AudioBackend& backend();
    /// Replaces the backend (nullptr: a fresh null one); the master volume carries over.
    /// Voices of the old backend are gone.
    static void install(std::unique_ptr<AudioBackend> backend);
    /// A fresh id for a backend to hand out.
    static VoiceId next_voice_id();
};

/// The master volume the player hears everything through, 0..1 (1 at start; pausing the
/// game sets 0), and where the player hears from (positional sources; a ListenerPoint
/// moves it, else it stays at the origin facing -z).
class AudioListener {
public:
    static float volume();
    static void set_volume(float volume);
    static glm::vec3 position();
    /// The listener's right, a unit vector.
    static glm::vec3 right();
    static void set_pose(const glm::vec3& position, const glm::vec3& right);
};

} // namespace engine
