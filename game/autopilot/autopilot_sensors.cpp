// The autopilot's eyes: rays cast along the route ahead of the bus's front, at bumper
// height, down the middle of the lane and along both sides of the bus. They see solid
// things in the way (a car, a parked van, a barrier), a traffic car's own volume (the bus
// halts a car it drives into, so it keeps out of it), and the stop line of a junction ahead
// with the lamps its pole shows.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/autopilot/autopilot.h"

namespace game {

using autopilot::RoutePlan;
using autopilot::Sight;
using autopilot::stopping_speed;

namespace {

constexpr float k_sensed_decel = 2.6f;
constexpr float k_gap_solid = 3.0f;
constexpr float k_gap_traffic_volume = 0.8f;
constexpr float k_gap_stop_line = 1.5f;
/// Firm braking still counted as "can stop" for a yellow light, m/s^2.
constexpr float k_yellow_decel = 3.0f;
/// Game seconds stood behind a traffic car's volume before easing into it: the car may be
/// waiting for the bus itself.
constexpr float k_traffic_patience = 8.0f;
/// Game seconds the bus eases in, no longer keeping out of cars' volumes.
constexpr float k_ease_in = 4.0f;
/// Game seconds nose to nose with a car after easing in before backing off; how far back.
constexpr float k_traffic_standoff = 5.0f;
constexpr float k_let_pass_back_off = 8.0f;
/// Metres on either side of the lane's middle the side rays run.
constexpr float k_side = 1.0f;

bool lamp_lit(const engine::Node* pole, std::size_t lamp) {
    const engine::Node* n = pole ? pole->child(lamp) : nullptr;
    return n && n->active_self();
}

} // namespace

namespace autopilot {

Sight look_ahead(const RoutePlan& route, const engine::Node& bus, float along, float half_length, float speed,
                 bool patient_with_traffic) {
    // Bumper height at the front: under a stop line's top, over the road and the kerbs.
    // On a slope the rays tilt with the bus, so they run along the road and not into it.
    const glm::vec3 nose = bus.forward();
    const float flat_nose = std::max(glm::length(glm::vec2(nose.x, nose.z)), 0.1f);
    const float slope = nose.y / flat_nose;
    const float height = bus.world_position().y + slope * half_length + 0.6f;
    const float look = std::clamp(speed * speed / (2.0f * k_sensed_decel) + 12.0f, 14.0f, 50.0f);
    // The rays start inside the front, so the bus's own box is not hit; gaps count from the nose.
    constexpr float inset = 0.4f;
    const float start = along + half_length - inset;

    // The route ahead as straight pieces, bending with it.
    std::vector<float> marks{start};
    for (std::size_t i = 0; i < route.size(); ++i) {
        float a = route.along_at(i);
        if (a > start + 0.5f && a < start + look) marks.push_back(a);
    }
    marks.push_back(start + look);

    Sight sight;
    float run = 0; // metres of ray from the bus's front to the piece's start
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        const glm::vec2 a = route.at(marks[k]), b = route.at(marks[k + 1]);
        const glm::vec2 dir2 = b - a;
        const float len = glm::length(dir2);
        if (len < 0.05f) continue;
        const glm::vec2 u = dir2 / len;
        const glm::vec2 side{-u.y, u.x};
        for (float offset : {0.0f, -k_side, k_side}) {
            glm::vec2 o = a + side * offset;
            const glm::vec3 way = glm::normalize(glm::vec3(u.x, slope, u.y));
            const float y = height + slope * run;
            auto hits = engine::Physics::raycast_all({o.x, y, o.y}, way, len * glm::length(glm::vec3(u.x, slope, u.y)), true);
            for (const engine::RaycastHit& hit : hits) {
                engine::Node* node = hit.node.get();
                engine::Collider* collider = hit.collider.get();
                if (!node || !collider || node == &bus || node->is_descendant_of(&bus)) continue;
                const float gap = run + hit.distance - inset;
                float keep = -1;
                if (collider->is_trigger) {
                    if (node->compare_tag("sigstop")) {
                        // Only a line across this way: its pole faces the bus.
                        if (glm::dot(glm::vec2(node->forward().x, node->forward().z), u) < 0.3f) continue;
                        const engine::Node* pole = node->parent();
                        const bool red = lamp_lit(pole, 0);
                        const bool yellow = !red && lamp_lit(pole, 1);
                        const bool can_stop = gap - k_gap_stop_line > speed * speed / (2.0f * k_yellow_decel);
                        if (red || (yellow && can_stop)) keep = k_gap_stop_line;
                    } else if (node->compare_tag("trafic") && patient_with_traffic) {
                        // A car that waits for the bus while the bus waits for it: after a
                        // while the bus eases in, and the car stands until it has passed.
                        keep = k_gap_traffic_volume;
                    }
                } else if (hit.normal.y >= 0.6f) {
                    // The road itself rising ahead (a ramp, a hill): the ray goes into the
                    // ground there, and the faces it meets inside are no obstacles.
                    break;
                } else if (!node->compare_tag("passenger") && !node->compare_tag("inbuspassenger")) {
                    // Solid and standing up.
                    keep = k_gap_solid;
                }
                if (keep < 0) continue;
                // A quarter second of the bus's own lag in reaching the speed asked for.
                const float limit = stopping_speed(gap - keep - 0.25f * speed, k_sensed_decel);
                if (limit < sight.limit) {
                    sight.limit = limit;
                    sight.gap = gap;
                    sight.what = node;
                }
                break; // the nearest that counts on this ray
            }
        }
        run += len;
    }
    return sight;
}

} // namespace autopilot

float Autopilot::sensed_limit(float speed) {
    // After waiting long behind a car's volume the bus eases in for a while: the car may be
    // waiting for the bus itself.
    if (m_ease > 0) m_ease -= engine::Time::delta();
    else if (m_waited > k_traffic_patience) m_ease = k_ease_in;
    autopilot::Sight sight = autopilot::look_ahead(m_route, *m_bus, m_along, m_half_length, speed, m_ease <= 0);
    if (autopilot::Sight walkers = autopilot::walkers_ahead(m_route, *m_bus, m_along, m_half_length, speed);
        walkers.limit < sight.limit)
        sight = walkers;
    engine::Node* seen = sight.what.get();
    if (seen && sight.limit < speed + 0.5f && seen != m_slowing_for.get()) {
        m_slowing_for = seen;
        engine::Log::info("autopilot: slowing for " + seen->path());
    }
    // A car stands while the bus is in its volume: nosed into one, or nose to nose with a
    // car after easing in, the bus backs out of its way and lets it go first.
    const engine::Node* car = seen && seen->compare_tag("trafic") ? seen : seen ? seen->parent() : nullptr;
    if (car && car->compare_tag("trafic")) {
        const bool nosed_in = seen == car && sight.gap < 0.05f && std::abs(speed) < 0.3f;
        if (nosed_in || m_waited > k_traffic_patience + k_traffic_standoff) {
            engine::Log::info("autopilot: backing away from " + car->path() + " to let it pass");
            m_back_off = k_let_pass_back_off;
            m_waited = 0;
            m_ease = 0;
        }
    }
    return sight.limit;
}

} // namespace game
