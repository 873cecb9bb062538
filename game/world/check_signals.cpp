/*
 * Keeps a traffic car standing while a pole's lamp is against it. CheckSig stops the mover and
 * starts a chain of half-second rechecks that ends in release, and m_holding lets on_frame undo
 * speeds set by others meanwhile.
 */
#include "game/world/check_signals.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "game/world/detect_player_ahead.h"
#include "game/world/signal_lamps.h"

namespace game {

void checkSignals::on_start() {
    // Read once at start, before a stop can zero the mover's speed; release falls back on it when
    // the car has no DetectPlayerAhead.
    if (auto* agent = get_component<engine::NavAgent>()) m_cruise = agent->speed;
    else if (auto* mover = get_component<engine::PathMover>()) m_cruise = mover->speed;
}

void checkSignals::on_frame() {
    // Whoever else set a speed this frame (the bus leaving the car's volume), a car at a
    // red light stays put.
    if (!m_holding) return;
    if (auto* mover = get_component<engine::PathMover>(); mover && mover->speed != 0) mover->set_speed(0);
}

bool checkSignals::stop_for(const engine::Node* pole) const {
    return lamp_shown(pole, Aspect::Red) || (wait_on_yellow && lamp_shown(pole, Aspect::Yellow));
}

void checkSignals::CheckSig(engine::Node* obj) {
    if (!stop_for(obj)) return;
    m_holding = true;
    if (auto* mover = get_component<engine::PathMover>()) mover->set_speed(0);
    start_routine(Recheck(obj));
}

engine::Routine checkSignals::Recheck(engine::Ref<engine::Node> pole) {
    co_await engine::wait_seconds(0.5);
    if (stop_for(pole.get())) {
        start_routine(Recheck(pole));
        co_return;
    }
    release();
    // CheckSig called twice during one red starts two chains; the first to find the lamp out ends
    // the other.
    stop_routines();
}

void checkSignals::release() {
    m_holding = false;
    auto* detect = get_component<DetectPlayerAhead>();
    // m_holding is already false, so on_frame no longer forces 0 once another component raises the
    // speed.
    if (detect && detect->playerdetected) return; // the bus is still in front
    if (auto* mover = get_component<engine::PathMover>()) mover->set_speed(detect ? detect->prevspeed : m_cruise);
}

BUSWAY_REGISTER(checkSignals) {
    type.field("wait_on_yellow", &checkSignals::wait_on_yellow).op("CheckSig", &checkSignals::CheckSig);
}

} // namespace game
