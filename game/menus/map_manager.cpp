/*
 * Swaps the gameplay view for the map by switching two groups of nodes in opposite directions and
 * setting the time scale to 0 or 1. zoom() aims the map camera before activating it, and Cancle()
 * reverses the switches but leaves the camera where it was put.
 */
#include "game/menus/map_manager.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/menus/menu_actions.h"

namespace game {

void MapManager::zoom() {
    // The map opens over the bus, straight down with north up.
    engine::Node* camera = mapCamera.get();
    // Looked up at each opening by its tag. If no bus is found, the map still opens, with the
    // camera where it last stood.
    engine::Node* bus = engine::Scene::find_with_tag("Player");
    if (camera && bus) {
        camera->set_world_position(bus->world_position() + glm::vec3(0.0f, map_height, 0.0f));
        // Minus 90 degrees about +X turns a view along -Z to -Y, straight down, and the up
        // direction from +Y to -Z.
        camera->set_world_rotation(glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0)));
    }
    menu::set_active(mapCamera, true);
    menu::set_active(MainCamera, false);
    menu::set_active(MiniMapCanvas, false);
    menu::set_active(mainCanvas, false);
    engine::Time::set_scale(0);
    menu::set_active(CancelBtn, true);
    menu::set_active(mapHint, true);
}

void MapManager::Cancle() {
    engine::Time::set_scale(1);
    menu::set_active(mapCamera, false);
    menu::set_active(MainCamera, true);
    menu::set_active(MiniMapCanvas, true);
    menu::set_active(mapHint, false);
    menu::set_active(CancelBtn, false);
    menu::set_active(mainCanvas, true);
}

BUSWAY_REGISTER(MapManager) {
    type.field("mapCamera", &MapManager::mapCamera)
        .field("MainCamera", &MapManager::MainCamera)
        .field("MiniMapCanvas", &MapManager::MiniMapCanvas)
        .field("mainCanvas", &MapManager::mainCanvas)
        .field("CancelBtn", &MapManager::CancelBtn)
        .field("mapHint", &MapManager::mapHint)
        .op("zoom", &MapManager::zoom)
        .op("Cancle", &MapManager::Cancle);
}

} // namespace game
