#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_name.h"
#include "engine/core/component.h"

namespace engine {

/// A sound player on a node: its own clip (played, stopped, looped) and any number of
/// one-shots on top that neither stop it nor are stopped by a new play. A disabled
/// source, or one on an inactive node, plays nothing; disabling it silences all it plays.
class AudioSource : public Component {
    BUSWAY_COMPONENT(AudioSource)
public:
    /// The source's own clip (see AudioClips).
    ClipName clip;
    /// 0..1, for the own clip and the one-shots alike; a change applies to what plays.
    float volume = 1;
    bool loop = false;
    /// Playback speed (and so pitch). A one-shot takes it when it starts; a looping own
    /// clip follows changes while it plays.
    float pitch = 1;
    /// Plays the own clip when the source starts, and again whenever it is re-enabled.
    bool play_on_start = false;
    /// Heard from where its node stands: quieter with distance from the listener (see
    /// ListenerPoint) and more in the ear on its side. Off: heard the same everywhere.
    bool positional = false;
    /// Metres within which a positional source sounds at its full volume.
    float near_distance = 3;
    /// Metres beyond which a positional source is not heard at all.
    float range = 60;

    /// Starts the own clip from its beginning, replacing it if it plays.
    void Play();
    /// Stops the own clip; one-shots play on.
    void Stop();
    /// Plays a clip once on top of whatever plays, at the source's volume.
    void PlayOneShot(std::string clip_name);
    /// The same with a level relative to the source's volume.
    void play_one_shot(const std::string& clip_name, float volume_scale);

    /// True while the own clip plays (one-shots do not count).
    bool is_playing() const;
    /// One-shots still sounding.
    int one_shots_playing() const;
    /// The own clip's voice (0 when none), for tests and tools.
    VoiceId voice() const { return m_voice; }

    void set_volume(float v);
    /// Changes the pitch; a looping own clip glides to it.
    void set_pitch(float p);
    /// The share of its volume a positional source is heard at from the listener, 0..1
    /// (1 for other sources), and its side: -1 left, 1 right.
    float distance_level() const { return m_distance_level; }
    float pan() const { return m_pan; }
    /// Changes the own clip for the next Play; what plays goes on.
    void set_clip(ClipName name) { clip = std::move(name); }

    void on_start() override;
    void on_enable() override;
    void on_frame() override;
    void on_disable() override;
    void on_destroy() override;

private:
    /// The clip, or nullptr with one log line for a name no clip has.
    const AudioClip* find_clip(const std::string& name) const;
    void stop_all();
    void send_volume();
    /// The volume the player hears, before the master volume.
    float heard_volume() const;
    /// Works out the distance level and pan from where the listener stands.
    void place();

    VoiceId m_voice = 0;
    std::vector<std::pair<VoiceId, float>> m_one_shots; ///< with their volume scales
    float m_sent_volume = 1;
    float m_sent_pitch = 1;
    float m_sent_pan = 0;
    float m_distance_level = 1;
    float m_pan = 0;
};

} // namespace engine
