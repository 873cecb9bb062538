#pragma once

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/state/level_record.h"

namespace game {

/// Holding the bus still in place and giving it back to physics: the pump stop asks for
/// the hold and the refill ends it. The bus placement provides it for the level it set up.
class BusHold {
public:
    /// true holds the active bus where it stands (kinematic); false hands it back to physics.
    virtual void StopVehicle(bool isStop) = 0;

protected:
    ~BusHold() = default;
};

/// What the components of the level being played share. Each value has one writer (named
/// beside it) and is read by modules above or beside that writer, which is why it lives here
/// and not in either of them. It belongs to the loaded scene: every load of the gameplay
/// scene (a restart, the next level) and every test scene begins with these defaults.
struct LevelState {
    // The switches of the level result and the countdown (Constants clears both when it starts).
    /// The level has been won: the countdown stops. Set by the final bay's service and the
    /// complete dialog.
    bool LevelOver = false;
    /// Play has begun: the countdown advances only while it is set. Set by the control choice.
    bool starttime = false;

    // Set by the level set-up (LevelManager).
    /// The level being played, from the chosen level when the set-up wakes.
    int LevelNumber = 0;
    /// Bay services after which the level is won.
    int TotalsParking = 0;

    // The stand-alone bay handler's level data (LevelParkingData), none unless the scene has it.
    /// Boarded passengers after which the final bay opens.
    int passenger = 0;
    /// The final bay of the stand-alone bay handler and of the passengers' walk-away.
    engine::Ref<engine::Node> lastparking;

    // Set by the bus placement (VehicleManager) when it puts the bus down.
    /// Index of the chosen bus model; passenger sets and groups are picked by it.
    int vNo = 0;
    /// Who holds the bus at the pump: the placement, while it lives (see `bus_hold`).
    engine::Ref<engine::Object> hold;

    /// Passengers seated in the current boarding: each figure adds one as it sits down and
    /// the mission controller counts them (and starts again at 0 when all are seated).
    int passengerSittingCount = 0;

    // The stand-alone bay handler's progress (shared by every checkparking in the scene).
    /// An ordinary bay has just been served and the bus is held while passengers are called.
    bool parksucces = false;
    /// Passengers boarded this level; each straight-line walker adds one.
    int passengerloadcount = 0;

    /// What happened on the road, for the stars.
    LevelTally tally;

    /// The bus hold while its provider lives, else nullptr.
    BusHold* bus_hold() const { return dynamic_cast<BusHold*>(hold.get()); }
};

/// The state of the level in the current engine's scene.
inline LevelState& level_state() { return engine::Scene::current().shared<LevelState>(); }

} // namespace game
