#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/nav/waypoint_path.h"

namespace engine {

class NavAgent;

/// An operation to call when a PathMover reaches waypoint `index`. In scene files:
///   {"index": 4, "target": "/Stop/Figure#Seat", "call": "SitDown"}
struct WaypointEvent {
    int index = 0;
    OpCall call;
};

/// Moves its node along a route, waypoint by waypoint, at `speed` units per second, and
/// calls the operations bound to each waypoint as it gets there. On a node that also has
/// a NavAgent it steers the agent instead (hands it each waypoint as its destination and
/// sets its speed), so a car keeps its acceleration and turning; on its own it moves the
/// node straight from point to point, heights included (a walker climbing steps).
class PathMover : public Component {
    BUSWAY_COMPONENT(PathMover)
public:
    /// The route: a node with a WaypointPath, or any node whose children are the points.
    Ref<Node> path;
    /// Units per second. 0 stands where it is; set back, it carries on from there.
    float speed = 5.0f;
    /// The waypoint a start() heads for first.
    int start_index = 0;
    /// Runs the path from `start_index` down toward waypoint 0.
    bool reverse = false;
    /// Goes round again at the end; on an open path the last waypoint then leads straight
    /// back to the first. Without it a looping path is run once round, back to the start.
    bool loop = false;
    /// Starts by itself when the component starts, unless stop() or start() came first.
    bool move_on_start = true;
    /// Puts the node on its first waypoint when it starts, instead of walking there.
    bool snap_to_start = false;
    /// Turns the node toward its way as it moves (without an agent, which turns itself).
    bool face_travel = true;
    /// How fast it turns when facing its way (degrees per second); 0 or less: at once.
    float turn_speed = 0.0f;
    /// The operations called at the waypoints, once each time the mover gets there.
    std::vector<WaypointEvent> events;

    /// Sets off from `start_index` in the direction `reverse` gives.
    void start();
    /// Halts where it is; resume() carries on, start() begins afresh.
    void stop();
    /// Carries on toward the waypoint it was heading for when stopped.
    void resume();
    /// Sets `speed`; it acts at once, also on an agent under the mover.
    void set_speed(float new_speed);
    /// Takes `path_node` as the route and starts on it.
    void move(Node* path_node);

    /// The waypoint it is heading for, or the one it has just reached while that
    /// waypoint's events run.
    int current_index() const { return m_index; }
    bool is_moving() const { return m_moving; }
    /// True once a run has come to its end (never for a looping mover).
    bool has_finished() const { return m_finished; }

    void on_start() override;
    void on_frame() override;
    void on_disable() override;

private:
    PathPoints points() const { return PathPoints::of(path.get()); }
    /// Moves the node itself by up to `budget` units, through as many waypoints as that reaches.
    void move_directly(const PathPoints& pts, float budget);
    void steer_agent(NavAgent& agent, const PathPoints& pts);
    /// Runs the waypoint's events and picks the next one. False when the run was ended or
    /// restarted by an event, or by the end of the path.
    bool arrive(const PathPoints& pts);
    /// True when the waypoint being headed for is the last of this run.
    bool heading_for_last(const PathPoints& pts) const;
    void face(const glm::vec3& direction, float dt);

    int m_index = 0;
    int m_first = 0; ///< the waypoint this run began at
    int m_direction = 1;
    int m_arrivals = 0;         ///< waypoints reached in this run
    std::uint32_t m_starts = 0; ///< bumped by start(), so an event may restart the mover
    bool m_moving = false;
    bool m_finished = false;
    bool m_ever_started = false;
    bool m_commanded = false; ///< told to start or stop before its own start
};

/// Waypoint events in scene files: an "index" beside the keys of a call.
template <> struct FieldCodec<WaypointEvent> {
    static const char* kind() { return "waypoint event"; }
    static void check(const json& v, FieldChecker& c);
    static void apply(WaypointEvent& out, const json& v, FieldResolver& r);
    static void write(const WaypointEvent& v, json& out);
};

} // namespace engine
