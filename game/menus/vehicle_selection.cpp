/*
 * Runs the bus shop: paging swaps the active model, stores the choice and refreshes lock, price,
 * name and bars. The methods share vehiclecount, while ownership, cash and the chosen bus live in
 * StoredSettings, from which the display is refreshed after a change. A purchase goes from BuyBtn
 * through the cash check and, if the scene has one, the confirm dialog to buy. The lock icon set
 * by SetLock decides whether Play loads the next scene. Dialogs bring the native ad panel with
 * them, and their OK and cancel buttons take it away.
 */
#include "game/menus/vehicle_selection.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "game/ads/ads_manager.h"
#include "game/menus/menu_actions.h"
#include "game/state/stored_keys.h"
#include "game/state/cash.h"

namespace game {

namespace {

using engine::StoredSettings;

/// A bus's entry in one of the scene's tables; a table too short for the buses is a
/// scene fault, reported, and read as 0.
template <class T> T entry(const std::vector<T>& table, int index, const char* table_name) {
    if (index >= 0 && index < static_cast<int>(table.size())) return table[static_cast<std::size_t>(index)];
    engine::Log::error(std::string("vehicleSelection: ") + table_name + " has no entry for bus " +
                       std::to_string(index));
    return T{};
}

int bus_count(const engine::Ref<engine::Node>& vehicle) {
    const engine::Node* v = vehicle.get();
    return v ? static_cast<int>(v->child_count()) : 0;
}

} // namespace

void vehicleSelection::on_start() {
    StoredSettings::set_int(keys::vehicle, 0);
    // Bus 0 is made owned before SetLock reads the entry, so a new player has a bus to drive.
    StoredSettings::set_int(keys::vehicle_lock(0), 1);
    setcash();
    SetLock();
    SetProperties(0);
    AdsManager* ads = AdsManager::instance();
    if (ads && ads->CheckRewardedVideoIsAvailable())
        for (const auto& button : rewardedVideoBtn) menu::set_active(button, true);
}

// Refreshes the buy button's colour along with the number, so code that changes the cash calls
// this afterwards to keep both in step.
void vehicleSelection::setcash() {
    if (engine::Text* t = cashtext.get()) t->set_text(std::to_string(StoredSettings::get_int(keys::cash)));
    show_affordable();
}

void vehicleSelection::show_affordable() {
    engine::Node* button = Buybtn.get();
    engine::ui::Image* image = button ? button->get_component<engine::ui::Image>() : nullptr;
    if (!image) return;
    // The scene's colour is kept before the first tint. Read again later, image->color could
    // already be the grey one and the original would be lost.
    if (!m_buy_color_kept) {
        m_buy_color = image->color;
        m_buy_color_kept = true;
    }
    image->color = affordable() ? m_buy_color : buyShortColor;
    // The shadow is the button's colour at 62 % brightness and fully opaque: a channel of 0.5
    // gives 0.31.
    image->shadow_color = glm::vec4(glm::vec3(image->color) * 0.62f, 1.0f);
}

void vehicleSelection::show(int index) {
    engine::Node* v = vehicle.get();
    // With no buses, PrevVehicle can pass -1, so the empty case has to be turned away before the
    // index is used.
    if (!v || v->child_count() == 0) return;
    // The old index is checked because the field can also be set from outside this class. The new
    // one is used as it is, so callers wrap it into range first.
    if (vehiclecount >= 0 && vehiclecount < bus_count(vehicle))
        v->child(static_cast<std::size_t>(vehiclecount))->set_active(false);
    vehiclecount = index;
    v->child(static_cast<std::size_t>(vehiclecount))->set_active(true);
    // The choice is stored even for a locked bus; Play is what keeps a locked one from being
    // driven.
    StoredSettings::set_int(keys::vehicle, vehiclecount);
    // Must follow the swap above, since SetLock looks for the active child and takes price and
    // name from vehiclecount.
    SetLock();
    SetProperties(vehiclecount);
}

void vehicleSelection::NextVehicle(engine::Node* obj) {
    menu::click(sound);
    menu::press(obj, 0.8f);
    // With 4 buses, going on from bus 3 gives 4 > 3 and wraps to bus 0.
    show(vehiclecount + 1 > bus_count(vehicle) - 1 ? 0 : vehiclecount + 1);
}

void vehicleSelection::PrevVehicle(engine::Node* obj) {
    menu::click(sound);
    menu::press(obj, 0.8f);
    // With 4 buses, going back from bus 0 gives -1 < 0 and wraps to bus 3.
    show(vehiclecount - 1 < 0 ? bus_count(vehicle) - 1 : vehiclecount - 1);
}

void vehicleSelection::SetLock() {
    engine::Node* v = vehicle.get();
    if (!v) return;
    // The key comes from the active child and the price from vehiclecount: the same bus
    // while exactly the shown one is active.
    for (std::size_t i = 0; i < v->child_count(); ++i) {
        if (!v->child(i)->active_self()) continue;
        // Only a stored 1 means owned; any other value leaves the bus locked and for sale.
        if (StoredSettings::get_int(keys::vehicle_lock(static_cast<int>(i))) == 1) {
            menu::set_active(Buybtn, false);
            menu::set_active(vehiclelock, false);
        } else {
            menu::set_active(Buybtn, true);
            menu::set_active(vehiclelock, true);
            if (engine::Text* t = vehicleprice.get())
                t->set_text(std::to_string(entry(vehicleprices, vehiclecount, "vehicleprices")));
        }
    }
    if (engine::Text* t = vehiclename.get()) t->set_text(entry(vehiclenames, vehiclecount, "vehiclenames"));
    // The price differs from bus to bus, so the button's colour is worked out again even when the
    // cash has not changed.
    show_affordable();
}

void vehicleSelection::BuyBtn(engine::Node* /*obj*/) {
    menu::click(sound);
    // Checked before the question, so the player is not asked to confirm a price the cash does not
    // cover.
    if (warn_if_short()) return;
    if (confirmBuyDialoge) {
        if (engine::Text* t = confirmBuyDialoge_text.get()) {
            const std::string name = entry(vehiclenames, vehiclecount, "vehiclenames");
            t->set_text("Buy the " + (name.empty() ? std::string("bus") : name) + " for $ " +
                        std::to_string(entry(vehicleprices, vehiclecount, "vehicleprices")) + "?\nYou have $ " +
                        std::to_string(StoredSettings::get_int(keys::cash)) + ".");
        }
        menu::set_active(confirmBuyDialoge, true);
        menu::native_ad(true);
        return;
    }
    buy();
}

// The native ad panel is left alone here: both ways on, the cash warning and the congratulation,
// show it with their own dialog.
void vehicleSelection::ConfirmBuy() {
    menu::click(sound);
    menu::set_active(confirmBuyDialoge, false);
    // The cash may have changed while the question was up.
    if (warn_if_short()) return;
    buy();
}

bool vehicleSelection::affordable() const {
    // Cash equal to the price is enough: 10000 buys a bus for 10000.
    return StoredSettings::get_int(keys::cash) >= entry(vehicleprices, vehiclecount, "vehicleprices");
}

// True means the warning is up and the caller must stop without spending anything.
bool vehicleSelection::warn_if_short() {
    if (affordable()) return false;
    menu::set_active(cashWaringDialoge, true);
    menu::native_ad(true);
    return true;
}

void vehicleSelection::CancelBuy() {
    menu::click(sound);
    menu::set_active(confirmBuyDialoge, false);
    menu::native_ad(false);
}

// Does not check the cash itself, so each caller goes through warn_if_short first. A price of
// 10000 is passed to add_cash as -10000.
void vehicleSelection::buy() {
    add_cash(-entry(vehicleprices, vehiclecount, "vehicleprices"));
    // Stored before SetLock runs, which reads it back to put away the lock icon and the buy
    // button.
    StoredSettings::set_int(keys::vehicle_lock(vehiclecount), 1);
    setcash();
    SetLock();
    menu::set_active(ConratulationDialoge, true);
    menu::native_ad(true);
    if (engine::Text* t = ConratulationDialoge_text.get())
        t->set_text("Congratulation! you unlocked bus succesfully.");
}

void vehicleSelection::Play(engine::Node* obj) {
    menu::click(sound);
    menu::press(obj, 0.8f);
    engine::Log::info("vehicle no : " + std::to_string(StoredSettings::get_int(keys::vehicle)));
    // Tests the icon and not the stored entry, so SetLock must have run for the shown bus.
    if (menu::is_active(vehiclelock)) {
        Locked();
        return;
    }
    // Scenes are reached by their position: this screen's index plus one here, minus one in Back.
    // Moving a scene in the order changes where both lead.
    engine::SceneManager::load(engine::SceneManager::active_index() + 1);
}

void vehicleSelection::Back(engine::Node* obj) {
    menu::click(sound);
    menu::press(obj, 0.8f);
    engine::SceneManager::load(engine::SceneManager::active_index() - 1);
}

void vehicleSelection::Locked() {
    menu::set_active(lockedDialoge, true);
    menu::native_ad(true);
}

void vehicleSelection::lockedOKBtn(engine::Node* /*obj*/) {
    menu::click(sound);
    menu::set_active(lockedDialoge, false);
    menu::native_ad(false);
}

void vehicleSelection::CashWarningBack() {
    menu::click(sound);
    menu::set_active(cashWaringDialoge, false);
    menu::native_ad(false);
}

void vehicleSelection::Congrats_Ok() {
    menu::click(sound);
    menu::set_active(ConratulationDialoge, false);
    menu::native_ad(false);
}

void vehicleSelection::WatchVideo() {
    AdsManager* ads = AdsManager::instance();
    // Asked again at the press, since on_start looked only once and a video available then may be
    // gone by now.
    if (!ads || !ads->CheckRewardedVideoIsAvailable()) return;
    ads->ShowRewardedVideo();
    add_cash(video_cash);
    setcash();
}

// Undoes the 0.8 scale that menu::press gives a held button.
void vehicleSelection::ButtonReleased(engine::Node* btn) { menu::scale(btn, 1.0f); }

void vehicleSelection::SetProperties(int vehicleno) {
    // Ends the fills still running for the previous bus, which would otherwise keep raising the
    // same bars toward the old values. It stops the component's other routines too, so a new
    // routine added to this class would end at each change of bus.
    stop_routines();
    // Comes after the stop and before the starts, because fill_bar goes on from whatever fill it
    // finds.
    resetBars();
    start_routine(SpeedBarfill(vehicleno));
    start_routine(EngineBarFill(vehicleno));
    start_routine(SteerBarFill(vehicleno));
    start_routine(PowerBarFill(vehicleno));
}

void vehicleSelection::resetBars() {
    for (const auto* bar : {&SpeedBar, &engineBar, &SteerBar, &Powerbar})
        if (engine::ui::Image* image = bar->get()) image->set_fill_amount(0.0f);
}

engine::Routine vehicleSelection::SpeedBarfill(int vehicleno) {
    // The target is looked up at the call, before the routine first runs, so a table that is too
    // short is reported right away and its bar aims for 0.
    return fill_bar(SpeedBar, entry(SpeedBarValue, vehicleno, "SpeedBarValue"));
}
engine::Routine vehicleSelection::EngineBarFill(int vehicleno) {
    return fill_bar(engineBar, entry(EngineBarValue, vehicleno, "EngineBarValue"));
}
engine::Routine vehicleSelection::SteerBarFill(int vehicleno) {
    return fill_bar(SteerBar, entry(SteerBarValue, vehicleno, "SteerBarValue"));
}
engine::Routine vehicleSelection::PowerBarFill(int vehicleno) {
    return fill_bar(Powerbar, entry(PowerBarValue, vehicleno, "PowerBarValue"));
}

// Both parameters are taken by value because the routine outlives the call that made it. At 0.02 a
// frame a target of 0.5 takes about 25 frames, under half a second at 60 frames a second.
engine::Routine vehicleSelection::fill_bar(engine::Ref<engine::ui::Image> bar, float target) {
    // The test comes before the step, so a bar ends up to one step past its target (one
    // step even for 0); a target of 1 or more keeps stepping at full until stopped.
    while (bar && bar->fill_amount <= target) {
        co_await engine::wait_seconds(0);
        // The bar is fetched again after the wait, as it may have gone in the meantime.
        if (engine::ui::Image* image = bar.get()) image->set_fill_amount(image->fill_amount + bar_step);
    }
}

// The strings are the names that fields and operations are registered under, kept apart from the
// C++ names: renaming a member does not rename its entry. The private helpers are not registered,
// so show, buy and the fills are reached only through the public methods.
BUSWAY_REGISTER(vehicleSelection) {
    type.field("vehicle", &vehicleSelection::vehicle)
        .field("vehiclelock", &vehicleSelection::vehiclelock)
        .field("Buybtn", &vehicleSelection::Buybtn)
        .field("vehicleprice", &vehicleSelection::vehicleprice)
        .field("cashtext", &vehicleSelection::cashtext)
        .field("vehicleprices", &vehicleSelection::vehicleprices)
        .field("SpeedBar", &vehicleSelection::SpeedBar)
        .field("engineBar", &vehicleSelection::engineBar)
        .field("SteerBar", &vehicleSelection::SteerBar)
        .field("Powerbar", &vehicleSelection::Powerbar)
        .field("SpeedBarValue", &vehicleSelection::SpeedBarValue)
        .field("EngineBarValue", &vehicleSelection::EngineBarValue)
        .field("SteerBarValue", &vehicleSelection::SteerBarValue)
        .field("PowerBarValue", &vehicleSelection::PowerBarValue)
        .field("lockedDialoge", &vehicleSelection::lockedDialoge)
        .field("cashWaringDialoge", &vehicleSelection::cashWaringDialoge)
        .field("ConratulationDialoge", &vehicleSelection::ConratulationDialoge)
        .field("ConratulationDialoge_text", &vehicleSelection::ConratulationDialoge_text)
        .field("rewardedVideoBtn", &vehicleSelection::rewardedVideoBtn)
        .field("sound", &vehicleSelection::sound)
        .field("vehiclecount", &vehicleSelection::vehiclecount)
        .field("vehiclenames", &vehicleSelection::vehiclenames)
        .field("vehiclename", &vehicleSelection::vehiclename)
        .field("confirmBuyDialoge", &vehicleSelection::confirmBuyDialoge)
        .field("confirmBuyDialoge_text", &vehicleSelection::confirmBuyDialoge_text)
        .field("buyShortColor", &vehicleSelection::buyShortColor)
        .op("NextVehicle", &vehicleSelection::NextVehicle)
        .op("PrevVehicle", &vehicleSelection::PrevVehicle)
        .op("BuyBtn", &vehicleSelection::BuyBtn)
        .op("Play", &vehicleSelection::Play)
        .op("Back", &vehicleSelection::Back)
        .op("Locked", &vehicleSelection::Locked)
        .op("lockedOKBtn", &vehicleSelection::lockedOKBtn)
        .op("CashWarningBack", &vehicleSelection::CashWarningBack)
        .op("Congrats_Ok", &vehicleSelection::Congrats_Ok)
        .op("ConfirmBuy", &vehicleSelection::ConfirmBuy)
        .op("CancelBuy", &vehicleSelection::CancelBuy)
        .op("WatchVideo", &vehicleSelection::WatchVideo)
        .op("ButtonReleased", &vehicleSelection::ButtonReleased)
        .op("setcash", &vehicleSelection::setcash)
        .op("SetLock", &vehicleSelection::SetLock)
        .op("SetProperties", &vehicleSelection::SetProperties)
        .op("resetBars", &vehicleSelection::resetBars);
}

} // namespace game
