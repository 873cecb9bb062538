#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/vehicle/vehicle_input.h"
#include "game/sound/sound_manager.h"
#include "game/state/door_events.h"

namespace game {

/// The gameplay scene's control panel: its public operations are bound to the scene's
/// buttons. Pause and resume (also from the back key), the result dialogs' buttons, the
/// objective and control-mode dialogs, turn signals and hazard lights, horn, radio, the
/// bus door with its two events (inherited: GameControl::door, GameControl::BusDoorEvent),
/// fast forward, the fuel and rate-us dialogs; and the driving buttons that write the
/// attached bus's inputs, the gear selector and the choice of control mode.
class GameControl : public engine::Component, public DoorEvents {
    BUSWAY_COMPONENT(GameControl)
public:
    engine::Ref<SoundManager> sound;
    engine::Ref<engine::Node> pauseDialoge;
    /// Shown at level start by the level manager.
    engine::Ref<engine::Node> ObjectiveDialoge;
    engine::Ref<engine::Node> controldialoge;
    /// Child 0 is the right lamp, child 1 the left lamp; replaced by setDefaultControls.
    engine::Ref<engine::Node> carsignals;
    engine::Ref<engine::Node> leftSignalActiveBtn;
    engine::Ref<engine::Node> rightSignalActiveBtn;
    engine::Ref<engine::Node> parkingSignalActiveBtn;
    engine::Ref<engine::Node> busdoorbtn;
    engine::Ref<engine::Node> fuelDialoge;
    engine::Ref<engine::Node> fuelDialogeWarningText;
    engine::Ref<engine::Node> rateUsDialoge;

    // Driving controls.
    /// The bus's brake lights; replaced by setDefaultControls.
    engine::Ref<engine::Node> backlights;
    /// The hand-brake button, shown with the automatic gearbox.
    engine::Ref<engine::Node> HandBrake;
    /// The gear selector, shown with the manual gearbox.
    engine::Ref<engine::Node> GearBox;
    /// The drive gear is engaged while gearDrive is shown; reverse while it is hidden and
    /// gearReverse is shown.
    engine::Ref<engine::Node> gearDrive;
    engine::Ref<engine::Node> gearReverse;
    engine::Ref<engine::Node> gearDriveActive;
    engine::Ref<engine::Node> gearReverseActive;
    /// The whole on-screen driving group.
    engine::Ref<engine::Node> vehicleUiControls;
    /// The on-screen wheel, shown in the wheel mode in place of the two steering buttons.
    engine::Ref<engine::Node> steeringWheel;
    engine::Ref<engine::Node> steerLeft;
    engine::Ref<engine::Node> steerRight;

    /// Set for each load; the first objective confirmation clears it.
    bool showControlDialoge = true;
    /// The signal switch the three signal buttons share.
    bool isactive = false;
    /// The door toggle: false until the first door step of the level.
    bool temp = false;

    void on_start() override;
    /// Listens for the app going to the background (a phone's home button) while enabled.
    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

    // Pause, results and dialogs.
    void PauseButtonClicked(engine::Node* obj);
    void ResumeButtonClicked(engine::Node* obj);
    void RestartButtonClicked(engine::Node* obj);
    void LevelCompleteRestart(engine::Node* obj);
    void MainMenuClicked(engine::Node* obj);
    void NextLevelButtonClicked(engine::Node* obj);
    void objectiveok();
    void onInfoObjectiveButtonClick();
    void FuelDialogeNo();
    void RateUs_IlikeIt();
    void RateUs_NotNow();
    /// Opens a web address from the button's binding; anything else is refused.
    void OpenOtherUrl(std::string url);
    void FastForward(float speed);

    // Cab.
    void HornBtnClick(engine::Node* obj);
    void HornBtnOff(engine::Node* obj);
    void radiobtn();
    void leftSignal(engine::Node* btn);
    void rightSignal(engine::Node* btn);
    void ParkingSignal(engine::Node* btn);
    /// Opens the door: the first call of a level calls the passengers in, the next lets
    /// them off, and so on. Also called by the mission when a bay is served.
    void BusDoor();
    void feedBack(engine::Node* obj);
    void CameraSwitchPressed(engine::Node* obj);
    void CameraSwitchReleased(engine::Node* obj);
    void ButtonReleased(engine::Node* obj);

    // Driving.
    /// Attaches a bus: its input component, its "backlights" and "carsignals". Safe to call
    /// before the panel has started, again for another bus, and with a bus lacking any of them.
    void setDefaultControls(engine::Node* bus);
    void VehicleControlsActive(bool isActive);
    void RaceButtonPressed();
    void RaceButtonReleased();
    void ReverseButtonPressed();
    void ReverseButtonReleased();
    /// The hand brake; also pulled by the stand-alone bay handler.
    void BreakButtonPressed();
    void BreakButtonReleased();
    void LeftButtonPressed(engine::Node* obj);
    void LeftButtonReleased(engine::Node* obj);
    void RightButtonPressed(engine::Node* obj);
    void RightButtonReleased(engine::Node* obj);
    /// The on-screen wheel's turn, -1..1, for the wheel mode's steering.
    void SteeringWheelTurned(float value);
    void DriveGearPress(engine::Node* obj);
    void ReverseGearPress(engine::Node* obj);
    void DriveGearActivePress(engine::Node* obj);
    void ReverseActivePress(engine::Node* obj);
    /// The control-mode choice: each starts the fuel countdown and closes the dialog.
    void TiltControl();
    void SteeringControl();
    void ButtonControl();

    /// The attached bus's input component, or null.
    engine::VehicleInput* vehicle_input() const { return vehiclecontrols.get(); }
    /// True while the pause dialog is up (what the back key toggles).
    bool paused() const;

    /// The blink of one lamp (or the whole lamp group) with its button highlight: on for
    /// 0.3 s with a tick, off for 0.5 s, again, until the next signal press.
    engine::Routine Signalactivated(engine::Ref<engine::Node> lamp, engine::Ref<engine::Node> highlight);

private:
    /// Stops the blink, flips the shared switch and puts out every lamp and highlight.
    void ResetSignalLights();
    /// Puts out the signals without touching the switch's meaning: off stays off.
    void switch_signals_off();
    void click();
    /// What pausing is, without the button's click and ads: time stops, the pause dialog
    /// shows and the sound goes quiet.
    void pause_level();
    /// The app left: a running level pauses, so the player comes back to the pause dialog.
    void on_background(bool background);
    void choose_control_mode(engine::MobileInputMode mode);
    /// Shows or hides the brake lights, when the bus has them.
    void brake_lights(bool on);
    void reverse_pedal(bool down);
    /// With "transmission" 2 (manual) the gear icons decide what the pedals do.
    static bool manual_gearbox();

    engine::Ref<engine::VehicleInput> vehiclecontrols;
};

} // namespace game
