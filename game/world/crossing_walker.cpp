#include "game/world/crossing_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/nav/heading.h"
#include "engine/physics/physics.h"

namespace game {

namespace {

/// Walkers on active nodes. Weak references: a walker torn down with its scene, whatever
/// hooks it got, is simply no longer there.
std::vector<engine::Ref<CrossingWalker>>& registry() {
    static std::vector<engine::Ref<CrossingWalker>> walkers;
    return walkers;
}

glm::vec3 ground(glm::vec3 v) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0, 0, -1);
}

/// The bus all walkers watch, where it was last frame and how fast it goes, whatever moves
/// it (updated once a frame by the first walker to look).
struct BusWatch {
    engine::Ref<engine::Node> bus;
    glm::vec3 last{0};
    double at = -1;
    glm::vec3 velocity{0};
};

BusWatch& watch() {
    static BusWatch w;
    return w;
}

/// The bus, or nullptr; looked for again only when the one watched has gone, and at most
/// once a frame.
const engine::Node* watched_bus() {
    BusWatch& w = watch();
    const double now = engine::Time::time();
    if (w.at == now) return w.bus.get();
    engine::Node* bus = w.bus.get();
    if (!bus || !bus->active_in_hierarchy()) {
        bus = engine::Scene::find_with_tag("Player");
        w = BusWatch{bus, bus ? bus->world_position() : glm::vec3(0), now, glm::vec3(0)};
        return bus;
    }
    const glm::vec3 p = bus->world_position();
    if (now > w.at) w.velocity = (p - w.last) / static_cast<float>(now - w.at);
    else w.velocity = glm::vec3(0); // the clock went back: a new scene
    w.last = p;
    w.at = now;
    return bus;
}

} // namespace

std::vector<CrossingWalker*> CrossingWalker::all() {
    std::vector<CrossingWalker*> out;
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const engine::Ref<CrossingWalker>& w) { return !w; }), r.end());
    for (const auto& w : r) out.push_back(w.get());
    return out;
}

void CrossingWalker::on_enable() {
    if (!m_listed) registry().emplace_back(this);
    m_listed = true;
}

void CrossingWalker::on_disable() { forget(); }
void CrossingWalker::on_destroy() { forget(); }

void CrossingWalker::forget() {
    if (!m_listed) return;
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const engine::Ref<CrossingWalker>& w) { return !w || w.get() == this; }),
            r.end());
    m_listed = false;
}

const std::vector<glm::vec3>& CrossingWalker::points() const {
    if (!m_points_read) {
        m_points.clear();
        if (const engine::Node* w = way.get())
            for (std::size_t i = 0; i < w->child_count(); ++i) m_points.push_back(w->child(i)->world_position());
        m_points_read = true;
    }
    return m_points;
}

glm::vec3 CrossingWalker::walk_direction() const {
    const std::vector<glm::vec3>& pts = points();
    if (pts.size() < 2) return ground(node().forward());
    if (m_walking) return ground(pts[static_cast<std::size_t>(m_target)] - node().world_position());
    // Standing at an end: the way back over.
    return ground(m_target == 0 ? pts[1] - pts[0] : pts[pts.size() - 2] - pts.back());
}

void CrossingWalker::on_start() {
    m_points_read = false;
    const std::vector<glm::vec3>& pts = points();
    m_timer = first_wait;
    if (pts.size() < 2) return;
    m_target = start_far ? static_cast<int>(pts.size()) - 1 : 0;
    m_step = start_far ? -1 : 1;
    node().set_world_position(pts[static_cast<std::size_t>(m_target)]);
    node().set_world_rotation(engine::heading_rotation(engine::heading_of(walk_direction())));
    animate(false);
}

bool CrossingWalker::bus_leaves_room(const std::vector<glm::vec3>& pts) const {
    const engine::Node* bus = watched_bus();
    if (!bus) return true;
    const glm::vec3 across = ground(pts.back() - pts.front());
    const glm::vec3 road{-across.z, 0, across.x};
    const glm::vec3 centre = (pts.front() + pts.back()) * 0.5f;
    const float d = glm::dot(bus->world_position() - centre, road);
    const float gap = std::abs(d) - k_bus_half_length;
    // Positive while the bus closes on the crossing.
    const float closing = -glm::dot(watch().velocity, road) * (d < 0 ? -1.0f : 1.0f);
    if (gap < 0) return false; // on the crossing
    if (closing < -0.3f) return true; // driving away from it
    return gap > clearance + std::max(closing, 0.0f) * std::max(closing, 0.0f) / (2.0f * k_bus_decel);
}

bool CrossingWalker::blocked_ahead(const glm::vec3& dir) const {
    const glm::vec3 chest = node().world_position() + glm::vec3(0, 1.0f, 0);
    auto hit = engine::Physics::raycast(chest, dir, k_feel_ahead + 0.3f, false);
    return hit && hit->node.get() != &node() && !(hit->node && hit->node->is_descendant_of(&node()));
}

void CrossingWalker::animate(bool walking) {
    if (!m_animator) m_animator = node().get_component_in_children<engine::Animator>(true);
    if (engine::Animator* a = m_animator.get()) {
        a->set_bool("iswalk", walking);
        a->set_bool("isidle", !walking);
    }
}

void CrossingWalker::on_frame() {
    const float dt = engine::Time::delta();
    const std::vector<glm::vec3>& pts = points();
    if (dt <= 0 || pts.size() < 2) return;
    const int last = static_cast<int>(pts.size()) - 1;
    // Keep an eye on the bus every frame, so its speed is known the moment it matters.
    const engine::Node* bus = watched_bus();
    if (!m_walking) {
        m_timer -= dt;
        if (m_timer > 0 || !bus_leaves_room(pts)) return;
        m_walking = true;
        m_step = m_target == 0 ? 1 : -1;
        m_target += m_step;
        animate(true);
    }
    const glm::vec3 dir = walk_direction();
    // Only the bus ever stands on a crossing: feel ahead while it is near.
    const bool bus_near = bus && engine::ground_distance(bus->world_position(), node().world_position()) < k_feel_range;
    if (bus_near && blocked_ahead(dir)) {
        if (!m_paused) animate(false);
        m_paused = true;
        return;
    }
    if (m_paused) animate(true);
    m_paused = false;
    node().set_world_rotation(engine::heading_rotation(engine::heading_of(dir)));
    float budget = speed * dt;
    glm::vec3 p = node().world_position();
    while (budget > 0) {
        const glm::vec3 goal = pts[static_cast<std::size_t>(m_target)];
        const float left = glm::length(goal - p);
        if (left > budget) {
            p += (goal - p) * (budget / left);
            break;
        }
        p = goal;
        budget -= left;
        if (m_target == 0 || m_target == last) {
            // Over: rest on the pavement, then come back.
            m_walking = false;
            m_timer = wait;
            animate(false);
            break;
        }
        m_target += m_step;
    }
    node().set_world_position(p);
}

BUSWAY_REGISTER(CrossingWalker) {
    type.field("way", &CrossingWalker::way)
        .field("speed", &CrossingWalker::speed)
        .field("wait", &CrossingWalker::wait)
        .field("first_wait", &CrossingWalker::first_wait)
        .field("start_far", &CrossingWalker::start_far)
        .field("clearance", &CrossingWalker::clearance);
}

} // namespace game
