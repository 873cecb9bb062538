#include "game/world/collision_manager.h"

#include "engine/physics/collider.h"

namespace game {

void CollisionManager::on_start() {
    busRespawn = BusRespawn::find();
}

void CollisionManager::on_trigger_enter(engine::Collider& other) {
    engine::Node& hit = other.node();
    if (hit.compare_tag("CheckPoint")) {
        // Passed once: the checkpoint goes, and the bus comes back here from now on.
        hit.set_active(false);
        if (BusRespawn* r = busRespawn.get()) r->busPosition = &hit;
    } else if (hit.compare_tag("BusRespawn")) {
        engine::destroy(&node());
        if (BusRespawn* r = busRespawn.get()) r->Respawn();
    }
}

BUSWAY_REGISTER(CollisionManager) {
    type.field("busRespawn", &CollisionManager::busRespawn);
}

} // namespace game
