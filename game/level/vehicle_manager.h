#pragma once

#include "engine/core/component.h"
#include "engine/render/minimap.h"
#include "game/cab/camera_controller.h"
#include "game/level/game_control.h"
#include "game/state/level_state.h"

namespace game {

/// Puts the bus chosen in the bus selection on the level's start marker, tags it as the
/// player and points the cameras, the minimap and the driving controls at it. Its node's
/// children are the buses, in the order of the stored bus index. It records the bus index
/// in the level's state and holds the bus at the pump for the road world and the countdown.
class VehicleManager : public engine::Component, public BusHold {
    BUSWAY_COMPONENT(VehicleManager)
public:
    engine::Ref<CameraController> campos;
    engine::Ref<GameControl> controls;
    engine::Ref<engine::Minimap> miniMap;
    /// Easy-mode markers: child i - 1 belongs to level i; its first child is the start marker.
    engine::Ref<engine::Node> levels;
    engine::Ref<engine::Node> challengeModelevels;
    engine::Ref<engine::Node> selectedVehicle;
    int vehiclenum = 0;
    engine::Ref<engine::Node> busPosition;

    static inline engine::Ref<VehicleManager> vehicleManager;

    /// Holds the active bus still (kinematic) or gives it back to physics.
    void StopVehicle(bool isStop) override;
    /// Switches to the next bus, wrapping to the first.
    void NextVehicle();

    void on_start() override;

private:
    /// `index` when this node has that bus; else one error line and bus 0.
    int playable_bus(int index) const;
    void drive(engine::Node* bus);
};

} // namespace game
