#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/level/game_complete_script.h"
#include "game/level/game_control.h"
#include "game/level/level_manager.h"
#include "game/mission/bus_working.h"
#include "game/state/game_manager.h"
#include "game/world/passenger_controller.h"

namespace game {

using autopilot::flat;
using autopilot::RoutePlan;
using autopilot::stopping_speed;

namespace {

constexpr float kmh_per_ms = 3.6f;
/// Speed of the last metres into a bay, m/s.
constexpr float k_creep = 1.3f;
/// Within this many metres of a bay's centre the bus counts as at the bay.
constexpr float k_bay_window = 0.45f;
/// Seconds standing in a bay that was not served before the autopilot adjusts.
constexpr float k_settle_patience = 1.5f;
/// Sideways metres off a bay's centre line beyond which it backs out and tries again.
constexpr float k_bay_sideways = 0.6f;
constexpr float k_retry_back_off = 12.0f;
/// Seconds stood on a bay's centre, unserved, before it counts as missed all the same: a
/// tight bay's corner the bus does not cover from where it stands.
constexpr float k_bay_give_up = 5.0f;
// An empty reference counts as hidden, and so does a node that is active itself but sits under an
// inactive parent.
bool shown(const engine::Ref<engine::Node>& node) {
    return node && node->active_in_hierarchy();
}

// A vector too short to have a direction yields the fallback, which avoids dividing by a length of
// zero.
glm::vec2 unit_or(const glm::vec2& v, const glm::vec2& fallback) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : fallback;
}

std::string level_label() {
    GameManager* gm = GameManager::instance();
    if (!gm) return "level ?";
    return std::string(gm->currentSelectedMode == 1 ? "easy" : "challenge") + " level " +
           std::to_string(gm->currentSelectedLevel);
}

} // namespace

// Raises the flag only; finding the bus and the level is left to the next on_frame.
void Autopilot::Engage() {
    if (!engaged) engine::Log::info("autopilot: engaged");
    engaged = true;
}

void Autopilot::Disengage() {
    if (engaged) write(0, 0, 0, 0);
    if (keys) release_keys();
    engaged = false;
}

float Autopilot::fuel_left() const {
    BusWorking* mission = m_mission.get();
    return mission && mission->time ? mission->time->sec : -1.0f;
}

void Autopilot::on_disable() {
    if (engaged && m_input) write(0, 0, 0, 0);
    if (keys) release_keys();
}

void Autopilot::write(float steer, float throttle, float reverse, float brake) {
    if (keys) {
        m_wishes.push_back({engine::Time::time(), steer, throttle, reverse, brake});
        return;
    }
    engine::VehicleInput* in = m_input.get();
    if (!in) return;
    in->steering = steer;
    in->forward_throttle = throttle;
    in->reverse_throttle = reverse;
    in->hand_brake = brake;
}

void Autopilot::press_keys() {
    // The newest decision old enough to be acted on; anything older is past.
    const double due = engine::Time::time() - reaction;
    std::optional<Wish> now;
    while (!m_wishes.empty() && m_wishes.front().at <= due + 1e-9) {
        now = m_wishes.front();
        m_wishes.pop_front();
    }
    if (!now) return;
    auto hold = [](SDL_Scancode key, bool down) {
        if (down) engine::Input::press_key(key);
        else engine::Input::release_key(key);
    };
    const int steer = autopilot::key_toward(now->steer, engine::Input::device_axis("Horizontal"));
    hold(SDL_SCANCODE_RIGHT, steer > 0);
    hold(SDL_SCANCODE_LEFT, steer < 0);
    const float pedal = now->throttle >= now->reverse ? now->throttle : -now->reverse;
    const int foot = autopilot::key_toward(pedal, engine::Input::device_axis("Vertical"));
    hold(SDL_SCANCODE_UP, foot > 0);
    hold(SDL_SCANCODE_DOWN, foot < 0);
    hold(SDL_SCANCODE_SPACE, now->brake > 0.5f);
}

void Autopilot::release_keys() {
    m_wishes.clear();
    for (SDL_Scancode k : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE})
        engine::Input::release_key(k);
}

bool Autopilot::link() {
    engine::Node* bus = engine::Scene::find_with_tag("Player");
    engine::Node* level = played_level_root();
    if (!bus || !level || !level->active_in_hierarchy()) return false;
    auto* mission = bus->get_component<BusWorking>();
    auto* input = bus->get_component<engine::VehicleInput>();
    if (!mission || !input || !mission->controller || !mission->gamecond) {
        engine::Log::error("autopilot: the bus " + bus->path() +
                           " lacks its input, mission or panel links; it cannot be driven");
        Disengage();
        return false;
    }
    m_bus = bus;
    m_input = input;
    // It writes the steering and pedals it means, not on/off presses (in keys mode it
    // writes nothing).
    input->smooth_written = keys;
    m_vehicle = bus->get_component<engine::VehicleController>();
    m_body = bus->get_component<engine::RigidBody>();
    m_mission = mission;
    m_panel = mission->controller;
    m_result = mission->gamecond;

    // The wheels give the wheelbase; the body's box gives the bus's length.
    float front = 0, rear = 0;
    bool any = false;
    auto walk = [&](auto&& self, engine::Node& n) -> void {
        for (std::size_t i = 0; i < n.child_count(); ++i) {
            engine::Node& c = *n.child(i);
            if (c.name().rfind("Wheel", 0) == 0 && c.name() != "Wheels") {
                float z = bus->inverse_transform_point(c.world_position()).z;
                front = any ? std::min(front, z) : z;
                rear = any ? std::max(rear, z) : z;
                any = true;
            }
            self(self, c);
        }
    };
    walk(walk, *bus);
    if (any && rear - front > 1.0f) {
        m_geometry.wheelbase = rear - front;
        m_rear_axle = rear;
    }
    if (auto* box = bus->get_component<engine::BoxCollider>()) m_half_length = 0.5f * box->size.z;
    if (engine::VehicleController* v = m_vehicle.get()) {
        m_geometry.max_steer_degrees = v->max_steer_degrees;
        m_geometry.steer_grip = v->steer_grip;
        m_geometry.grip_kmh = v->grip_kmh;
        m_geometry.grip_wheelbase = v->wheelbase();
        m_geometry.high_speed_steer = v->high_speed_steer;
    }
    build_route(*level);
    if (m_route.empty()) {
        engine::Log::error("autopilot: " + level->path() + " has no route and no bays to drive to");
        Disengage();
        return false;
    }
    m_linked = true;
    char line[160];
    std::snprintf(line, sizeof line, "autopilot: driving %s with %s: %zu route points, %.0f m, %zu stops",
                  level_label().c_str(), bus->name().c_str(), m_route.size(), m_route.length(), m_stops.size());
    engine::Log::info(line);
    return true;
}

void Autopilot::build_route(engine::Node& level) {
    std::vector<glm::vec3> points;
    engine::Node* bays = level.find_child("Bays");
    if (engine::Node* route = level.find_child("Route")) {
        engine::PathPoints path = engine::PathPoints::of(route);
        for (std::size_t i = 0; i < path.count(); ++i) points.push_back(path.at(i));
    }
    // One point makes no line to follow, so a route with fewer than two is treated like a missing
    // one.
    if (points.size() < 2 && bays) {
        // No route laid out: straight in behind each bay along its own -Z, through its centre.
        engine::Log::warn("autopilot: " + level.path() + " has no \"Route\"; driving straight through its bays");
        points.push_back(m_bus->world_position());
        for (std::size_t i = 0; i < bays->child_count(); ++i) {
            engine::Node& bay = *bays->child(i);
            glm::vec3 ahead = bay.forward();
            points.push_back(bay.world_position() - ahead * 20.0f);
            points.push_back(bay.world_position());
            // Only the last bay gets route beyond its centre, so the steering point still has a
            // line ahead while the bus pulls in.
            if (i + 1 == bays->child_count()) points.push_back(bay.world_position() + ahead * 10.0f);
        }
    }
    m_route = RoutePlan(points);
    m_stops.clear();
    float from = 0;
    for (std::size_t i = 0; bays && i < bays->child_count(); ++i) {
        AutopilotStop stop;
        stop.node = bays->child(i);
        // Each search starts where the previous bay was found and looks only forward. This keeps
        // the stops in child order even if the route passes near the same place twice.
        stop.along = m_route.locate(flat(stop.node->world_position()), from, 0.0f, m_route.length()).along;
        from = stop.along;
        m_stops.push_back(stop);
    }
    m_pump = level.find_child("PumpStop");
    m_checkpoints.clear();
    auto gather = [&](auto&& self, engine::Node& n) -> void {
        for (std::size_t i = 0; i < n.child_count(); ++i) {
            engine::Node& c = *n.child(i);
            // Checkpoints already inactive here are left out, since count_checkpoints would take
            // them for passed.
            if (c.compare_tag("CheckPoint") && c.active_self()) m_checkpoints.push_back(&c);
            self(self, c);
        }
    };
    gather(gather, level);
    // Searches the whole route, as there is no earlier progress to search around.
    m_along = m_route.nearest_along(flat(m_bus->world_position()));
}

// Stays true on each frame once the result is in, which ends on_frame early. The report is made
// once, but answer_result is called every time, so an answer set later still gets pressed.
bool Autopilot::finish_if_over() {
    GameCompleteScript* result = m_result.get();
    if (!result || !result->done) return false;
    if (!m_reported) {
        m_reported = true;
        write(0, 0, 0, 1);
        if (shown(result->LevelCompDialog)) {
            outcome = "won";
        } else if (shown(result->TimeUpDialog)) {
            outcome = "time up";
        } else {
            outcome = "failed";
            if (m_mission && m_mission->levelFailReason) reason = m_mission->levelFailReason->text;
        }
        engine::Log::info("autopilot: " + level_label() + " " + outcome + (reason.empty() ? "" : ": " + reason));
    }
    answer_result();
    return true;
}

void Autopilot::answer_result() {
    if (m_answered || answer.empty() || !m_panel) return;
    // Set before pressing, so one answer is spent even if it turns out to be unknown, and no
    // button is pressed twice.
    m_answered = true;
    // A player first closes the ad over the dialog, then presses its button.
    if (engine::Node* overlay = engine::Scene::current().find_path("/Adsmanager/AdOverlay"))
        if (engine::Component* c = overlay->find_component("SandboxAdOverlay"))
            if (const engine::OpInfo* close = c->type().op("CloseAd")) close->invoke(*c, {});
    GameControl& panel = *m_panel;
    if (answer == "next") panel.NextLevelButtonClicked(nullptr);
    else if (answer == "restart") panel.LevelCompleteRestart(nullptr);
    else if (answer == "menu") panel.MainMenuClicked(nullptr);
    else engine::Log::warn("autopilot: no result button \"" + answer + "\" (next, restart or menu)");
}

// Handles at most one dialog per call and returns true if it did, which makes the caller brake for
// that frame. Any control_mode other than 1 or 2 picks the buttons.
bool Autopilot::answer_dialogs() {
    GameControl& panel = *m_panel;
    if (shown(panel.ObjectiveDialoge)) {
        panel.objectiveok();
        return true;
    }
    if (shown(panel.controldialoge)) {
        if (control_mode == 1) panel.TiltControl();
        else if (control_mode == 2) panel.SteeringControl();
        else panel.ButtonControl();
        return true;
    }
    if (shown(panel.busdoorbtn)) {
        panel.BusDoor();
        return true;
    }
    return false;
}

// The bus cannot be driven while game time stands still, while its body is kinematic, or while the
// vehicle controls are switched off.
bool Autopilot::bus_held() const {
    if (engine::Time::scale() <= 0) return true;
    if (m_body && m_body->is_kinematic) return true;
    return m_mission && m_mission->vehicleControls && !m_mission->vehicleControls->active_self();
}

void Autopilot::hold() {
    write(0, 0, 0, 1);
}

// Counts afresh each frame: a checkpoint is passed once its node has been switched off.
void Autopilot::count_checkpoints() {
    checkpoints = 0;
    for (const auto& c : m_checkpoints)
        if (c && !c->active_self()) ++checkpoints;
}

void Autopilot::count_aboard() {
    if (!m_mission || !m_mission->passengers) return;
    int n = 0;
    engine::Node& holder = *m_mission->passengers;
    for (std::size_t i = 0; i < holder.child_count(); ++i)
        if (holder.child(i)->get_component<PassengerController>()) ++n;
    // Keeps the peak: with 5 aboard and then 2 after some get off, boarded stays 5.
    boarded = std::max(boarded, n);
}

void Autopilot::on_frame() {
    decide();
    if (!keys) return;
    if (engaged && outcome.empty()) press_keys();
    else release_keys();
}

void Autopilot::decide() {
    if (!engaged) return;
    if (!m_linked && !link()) return;
    if (!m_bus || !m_input || !m_panel) {
        engaged = false;
        return;
    }
    count_aboard();
    count_checkpoints();
    if (finish_if_over()) return;
    // Services the bus has had since the last frame tick off the bays in order.
    if (m_mission) {
        for (; m_served_seen < m_mission->taskTotal; ++m_served_seen) {
            auto it = std::find_if(m_stops.begin(), m_stops.end(), [](const AutopilotStop& s) {
                return !s.done && s.kind == AutopilotStop::Kind::Bay;
            });
            if (it != m_stops.end()) {
                it->done = true;
                engine::Log::info("autopilot: served " + (it->node ? it->node->name() : std::string("a bay")));
            }
            m_settle = 0;
        }
    }
    if (answer_dialogs()) {
        hold();
        return;
    }
    // The pump holds the bus while it refills; a respawn holds it only a tenth of a second.
    const bool held_still = m_body && m_body->is_kinematic;
    if (held_still) m_held_for += engine::Time::delta();
    if (!held_still && m_held_for > 0) {
        if (m_held_for > 1.0f) {
            ++refuels;
            for (AutopilotStop& s : m_stops)
                if (s.kind == AutopilotStop::Kind::Pump) s.done = true;
            engine::Log::info("autopilot: refuelled");
        }
        m_held_for = 0;
    }
    if (bus_held()) {
        hold();
        return;
    }
    drive(engine::Time::delta());
}

void Autopilot::drive(float dt) {
    engine::Node& bus = *m_bus;
    const glm::vec3 where = bus.world_position();
    const glm::vec2 p = flat(where);
    const glm::vec2 heading = unit_or(flat(bus.forward()), {0, -1});
    const float speed_kmh = m_vehicle ? m_vehicle->speed_kmh() : 0.0f;
    const float speed = speed_kmh / kmh_per_ms;

    // Looks only from 8 m behind to 30 m ahead of the last progress, so a nearby or crossing part
    // of the route cannot pull the bus onto it.
    autopilot::RouteSpot spot = m_route.locate(p, m_along, 8.0f, 30.0f);
    if (std::abs(spot.offset) > 10.0f) {
        // Far off the leg it was on (a respawn puts the bus back at a checkpoint).
        spot = m_route.locate(p, m_route.nearest_along(p), 1.0f, 1.0f);
    }
    m_along = spot.along;
    // Has to run before the next stop is looked up: it may insert into m_stops, which would
    // invalidate the iterator, and it may replace the route and m_along.
    plan_refuel();

    // Takes the first unfinished stop in list order, not the nearest, so the list must stay in
    // driving order.
    auto next = std::find_if(m_stops.begin(), m_stops.end(), [](const AutopilotStop& s) { return !s.done; });
    if (next == m_stops.end()) {
        hold(); // every stop served: the result follows
        return;
    }

    float target = cruise_kmh / kmh_per_ms;
    target = std::min(target, m_route.corner_speed_limit(m_along, corner_accel, plan_decel, 80.0f));
    // Besides giving a limit, this call can set m_back_off to get clear of a car. Coming before
    // drive_stop lets the reversing start in the same frame.
    target = std::min(target, sensed_limit(speed));
    bool stopping_here = false;
    drive_stop(*next, speed, dt, target, stopping_here);
    // drive_stop has already written the controls in this case, and writing them again below would
    // undo its braking or reversing.
    if (stopping_here) return;

    // Aims further ahead the faster it goes: 8 m at standstill, 12 m at 5 m/s, and no more than 18
    // m, reached at 12.5 m/s.
    const float reach = std::clamp(0.8f * std::abs(speed) + 8.0f, 8.0f, 18.0f);
    const glm::vec2 rear = p - heading * m_rear_axle;
    // Measured from the rear axle's place on the route, because the steering is worked out from
    // that axle and not from the bus's centre.
    const glm::vec2 aim = m_route.at(m_along - m_rear_axle + reach);
    const float steer = autopilot::pursuit_steer(rear, heading, aim, speed_kmh, m_geometry);

    // Grows only while the bus stands because the target asks it to. sensed_limit reads it next
    // frame to decide when it has waited long enough behind a car.
    if (target < 0.3f && std::abs(speed) < 0.5f) m_waited += dt;
    else m_waited = 0;
    autopilot::Pedals pedals = autopilot::speed_pedals(speed, target);
    write(steer, pedals.throttle, 0, pedals.brake);
}

void Autopilot::drive_stop(AutopilotStop& stop, float speed, float dt, float& target, bool& done_here) {
    const float d = stop.along - m_along;
    if (m_back_off > 0) {
        // Backing out along the route to come into the bay again, steering the rear back
        // onto the line (backwards the same lock swings the rear the other way).
        m_back_off -= std::max(-speed, 0.0f) * dt;
        const glm::vec2 heading = unit_or(flat(m_bus->forward()), {0, -1});
        const glm::vec2 rear = flat(m_bus->world_position()) - heading * m_rear_axle;
        const glm::vec2 aim = m_route.at(m_along - m_rear_axle - 7.0f);
        const float steer = -autopilot::pursuit_steer(rear, -heading, aim, speed * kmh_per_ms, m_geometry);
        write(steer, 0, speed < -1.5f ? 0.0f : 0.5f, 0);
        done_here = true;
        return;
    }
    // Slow to a creep for the last metres, then stop on the bay's centre.
    float approach = std::max(stopping_speed(d - 2.0f, plan_decel), k_creep);
    target = std::min(target, approach);
    if (d > 0.25f + speed * speed / 10.0f) {
        m_settle = 0;
        return;
    }
    done_here = true;
    if (std::abs(speed) > 0.05f) {
        write(0, 0, 0, 1);
        return;
    }
    if (stop.kind == AutopilotStop::Kind::Pump) {
        // The pump's volume holds the bus as it drives in; one that never does is skipped.
        m_settle += dt;
        write(0, 0, 0, 1);
        if (m_settle > 5.0f) {
            engine::Log::warn("autopilot: the pump at " + stop.node->path() + " did not take the bus; driving on");
            stop.done = true;
            m_settle = 0;
        }
        return;
    }
    // Standing still at the centre: the bay's bar fills on its own. If nothing happens, the
    // bus is off the mark: shuffle along or back out and come in again.
    m_settle += dt;
    if (m_settle < k_settle_patience) {
        write(0, 0, 0, 1);
        return;
    }
    const glm::vec3 local = stop.node ? stop.node->inverse_transform_point(m_bus->world_position()) : glm::vec3(0);
    if (std::abs(local.x) > k_bay_sideways || d < -2.0f || m_settle > k_bay_give_up) {
        engine::Log::info("autopilot: missed the mark in " + stop.node->name() + "; backing out to come in again");
        m_back_off = k_retry_back_off;
    } else if (d > k_bay_window) {
        write(0, 0.25f, 0, 0);
        return;
    } else if (d < -k_bay_window) {
        write(0, 0, 0.3f, 0);
        return;
    }
    write(0, 0, 0, 1);
}

// Estimates whether the fuel lasts to the final stop and, if not, rebuilds the route with a detour
// through the pump and adds a stop there. It runs every driving frame, so the early returns decide
// when, or whether, that happens.
void Autopilot::plan_refuel() {
    // The pump is worth the detour only when the fuel left would not see the level through.
    engine::Node* pump = m_pump.get();
    if (!pump || !m_mission || !m_mission->time || refuels > 0) return;
    // A pump stop stays in the list even when done or skipped, so the detour is built at most
    // once.
    if (std::any_of(m_stops.begin(), m_stops.end(), [](const AutopilotStop& s) { return s.kind == AutopilotStop::Kind::Pump; }))
        return;
    const float fuel = m_mission->time->sec;
    if (fuel <= 0) return;
    float remaining = 0;
    bool station_pending = false;
    for (const AutopilotStop& s : m_stops) {
        if (s.done) continue;
        // Measures to the furthest unfinished stop, not the next one. The first stop in the list
        // is the station where boarding takes extra time.
        remaining = std::max(remaining, s.along - m_along);
        station_pending = station_pending || (&s == &m_stops.front());
    }
    // Assumes an average of 60% of cruising speed: 40 km/h gives 6.7 m/s. The floor of 1 keeps a
    // tiny or zero setting from blowing up the division below.
    const float cruise = std::max(cruise_kmh / kmh_per_ms * 0.6f, 1.0f);
    // Fuel burns by game time: the drive, the boarding at the station, the final stop.
    const float needed = remaining / cruise + (station_pending ? 20.0f : 0.0f) + 15.0f;
    // With 600 m to go and the station still ahead, needed is 90 + 20 + 15 = 125 s, so the detour
    // is considered once 162.5 s or less remain.
    if (fuel > 1.3f * needed) return;
    const float pump_along = m_route.locate(flat(pump->world_position()), m_along, 0.0f, m_route.length()).along;
    if (pump_along < m_along + 25.0f) return; // passed it, or too close to turn in
    // Leave the route shortly before the pump, drive in along the pump bay's own way, and
    // rejoin the route after it.
    std::vector<glm::vec3> points;
    // Entering 12 m behind the pump on its own forward line has the bus straight when it gets
    // there.
    const glm::vec3 in = pump->world_position() - pump->forward() * 12.0f;
    const float leave = pump_along - 20.0f, rejoin = pump_along + 20.0f;
    // Back on the route with a straight run into the next bay, or not at all.
    auto bay = std::find_if(m_stops.begin(), m_stops.end(), [&](const AutopilotStop& s) { return !s.done && s.along > pump_along; });
    // With the pump at 100 m the bus rejoins at 120 m: a bay at 135 m rules the detour out, one at
    // 145 m allows it.
    if (bay != m_stops.end() && bay->along - rejoin < 20.0f) return;
    for (std::size_t i = 0; i < m_route.size(); ++i)
        if (m_route.along_at(i) < leave) points.push_back({m_route.point(i).x, 0, m_route.point(i).y});
    // Both points must be read from the old route before it is replaced below. Its own points
    // between them are dropped in favour of the detour.
    glm::vec2 a = m_route.at(leave), b = m_route.at(rejoin);
    points.push_back({a.x, 0, a.y});
    points.push_back(in);
    points.push_back(pump->world_position());
    points.push_back(pump->world_position() + pump->forward() * 6.0f);
    points.push_back({b.x, 0, b.y});
    for (std::size_t i = 0; i < m_route.size(); ++i)
        if (m_route.along_at(i) > rejoin) points.push_back({m_route.point(i).x, 0, m_route.point(i).y});
    m_route = RoutePlan(points);
    AutopilotStop stop;
    stop.kind = AutopilotStop::Kind::Pump;
    stop.node = pump;
    stop.along = m_route.locate(flat(pump->world_position()), std::max(0.0f, leave - 5.0f), 0.0f, 80.0f).along;
    // The detour changes the length of the route, so the old distances no longer fit. The bus is
    // still at least 5 m short of the turn-off, where old and new route agree, so m_along remains
    // a valid start for the search.
    for (AutopilotStop& s : m_stops) s.along = m_route.locate(flat(s.node->world_position()), m_along, 0.0f, m_route.length()).along;
    m_along = m_route.locate(flat(m_bus->world_position()), m_along, 5.0f, 10.0f).along;
    auto at = std::find_if(m_stops.begin(), m_stops.end(), [&](const AutopilotStop& s) { return !s.done && s.along > stop.along; });
    // Goes in front of the first unfinished stop beyond the pump, or at the end if there is none,
    // because drive() takes unfinished stops in list order.
    m_stops.insert(at, stop);
    char line[120];
    std::snprintf(line, sizeof line, "autopilot: %.0f s of fuel left for about %.0f s of driving; turning in at the pump",
                  fuel, needed);
    engine::Log::info(line);
}

// Exposes the settings and the two operations by name. What the autopilot has seen, such as
// outcome and boarded, is not registered and is read from the C++ members.
BUSWAY_REGISTER(Autopilot) {
    type.field("cruise_kmh", &Autopilot::cruise_kmh)
        .field("corner_accel", &Autopilot::corner_accel)
        .field("plan_decel", &Autopilot::plan_decel)
        .field("control_mode", &Autopilot::control_mode)
        .field("answer", &Autopilot::answer)
        .field("engaged", &Autopilot::engaged)
        .op("Engage", &Autopilot::Engage)
        .op("Disengage", &Autopilot::Disengage);
}

} // namespace game
