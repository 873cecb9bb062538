#pragma once

#include "engine/core/component.h"

namespace game {

/// An obstacle car the bus can damage: each time the bus enters its volume it loses one
/// point, and at none left its child "Fire" lights and stays lit.
class EnemyCars : public engine::Component {
    BUSWAY_COMPONENT(EnemyCars)
public:
    int EnemyHealth = 5;

    void on_trigger_enter(engine::Collider& other) override;
};

} // namespace game
