#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/nav/heading.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
/// Closer than this counts as there, whatever the stopping distance.
constexpr float arrive_epsilon = 1e-4f;
/// How far below its feet an agent looks for the ground (a kerb, a slope, a dip).
constexpr float ground_search_depth = 5.0f;
} // namespace

void NavAgent::set_destination(const glm::vec3& point, bool stop_there) {
    m_destination = point;
    m_stop_there = stop_there;
    m_remaining = ground_distance(node().world_position(), point);
    m_arrived = m_remaining <= std::max(stopping_distance, arrive_epsilon) + arrive_epsilon;
}

void NavAgent::clear_destination() {
    m_destination.reset();
    target.reset();
    m_arrived = false;
    m_remaining = 0;
}

void NavAgent::set_speed(float new_speed) {
    speed = new_speed;
    m_speed = std::min(m_speed, std::max(speed, 0.0f));
    if (m_speed <= 0)
        m_velocity = glm::vec3(0.0f);
    else if (glm::length(m_velocity) > 0)
        m_velocity = glm::normalize(m_velocity) * m_speed;
}

float NavAgent::next_speed(float distance, float dt) const {
    float limit = std::max(speed, 0.0f);
    // A lower limit acts at once: a car told to stand must not roll on into what it stopped for.
    float v = acceleration > 0 ? std::min(limit, m_speed + acceleration * dt) : limit;
    v = std::min(v, limit);
    if (m_stop_there && acceleration > 0) {
        // Brake so as to come to rest at the stopping distance, not overshoot and turn back.
        float left = std::max(distance - stopping_distance, 0.0f);
        v = std::min(v, std::sqrt(2.0f * acceleration * left));
    }
    return v;
}

void NavAgent::turn_toward(const glm::vec3& direction, float dt) {
    float now = heading_of(node().world_rotation());
    float step = angular_speed > 0 ? glm::radians(angular_speed) * dt : 0.0f;
    node().set_world_rotation(heading_rotation(engine::turn_toward(now, heading_of(direction), step)));
}

void NavAgent::on_frame() {
    float dt = Time::delta();
    if (dt <= 0) return;
    glm::vec3 pos = node().world_position();

    std::optional<glm::vec3> goal = m_destination;
    if (Node* t = target.get()) goal = t->world_position();
    if (!goal) {
        // Nowhere to go: brake to a stand along the last way of travel.
        m_speed = acceleration > 0 ? std::max(0.0f, m_speed - acceleration * dt) : 0.0f;
        m_velocity = m_heading_dir * m_speed;
        if (m_speed > 0) node().set_world_position(on_ground(pos + m_velocity * dt));
        return;
    }

    glm::vec3 to(goal->x - pos.x, 0.0f, goal->z - pos.z);
    float distance = glm::length(to);
    float reach = std::max(stopping_distance, arrive_epsilon);
    if (distance <= reach + arrive_epsilon) {
        // Rounding leaves a mover a hair short of a point it reached: put it on it.
        if (distance <= 2 * arrive_epsilon) {
            node().set_world_position(glm::vec3(goal->x, pos.y, goal->z));
            distance = 0;
        }
        m_arrived = true;
        m_remaining = distance;
        if (m_stop_there) {
            m_speed = 0;
            m_velocity = glm::vec3(0.0f);
        }
        return;
    }

    glm::vec3 dir = to / distance;
    m_speed = next_speed(distance, dt);
    // Never step past the destination (the next one may lie off to the side), nor into
    // the stopping distance when it is to stand there.
    float room = m_stop_there ? std::max(distance - stopping_distance, 0.0f) : distance;
    float step = std::min(m_speed * dt, room);
    if (step >= distance) {
        node().set_world_position(on_ground(glm::vec3(goal->x, pos.y, goal->z)));
    } else {
        node().set_world_position(on_ground(glm::vec3(pos.x + dir.x * step, pos.y, pos.z + dir.z * step)));
    }
    m_heading_dir = dir;
    m_velocity = dir * m_speed;
    if (m_speed > 0) turn_toward(dir, dt);

    m_remaining = distance - step;
    m_arrived = m_remaining <= reach + arrive_epsilon;
    if (m_arrived && m_stop_there) {
        m_speed = 0;
        m_velocity = glm::vec3(0.0f);
    }
}

glm::vec3 NavAgent::on_ground(glm::vec3 p) {
    if (!follow_ground) return p;
    if (!m_ground_offset) {
        // The first ground found sets how high above it the node rides (a car's origin
        // may sit at its axles, a walker's at its feet).
        auto ground = ground_below(p + glm::vec3(0, step_height, 0), step_height + ground_search_depth);
        if (!ground) return p;
        m_ground_offset = p.y - *ground;
    }
    float feet = p.y - *m_ground_offset;
    auto ground = ground_below(glm::vec3(p.x, feet + step_height, p.z), step_height + ground_search_depth);
    if (ground) p.y = *ground + *m_ground_offset;
    return p;
}

std::optional<float> NavAgent::ground_below(const glm::vec3& origin, float depth) const {
    // Its own body is not ground: a low skirt under a car would have it climb itself.
    auto own = [this](const RaycastHit& hit) {
        Node* n = hit.node.get();
        return n && (n == &node() || n->is_descendant_of(&node()));
    };
    const glm::vec3 down(0, -1, 0);
    auto nearest = Physics::raycast(origin, down, depth, false);
    if (!nearest) return std::nullopt;
    if (!own(*nearest)) return nearest->point.y;
    for (const RaycastHit& hit : Physics::raycast_all(origin, down, depth, false)) {
        if (!own(hit)) return hit.point.y;
    }
    return std::nullopt;
}

BUSWAY_REGISTER(NavAgent) {
    type.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angular_speed", &NavAgent::angular_speed)
        .field("stopping_distance", &NavAgent::stopping_distance)
        .field("target", &NavAgent::target)
        .field("follow_ground", &NavAgent::follow_ground)
        .field("step_height", &NavAgent::step_height)
        .op("SetSpeed", &NavAgent::set_speed)
        .op("Stop", &NavAgent::clear_destination);
}

} // namespace engine
