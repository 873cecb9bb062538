#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

/// Drives its node over the ground toward a destination: it speeds up at `acceleration`
/// up to `speed` and turns toward where it goes at `angular_speed`. It moves in x and z;
/// its height follows the ground found by a ray down through the physics world, keeping
/// the height above it that the node had when it first found ground, and stays as it is
/// where there is no ground or no physics world. Traffic cars carry one under their
/// PathMover, which hands it one waypoint after another.
///
/// It moves in on_frame, in game time: it is not a physics body, so it has no business in
/// the fixed steps, and a frame-rate move keeps cars smooth on screen. Triggers carried by
/// the node follow it at the next physics step, and a paused game (time scale 0) stands.
class NavAgent : public Component {
    BUSWAY_COMPONENT(NavAgent)
public:
    /// The speed it drives at when it is under way (units per second): the cruising speed.
    /// Lowering it slows the agent at once; raising it lets it speed up at `acceleration`.
    float speed = 3.5f;
    /// How fast it gains speed (units per second squared); 0 or less: at once.
    float acceleration = 8.0f;
    /// How fast it turns toward its way (degrees per second); 0 or less: at once.
    float angular_speed = 120.0f;
    /// It counts as arrived this close to its destination (ground distance).
    float stopping_distance = 0.0f;
    /// A node to follow, when set: its position is the destination, every frame.
    Ref<Node> target;
    /// Keeps to the ground's height as it moves (with a physics world to find it in).
    bool follow_ground = true;
    /// The highest rise in the ground it steps up in one move; a higher one is a wall the
    /// ground ray starts inside of, so it keeps to the ground below.
    float step_height = 0.5f;

    /// Heads for `point`. With `stop_there` it brakes to stand at the point; without, it
    /// runs through it at speed (a waypoint with another one after it).
    void set_destination(const glm::vec3& point, bool stop_there = true);
    /// Forgets the destination (and the target): it brakes to a stand where it is.
    void clear_destination();
    /// Sets `speed`; a lower speed acts at once, also on what current_speed() reports.
    void set_speed(float new_speed);

    bool has_destination() const { return m_destination.has_value() || static_cast<bool>(target); }
    /// Within `stopping_distance` of the destination, as of its last move.
    bool has_arrived() const { return m_arrived; }
    /// Ground distance to the destination, as of its last move (0 without one).
    float remaining_distance() const { return m_remaining; }
    /// How fast it is moving now (the length of its velocity).
    float current_speed() const { return m_speed; }
    /// Its velocity over the ground (y is always 0).
    glm::vec3 velocity() const { return m_velocity; }

    void on_frame() override;

private:
    /// The speed to drive at this frame, given how far there is left to go.
    float next_speed(float distance, float dt) const;
    void turn_toward(const glm::vec3& direction, float dt);
    /// `p` with its height set from the ground under it, when there is ground to find.
    glm::vec3 on_ground(glm::vec3 p);
    /// The height of the first ground below `origin` within `depth`, not counting the
    /// node's own colliders.
    std::optional<float> ground_below(const glm::vec3& origin, float depth) const;

    std::optional<glm::vec3> m_destination;
    bool m_stop_there = true;
    bool m_arrived = false;
    float m_remaining = 0;
    float m_speed = 0;
    glm::vec3 m_heading_dir{0.0f}; ///< last direction of travel, for braking without a destination
    glm::vec3 m_velocity{0.0f};
    std::optional<float> m_ground_offset; ///< the node's height above the ground
};

} // namespace engine
