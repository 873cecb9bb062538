/*
 * Burns a level's fuel one unit a second, fails the level once it is gone, and refills the bar
 * after a pump stop. MissionWiring calls settime, which fills the supply and starts the TimeRun
 * loop. At the pump, ResetTime stops that loop and restores the supply; MissionWiring sees the
 * raised reset count and runs FuelBarFill, which ends by scheduling StartFuelAgain to free the bus
 * and resume burning. The supply in seconds and the bar's value are separate, and they disagree
 * during a refill.
 */
#include "game/mission/timer_script.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "game/state/decimal_text.h"
#include "game/state/game_manager.h"
#include "game/state/level_record.h"
#include "game/state/level_state.h"

namespace game {

namespace {

/// The challenge mode's supply, and the safe supply when an easy level has none set.
constexpr float k_challenge_minutes = 29.0f;

} // namespace

// A missing GameManager counts as mode 1. Levels number from 1, so level 3 reads levelsMin[2]; a
// level outside the table logs an error and gets the challenge supply.
float TimeerScript::full_supply_minutes() const {
    GameManager* gm = GameManager::instance();
    int mode = gm ? gm->currentSelectedMode : 1;
    if (mode != 1) return k_challenge_minutes;
    int level = level_state().LevelNumber;
    if (level < 1 || level > static_cast<int>(levelsMin.size())) {
        engine::Log::error("TimeerScript on " + node().path() + ": levelsMin has no entry for easy level " +
                           std::to_string(level) + " (" + std::to_string(levelsMin.size()) +
                           " entries); using " + decimal_text(k_challenge_minutes) + " minutes");
        return k_challenge_minutes;
    }
    return levelsMin[static_cast<std::size_t>(level - 1)];
}

// Each call starts another TimeRun without stopping an earlier one, and two loops would burn fuel
// twice as fast.
void TimeerScript::settime() {
    min = full_supply_minutes();
    sec = min * 60;
    if (auto* bar = timebar.get()) {
        bar->set_range(0, sec);
        bar->set_value(sec);
    }
    start_routine(TimeRun());
}

int TimeerScript::update_percentage() {
    // The bar is preferred over sec because ResetTime fills sec at once, while the bar climbs step
    // by step and the percentage should climb with it.
    float value = timebar ? timebar->value() : sec;
    // Single precision throughout: 1566 of 1740 shows as 90, as the player expects.
    float share = value / (min * 60.0f);
    // The cast truncates: 1739 of 1740 shows as 99, so 100 needs a full bar.
    fuelPercentage = static_cast<int>(share * 100.0f);
    level_state().tally.fuel_percent = fuelPercentage;
    return fuelPercentage;
}

engine::Routine TimeerScript::TimeRun() {
    for (;;) {
        co_await engine::wait_seconds(1);
        if (sec > 0) {
            // Before the control choice and after the final bay nothing moves.
            const LevelState& state = level_state();
            // The loop keeps ticking while paused, so burning starts by itself once starttime is
            // set.
            if (!state.starttime || state.LevelOver) continue;
            sec -= 1;
            if (auto* t = seconds.get()) t->set_text(decimal_text(sec));
            if (auto* bar = timebar.get()) bar->set_value(bar->value() - 1);
            int pct = update_percentage();
            if (auto* t = percentgText.get()) t->set_text(std::to_string(pct) + "%");
        } else {
            // Repeats every second; the result acts only the first time.
            if (auto* t = levelFailReasonText.get()) t->set_text("You are out of fuel!");
            if (auto* g = gamecond.get()) g->LevelFail();
        }
    }
}

void TimeerScript::StartTimeAgain() {
    start_routine(TimeRun());
}

void TimeerScript::ResetTime() {
    // Ends the countdown so that no fuel burns during the refill; the bar keeps its old value for
    // FuelBarFill to raise.
    stop_routines();
    min = full_supply_minutes();
    sec = min * 60;
    if (auto* t = percentgText.get()) t->color = {0.0f, 1.0f, 0.0f, 1.0f};
    ++m_resets;
}

engine::Routine TimeerScript::FuelBarFill() {
    for (;;) {
        co_await engine::next_frame();
        engine::Slider* bar = timebar.get();
        if (!bar) co_return;
        // One unit a frame, so the duration follows the frame rate: 600 missing units take 600
        // frames, about 10 seconds at 60 frames a second.
        if (bar->value() != bar->max_value) {
            bar->set_value(bar->value() + 1);
            int pct = update_percentage();
            if (auto* t = percentgText.get()) t->set_text(std::to_string(pct) + " %");
            continue;
        }
        // Stays 0 when the panel has no animator, so the restart is then scheduled without delay.
        float closing = 0;
        if (engine::Node* panel = bar->node().parent()) {
            if (auto* anim = panel->get_component<engine::Animator>()) {
                anim->set_bool("open", false);
                anim->set_bool("close", true);
                closing = anim->current_state_length(0);
            }
        }
        call_later("StartFuelAgain", closing);
        stop_routines(); // this one included: its frame is freed once it yields
        co_return;
    }
}

void TimeerScript::StartFuelAgain() {
    engine::Log::info("TimeerScript: refuelled, " + decimal_text(sec) + " seconds of fuel");
    // Undoes the StopVehicle(true) that BusWorking makes on entering the pump.
    if (BusHold* hold = level_state().bus_hold()) hold->StopVehicle(false);
    else engine::Log::warn("TimeerScript on " + node().path() + ": no bus placement to release the bus");
    start_routine(TimeRun());
}

BUSWAY_REGISTER(TimeerScript) {
    type.field("levelsMin", &TimeerScript::levelsMin)
        .field("min", &TimeerScript::min)
        .field("sec", &TimeerScript::sec)
        .field("timebar", &TimeerScript::timebar)
        .field("percentgText", &TimeerScript::percentgText)
        .field("fuelPercentage", &TimeerScript::fuelPercentage)
        .field("seconds", &TimeerScript::seconds)
        .field("levelFailReasonText", &TimeerScript::levelFailReasonText)
        .field("gamecond", &TimeerScript::gamecond)
        .op("settime", &TimeerScript::settime)
        .op("StartTimeAgain", &TimeerScript::StartTimeAgain)
        .op("ResetTime", &TimeerScript::ResetTime)
        .op("FuelBarFill", &TimeerScript::FuelBarFill)
        .op("StartFuelAgain", &TimeerScript::StartFuelAgain);
}

} // namespace game
