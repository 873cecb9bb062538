/*
 * Serves the bays the bus parks in. Trigger callbacks record which bay corners are touched, and
 * on_frame turns four touched corners into a filling bar and then a served bay: an ordinary one
 * calls passengers, the final one ends the level. The shared parksucces flag carries the boarding:
 * serve_bay raises it, on_frame holds the bus while it is up, and CallPassengers lowers it to let
 * the bus go.
 */
#include "game/world/checkparking.h"

#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "game/sound/bus_sound.h"
#include "game/state/level_state.h"
#include "game/world/character_movement.h"
#include "game/world/detect_player_ahead.h"

namespace game {

void checkparking::on_start() {
    passengerloaded = false;
    LevelState& state = level_state();
    state.passengerloadcount = 0;
    state.parksucces = false;
}

// Gives the flag itself, so that stay can set it and exit can clear it through one tag lookup;
// null means the trigger is no bay corner.
bool* checkparking::corner_flag(const engine::Node& trigger) {
    if (trigger.compare_tag("park1")) return &park1;
    if (trigger.compare_tag("park2")) return &park2;
    if (trigger.compare_tag("park3")) return &park3;
    if (trigger.compare_tag("park4")) return &park4;
    return nullptr;
}

void checkparking::on_trigger_stay(engine::Collider& other) {
    bool* flag = corner_flag(other.node());
    if (!flag) return;
    *flag = true;
    // The bay is two levels above the corner trigger. Boarding later looks in it for the
    // "passenger" group and hides its first two children.
    engine::Node* holder = other.node().parent();
    parkingobj = holder ? holder->parent() : nullptr;
}

void checkparking::on_trigger_exit(engine::Collider& other) {
    engine::Node& n = other.node();
    if (bool* flag = corner_flag(n)) {
        *flag = false;
        // Leaving a single corner cancels the whole attempt: the bar restarts from 0, and all four
        // corners must be touched again.
        done = false;
        parkingcomplete = false;
        set_fill(0.0f);
    } else if (n.compare_tag("trafic")) {
        resume_traffic_car(n, traficspeed);
    }
}

void checkparking::on_trigger_enter(engine::Collider& other) {
    engine::Node& n = other.node();
    if (!n.compare_tag("trafic")) return;
    // Read before the mover is stopped, because on_trigger_exit hands this speed to
    // resume_traffic_car.
    if (auto* agent = n.get_component<engine::NavAgent>()) traficspeed = agent->current_speed();
    if (auto* mover = n.get_component<engine::PathMover>()) mover->set_speed(0.0f);
}

void checkparking::on_collision_enter(const engine::Collision& collision) {
    engine::Node* n = collision.node();
    if (n && n->compare_tag("over"))
        if (GameCompleteScript* result = gamecond.get()) result->LevelFail();
}

// The bar's image is the only store of the parking progress. Without a bar or image this stays 0,
// and no bay gets served.
float checkparking::fill() const {
    engine::Node* bar = parkingbar.get();
    auto* image = bar ? bar->get_component<engine::Image>() : nullptr;
    return image ? image->fill_amount : 0.0f;
}

void checkparking::set_fill(float amount) {
    engine::Node* bar = parkingbar.get();
    if (auto* image = bar ? bar->get_component<engine::Image>() : nullptr) image->set_fill_amount(amount);
}

void checkparking::on_frame() {
    // Corner flags come back through on_trigger_stay while the bus stands in the bay; done keeps
    // them from starting a second fill after the final bay.
    if (park1 && park2 && park3 && park4 && !done) {
        done = true;
        parkingcomplete = true;
    }
    if (parkingcomplete) {
        // One step per frame, so the time to fill is counted in frames.
        if (fill() < 1.0f) set_fill(fill() + k_fill_step);
        if (fill() >= 1.0f) {
            parkingcomplete = false;
            park1 = park2 = park3 = park4 = false;
            set_fill(0.0f);
            serve_bay();
        }
    }
    LevelState& state = level_state();
    // Waits for a running boarding to end before opening the final bay. With the default need of 0
    // it holds from the first frame, and the next bay served ends the level.
    if (state.passengerloadcount >= state.passenger && !state.parksucces) {
        passengerloaded = true;
        if (engine::Node* last = state.lastparking.get()) last->set_active(true);
    }
    if (state.parksucces) {
        // This branch runs every frame of the boarding; m_calling lets only the first one start
        // the routine.
        if (!m_calling) {
            m_calling = true;
            start_routine(CallPassengers());
        }
        if (engine::Node* bay = parkingobj.get()) {
            for (std::size_t i = 0; i < 2; ++i)
                if (engine::Node* c = bay->child(i)) c->set_active(false);
        }
        if (engine::Node* c = controls.get()) c->set_active(false);
        hold_bus(true);
        if (GameControl* gc = controllers.get()) gc->BreakButtonPressed();
        // Lets the next bay start a fill.
        done = false;
    } else {
        m_calling = false;
        // Set only by serve_bay's ordinary branch, so controls and physics are given back once per
        // boarding and untouched otherwise.
        if (done1) {
            done1 = false;
            if (engine::Node* c = controls.get()) c->set_active(true);
            hold_bus(false);
            if (GameControl* gc = controllers.get()) gc->BreakButtonReleased();
        }
    }
}

void checkparking::serve_bay() {
    if (passengerloaded) {
        // The seated figures hang under this node as "Passenger", apart from the bay's lower-case
        // "passenger" group of walkers.
        if (engine::Node* seated = node().find_child("Passenger"))
            for (std::size_t i = 0; i < seated->child_count(); ++i) seated->child(i)->set_active(true);
        if (engine::Node* c = controls.get()) c->set_active(false);
        hold_bus(true);
        if (auto* sound = get_component<BusSound>()) sound->set_enabled(false);
        if (GameControl* gc = controllers.get()) gc->BreakButtonPressed();
        // done1 stays false on this path, so on_frame never releases the bus again.
        start_routine(CompleteLevel());
    } else {
        if (CameraController* cam = campos.get()) cam->SetDefaultCam(&node());
        level_state().parksucces = true;
        done1 = true;
    }
}

void checkparking::hold_bus(bool hold) {
    if (auto* body = get_component<engine::RigidBody>()) body->is_kinematic = hold;
}

// Calls three figures a second apart, at 0, 1 and 2 s, and ends the boarding at about 5 s. The end
// is set by time alone, not by who has boarded; the walkers add to passengerloadcount themselves.
engine::Routine checkparking::CallPassengers() {
    for (;;) {
        engine::Node* bay = parkingobj.get();
        passenger = bay ? bay->find_child("passenger") : nullptr;
        if (engine::Node* group = passenger.get())
            if (engine::Node* figure = group->child(static_cast<std::size_t>(count)))
                if (auto* walker = figure->get_component<characterMovement>()) walker->set_enabled(true);
        co_await engine::wait_seconds(1.0);
        if (count < 2) {
            ++count;
            continue;
        }
        // count is a member and outlives the routine, so it must return to 0 for the next bay's
        // first figure.
        count = 0;
        co_await engine::wait_seconds(2.0);
        // on_frame sees this and frees the bus, then may find enough passengers aboard to open the
        // final bay.
        level_state().parksucces = false;
        co_return;
    }
}

engine::Routine checkparking::CompleteLevel() {
    co_await engine::wait_seconds(k_complete_delay);
    if (GameCompleteScript* result = gamecond.get()) result->LevelComplete();
}

BUSWAY_REGISTER(checkparking) {
    type.field("park1", &checkparking::park1)
        .field("park2", &checkparking::park2)
        .field("park3", &checkparking::park3)
        .field("park4", &checkparking::park4)
        .field("traficspeed", &checkparking::traficspeed)
        .field("parkingbar", &checkparking::parkingbar)
        .field("controls", &checkparking::controls)
        .field("parkingcomplete", &checkparking::parkingcomplete)
        .field("parkingobj", &checkparking::parkingobj)
        .field("gamecond", &checkparking::gamecond)
        .field("passenger", &checkparking::passenger)
        .field("done", &checkparking::done)
        .field("campos", &checkparking::campos)
        .field("passengerloaded", &checkparking::passengerloaded)
        .field("done1", &checkparking::done1)
        .field("controllers", &checkparking::controllers)
        .field("count", &checkparking::count);
}

} // namespace game
