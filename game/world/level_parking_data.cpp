/*
 * Copies the level's passenger target and final bay into LevelManager's static fields at start; an
 * unset bay is warned about but still copied, leaving that field empty.
 */
#include "game/world/level_parking_data.h"

#include "engine/core/log.h"
#include "game/level/level_manager.h"

namespace game {

void LevelParkingData::on_start() {
    if (!lastparking)
        engine::Log::warn("LevelParkingData on " + node().path() + ": no final bay (lastparking); the level cannot end");
    LevelManager::passenger = passenger;
    LevelManager::lastparking = lastparking;
}

BUSWAY_REGISTER(LevelParkingData) {
    type.field("passenger", &LevelParkingData::passenger).field("lastparking", &LevelParkingData::lastparking);
}

} // namespace game
