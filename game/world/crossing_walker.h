#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Animator;
}

namespace game {

/// A person who walks to and fro over a zebra crossing: from one kerb to the other along the
/// points of `way`, a rest on the pavement, and back. Before stepping off the kerb they look
/// for the bus (the node tagged "Player") and wait while it is on the crossing, too close to
/// it or coming too fast to stop; once on the road they walk on and leave it to the bus to
/// stop for them, pausing only while something solid (the bus) stands right in front of them. Their
/// node carries the trigger tagged "passenger" the mission reacts to when the bus runs into
/// them, and a humanoid rig whose animator has the bools "isidle" and "iswalk".
class CrossingWalker : public engine::Component {
    BUSWAY_COMPONENT(CrossingWalker)
public:
    /// Deceleration (m/s^2) a walker expects of the bus when judging whether it could stop.
    static constexpr float k_bus_decel = 2.0f;
    /// From the bus's centre to its ends, metres (the longest bus, rounded up).
    static constexpr float k_bus_half_length = 6.0f;
    /// How far ahead a walker looks for something in its way, metres beyond its body.
    static constexpr float k_feel_ahead = 0.9f;
    /// Beyond this many metres from the bus a walker does not look for things in its way.
    static constexpr float k_feel_range = 20.0f;

    /// A node whose children are the walk's points, kerb to kerb, in order.
    engine::Ref<engine::Node> way;
    /// Walking speed, m/s.
    float speed = 1.3f;
    /// Seconds on the pavement between crossings.
    float wait = 6.0f;
    /// Seconds before the first crossing.
    float first_wait = 2.0f;
    /// Starts at the last point of `way` instead of the first.
    bool start_far = false;
    /// Metres of road kept clear beyond the bus's stopping distance before stepping out.
    float clearance = 15.0f;

    /// True from stepping off one pavement until reaching the other (also while paused).
    bool crossing() const { return m_walking; }
    /// The way it walks (or will walk next), on the ground, unit length.
    glm::vec3 walk_direction() const;
    /// Standing still in the road because something is in the way.
    bool paused() const { return m_paused; }
    /// Every walker on an active node, for whoever drives past them.
    static std::vector<CrossingWalker*> all();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_start() override;
    void on_frame() override;

private:
    /// The way's points in the world, read when the walker starts: the way stays put.
    const std::vector<glm::vec3>& points() const;
    /// Whether stepping off the kerb now leaves the bus room to stop.
    bool bus_leaves_room(const std::vector<glm::vec3>& pts) const;
    bool blocked_ahead(const glm::vec3& dir) const;
    void animate(bool walking);
    void forget();

    engine::Ref<engine::Animator> m_animator;
    mutable std::vector<glm::vec3> m_points;
    mutable bool m_points_read = false;
    /// The point it heads for while walking; the one it stands at otherwise.
    int m_target = 0;
    int m_step = 1;
    float m_timer = 0;
    bool m_walking = false;
    bool m_paused = false;
    bool m_listed = false;
};

} // namespace game
