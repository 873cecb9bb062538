/*
 * Counts the bus's entries down from EnemyHealth; starting at 5, the fifth lights the fire, and
 * later ones go below zero and activate the same child again.
 */
#include "game/world/enemy_cars.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace game {

void EnemyCars::on_trigger_enter(engine::Collider& other) {
    if (!other.node().compare_tag("Player")) return;
    --EnemyHealth;
    if (EnemyHealth > 0) return;
    if (engine::Node* fire = node().find_child("Fire")) fire->set_active(true);
    else engine::Log::warn("EnemyCars on " + node().path() + ": no child \"Fire\" to light");
}

BUSWAY_REGISTER(EnemyCars) {
    type.field("EnemyHealth", &EnemyCars::EnemyHealth);
}

} // namespace game
