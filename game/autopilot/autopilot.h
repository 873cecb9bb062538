#pragma once

// A driver that plays the level in the gameplay scene the way a player does: it answers the
// dialogs through the panel's operations, drives the bus only through the bus's input
// component (steering, throttle, reverse, hand brake), follows the level's "Route",
// slows for corners, traffic and red lights, parks in each bay, waits while the passengers
// board, refuels at the pump when the fuel runs low, and answers the result dialog.
// It is how we prove a level can be won.

#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/autopilot/driving.h"
#include "game/autopilot/route_plan.h"

namespace engine {
class RigidBody;
class VehicleController;
class VehicleInput;
} // namespace engine

namespace game {

namespace autopilot {

/// What the bus sees on its route ahead that it must stop for.
struct Sight {
    /// Highest speed (m/s) from which it can still stop short of it; huge when nothing.
    float limit = 1.0e6f;
    /// Metres from the bus's front to it.
    float gap = 0;
    /// The collider's node: a stop line under a pole showing red (or a yellow it can stop
    /// for), a traffic car's volume, or anything solid standing in the way.
    engine::Ref<engine::Node> what;
};

/// Casts the look-ahead rays along `route` from the front of `bus` (its centre `along`
/// metres down the route, its front `half_length` ahead of it) at `speed` m/s. With
/// `patient_with_traffic` false a traffic car's volume no longer counts (the bus eases in).
Sight look_ahead(const RoutePlan& route, const engine::Node& bus, float along, float half_length, float speed,
                 bool patient_with_traffic);

/// The people crossing the road on the route ahead whom the bus must stop for, as a sight
/// like look_ahead's (the walker's node in `what`).
Sight walkers_ahead(const RoutePlan& route, const engine::Node& bus, float along, float half_length, float speed);

} // namespace autopilot

class BusWorking;
class GameControl;
class GameCompleteScript;

/// Where the autopilot stops on its route.
struct AutopilotStop {
    enum class Kind { Bay, Pump } kind = Kind::Bay;
    engine::Ref<engine::Node> node;
    /// Metres along the route.
    float along = 0;
    bool done = false;
};

class Autopilot : public engine::Component {
    BUSWAY_COMPONENT(Autopilot)
public:
    // Settings (scene, script or command line).
    /// Cruising speed on straight road, km/h.
    float cruise_kmh = 40.0f;
    /// Sideways acceleration allowed in corners, m/s^2.
    float corner_accel = 1.6f;
    /// Braking planned for corners, stops and the way ahead, m/s^2.
    float plan_decel = 1.6f;
    /// Control mode picked in the control-mode dialog: 0 buttons, 1 tilt, 2 steering wheel.
    int control_mode = 0;
    /// What to press on the result dialog: "" (nothing), "next", "restart" or "menu".
    std::string answer;
    /// Drives from the first frame (else it waits for Engage).
    bool engaged = false;
    /// Drives with the keyboard as a person would: it presses and lets go of the arrow keys
    /// and Space (never writing the bus's input), each `reaction` game seconds after it
    /// decided to.
    bool keys = false;
    float reaction = 0.2f;

    // What it has seen (read by the level runner and tests).
    /// "", then "won", "failed" or "time up".
    std::string outcome;
    /// The fail dialog's reason line, when failed.
    std::string reason;
    /// Most passengers aboard at once.
    int boarded = 0;
    /// Times the bus was refuelled at the pump.
    int refuels = 0;
    /// Checkpoints of the level passed (each vanishes as the bus drives through it).
    int checkpoints = 0;

    void Engage();
    void Disengage();

    void on_frame() override;
    void on_disable() override;

    /// The route being followed (empty until the level is found).
    const autopilot::RoutePlan& route() const { return m_route; }
    const std::vector<AutopilotStop>& stops() const { return m_stops; }
    /// Metres along the route the bus has come.
    float progress() const { return m_along; }
    /// Seconds of fuel the gauge shows; negative when the level has no fuel countdown.
    float fuel_left() const;

private:
    /// One frame of driving: what to do now (written, or in keys mode kept for later).
    void decide();
    bool link();
    void build_route(engine::Node& level);
    bool finish_if_over();
    bool answer_dialogs();
    bool bus_held() const;
    void hold();
    void drive(float dt);
    void drive_stop(AutopilotStop& stop, float speed, float dt, float& target, bool& done_here);
    void plan_refuel();
    float sensed_limit(float speed);
    void write(float steer, float throttle, float reverse, float brake);
    /// Keys mode: holds the keys for what was decided `reaction` seconds ago.
    void press_keys();
    void release_keys();
    void count_aboard();
    void count_checkpoints();
    void answer_result();

    engine::Ref<engine::Node> m_bus;
    engine::Ref<engine::VehicleInput> m_input;
    engine::Ref<engine::VehicleController> m_vehicle;
    engine::Ref<engine::RigidBody> m_body;
    engine::Ref<BusWorking> m_mission;
    engine::Ref<GameControl> m_panel;
    engine::Ref<GameCompleteScript> m_result;
    engine::Ref<engine::Node> m_pump;
    std::vector<engine::Ref<engine::Node>> m_checkpoints;
    /// What the bus last slowed for (told once in the log).
    engine::Ref<engine::Node> m_slowing_for;

    autopilot::RoutePlan m_route;
    /// A way off the route to the pump and back onto it, while one is driven.
    autopilot::RoutePlan m_detour;
    std::vector<AutopilotStop> m_stops;
    autopilot::SteerGeometry m_geometry;
    /// From the bus's centre back to its rear axle, metres.
    float m_rear_axle = 3.0f;
    float m_half_length = 4.8f;
    float m_along = 0;
    float m_detour_along = 0;
    bool m_linked = false;
    bool m_reported = false;
    bool m_answered = false;
    /// Game seconds stood still in a bay without it being served.
    float m_settle = 0;
    /// Metres still to back up before trying a bay again.
    float m_back_off = 0;
    /// Game seconds waited for something ahead.
    float m_waited = 0;
    /// Game seconds left of easing in past cars' volumes.
    float m_ease = 0;
    int m_served_seen = 0;
    /// Keys mode: what it decided and when, oldest first.
    struct Wish {
        double at = 0;
        float steer = 0, throttle = 0, reverse = 0, brake = 0;
    };
    std::deque<Wish> m_wishes;
    /// Game seconds the bus has been held kinematic (at the pump, or just respawned).
    float m_held_for = 0;
};

} // namespace game
