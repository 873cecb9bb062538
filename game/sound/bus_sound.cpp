#include "game/sound/bus_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/node.h"
#include "engine/core/stored_settings.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/sound/clips/clips.h"
#include "game/sound/sound_manager.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

constexpr float half_pi = 1.5707963f;

/// Moves `value` toward `target`, covering about two thirds of the way in `seconds`.
float follow(float value, float target, float seconds, float dt) {
    return value + (target - value) * (1.0f - std::exp(-dt / std::max(seconds, 1e-3f)));
}

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

} // namespace

BUSWAY_REGISTER(BusSound) {
    type.field("sound", &BusSound::sound).field("rain", &BusSound::rain).field("volume", &BusSound::volume);
}

bool BusSound::audible() const {
    if (!is_active_and_enabled()) return false;
    if (const SoundManager* s = sound.get()) return s->effects_audible();
    return engine::StoredSettings::get_int(keys::sounds) != 1;
}

BusSound::Heard BusSound::heard(const std::string& clip) const {
    auto of = [](const Layer& l) { return Heard{l.voice ? l.volume : 0.0f, l.pitch}; };
    for (const Layer& l : m_engine)
        if (clip == l.clip) return of(l);
    for (const Layer* l : {&m_roll, &m_squeal, &m_beeper, &m_rain})
        if (clip == l->clip) return of(*l);
    return {};
}

void BusSound::find_parts() {
    m_vehicle = get_component<engine::VehicleController>();
    m_input = get_component<engine::VehicleInput>();
    m_body = get_component<engine::RigidBody>();
}

void BusSound::on_start() {
    find_parts();
    if (m_vehicle) m_gear = m_vehicle->gear();
}

void BusSound::on_enable() { m_playing = false; }

void BusSound::start_layers() {
    engine::AudioBackend& b = engine::Audio::backend();
    auto start = [&b](Layer& l) {
        if (const engine::AudioClip* c = engine::AudioClips::get(l.clip)) {
            l.voice = b.play(*c, 0.0f, true, 1.0f);
            l.volume = 0, l.pitch = 1;
        }
    };
    for (Layer& l : m_engine)
        start(l);
    for (Layer* l : {&m_roll, &m_squeal, &m_beeper, &m_rain})
        start(*l);
    m_playing = true;
}

void BusSound::stop_layers() {
    engine::AudioBackend& b = engine::Audio::backend();
    for (Layer& l : m_engine)
        b.stop(l.voice), l.voice = 0;
    for (Layer* l : {&m_roll, &m_squeal, &m_beeper, &m_rain})
        b.stop(l->voice), l->voice = 0;
    m_playing = false;
}

void BusSound::send(Layer& layer, float level, float pitch) {
    engine::AudioBackend& b = engine::Audio::backend();
    level = clamp01(level * volume);
    // Small steps are not worth a call: the mixer glides between the levels it is given.
    if (std::fabs(level - layer.volume) > 0.002f || (level == 0) != (layer.volume == 0)) {
        layer.volume = level;
        b.set_volume(layer.voice, level);
    }
    if (std::fabs(pitch - layer.pitch) > 0.002f) {
        layer.pitch = pitch;
        b.set_pitch(layer.voice, pitch);
    }
}

void BusSound::one_shot(const char* clip, float level) {
    if (const engine::AudioClip* c = engine::AudioClips::get(clip))
        engine::Audio::backend().play(*c, clamp01(level * volume), false, 1.0f);
}

void BusSound::on_frame() {
    if (!audible() || !m_vehicle) {
        if (m_playing) stop_layers();
        return;
    }
    if (!m_playing) start_layers();
    const float dt = engine::Time::delta();
    const engine::VehicleController& v = *m_vehicle;
    const float speed = std::fabs(v.speed_kmh());

    // The engine's note: speed bands crossfaded by how far the engine speed lies between
    // their speeds (on a log scale, as the ear hears pitch), each played at the speed.
    m_rpm = follow(m_rpm, std::max(v.engine_rpm(), 300.0f), 0.06f, dt);
    float asked = 0;
    if (const engine::VehicleInput* in = m_input.get()) asked = std::max(in->throttle(), in->reverse());
    m_load = follow(m_load, clamp01(asked), asked > m_load ? 0.12f : 0.3f, dt);
    const int gear = v.gear();
    if (gear != m_gear) {
        // Up or down through the forward gears, the note dips as the clutch lets go;
        // picking drive, neutral or reverse is a firmer clunk.
        const bool through_forward = gear > 0 && m_gear > 0;
        one_shot("gear_shift", through_forward ? 0.3f : 0.45f);
        if (through_forward) m_dip = 1;
        m_gear = gear;
    }
    m_dip = follow(m_dip, 0, 0.18f, dt);

    std::array<float, bands> weight{};
    const float x = std::log(m_rpm);
    const float low = std::log(clips::diesel_band_rpm(0)), high = std::log(clips::diesel_band_rpm(bands - 1));
    if (x <= low) {
        weight[0] = 1;
    } else if (x >= high) {
        weight[bands - 1] = 1;
    } else {
        for (int i = 0; i + 1 < bands; ++i) {
            const float a = std::log(clips::diesel_band_rpm(i)), b = std::log(clips::diesel_band_rpm(i + 1));
            if (x < a || x > b) continue;
            const float t = (x - a) / (b - a);
            weight[static_cast<std::size_t>(i)] = std::cos(t * half_pi);
            weight[static_cast<std::size_t>(i) + 1] = std::sin(t * half_pi);
            break;
        }
    }
    const float pull = m_load * (1.0f - 0.7f * m_dip);
    const float rev_share = clamp01((m_rpm - 700.0f) / 1600.0f);
    const float engine_level = (0.4f + 0.28f * pull + 0.12f * rev_share) * (1.0f - 0.3f * m_dip);
    for (int i = 0; i < bands; ++i) {
        const float pitch = std::clamp(m_rpm / clips::diesel_band_rpm(i), 0.5f, 2.0f);
        const float w = weight[static_cast<std::size_t>(i)] * engine_level;
        send(m_engine[static_cast<std::size_t>(2 * i)], w * std::cos(pull * half_pi), pitch);
        send(m_engine[static_cast<std::size_t>(2 * i + 1)], w * std::sin(pull * half_pi), pitch);
    }

    // The tyres: a rumble that grows with speed, and a screech when the turn asks more
    // sideways grip than the tyres like (the body's turn rate times its speed): a held lock
    // pulls about 2 m/s^2 at 16 km/h and 3.2 from 40 km/h up, the steering's limit; a
    // careful driver keeps under 1.8.
    const float roll = clamp01(speed / 60.0f);
    send(m_roll, 0.45f * std::pow(roll, 0.7f), 0.75f + 0.6f * roll);
    float sideways = 0;
    if (const engine::RigidBody* body = m_body.get()) sideways = std::fabs(body->angular_velocity().y) * speed / 3.6f;
    m_squeal_level = follow(m_squeal_level, clamp01((sideways - 1.8f) / 1.5f), 0.1f, dt);
    send(m_squeal, 0.5f * m_squeal_level, 0.9f + 0.2f * m_squeal_level);

    send(m_beeper, gear < 0 ? 0.35f : 0.0f, 1.0f);

    // Coming to rest after a drive, the brakes let their air out.
    if (speed > 4) m_moving = true;
    m_still_for = speed < 0.5f ? m_still_for + dt : 0.0f;
    if (m_moving && m_still_for > 0.25f) {
        one_shot("air_brake", 0.3f);
        m_moving = false;
    }

    const engine::Node* wet = rain.get();
    m_rain_level = follow(m_rain_level, wet && wet->active_in_hierarchy() ? 0.55f : 0.0f, 0.8f, dt);
    send(m_rain, m_rain_level, 1.0f);
}

void BusSound::on_disable() {
    if (m_playing) stop_layers();
}

void BusSound::on_destroy() {
    if (m_playing) stop_layers();
}

} // namespace game
