/*
 * Moves a vehicle between rest and physics through one private setter, which flips the body's
 * kinematic flag and enables or disables the collected audio sources. A delayed routine fills that
 * list and then puts the vehicle to rest. Trigger entry and exit by a node tagged "Player" call
 * the same setter.
 */
#include "game/world/traffic_controller.h"

#include "engine/core/stored_settings.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/state/stored_keys.h"

namespace game {

void TrafficControler::on_start() {
    instance = &node();
    start_routine(FirstSleep());
}

engine::Routine TrafficControler::FirstSleep() {
    co_await engine::wait_seconds(k_first_sleep);
    audioSource.clear();
    if (engine::Node* self = instance.get())
        for (engine::AudioSource* a : self->get_components<engine::AudioSource>()) audioSource.emplace_back(a);
    Sleep();
}

void TrafficControler::Sleep() {
    set_awake(false);
}

void TrafficControler::WakeUp() {
    set_awake(true);
}

void TrafficControler::set_awake(bool awake) {
    engine::Node* self = instance.get();
    if (!self) return;
    if (auto* body = self->get_component<engine::RigidBody>()) body->is_kinematic = !awake;
    // The engine is heard only while effects are switched on.
    const bool heard = awake && engine::StoredSettings::get_int(keys::sounds) != 1;
    // A stored value of 1 mutes. The setting is read on waking, so a change made while awake waits
    // for the next WakeUp.
    for (const auto& a : audioSource)
        if (a) a->set_enabled(heard);
}

void TrafficControler::on_trigger_enter(engine::Collider& other) {
    if (other.node().compare_tag("Player")) WakeUp();
}

void TrafficControler::on_trigger_exit(engine::Collider& other) {
    if (other.node().compare_tag("Player")) Sleep();
}

BUSWAY_REGISTER(TrafficControler) {
    type.field("instance", &TrafficControler::instance)
        .op("Sleep", &TrafficControler::Sleep)
        .op("WakeUp", &TrafficControler::WakeUp);
}

} // namespace game
