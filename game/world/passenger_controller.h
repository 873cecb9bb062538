#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/component.h"

namespace game {

/// A waiting passenger at a station. It follows its own waypoint path from the waiting spot
/// through the bus door to a seat: in on the first door event once the mission has picked
/// it (`ActiveNow`), seated at the waypoint bound to SitNow, and out again, backwards along
/// the same path, on the door event that lets passengers off. Its animator has the bools
/// "isidle", "iswalk", "issit" and "isstand".
class PassengerController : public engine::Component {
    BUSWAY_COMPONENT(PassengerController)
public:
    /// Seconds from the door event that lets passengers off to the walk out.
    static constexpr double k_walk_out_delay = 3.0;

    // Starting values of the four animator parameters.
    bool idle = true;
    bool walk = false;
    bool sitdown = false;
    bool standup = false;
    /// The figure's own animator (on its node or its body below), found when it starts.
    engine::Ref<engine::Animator> animator;
    /// Picked by the mission: the figure answers the next door event.
    bool ActiveNow = false;
    /// Set by the mission once the figure is inside the bus.
    bool isInBus = false;
    /// The figure has started to leave the bus.
    bool exitedPerson = false;
    /// The waypoint at which it sat down.
    int lastindex = 0;
    /// It has sat down (it sits once).
    bool sitAlready = false;
    /// Its own node.
    engine::Ref<engine::Node> thisInstance;

    /// The door event: true walks in, false stands up and, 3 s later, walks out.
    void MoveNow(bool temp);
    /// Bound to the waypoint at the seat.
    void SitNow();
    /// Bound to the waypoint at the end of the way out.
    void StopAndTurnArround();

    void on_start() override;
    void on_enable() override;
    void on_disable() override;

private:
    engine::Routine WalkOut();
    void set_bool(const char* name, bool value);
    engine::Animator* anim();

    // The path as it lay beside the bus when the figure sat down, in the space of the
    // figure's parent (the bus once aboard), so the way out starts from where the bus is now.
    bool m_path_recorded = false;
    glm::vec3 m_path_position{0.0f};
    glm::quat m_path_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace game
