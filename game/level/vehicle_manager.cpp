/*
 * Picks the bus by its stored index, moves it to the level's start marker and hands it to the
 * cameras, the minimap and the control panel. `on_start` does this in that order, after publishing
 * itself for others that hold the bus. `NextVehicle` reuses the camera step and the panel
 * hand-over for the next child, without moving that bus to the marker. `StopVehicle` acts on
 * whichever bus was selected last.
 */
#include "game/level/vehicle_manager.h"

#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/chase_camera.h"
#include "game/state/game_manager.h"
#include "game/state/stored_keys.h"

namespace game {

// With 3 buses, 0 to 2 pass and 3 or -1 becomes 0. An empty list also gives 0, so the caller must
// still check the child it gets.
int VehicleManager::playable_bus(int index) const {
    const int count = static_cast<int>(node().child_count());
    if (index >= 0 && index < count) return index;
    engine::Log::error("VehicleManager: stored bus " + std::to_string(index) + " is not among the " +
                       std::to_string(count) + " buses; driving bus 0");
    return 0;
}

// `bus` must not be null. With no `campos` set it is still activated and tagged.
void VehicleManager::drive(engine::Node* bus) {
    bus->set_active(true);
    bus->set_tag("Player");
    if (!campos) return;
    campos->SetDefaultCam(bus);
    // The chase camera follows the bus on the road from its first frame.
    if (engine::ChaseCamera* chase = campos->chaseCam.get()) {
        chase->target = bus;
        chase->Snap();
    }
}

void VehicleManager::on_start() {
    vehicleManager = this;
    LevelState& state = level_state();
    state.hold = this;
    // A stored index the bus list does not have (a damaged or edited store) drives bus 0.
    const int b = playable_bus(engine::StoredSettings::get_int(keys::vehicle));
    vehiclenum = b;
    selectedVehicle = node().child(static_cast<std::size_t>(b));

    GameManager* gm = GameManager::instance();
    const int mode = gm ? gm->currentSelectedMode : 1;
    const int level = gm ? gm->currentSelectedLevel : 1;
    engine::Node* markers = mode == 1 ? levels.get() : challengeModelevels.get();
    // Level 3 reads child 2 of the markers, and that node's child 0 is the start.
    engine::Node* level_markers = markers ? markers->child(static_cast<std::size_t>(level - 1)) : nullptr;
    busPosition = level_markers ? level_markers->child(0) : nullptr;
    state.vNo = b;

    engine::Node* bus = selectedVehicle.get();
    if (!bus) return;
    if (engine::Node* marker = busPosition.get()) {
        bus->set_world_position(marker->world_position());
        bus->set_world_rotation(marker->world_rotation());
    } else {
        engine::Log::error("VehicleManager: level " + std::to_string(level) + " of mode " + std::to_string(mode) +
                           " has no start marker; the bus stays where the scene put it");
    }
    // Called after the move, so the camera snap works from the marker and not from the bus's old
    // place.
    drive(bus);
    if (miniMap) miniMap->SetTarget(bus);
    // The spawned bus is the one the panel's buttons drive.
    if (controls) controls->setDefaultControls(bus);
}

void VehicleManager::NextVehicle() {
    const int count = static_cast<int>(node().child_count());
    if (count == 0) return;
    // With 3 buses the index runs 0, 1, 2 and then back to 0.
    vehiclenum = vehiclenum < count - 1 ? vehiclenum + 1 : 0;
    selectedVehicle = node().child(static_cast<std::size_t>(vehiclenum));
    drive(selectedVehicle.get());
    if (controls) controls->setDefaultControls(selectedVehicle.get());
}

void VehicleManager::StopVehicle(bool isStop) {
    engine::Node* bus = selectedVehicle.get();
    if (!bus) return;
    // A bus without a rigid body is left as it is.
    if (auto* body = bus->get_component<engine::RigidBody>()) body->is_kinematic = isStop;
}

BUSWAY_REGISTER(VehicleManager) {
    type.field("campos", &VehicleManager::campos)
        .field("controls", &VehicleManager::controls)
        .field("miniMap", &VehicleManager::miniMap)
        .field("levels", &VehicleManager::levels)
        .field("challengeModelevels", &VehicleManager::challengeModelevels)
        .op("StopVehicle", &VehicleManager::StopVehicle)
        .op("NextVehicle", &VehicleManager::NextVehicle);
}

} // namespace game
