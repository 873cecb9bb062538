/*
 * Walks a passenger to a seat and later back out, driven by door events and waypoint callbacks. A
 * true door event starts the path mover, SitNow parks the figure and records where the path lay
 * relative to its parent, and a false event stands it up and starts the delayed WalkOut, which
 * relies on that record and on `lastindex`. StopAndTurnArround then ends the trip.
 */
#include "game/world/passenger_controller.h"

#include "engine/core/log.h"
#include "engine/nav/path_mover.h"
#include "game/state/door_events.h"
#include "game/state/level_state.h"

namespace game {

engine::Animator* PassengerController::anim() {
    if (!animator) animator = node().get_component_in_children<engine::Animator>(true);
    return animator.get();
}

void PassengerController::set_bool(const char* name, bool value) {
    if (engine::Animator* a = anim()) a->set_bool(name, value);
}

void PassengerController::on_start() {
    if (auto* mover = get_component<engine::PathMover>()) mover->stop();
    anim();
    set_bool("isidle", idle);
    set_bool("iswalk", walk);
    set_bool("issit", sitdown);
    set_bool("isstand", standup);
    thisInstance = &node();
}

void PassengerController::on_enable() {
    DoorEvents::door.add(this, [this](bool temp) { MoveNow(temp); });
}

// The handler captures `this`, so it must be gone before the component is; while disabled, the
// figure misses door events.
void PassengerController::on_disable() {
    DoorEvents::door.remove(this);
}

void PassengerController::MoveNow(bool temp) {
    if (!ActiveNow) return;
    auto* mover = get_component<engine::PathMover>();
    if (temp) {
        set_bool("iswalk", true);
        set_bool("isidle", false);
        if (mover) mover->start();
        return;
    }
    set_bool("iswalk", false);
    set_bool("issit", false);
    set_bool("isstand", true);
    start_routine(WalkOut());
}

engine::Routine PassengerController::WalkOut() {
    co_await engine::wait_seconds(k_walk_out_delay);
    auto* mover = get_component<engine::PathMover>();
    if (!mover) co_return;
    mover->set_enabled(true);
    // The way out begins one waypoint before the seat: seated at waypoint 4, it starts at 3 and
    // runs in reverse.
    mover->start_index = lastindex - 1;
    mover->reverse = true;
    exitedPerson = true;
    // Bring the path along with the bus: the way out leads from the seat to the spot
    // beside the door where the figure once waited, wherever the bus stands now.
    engine::Node* parent = node().parent();
    engine::Node* path = mover->path.get();
    // Without a recorded pose, a parent or a path, the path stays where it is and the walk still
    // starts.
    if (m_path_recorded && parent && path) {
        path->set_world_position(parent->transform_point(m_path_position));
        path->set_world_rotation(parent->world_rotation() * m_path_rotation);
    }
    // Up from the seat it walks rather than glides.
    set_bool("isstand", false);
    set_bool("iswalk", true);
    mover->start();
}

// The guard makes repeated calls harmless, so each figure raises `passengerSittingCount` at most
// once, even without a mover.
void PassengerController::SitNow() {
    if (sitAlready) return;
    sitAlready = true;
    auto* mover = get_component<engine::PathMover>();
    lastindex = mover ? mover->current_index() : 0;
    node().set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    set_bool("issit", true);
    ++level_state().passengerSittingCount;
    if (!mover) return;
    engine::Node* parent = node().parent();
    if (engine::Node* path = mover->path.get(); parent && path) {
        m_path_position = parent->inverse_transform_point(path->world_position());
        // Stored relative to the parent so WalkOut can undo it: with the parent turned 90 degrees
        // and the path 120 about the vertical, 30 is kept; a parent later at 180 puts the path at
        // 210.
        m_path_rotation = glm::inverse(parent->world_rotation()) * path->world_rotation();
        m_path_recorded = true;
    }
    mover->stop();
    mover->set_enabled(false);
}

// Calls before WalkOut has set `exitedPerson` are ignored, so reaching this waypoint on the way in
// does not halt the figure.
void PassengerController::StopAndTurnArround() {
    if (!exitedPerson) return;
    set_bool("iswalk", false);
    set_bool("isidle", true);
    set_bool("isstand", false);
    glm::vec3 e = node().local_euler_degrees();
    e.y = -90.0f;
    node().set_local_euler_degrees(e);
}

BUSWAY_REGISTER(PassengerController) {
    type.field("idle", &PassengerController::idle)
        .field("walk", &PassengerController::walk)
        .field("sitdown", &PassengerController::sitdown)
        .field("standup", &PassengerController::standup)
        .field("animator", &PassengerController::animator)
        .field("ActiveNow", &PassengerController::ActiveNow)
        .field("isInBus", &PassengerController::isInBus)
        .field("exitedPerson", &PassengerController::exitedPerson)
        .field("lastindex", &PassengerController::lastindex)
        .field("sitAlready", &PassengerController::sitAlready)
        .field("thisInstance", &PassengerController::thisInstance)
        .op("MoveNow", &PassengerController::MoveNow)
        .op("SitNow", &PassengerController::SitNow)
        .op("StopAndTurnArround", &PassengerController::StopAndTurnArround);
}

} // namespace game
