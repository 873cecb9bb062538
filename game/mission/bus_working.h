#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "engine/ui/text.h"
#include "game/cab/camera_controller.h"
#include "game/level/game_complete_script.h"
#include "game/level/game_control.h"
#include "game/mission/timer_script.h"
#include "game/sound/sound_manager.h"
#include "game/state/level_state.h"
#include "game/world/bus_respawn.h"

namespace game {

class PassengerController;

/// The bus's mission: it senses the bays from their trigger volumes (direction zone and
/// four corners), fills the parking bar, serves the station (passengers called in, door,
/// seating check, controls back) and the final stop (passengers off, the complete dialog
/// ten game seconds later). It also answers the road's other volumes: passengers hit at
/// speed, the pump, traffic cars, water, checkpoints with their dollar shower, hurdles and
/// rain. Only the active bus is awake, so only it takes part.
class BusWorking : public engine::Component {
    BUSWAY_COMPONENT(BusWorking)
public:
    // Scene-set.
    engine::Ref<CameraController> camcontrol;
    /// Each child is a door; the door's first child carries its "dooropen"/"doorclose" animator.
    engine::Ref<engine::Node> doors;
    /// The parking bar (an Image filled 0..1); its parent is the bar's frame.
    engine::Ref<engine::Node> parkingbar;
    engine::Ref<engine::Node> vehicleControls;
    engine::Ref<engine::Node> busdoorbtn;
    engine::Ref<GameCompleteScript> gamecond;
    engine::Ref<engine::Node> TurnArround;
    engine::Ref<GameControl> controller;
    engine::Ref<engine::Node> SpeedUppassengers;
    engine::Ref<SoundManager> sound;
    engine::Ref<engine::Text> StopHereText;

    // Scene-set, for the road's other volumes.
    /// The fail dialog's reason line.
    engine::Ref<engine::Text> levelFailReason;
    engine::Ref<engine::Node> checkPoint;
    /// Where the dollar icons appear; the icons themselves come from the "DollarIcon" template.
    engine::Ref<engine::Node> dollarPrefab;
    engine::Ref<engine::Text> cashEarned;
    /// The fuel panel, with the "open" animator parameter.
    engine::Ref<engine::Node> fuelBars;
    engine::Ref<TimeerScript> time;
    engine::Ref<engine::Node> rainEffect;
    /// The scene light, with the "islight"/"isdim" animator parameters.
    engine::Ref<engine::Node> directionalLight;
    engine::Ref<engine::Node> warning;
    /// The speed of the traffic car last entered, given back when the bus leaves it.
    float traficspeed = 0;
    /// The scene's respawn manager, found at start on the node tagged "BusRespawn".
    engine::Ref<BusRespawn> busRespawn;
    BusRespawn* get_BusRespawn() const { return busRespawn.get(); }
    void set_BusRespawn(BusRespawn* manager) { busRespawn = manager; }

    // Mission state.
    /// The bus's child that receives boarded passengers.
    engine::Ref<engine::Node> passengers;
    bool park1 = false, park2 = false, park3 = false, park4 = false;
    /// All four corners were sensed together: the bar is filling or full for this bay.
    bool parkingcomplete = false;
    /// A bay has been fully sensed this level; boarding is accepted from then on.
    bool parkingCompletedCheck = false;
    /// Inside a direction zone, facing its way.
    bool checkDirection = false;
    engine::Ref<engine::Node> parkingobj;
    engine::Ref<engine::Node> stationPassengers;
    int taskTotal = 0;
    /// How many passengers were called last.
    int rand = 0;
    int passengersTotalCount = 0;
    /// The repeating seating check is running.
    bool checkPassengers = false;
    /// Boarding is over for this level.
    bool passengerLoaded = false;
    // Seated passengers of the current boarding: `LevelState::passengerSittingCount`, which
    // each figure raises as it sits.

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& collision) override;

    /// Opens (true) or closes (false) every door; follows the panel's door event.
    void OpenDoor(bool open);
    void checkpassengerSitting();
    void BackToControls();
    void GameComplete();
    void StopHereTextDisable();
    void LevelFailDelay();
    void SetFuelBar();
    void HideCheckPoint();
    void HideWarning();
    /// A dollar icon has reached the cash text: the text shows the stored cash, the icon goes.
    void DestroyDollar(engine::Node* dollar);

    /// Fills the bar one step a frame; the bay is served when it is full.
    engine::Routine ParkingBarFillUp();
    /// Shows the pump's volume again ten game seconds after the bus entered it.
    engine::Routine ResetPumpParking(engine::Ref<engine::Node> pump);
    /// One icon every tenth of a second, `iterations` in all, from `startPosition` to the cash.
    engine::Routine PlayDollarAnimation(engine::Ref<engine::Node> startPosition, int iterations, int counter);
    /// Moves `obj` to the x and y of `pos` over `seconds`; then `onComplete` on this node with `obj`.
    void MoveAction(engine::Node* obj, engine::Node* pos, float seconds, engine::Ease curve,
                    const std::string& onComplete);

    /// Seeds the passenger selection (tests, replays).
    void seed_selection(unsigned seed) { m_rng.seed(seed); }

private:
    void sense_direction(engine::Node& zone);
    void sense_corner(engine::Node& corner);
    void completeness_test();
    void leave_corner(bool& flag);
    void serve_bay();
    void select_passengers();
    /// Calls the first `rand` of `group` (all of them, with a warning, when fewer than three).
    void call_group(const std::vector<PassengerController*>& group, const char* what);
    void hide_bar();
    bool* corner_flag(const std::string& tag);

    // The road's other volumes.
    void hit_passenger(engine::Node& volume);
    void enter_pump(engine::Node& pump);
    /// True when `pump` has just come back around a bus that never drove out of it.
    bool still_at_pump(const engine::Node& pump) const;
    /// Holds a traffic car up while the bus is in its volume, unless the bus is behind it
    /// (following it, the bus is in no danger from it, and a car held up ahead would stand
    /// in the bus's way until the bus backed off).
    void enter_traffic(engine::Node& car);
    void leave_traffic(engine::Node& car);
    void enter_checkpoint(engine::Node& point);
    void enter_hurdle(engine::Node& hurdle);
    void weather(bool raining);
    float bus_speed() const;

    std::mt19937 m_rng{std::random_device{}()};
    /// The traffic cars the bus holds up now.
    std::vector<engine::Ref<engine::Node>> m_held_cars;
    /// The pump volume last shown again, and the game time it came back.
    engine::Ref<engine::Node> m_pump_back;
    double m_pump_back_at = 0;
};

} // namespace game
