#pragma once

// The bus as the player hears it. The engine is four speed bands of a diesel, each heard
// coasting and pulling; the band's pitch follows the engine speed and neighbouring bands
// crossfade, so the note glides through the rev range with no seam. On top: the gearbox
// taking a gear (and the note dipping as it does), the reversing alarm, the air let out
// of the brakes when the bus comes to rest, tyre rumble that grows with speed, tyres
// screeching in hard turns, and rain drumming on the roof while it rains.

#include <array>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class VehicleController;
class VehicleInput;
class RigidBody;
} // namespace engine

namespace game {

class SoundManager;

/// On the bus, beside its vehicle controller and input. Plays only while the scene's
/// effects are on (the stored "sounds" switch, and the sound manager's effects source
/// enabled); disabling it silences it.
class BusSound : public engine::Component {
    BUSWAY_COMPONENT(BusSound)
public:
    /// The scene's sound manager, whose switch the bus obeys.
    engine::Ref<SoundManager> sound;
    /// The rain effect: rain sounds on the roof while it shows.
    engine::Ref<engine::Node> rain;
    /// The whole bus's level, 0..1.
    float volume = 1;

    /// True while the bus may be heard.
    bool audible() const;
    /// What one layer plays now, for tests: its level and pitch (0, 1 when it is silent).
    struct Heard {
        float volume = 0, pitch = 1;
    };
    Heard heard(const std::string& clip) const;

    void on_start() override;
    void on_enable() override;
    void on_frame() override;
    void on_disable() override;
    void on_destroy() override;

private:
    /// One looping clip held for the life of the component; its level and pitch are set
    /// every frame.
    struct Layer {
        const char* clip;
        engine::VoiceId voice = 0;
        float volume = 0, pitch = 1;
    };
    void start_layers();
    void stop_layers();
    void send(Layer& layer, float volume, float pitch);
    void one_shot(const char* clip, float level);
    void find_parts();

    static constexpr int bands = 4;
    /// Band by band, coasting and pulling.
    std::array<Layer, 2 * bands> m_engine{{{"diesel_idle"}, {"diesel_idle_pull"}, {"diesel_low"}, {"diesel_low_pull"},
                                           {"diesel_mid"}, {"diesel_mid_pull"}, {"diesel_high"}, {"diesel_high_pull"}}};
    Layer m_roll{"road_roll"}, m_squeal{"tyre_squeal"}, m_beeper{"reverse_beeper"}, m_rain{"rain_roof"};

    engine::Ref<engine::VehicleController> m_vehicle;
    engine::Ref<engine::VehicleInput> m_input;
    engine::Ref<engine::RigidBody> m_body;
    bool m_playing = false;
    float m_rpm = 700, m_load = 0, m_rain_level = 0, m_squeal_level = 0;
    float m_dip = 0; ///< the note's dip as a gear is taken, 1 at the change, dying away
    int m_gear = 1;
    bool m_moving = false; ///< has moved since it last came to rest
    float m_still_for = 0;
};

} // namespace game
