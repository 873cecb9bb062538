#include "game/cab/scenery_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace game {

bool segment_meets_box(const glm::vec3& a, const glm::vec3& b, float radius, const glm::vec3& centre,
                       const glm::vec3& half) {
    // Slabs of the box grown by the radius, one axis at a time.
    const glm::vec3 lo = centre - half - glm::vec3(radius), hi = centre + half + glm::vec3(radius);
    const glm::vec3 d = b - a;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

namespace {

bool part_of(const engine::Node* n, const engine::Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

} // namespace

engine::Node* SceneryFade::watcher(engine::Node*& bus) const {
    bus = nullptr;
    if (engine::ChaseCamera* chase = chaseCam.get();
        chase && chase->enabled() && chase->node().active_in_hierarchy() && chase->current() != engine::ChaseMode::Cab) {
        engine::Node* cam = chase->camera_node ? chase->camera_node.get() : &chase->node();
        if (cam->active_in_hierarchy() && chase->target) {
            bus = chase->target.get();
            return cam;
        }
    }
    if (SmoothFollow1* follow = smooth.get(); follow && follow->node().active_in_hierarchy() && follow->target) {
        bus = engine::Scene::find_with_tag("Player");
        return bus ? &follow->node() : nullptr;
    }
    return nullptr;
}

void SceneryFade::on_late_frame() {
    engine::Node* bus = nullptr;
    engine::Node* cam = watcher(bus);
    // Testing every renderer costs a world matrix each, so the line is looked along every
    // eighth frame (7.5 times a second at 60 fps): what is in the way stays so between looks.
    constexpr int look_every = 8;
    const bool look = m_since_look == 0 || !cam || !bus;
    m_since_look = (m_since_look + 1) % look_every;
    if (look)
        for (Faded& f : m_faded) f.in_way = false;
    if (look && cam && bus) {
        const glm::vec3 from = cam->world_position();
        const glm::vec3 to = bus->world_position() + glm::vec3(0, bus_height, 0);
        for (engine::MeshRenderer* r : engine::MeshRenderer::all()) {
            engine::Node& n = r->node();
            // Its bounds as last drawn, or the unit box of a primitive not drawn yet.
            const engine::MeshRenderer::DrawCache& cache = r->draw_cache();
            const glm::vec3 local_centre = cache.valid ? cache.centre : glm::vec3(0.0f);
            const glm::vec3 local_half = cache.valid ? cache.half_size : glm::vec3(0.5f);
            const glm::mat4 m = n.world_matrix();
            const glm::vec3 centre = glm::vec3(m * glm::vec4(local_centre, 1.0f));
            glm::vec3 half{0.0f};
            for (int axis = 0; axis < 3; ++axis) half += glm::abs(glm::vec3(m[axis])) * local_half[axis];
            if (!segment_meets_box(from, to, sight_radius, centre, half) || part_of(&n, bus)) continue;
            // Only what stands before the bus: a post just ahead of its nose, whose arm
            // reaches over the line, is what the driver must see to steer round.
            const glm::vec3 beyond = centre - to, way = to - from;
            if (beyond.x * way.x + beyond.z * way.z > 0) continue;
            auto it = std::find_if(m_faded.begin(), m_faded.end(), [&](const Faded& f) { return f.renderer.get() == r; });
            if (it == m_faded.end()) {
                m_faded.push_back({r, r->transparency, 0.0f, true});
            } else {
                it->in_way = true;
            }
        }
    }
    const float step = std::clamp(fade_rate * engine::Time::real_delta(), 0.0f, 1.0f);
    for (Faded& f : m_faded) {
        engine::MeshRenderer* r = f.renderer.get();
        if (!r) continue;
        f.now = std::clamp(f.now + (f.in_way ? step : -step), 0.0f, 1.0f);
        r->transparency = f.own + (std::max(f.own, fade_to) - f.own) * f.now;
    }
    std::erase_if(m_faded, [](const Faded& f) { return !f.renderer || (!f.in_way && f.now <= 0.0f); });
}

void SceneryFade::restore_all() {
    for (Faded& f : m_faded)
        if (engine::MeshRenderer* r = f.renderer.get()) r->transparency = f.own;
    m_faded.clear();
}

void SceneryFade::on_disable() { restore_all(); }

BUSWAY_REGISTER(SceneryFade) {
    type.field("chaseCam", &SceneryFade::chaseCam)
        .field("smooth", &SceneryFade::smooth)
        .field("fade_to", &SceneryFade::fade_to)
        .field("fade_rate", &SceneryFade::fade_rate)
        .field("sight_radius", &SceneryFade::sight_radius)
        .field("bus_height", &SceneryFade::bus_height);
}

} // namespace game
