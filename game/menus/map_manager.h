#pragma once

#include "engine/core/component.h"

namespace game {

/// The full-screen map: the map button swaps the gameplay view for the map camera and
/// freezes game time; the cancel button brings the gameplay view back and lets time run.
class MapManager : public engine::Component {
    BUSWAY_COMPONENT(MapManager)
public:
    engine::Ref<engine::Node> mapCamera;
    engine::Ref<engine::Node> MainCamera;
    engine::Ref<engine::Node> MiniMapCanvas;
    engine::Ref<engine::Node> mainCanvas;
    engine::Ref<engine::Node> CancelBtn;
    engine::Ref<engine::Node> mapHint;

    /// Metres above the bus the map camera looks down from.
    static constexpr float map_height = 60.0f;

    /// Shows the map, with its camera put above the player's bus first.
    void zoom();
    /// Always lets time run at 1, whatever the scale was before the map opened.
    void Cancle();
};

} // namespace game
