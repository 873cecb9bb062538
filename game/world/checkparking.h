#pragma once

#include "engine/core/component.h"
#include "game/cab/camera_controller.h"
#include "game/level/game_complete_script.h"
#include "game/level/game_control.h"

namespace game {

/// A bay handler that rides on the bus by itself, without the mission controller: it fills
/// the parking bar while the bus stands in a bay's four corner triggers, calls the bay's
/// waiting passengers, opens the final bay once enough have boarded and completes the level
/// there. It also fails the level when the bus strikes something tagged "over" and stops
/// traffic cars while the bus is inside their volumes. Its shared progress (`parksucces`,
/// `passengerloadcount`) and its level data are in the level's state.
class checkparking : public engine::Component {
    BUSWAY_COMPONENT(checkparking)
public:
    /// What the bar gains each frame while it fills.
    static constexpr float k_fill_step = 0.05f;
    /// Seconds from the final bay to the complete dialog.
    static constexpr double k_complete_delay = 1.5;

    bool park1 = false;
    bool park2 = false;
    bool park3 = false;
    bool park4 = false;
    /// Speed of the traffic car whose volume the bus entered last (one slot for all cars).
    float traficspeed = 0.0f;
    /// The parking bar: an Image whose fill runs 0 to 1.
    engine::Ref<engine::Node> parkingbar;
    /// The on-screen driving controls.
    engine::Ref<engine::Node> controls;
    /// The bar is filling.
    bool parkingcomplete = false;
    /// Root of the bay last sensed (a corner trigger's grandparent).
    engine::Ref<engine::Node> parkingobj;
    engine::Ref<GameCompleteScript> gamecond;
    /// The "passenger" group of the bay being served.
    engine::Ref<engine::Node> passenger;
    /// All four corners were seen: the bar may not start again until a corner is left.
    bool done = false;
    engine::Ref<CameraController> campos;
    /// Enough passengers have boarded: the next bay served is the final one.
    bool passengerloaded = false;
    /// Control is to be handed back after an ordinary bay.
    bool done1 = false;
    engine::Ref<GameControl> controllers;
    /// The next waiting passenger to call, 0 to 2.
    int count = 0;

    void on_start() override;
    void on_frame() override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& collision) override;

private:
    void serve_bay();
    void hold_bus(bool hold);
    void set_fill(float amount);
    float fill() const;
    bool* corner_flag(const engine::Node& trigger);
    engine::Routine CallPassengers();
    engine::Routine CompleteLevel();

    /// The call-out routine of the current hold has been started.
    bool m_calling = false;
};

} // namespace game
