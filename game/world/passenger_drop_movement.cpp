/*
 * Moves its node toward child 2 of the final bay in fixed steps, one after each short wait, for as
 * long as the routine runs. The bay is read from the level state at every step, so nothing moves
 * until one has been stored there.
 */
#include "game/world/passenger_drop_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "game/state/level_state.h"

namespace game {

void PassengerDropMovement::on_start() {
    start_routine(Walk());
}

engine::Routine PassengerDropMovement::Walk() {
    for (;;) {
        co_await engine::wait_seconds(0.01);
        step();
    }
}

void PassengerDropMovement::step() {
    engine::Node* bay = level_state().lastparking.get();
    if (!bay) return;
    engine::Node* drop = bay->child(2);
    if (!drop) {
        if (!m_warned)
            engine::Log::warn("PassengerDropMovement on " + node().path() + ": the final bay " + bay->path() +
                              " has no drop point (child 2)");
        m_warned = true;
        return;
    }
    glm::vec3 here = node().world_position();
    glm::vec3 to = drop->world_position() - here;
    // Face the drop point upright: only the heading turns.
    if (to.x * to.x + to.z * to.z > 1e-8f) {
        // A node faces along -Z at heading 0, hence both signs: a target due +X gives -90 degrees.
        float heading = std::atan2(-to.x, -to.z);
        node().set_world_rotation(glm::angleAxis(heading, glm::vec3(0, 1, 0)));
    }
    if (auto* clips = node().get_component_in_children<engine::ClipPlayer>()) clips->play("Move_Walk225");
    float d = glm::length(to);
    // Snapping within the last step prevents overshoot and keeps a zero distance out of the
    // division below.
    if (d <= k_step) node().set_world_position(drop->world_position());
    else node().set_world_position(here + to / d * k_step);
}

BUSWAY_REGISTER(PassengerDropMovement) {}

} // namespace game
