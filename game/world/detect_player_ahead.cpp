#include "game/world/detect_player_ahead.h"

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "game/state/decimal_text.h"
#include "game/world/check_signals.h"

namespace game {

namespace {

/// The traffic car a hit part belongs to (its body is a child of the car), or nullptr.
const engine::Node* traffic_car_of(const engine::Node* n) {
    for (int up = 0; n && up < 3; ++up, n = n->parent())
        if (n->compare_tag("trafic")) return n;
    return nullptr;
}

} // namespace

void DetectPlayerAhead::on_start() {
    if (auto* agent = get_component<engine::NavAgent>()) prevspeed = agent->speed;
}

void DetectPlayerAhead::on_frame() {
    std::optional<engine::RaycastHit> first;
    for (const engine::Ref<engine::Node>& sensor : {center, left, right}) {
        if (!sensor) continue;
        // Trigger volumes (zones, other cars' halt volumes, stop lines) are not in the way.
        first = engine::Physics::raycast(sensor->world_position(), sensor->forward(), k_sensor_range, false);
        if (first) break;
    }
    auto* mover = get_component<engine::PathMover>();
    if (!first) {
        if (playerdetected) release();
        else if (m_queued) drive_on();
        return;
    }
    hit = *first;
    const engine::Node* car_ahead = traffic_car_of(hit.node.get());
    if (hit.node && hit.node->compare_tag("Player")) {
        playerdetected = true;
        if (mover) mover->set_speed(0);
    } else if (playerdetected) {
        release();
    } else if (car_ahead && car_ahead != &node() && glm::dot(car_ahead->forward(), node().forward()) > 0.5f) {
        // Queue behind a car going our way (at a red light, behind a car halted by the bus)
        // instead of driving into it. Crossing and oncoming cars are not waited for, so two
        // cars can never hold each other up for good.
        m_queued = true;
        if (mover && mover->speed != 0) mover->set_speed(0);
    } else {
        drive_on();
    }
}

void DetectPlayerAhead::release() {
    playerdetected = false;
    auto* agent = get_component<engine::NavAgent>();
    engine::Log::info("speeeeed : " + decimal_text(agent ? agent->current_speed() : 0.0f));
    drive_on();
}

void DetectPlayerAhead::drive_on() {
    m_queued = false;
    auto* mover = get_component<engine::PathMover>();
    if (!mover) return;
    auto* lights = get_component<checkSignals>();
    float wanted = lights && lights->holding() ? 0.0f : prevspeed;
    if (mover->speed != wanted) mover->set_speed(wanted);
}

void resume_traffic_car(engine::Node& car, float stored) {
    auto* mover = car.get_component<engine::PathMover>();
    if (!mover) return;
    float speed = stored;
    if (speed <= 0) {
        auto* eyes = car.get_component<DetectPlayerAhead>();
        auto* agent = car.get_component<engine::NavAgent>();
        speed = eyes && eyes->prevspeed > 0 ? eyes->prevspeed : agent ? agent->speed : 0.0f;
    }
    mover->set_speed(speed);
}

BUSWAY_REGISTER(DetectPlayerAhead) {
    type.field("left", &DetectPlayerAhead::left)
        .field("right", &DetectPlayerAhead::right)
        .field("center", &DetectPlayerAhead::center)
        .field("prevspeed", &DetectPlayerAhead::prevspeed)
        .field("playerdetected", &DetectPlayerAhead::playerdetected);
}

} // namespace game
