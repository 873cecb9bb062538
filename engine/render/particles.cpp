#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// The low 24 bits fit a float exactly, so the result lies in 0..1 with 1 itself excluded. m_seed
// must not start at 0, which these shifts would leave at 0.
float ParticleEmitter::random01() {
    // xorshift32: cheap, and the same run gives the same particles.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return static_cast<float>(m_seed & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleEmitter::spawn() {
    Particle p;
    glm::vec3 origin = node().world_position();
    if (kind == "fire") {
        // Flames rise from a disc as wide as one puff.
        float a = random01() * 6.2831853f, r = std::sqrt(random01()) * size;
        // The square root in r spreads the points evenly over the disc; a plain random radius
        // would crowd them at the centre.
        p.position = origin + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
        p.velocity = glm::vec3((random01() - 0.5f) * 0.4f, speed * (0.6f + 0.4f * random01()), (random01() - 0.5f) * 0.4f);
        p.lifetime = lifetime * (0.6f + 0.4f * random01());
    } else {
        // Drops start at the top of the box and live as long as a fall through it takes.
        p.position = origin + glm::vec3((random01() - 0.5f) * area.x, area.y * 0.5f, (random01() - 0.5f) * area.z);
        p.velocity = glm::vec3(0.0f, -speed * (0.9f + 0.2f * random01()), 0.0f);
        // A box 12 high with a fall of 8 per second gives 1.5 seconds, unless lifetime is shorter.
        // The lower bound avoids dividing by zero when speed is 0.
        p.lifetime = std::min(lifetime, area.y / std::max(1e-3f, -p.velocity.y));
    }
    m_particles.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
    if (kind != "rain" && kind != "fire") {
        if (!m_warned) Log::error("render: " + node().path() + "#ParticleEmitter: unknown kind \"" + kind + "\" (rain or fire)");
        m_warned = true;
        m_particles.clear();
        return;
    }
    for (auto& p : m_particles) {
        p.age += dt;
        p.position += p.velocity * dt;
        if (kind == "fire") p.velocity *= std::exp(-0.8f * dt);
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting || dt <= 0) return;
    m_carry += rate * dt;
    // Taken whole at once: a huge rate (from a scene file) would never count down one by
    // one. A rate that is no number, or below zero, adds nothing.
    if (!std::isfinite(m_carry) || m_carry < 0.0f) m_carry = 0.0f;
    const float whole = std::floor(m_carry);
    m_carry -= whole;
    const auto cap = static_cast<std::size_t>(std::max(0, max_particles));
    const std::size_t room = cap > m_particles.size() ? cap - m_particles.size() : 0;
    const auto due = static_cast<std::size_t>(std::min(static_cast<double>(whole), static_cast<double>(room)));
    for (std::size_t i = 0; i < due; ++i) spawn();
}

glm::vec4 ParticleEmitter::color_of(const Particle& p) const {
    if (kind != "fire") return color;
    // Yellow at the base to red, fading out.
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    glm::vec3 c = glm::mix(glm::vec3(1.0f, 0.6f, 0.15f), glm::vec3(0.8f, 0.12f, 0.02f), t);
    return glm::vec4(c * glm::vec3(color), color.a * (1.0f - t));
}

float ParticleEmitter::size_of(const Particle& p) const {
    if (kind != "fire") return size;
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // A flame shrinks to 40% of its size by the end: 0.5 becomes 0.2.
    return size * (1.0f - 0.6f * t);
}

void ParticleEmitter::on_frame() { simulate(Time::delta()); }

BUSWAY_REGISTER(ParticleEmitter) {
    type.field("kind", &ParticleEmitter::kind)
        .field("emitting", &ParticleEmitter::emitting)
        .field("rate", &ParticleEmitter::rate)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("size", &ParticleEmitter::size)
        .field("area", &ParticleEmitter::area)
        .field("color", &ParticleEmitter::color)
        .field("max_particles", &ParticleEmitter::max_particles)
        .op("SetEmitting", &ParticleEmitter::SetEmitting);
}

} // namespace engine
