#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"

namespace game {

/// A waiting figure's straight walk to the bus door: a fixed step per frame toward the
/// door, and boarding (with a 1000 cash reward) when its chest-high ray meets the bus.
/// Disabled until the bay handler calls it; it deactivates its figure on boarding.
class characterMovement : public engine::Component {
    BUSWAY_COMPONENT(characterMovement)
public:
    /// How far the figure walks each frame.
    static constexpr float k_step = 0.06f;
    /// Cash paid for each passenger who boards.
    static constexpr int k_fare = 1000;
    /// The walk clip its ClipPlayer plays.
    static constexpr const char* k_walk_clip = "Move_Walk225";

    /// The bus's door point (the node tagged "door"), found again every frame.
    engine::Ref<engine::Node> temp;
    /// The cash effect: a node whose ClipPlayer plays the effect's clip.
    engine::Ref<engine::Node> dollar;
    /// Shows the stored cash.
    engine::Ref<engine::Text> cashtext;
    /// What the boarding ray hit last.
    engine::RaycastHit hit;

    void on_frame() override;
};

} // namespace game
