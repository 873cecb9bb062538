/*
 * Copies the boarding threshold and the final bay into the shared level state at start; a missing
 * bay is logged, yet the empty reference is still stored.
 */
#include "game/world/level_parking_data.h"

#include "engine/core/log.h"
#include "game/state/level_state.h"

namespace game {

void LevelParkingData::on_start() {
    if (!lastparking)
        engine::Log::warn("LevelParkingData on " + node().path() + ": no final bay (lastparking); the level cannot end");
    LevelState& state = level_state();
    state.passenger = passenger;
    state.lastparking = lastparking;
}

BUSWAY_REGISTER(LevelParkingData) {
    type.field("passenger", &LevelParkingData::passenger).field("lastparking", &LevelParkingData::lastparking);
}

} // namespace game
