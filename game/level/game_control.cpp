/*
 * Runs the panel's pause, dialog, scene-change, signal, horn and door buttons. Whether the level
 * runs is held in the engine's time scale and listener volume, so a handler that leaves a frozen
 * level has to start time again itself. The pause dialog's visibility is the paused state, read by
 * the back key, the background listener and the desktop keys. The three signal buttons share one
 * on/off switch and one blink, which is stopped before another starts. Door steps go out as two
 * events, one of which alternates its value.
 */
#include "game/level/game_control.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/url_opener.h"
#include "game/ads/ads_manager.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"

namespace game {

namespace {

// Scene index loaded by the menu button, and by the next-level button once no level is left.
constexpr int main_menu_index = 1;

// Skips an unbound reference, so a scene without one of the dialogs or highlights can still use
// the handlers.
void show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->set_active(on);
}

/// A button's press feedback: pressed buttons shrink a little and grow back on release.
void press_scale(engine::Node* button, float scale) {
    if (button) button->set_local_scale(glm::vec3(scale));
}

// Does nothing when there is no ads manager, so callers need no check of their own.
void native_ad(bool on) {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowNativeAd_Admob(on);
}

} // namespace

void GameControl::click() {
    if (sound) sound->ButtonClickSound();
}

// The dialog's own active flag is the only record of a pause, so whatever hides the dialog also
// ends the paused state. With no dialog bound this stays false, and the back key then pauses on
// every press.
bool GameControl::paused() const {
    return pauseDialoge && pauseDialoge->active_self();
}

void GameControl::on_frame() {
    // The device's back key (Escape on a desktop) toggles the pause dialog, whatever else
    // is up: over a result dialog it pauses there, and a second press runs time again.
    if (!engine::Input::back_pressed()) return;
    if (paused())
        ResumeButtonClicked(nullptr);
    else
        PauseButtonClicked(nullptr);
}

// ---- Pause, results and dialogs ----------------------------------------------------------

void GameControl::pause_level() {
    // ResumeButtonClicked reverses each of these three steps, so a step added here needs its
    // counterpart there.
    engine::Time::set_scale(0);
    show(pauseDialoge, true);
    engine::AudioListener::set_volume(0);
}

void GameControl::on_enable() {
    // The listener is registered under this, the same key on_disable removes it by. The lambda
    // holds the raw pointer, so it must not stay registered after the component is gone.
    engine::AppLifecycle::background_changed().add(this, [this](bool background) { on_background(background); });
}

void GameControl::on_disable() {
    engine::AppLifecycle::background_changed().remove(this);
}

// Coming back to the foreground changes nothing: background is then false and the first test
// returns, so the player has to press resume. The zero-scale test also covers an objective
// reopened by onInfoObjectiveButtonClick, which has stopped time without the pause dialog.
void GameControl::on_background(bool background) {
    // Only a level that is running: a result dialog has already stopped time, and a
    // paused level stays as it is.
    if (!background || paused() || engine::Time::scale() == 0) return;
    pause_level();
    engine::Log::info("GameControl: paused as the app left");
}

void GameControl::PauseButtonClicked(engine::Node*) {
    click();
    pause_level();
    if (AdsManager* ads = AdsManager::instance()) {
        ads->ShowChartBoost();
        ads->ShowNativeAd_Admob(true);
    }
}

void GameControl::ResumeButtonClicked(engine::Node*) {
    click();
    // Time returns to 1, not to the scale before the pause: a level paused at the door's double
    // speed goes on at normal speed.
    engine::Time::set_scale(1);
    show(pauseDialoge, false);
    engine::AudioListener::set_volume(1);
    native_ad(false);
}

void GameControl::RestartButtonClicked(engine::Node* obj) {
    press_scale(obj, 0.8f);
    click();
    // Pressed from a frozen dialog, this finds the scale at 0; without the reset the reloaded
    // level could begin with time standing still.
    engine::Time::set_scale(1);
    engine::SceneManager::load(engine::SceneManager::active_index());
}

void GameControl::LevelCompleteRestart(engine::Node* obj) {
    RestartButtonClicked(obj);
    native_ad(false);
}

void GameControl::MainMenuClicked(engine::Node* obj) {
    press_scale(obj, 0.8f);
    click();
    engine::Time::set_scale(1);
    // Pausing turned the listener down to 0, so without this the menu could open in silence.
    engine::AudioListener::set_volume(1);
    engine::SceneManager::load(main_menu_index);
    native_ad(false);
}

void GameControl::NextLevelButtonClicked(engine::Node* obj) {
    press_scale(obj, 0.8f);
    click();
    engine::Time::set_scale(1);
    GameManager* gm = GameManager::instance();
    // Levels count from 1 and TOTAL_LEVELS is the last. If the total were 10, level 9 would give
    // 10 > 10, which is false, and move on, while level 10 would give 11 > 10 and go to the menu.
    if (!gm || gm->currentSelectedLevel + 1 > GameUtils::TOTAL_LEVELS) {
        // After the last level (or with no game state to carry a level) the player goes
        // back to the menu; the level number stays where it was.
        engine::SceneManager::load(main_menu_index);
    } else {
        // The levels share one scene, so the next one is the same scene loaded again. The number
        // has to change first, because LevelManager::on_wake reads it to choose the level.
        ++gm->currentSelectedLevel;
        engine::SceneManager::load(engine::SceneManager::active_index());
    }
    native_ad(false);
}

// Confirms the objective both at level start and after the info button reopened it. The info
// button froze time, which is why the scale is set to 1 here.
void GameControl::objectiveok() {
    click();
    show(ObjectiveDialoge, false);
    // The control-mode choice is offered once per load, after the first confirmation.
    if (showControlDialoge) show(controldialoge, true);
    // Cleared even when no dialog is bound, so confirming a reopened objective does not offer the
    // choice again.
    showControlDialoge = false;
    engine::Time::set_scale(1);
    native_ad(false);
}

// Freezes time without the pause dialog, so paused() stays false; objectiveok closes the dialog
// and starts time again.
void GameControl::onInfoObjectiveButtonClick() {
    click();
    show(ObjectiveDialoge, true);
    engine::Time::set_scale(0);
    native_ad(true);
}

void GameControl::FuelDialogeNo() {
    click();
    engine::Time::set_scale(1);
    // The warning has its own active flag, so it is hidden separately; otherwise it would still be
    // showing when the dialog next opens.
    show(fuelDialogeWarningText, false);
    show(fuelDialoge, false);
}

void GameControl::RateUs_IlikeIt() {
    click();
    show(rateUsDialoge, false);
}

void GameControl::RateUs_NotNow() {
    RateUs_IlikeIt();
}

void GameControl::OpenOtherUrl(std::string url) {
    click();
    // The address comes from a scene binding; only web addresses ever reach the system.
    if (!engine::is_web_address(url)) {
        engine::Log::error("GameControl: not a web address, not opened: \"" + url + "\"");
        return;
    }
    if (!engine::UrlOpener::current().open(url)) engine::Log::warn("GameControl: could not open " + url);
}

// The speed goes to the engine as given and stays until another handler sets the scale; resume,
// for one, puts it back to 1.
void GameControl::FastForward(float speed) {
    engine::Time::set_scale(speed);
}

// ---- Cab: horn, radio, signals, door -----------------------------------------------------

void GameControl::HornBtnClick(engine::Node* obj) {
    press_scale(obj, 0.8f);
    if (sound) sound->HornSound();
}

// Must be harmless without a matching press: PanelKeys calls it on every release of the horn key,
// even under the pause dialog.
void GameControl::HornBtnOff(engine::Node* obj) {
    press_scale(obj, 1.0f);
    if (sound) sound->HornSoundoff();
}

void GameControl::radiobtn() {
    click();
    if (sound) sound->RadioSounds();
}

// Leaves the button at 0.8 of its size; ButtonReleased brings it back to 1.
void GameControl::feedBack(engine::Node* obj) {
    press_scale(obj, 0.8f);
    click();
}

void GameControl::CameraSwitchPressed(engine::Node* obj) {
    press_scale(obj, 0.8f);
}
void GameControl::CameraSwitchReleased(engine::Node* obj) {
    press_scale(obj, 1.0f);
}
void GameControl::ButtonReleased(engine::Node* obj) {
    press_scale(obj, 1.0f);
}

void GameControl::switch_signals_off() {
    // The blink has to stop before the lamps go out, or its next step could light one again. The
    // call names no routine, so another routine added to this panel would have to reckon with
    // being stopped here.
    stop_routines();
    if (carsignals) {
        if (engine::Node* right = carsignals->child(0)) right->set_active(false);
        if (engine::Node* left = carsignals->child(1)) left->set_active(false);
    }
    show(leftSignalActiveBtn, false);
    show(rightSignalActiveBtn, false);
    show(parkingSignalActiveBtn, false);
}

// While a signal blinks, any of the three buttons puts it out. From off, left sets isactive to
// true and blinks; a press on right then sets it to false and only clears, and a second press on
// right starts the right lamp.
void GameControl::ResetSignalLights() {
    switch_signals_off();
    isactive = !isactive;
}

void GameControl::leftSignal(engine::Node*) {
    ResetSignalLights();
    if (!isactive || !carsignals) return;
    // A hazard blink stopped in its dark phase leaves the whole group hidden, and a lamp inside a
    // hidden group would not show.
    carsignals->set_active(true);
    start_routine(Signalactivated(engine::Ref<engine::Node>(carsignals->child(1)), leftSignalActiveBtn));
}

void GameControl::rightSignal(engine::Node*) {
    ResetSignalLights();
    if (!isactive || !carsignals) return;
    carsignals->set_active(true);
    start_routine(Signalactivated(engine::Ref<engine::Node>(carsignals->child(0)), rightSignalActiveBtn));
}

void GameControl::ParkingSignal(engine::Node*) {
    ResetSignalLights();
    if (!isactive || !carsignals) return;
    // Both lamps stay lit inside the group and the group itself blinks, so they flash as one.
    if (engine::Node* right = carsignals->child(0)) right->set_active(true);
    if (engine::Node* left = carsignals->child(1)) left->set_active(true);
    // Starts dark; the routine's first step shows the group, which it treats like a single lamp.
    carsignals->set_active(false);
    start_routine(Signalactivated(carsignals, parkingSignalActiveBtn));
}

// The references are taken by value because the coroutine outlives the call that starts it:
// by-value parameters are kept in its frame across the waits, where references to the caller's
// temporaries would dangle.
engine::Routine GameControl::Signalactivated(engine::Ref<engine::Node> lamp,
                                             engine::Ref<engine::Node> highlight) {
    show(lamp, true);
    show(highlight, true);
    if (sound) sound->signalBlinkSounds();
    co_await engine::wait_seconds(0.3);
    show(lamp, false);
    show(highlight, false);
    co_await engine::wait_seconds(0.5);
    // Each cycle of about 0.8 s ends by starting the next as a new routine of this component, so
    // stop_routines ends the chain at whichever wait it has reached.
    start_routine(Signalactivated(lamp, highlight));
}

// The first call turns temp from false to true and raises door with true, the second turns it back
// and raises false, the third raises true again. BusDoorEvent carries true each time. The flag
// changes before the events go out, so a listener that reads it sees the new value.
void GameControl::BusDoor() {
    const bool was = temp;
    temp = !was;
    door.raise(!was);
    BusDoorEvent.raise(true);
    // Hiding the button also disables the desktop door key, which checks that it is shown.
    show(busdoorbtn, false);
    // Boarding and leaving run at double speed.
    engine::Time::set_scale(2);
}

// Members are registered under these strings. The flags showControlDialoge, isactive and temp are
// left out, being the panel's own running state.
BUSWAY_REGISTER(GameControl) {
    type.field("sound", &GameControl::sound)
        .field("pauseDialoge", &GameControl::pauseDialoge)
        .field("ObjectiveDialoge", &GameControl::ObjectiveDialoge)
        .field("controldialoge", &GameControl::controldialoge)
        .field("carsignals", &GameControl::carsignals)
        .field("leftSignalActiveBtn", &GameControl::leftSignalActiveBtn)
        .field("rightSignalActiveBtn", &GameControl::rightSignalActiveBtn)
        .field("parkingSignalActiveBtn", &GameControl::parkingSignalActiveBtn)
        .field("busdoorbtn", &GameControl::busdoorbtn)
        .field("fuelDialoge", &GameControl::fuelDialoge)
        .field("fuelDialogeWarningText", &GameControl::fuelDialogeWarningText)
        .field("rateUsDialoge", &GameControl::rateUsDialoge)
        .field("backlights", &GameControl::backlights)
        .field("HandBrake", &GameControl::HandBrake)
        .field("GearBox", &GameControl::GearBox)
        .field("gearDrive", &GameControl::gearDrive)
        .field("gearReverse", &GameControl::gearReverse)
        .field("gearDriveActive", &GameControl::gearDriveActive)
        .field("gearReverseActive", &GameControl::gearReverseActive)
        .field("vehicleUiControls", &GameControl::vehicleUiControls)
        .field("steeringWheel", &GameControl::steeringWheel)
        .field("steerLeft", &GameControl::steerLeft)
        .field("steerRight", &GameControl::steerRight)
        .op("PauseButtonClicked", &GameControl::PauseButtonClicked)
        .op("ResumeButtonClicked", &GameControl::ResumeButtonClicked)
        .op("RestartButtonClicked", &GameControl::RestartButtonClicked)
        .op("LevelCompleteRestart", &GameControl::LevelCompleteRestart)
        .op("MainMenuClicked", &GameControl::MainMenuClicked)
        .op("NextLevelButtonClicked", &GameControl::NextLevelButtonClicked)
        .op("objectiveok", &GameControl::objectiveok)
        .op("onInfoObjectiveButtonClick", &GameControl::onInfoObjectiveButtonClick)
        .op("FuelDialogeNo", &GameControl::FuelDialogeNo)
        .op("RateUs_IlikeIt", &GameControl::RateUs_IlikeIt)
        .op("RateUs_NotNow", &GameControl::RateUs_NotNow)
        .op("OpenOtherUrl", &GameControl::OpenOtherUrl)
        .op("FastForward", &GameControl::FastForward)
        .op("HornBtnClick", &GameControl::HornBtnClick)
        .op("HornBtnOff", &GameControl::HornBtnOff)
        .op("radiobtn", &GameControl::radiobtn)
        .op("leftSignal", &GameControl::leftSignal)
        .op("rightSignal", &GameControl::rightSignal)
        .op("ParkingSignal", &GameControl::ParkingSignal)
        .op("BusDoor", &GameControl::BusDoor)
        .op("feedBack", &GameControl::feedBack)
        .op("CameraSwitchPressed", &GameControl::CameraSwitchPressed)
        .op("CameraSwitchReleased", &GameControl::CameraSwitchReleased)
        .op("ButtonReleased", &GameControl::ButtonReleased)
        .op("setDefaultControls", &GameControl::setDefaultControls)
        .op("VehicleControlsActive", &GameControl::VehicleControlsActive)
        .op("RaceButtonPressed", &GameControl::RaceButtonPressed)
        .op("RaceButtonReleased", &GameControl::RaceButtonReleased)
        .op("ReverseButtonPressed", &GameControl::ReverseButtonPressed)
        .op("ReverseButtonReleased", &GameControl::ReverseButtonReleased)
        .op("BreakButtonPressed", &GameControl::BreakButtonPressed)
        .op("BreakButtonReleased", &GameControl::BreakButtonReleased)
        .op("LeftButtonPressed", &GameControl::LeftButtonPressed)
        .op("LeftButtonReleased", &GameControl::LeftButtonReleased)
        .op("RightButtonPressed", &GameControl::RightButtonPressed)
        .op("RightButtonReleased", &GameControl::RightButtonReleased)
        .op("SteeringWheelTurned", &GameControl::SteeringWheelTurned)
        .op("DriveGearPress", &GameControl::DriveGearPress)
        .op("ReverseGearPress", &GameControl::ReverseGearPress)
        .op("DriveGearActivePress", &GameControl::DriveGearActivePress)
        .op("ReverseActivePress", &GameControl::ReverseActivePress)
        .op("TiltControl", &GameControl::TiltControl)
        .op("SteeringControl", &GameControl::SteeringControl)
        .op("ButtonControl", &GameControl::ButtonControl);
}

} // namespace game
