#pragma once

#include "engine/core/component.h"
#include "game/world/bus_respawn.h"

namespace game {

/// Rides with the bus on a node of its own (never the bus itself: a respawn removes it)
/// and tells the respawn manager about checkpoints passed and respawn zones entered.
class CollisionManager : public engine::Component {
    BUSWAY_COMPONENT(CollisionManager)
public:
    /// The scene's respawn manager, found at start.
    engine::Ref<BusRespawn> busRespawn;

    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
};

} // namespace game
