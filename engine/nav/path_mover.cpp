#include "engine/nav/path_mover.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/heading.h"
#include "engine/nav/nav_agent.h"

namespace engine {

namespace {

int wrap_index(int i, int n) {
    return ((i % n) + n) % n;
}

} // namespace

// ---- Commands -------------------------------------------------------------------------

void PathMover::start() {
    m_commanded = true;
    m_ever_started = true;
    ++m_starts;
    m_finished = false;
    m_arrivals = 0;
    m_direction = reverse ? -1 : 1;
    PathPoints pts = points();
    int n = static_cast<int>(pts.count());
    if (n == 0) {
        m_moving = false;
        Log::warn("PathMover on " + node().path() + ": no route to move on");
        return;
    }
    for (const WaypointEvent& e : events) {
        if (e.index >= n)
            Log::warn("PathMover on " + node().path() + ": an event waits at waypoint " +
                      std::to_string(e.index) + " of a route with " + std::to_string(n) + " waypoints");
    }
    // A walk that starts one before a seat at waypoint 0 starts at waypoint 0.
    m_index = m_first = std::clamp(start_index, 0, n - 1);
    if (snap_to_start) node().set_world_position(pts.at(static_cast<std::size_t>(m_index)));
    m_moving = true;
}

void PathMover::stop() {
    m_commanded = true;
    m_moving = false;
    if (auto* agent = get_component<NavAgent>()) agent->clear_destination();
}

void PathMover::resume() {
    m_commanded = true;
    if (!m_ever_started) return start();
    if (!m_finished && points().count() > 0) m_moving = true;
}

void PathMover::set_speed(float new_speed) {
    speed = new_speed;
    if (auto* agent = get_component<NavAgent>()) agent->set_speed(new_speed);
}

void PathMover::move(Node* path_node) {
    path = path_node;
    start();
}

// ---- Hooks ----------------------------------------------------------------------------

void PathMover::on_start() {
    if (move_on_start && !m_commanded) start();
}

void PathMover::on_disable() {
    // A car whose mover is switched off stands rather than run on to its last waypoint.
    if (!m_moving) return;
    if (auto* agent = get_component<NavAgent>()) agent->clear_destination();
}

void PathMover::on_frame() {
    if (!m_moving) return;
    PathPoints pts = points();
    int n = static_cast<int>(pts.count());
    if (n == 0) {
        m_moving = false;
        return;
    }
    m_index = std::min(m_index, n - 1); // the route may have lost waypoints since
    if (auto* agent = get_component<NavAgent>()) {
        steer_agent(*agent, pts);
    } else {
        move_directly(pts, std::max(speed, 0.0f) * Time::delta());
    }
}

// ---- Moving ---------------------------------------------------------------------------

void PathMover::move_directly(const PathPoints& pts, float budget) {
    if (budget <= 0) return;
    float dt = Time::delta();
    // However fast it goes, one frame takes it at most once round the route, so a
    // waypoint's events never run twice in one frame.
    int reachable = static_cast<int>(pts.count());
    glm::vec3 pos = node().world_position();
    while (budget > 0 && reachable-- > 0) {
        glm::vec3 target = pts.at(static_cast<std::size_t>(m_index));
        glm::vec3 to = target - pos;
        float d = glm::length(to);
        if (d > budget) {
            glm::vec3 dir = to / d;
            node().set_world_position(pos + dir * budget);
            face(dir, dt);
            return;
        }
        node().set_world_position(target);
        if (d > 0) face(to / d, dt);
        budget -= d;
        if (!arrive(pts)) return;
        pos = node().world_position();
    }
}

void PathMover::steer_agent(NavAgent& agent, const PathPoints& pts) {
    if (agent.speed != speed) agent.set_speed(speed);
    agent.set_destination(pts.at(static_cast<std::size_t>(m_index)), heading_for_last(pts));
    // Standing (speed 0) on a waypoint is not a pass: the events wait until it moves on.
    if (speed <= 0 || !agent.has_arrived()) return;
    if (!arrive(pts)) return;
    agent.set_destination(pts.at(static_cast<std::size_t>(m_index)), heading_for_last(pts));
}

bool PathMover::arrive(const PathPoints& pts) {
    int reached = m_index;
    ++m_arrivals;
    std::uint32_t starts = m_starts;
    // By index: an event may add events. Every event of the waypoint runs, also after one
    // of them stopped the mover; one that restarts it takes over.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].index != reached) continue;
        OpCall call = events[i].call;
        call.invoke();
        if (m_starts != starts) return false;
    }

    // The index moves on even when an event stopped the mover, so resume() heads for the
    // next waypoint instead of running this one's events again.
    int n = static_cast<int>(pts.count());
    bool wraps = (loop || pts.loop) && n >= 2;
    bool once_round_done = !loop && wraps && m_arrivals > 1 && reached == m_first;
    bool off_the_end = !wraps && (reached + m_direction < 0 || reached + m_direction >= n);
    if (once_round_done || off_the_end) {
        m_moving = false;
        m_finished = true;
        return false;
    }
    m_index = wrap_index(reached + m_direction, n);
    return m_moving;
}

bool PathMover::heading_for_last(const PathPoints& pts) const {
    int n = static_cast<int>(pts.count());
    bool wraps = (loop || pts.loop) && n >= 2;
    if (loop && wraps) return false;
    if (wraps) return m_index == m_first && m_arrivals > 0;
    return m_index + m_direction < 0 || m_index + m_direction >= n;
}

void PathMover::face(const glm::vec3& direction, float dt) {
    if (!face_travel || glm::length(glm::vec2(direction.x, direction.z)) < 1e-6f) return;
    float now = heading_of(node().world_rotation());
    float step = turn_speed > 0 ? glm::radians(turn_speed) * dt : 0.0f;
    node().set_world_rotation(heading_rotation(turn_toward(now, heading_of(direction), step)));
}

// ---- Scene files ----------------------------------------------------------------------

void FieldCodec<WaypointEvent>::check(const json& v, FieldChecker& c) {
    if (!v.is_object() || !v.contains("index") || !v["index"].is_number_integer() ||
        v["index"].get<int>() < 0)
        return c.error(
            "expected {\"index\": waypoint, \"target\": \"/Path#Type\", \"call\": \"Operation\"}, found " +
            detail::describe_json(v));
    json call = v;
    call.erase("index");
    FieldCodec<OpCall>::check(call, c);
}

void FieldCodec<WaypointEvent>::apply(WaypointEvent& out, const json& v, FieldResolver& r) {
    out.index = v["index"].get<int>();
    json call = v;
    call.erase("index");
    FieldCodec<OpCall>::apply(out.call, call, r);
}

void FieldCodec<WaypointEvent>::write(const WaypointEvent& v, json& out) {
    FieldCodec<OpCall>::write(v.call, out);
    out["index"] = v.index;
}

BUSWAY_REGISTER(PathMover) {
    type.field("path", &PathMover::path)
        .field("speed", &PathMover::speed)
        .field("start_index", &PathMover::start_index)
        .field("reverse", &PathMover::reverse)
        .field("loop", &PathMover::loop)
        .field("move_on_start", &PathMover::move_on_start)
        .field("snap_to_start", &PathMover::snap_to_start)
        .field("face_travel", &PathMover::face_travel)
        .field("turn_speed", &PathMover::turn_speed)
        .field("events", &PathMover::events)
        .op("Start", &PathMover::start)
        .op("Stop", &PathMover::stop)
        .op("Resume", &PathMover::resume)
        .op("SetSpeed", &PathMover::set_speed)
        .op("Move", &PathMover::move);
}

} // namespace engine
