#include "game/menus/map_manager.h"

#include "engine/core/time.h"
#include "game/menus/menu_actions.h"

namespace game {

void MapManager::zoom() {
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
