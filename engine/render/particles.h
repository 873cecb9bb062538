#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/live_list.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
};

/// Simple weather and flame effects. "rain" drops streaks from the top of a box of `area`
/// around the node and lets them fall through it; "fire" lifts glowing puffs from the node
/// that shrink and redden as they age. Particles move in game time, so a paused game
/// holds them still.
class ParticleEmitter : public Component, public LiveList<ParticleEmitter> {
    BUSWAY_COMPONENT(ParticleEmitter)
public:
    std::string kind = "rain";    ///< rain or fire
    bool emitting = true;
    float rate = 400.0f;          ///< new particles per second
    float lifetime = 1.2f;        ///< seconds
    float speed = 12.0f;          ///< metres per second (down for rain, up for fire)
    float size = 0.04f;           ///< width in metres
    glm::vec3 area{20.0f, 12.0f, 20.0f}; ///< rain: the box drops fall through
    glm::vec4 color{0.75f, 0.8f, 0.9f, 0.45f};
    int max_particles = 3000;

    /// True for additive glowing particles (fire).
    bool additive() const { return kind == "fire"; }
    const std::vector<Particle>& particles() const { return m_particles; }
    /// The colour and width of a particle now, for drawing.
    glm::vec4 color_of(const Particle& p) const;
    float size_of(const Particle& p) const;

    void SetEmitting(bool on) { emitting = on; }

    /// Ages, moves and spawns particles over `dt` seconds.
    void simulate(float dt);

    void on_frame() override;
    void on_enable() override { join(this); }
    void on_disable() override { leave(this); }
    ~ParticleEmitter() override { leave(this); }

private:
    float random01();
    void spawn();

    std::vector<Particle> m_particles;
    float m_carry = 0.0f; ///< the part of a particle left over from the last step
    std::uint32_t m_seed = 0x9e3779b9u;
    bool m_warned = false;
};

} // namespace engine
