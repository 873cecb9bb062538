#include "game/mission/bus_working.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "game/level/level_manager.h"
#include "game/world/passenger_controller.h"

namespace game {

namespace {

/// The parking bar advances this much a frame and is full from this fill on.
constexpr float k_bar_step = 0.05f;
constexpr float k_bar_full = 0.9f;
/// Game seconds from the door closing to the controls coming back.
constexpr double k_back_to_controls = 4.0;
/// Game seconds from the final bay's service to the complete dialog.
constexpr double k_game_complete = 10.0;
/// Fewest passengers a station calls (and a final bay lets off) at once.
constexpr int k_min_called = 3;

void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->set_active(on);
}

} // namespace

void BusWorking::on_start() {
    passengersTotalCount = 0;
    level_state().passengerSittingCount = 0;
    passengers = node().find_child("passengers");
    busRespawn = BusRespawn::find();
}

void BusWorking::on_enable() {
    // The handler captures this component, so on_disable has to remove it, or the event would go
    // on calling a disabled or destroyed bus.
    GameControl::BusDoorEvent.add(this, [this](bool open) { OpenDoor(open); });
}

void BusWorking::on_disable() {
    GameControl::BusDoorEvent.remove(this);
}

// Null means the tag is not a corner's, which is how the stay and exit handlers tell corners from
// other volumes.
bool* BusWorking::corner_flag(const std::string& tag) {
    if (tag == "park1") return &park1;
    if (tag == "park2") return &park2;
    if (tag == "park3") return &park3;
    if (tag == "park4") return &park4;
    return nullptr;
}

void BusWorking::on_trigger_stay(engine::Collider& other) {
    engine::Node& volume = other.node();
    if (volume.compare_tag("checkdirection")) sense_direction(volume);
    if (checkDirection) sense_corner(volume);
    // A bus that came up behind a car and has drawn alongside it holds it up from now on.
    if (volume.compare_tag("trafic")) enter_traffic(volume);
}

void BusWorking::sense_direction(engine::Node& zone) {
    if (glm::dot(node().forward(), zone.forward()) > 0) {
        checkDirection = true;
        // Only while there is still a stop to make here: not once the bar is filling, nor
        // at a bay already served (its markers put away), where the bus is to drive on.
        const engine::Node* bay = zone.parent();
        const engine::Node* markers = bay ? bay->child(0) : nullptr;
        const bool served = markers && !markers->active_self();
        if (StopHereText && !parkingcomplete && !served) {
            StopHereText->node().set_active(true);
            StopHereText->set_text("APPLY BRAKES AND STOP HERE");
        }
        call_later("StopHereTextDisable", 2.0);
    } else {
        show(TurnArround, true);
    }
}

void BusWorking::sense_corner(engine::Node& corner) {
    bool* flag = corner_flag(corner.tag());
    // Stay events repeat while the bus stands in the volume; a flag already set ends the work
    // here, so only the first one counts.
    if (!flag || *flag) return;
    *flag = true;
    completeness_test();
    // The bay is the corner's grandparent. Setting it after completeness_test is still in time,
    // because ParkingBarFillUp waits for at least one frame before serve_bay reads it.
    engine::Node* holder = corner.parent();
    parkingobj = holder ? holder->parent() : nullptr;
}

void BusWorking::completeness_test() {
    // The flags are cleared below while the bus still stands in the corners, so stay events can
    // set all four again; parkingcomplete keeps that from starting a second bar.
    if (!(park1 && park2 && park3 && park4) || parkingcomplete) return;
    park1 = park2 = park3 = park4 = false;
    parkingcomplete = true;
    // Lets on_trigger_enter take passengers aboard. Unlike parkingcomplete, it is not cleared when
    // the bay is served or a corner is left.
    parkingCompletedCheck = true;
    engine::Log::info("completeeeee");
    start_routine(ParkingBarFillUp());
}

engine::Routine BusWorking::ParkingBarFillUp() {
    engine::Log::info("ParkingBarFillUp");
    if (parkingbar) {
        if (engine::Node* frame = parkingbar->parent()) frame->set_active(true);
        parkingbar->set_active(true);
    }
    for (;;) {
        co_await engine::next_frame();
        auto* bar = parkingbar ? parkingbar->get_component<engine::Image>() : nullptr;
        // A missing bar counts as full, so the bay is served on the next frame and the step below
        // never touches a null bar. From empty, steps of 0.05 reach 0.9 in about 18 frames.
        float fill = bar ? bar->fill_amount : k_bar_full;
        if (fill < k_bar_full) {
            bar->set_fill_amount(fill + k_bar_step);
            continue;
        }
        serve_bay();
        co_return;
    }
}

void BusWorking::hide_bar() {
    if (!parkingbar) return;
    // Emptied as well as hidden, or the next bay would find the bar full and be served at once.
    if (auto* bar = parkingbar->get_component<engine::Image>()) bar->set_fill_amount(0);
    parkingbar->set_active(false);
    if (engine::Node* frame = parkingbar->parent()) frame->set_active(false);
}

// Leaving a single corner cancels the parking: the running fill stops and the bar goes back to
// empty. Only the flag of the corner that was left is cleared.
void BusWorking::leave_corner(bool& flag) {
    parkingcomplete = false;
    flag = false;
    // Also ends a dollar shower or a pump re-show still pending.
    stop_routines();
    hide_bar();
}

void BusWorking::serve_bay() {
    ++taskTotal;
    engine::Node* bay = parkingobj.get();
    if (taskTotal == level_state().TotalsParking) {
        level_state().LevelOver = true;
        call_later("GameComplete", k_game_complete);
    } else {
        stationPassengers = bay ? bay->find_child("passengers") : nullptr;
    }
    park1 = park2 = park3 = park4 = false;
    if (bay) {
        bay->set_tag("Untagged");
        if (engine::Node* markers = bay->child(0)) markers->set_active(false);
        if (engine::Node* corners = bay->child(1)) corners->set_active(false);
        if (engine::Node* level = bay->parent())
            if (engine::Node* served = level->child(1)) served->set_active(true);
    }
    hide_bar();
    parkingcomplete = false;
    show(vehicleControls, false);
    if (camcontrol) camcontrol->SetDoorCam();
    select_passengers();
    if (auto* body = get_component<engine::RigidBody>()) body->freeze_all(true);
}

/// The figures among `holder`'s children, in child order (the bus's holder also keeps its seat markers).
static std::vector<PassengerController*> figures_in(engine::Node* holder) {
    std::vector<PassengerController*> out;
    if (!holder) return out;
    for (std::size_t i = 0; i < holder->child_count(); ++i)
        if (auto* p = holder->child(i)->get_component<PassengerController>()) out.push_back(p);
    return out;
}

void BusWorking::select_passengers() {
    engine::Log::info("vehicle no : " + std::to_string(level_state().vNo));
    std::vector<PassengerController*> aboard = figures_in(passengers.get());
    if (aboard.empty()) {
        engine::Node* group = stationPassengers ? stationPassengers->child(static_cast<std::size_t>(level_state().vNo)) : nullptr;
        std::vector<PassengerController*> waiting = figures_in(group);
        engine::Log::info("station passenger : " + std::to_string(waiting.size()));
        call_group(waiting, "waiting passengers");
        show(busdoorbtn, true);
    } else {
        engine::Log::info("passenger count : " + std::to_string(aboard.size()));
        call_group(aboard, "passengers aboard");
    }
    if (controller) controller->BusDoor();
}

void BusWorking::call_group(const std::vector<PassengerController*>& group, const char* what) {
    const int n = static_cast<int>(group.size());
    if (n < k_min_called) {
        engine::Log::warn("BusWorking: only " + std::to_string(n) + " " + what + " at bay \"" +
                          (parkingobj ? parkingobj->name() : std::string("?")) + "\"; calling all of them");
        rand = n;
    } else if (n == k_min_called) {
        rand = n;
    } else {
        // Above the minimum, at least one figure is left uncalled: with 8 the draw is from 3 to 7.
        // Exactly 3 are all called, and so are fewer, after a warning. The called ones are the
        // first in child order.
        rand = std::uniform_int_distribution<int>(k_min_called, n - 1)(m_rng);
    }
    for (int i = 0; i < rand; ++i) group[static_cast<std::size_t>(i)]->ActiveNow = true;
}

void BusWorking::OpenDoor(bool open) {
    if (!doors) return;
    if (!open && sound) sound->BusDoorOpenSound(false);
    for (std::size_t i = 0; i < doors->child_count(); ++i) {
        // The animator sits on the door's first child (a hinge); a door without one animates itself.
        engine::Node* door = doors->child(i);
        engine::Node* hinge = door->child(0);
        auto* anim = hinge ? hinge->get_component<engine::Animator>() : nullptr;
        if (!anim) anim = door->get_component<engine::Animator>();
        if (!anim) continue;
        // The opposite flag is cleared first, so the animator does not hold both as true between
        // the two calls.
        anim->set_bool(open ? "doorclose" : "dooropen", false);
        anim->set_bool(open ? "dooropen" : "doorclose", true);
    }
}

void BusWorking::on_trigger_enter(engine::Collider& other) {
    engine::Node& volume = other.node();
    // Boarding comes first: a figure taken aboard is re-tagged before the hit test reads it.
    if (volume.compare_tag("passenger") && parkingCompletedCheck && !passengerLoaded && passengers) {
        if (auto* p = volume.get_component<PassengerController>()) p->isInBus = true;
        volume.set_parent(passengers.get());
        volume.set_tag("inbuspassenger");
        // Counts who has come aboard; checkpassengerSitting compares this with the number seated.
        ++passengersTotalCount;
        // The first passenger aboard starts the check, once a second; the flag keeps later ones
        // from starting another.
        if (!checkPassengers) {
            checkPassengers = true;
            call_repeating("checkpassengerSitting", 1.0, 1.0);
        }
    }
    hit_passenger(volume);
    // A bus still standing at the pump when its volume comes back has not arrived again:
    // it is not held, and the panel does not open, until it drives out and back in.
    if (volume.compare_tag("pumpparking") && !still_at_pump(volume)) enter_pump(volume);
    engine::Log::info("Trigger enter in :" + volume.tag());
    if (volume.compare_tag("trafic")) enter_traffic(volume);
    if (volume.compare_tag("water")) {
        if (levelFailReason) levelFailReason->set_text("");
        if (gamecond) gamecond->LevelFail();
    }
    if (volume.compare_tag("CheckPoint")) enter_checkpoint(volume);
    if (volume.compare_tag("BusRespawn")) {
        if (busRespawn) busRespawn->Respawn();
        else engine::Log::warn("BusWorking on " + node().path() + ": no respawn manager (a node tagged \"BusRespawn\")");
    }
    if (volume.compare_tag("Rain")) weather(true);
    if (volume.compare_tag("Hurdle")) enter_hurdle(volume);
}

void BusWorking::on_trigger_exit(engine::Collider& other) {
    engine::Node& volume = other.node();
    if (volume.compare_tag("checkdirection")) {
        show(TurnArround, false);
        checkDirection = false;
    }
    if (bool* flag = corner_flag(volume.tag())) leave_corner(*flag);
    if (volume.compare_tag("trafic")) leave_traffic(volume);
    if (volume.compare_tag("Rain")) weather(false);
}

void BusWorking::checkpassengerSitting() {
    int& passengerSittingCount = level_state().passengerSittingCount;
    if (passengersTotalCount != passengerSittingCount || passengersTotalCount <= 0) return;
    passengersTotalCount = 0;
    passengerSittingCount = 0;
    call_later("BackToControls", k_back_to_controls);
    checkPassengers = false;
    passengerLoaded = true;
    GameControl::BusDoorEvent.raise(false);
    cancel_call("checkpassengerSitting");
}

void BusWorking::BackToControls() {
    show(vehicleControls, true);
    if (auto* body = get_component<engine::RigidBody>()) body->freeze_all(false);
    if (camcontrol) camcontrol->ResetCamPosition();
    show(SpeedUppassengers, false);
    // Puts game time back to normal speed, whatever scale was in force while the passengers moved.
    engine::Time::set_scale(1);
}

void BusWorking::GameComplete() {
    if (gamecond) gamecond->LevelComplete();
}

void BusWorking::StopHereTextDisable() {
    if (StopHereText) StopHereText->node().set_active(false);
}

} // namespace game
