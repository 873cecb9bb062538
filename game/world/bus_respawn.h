#pragma once

#include <vector>

#include "engine/core/component.h"

namespace game {

/// Puts the bus back at the last checkpoint it passed (or the level's start point) when it
/// drives into a respawn zone. Lives on the gameplay scene's node tagged "BusRespawn".
class BusRespawn : public engine::Component {
    BUSWAY_COMPONENT(BusRespawn)
public:
    /// How long the bus is held kinematic after a respawn, so it lands from rest.
    static constexpr double k_hold_seconds = 0.1;

    /// The chosen bus (picked at start from `buses` by the stored "vehicle").
    engine::Ref<engine::Node> bus;
    /// Every bus model, in the order of the stored bus index.
    std::vector<engine::Ref<engine::Node>> buses;
    /// Where the next respawn puts the bus; only its position and heading count.
    engine::Ref<engine::Node> busPosition;
    /// Easy levels, level 1 first; each one's child 0 is its start point.
    std::vector<engine::Ref<engine::Node>> levelsObject;
    /// Challenge levels, level 1 first; each one's child 0 is its start point.
    std::vector<engine::Ref<engine::Node>> challengelevelsObject;

    /// Puts the bus at `busPosition`, upright, facing the point's heading.
    void Respawn();
    /// Hands the bus back to physics once it has been put down.
    void DisableKinematicProperty();

    void on_start() override;

    /// The rotation about the vertical axis alone that faces the way `rotation` does.
    static glm::quat heading_of(const glm::quat& rotation);

    /// The respawn manager of the scene (the BusRespawn on the node tagged "BusRespawn").
    static BusRespawn* find();
};

} // namespace game
