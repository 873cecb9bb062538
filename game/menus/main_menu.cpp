/*
 * Runs the main menu: its buttons, its exit, settings and reward dialogs, and a background that
 * cycles through three pictures. Starting asks for the banner, begins the cycle and, while the
 * stored reward flag is 0, schedules the reward dialog for one second later. Button handlers
 * mostly give press or click feedback first and then act. Handlers that open a dialog turn the
 * native ad on, and those that close it turn the ad off. Where no AdsManager exists, the calls to
 * it are skipped.
 */
#include "game/menus/main_menu.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/input/input.h"
#include "game/ads/ads_manager.h"
#include "game/menus/menu_actions.h"
#include "game/state/cash.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {
/// The bus selection's place in the build list.
constexpr int vehicle_selection_index = 2;
/// The main menu's buttons shrink a little further than the other screens' when pressed.
constexpr float pressed_scale = 0.7f;
// Buttons on this screen rest at 0.8, not at 1, so a press takes them from 0.8 to 0.7.
constexpr float released_scale = 0.8f;
} // namespace

void MainMenuScipt::on_start() {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowBanner(0.5f);
    ShowBack1();
    // The flag is set only by the claim button, so a player who leaves without claiming gets the
    // dialog again at the next start of the menu.
    if (engine::StoredSettings::get_int(keys::first_time_reward) == 0) call_later("showFirstTimeReward", 1.0);
}

void MainMenuScipt::on_frame() {
    // The back key opens the exit dialog; holding it while the dialog is up does nothing more.
    if (engine::Input::back_held() && !menu::is_active(exitDialogue)) menu::set_active(exitDialogue, true);
}

void MainMenuScipt::PlayClicked(engine::Node* obj) {
    menu::press(obj, pressed_scale);
    menu::click(sound);
    // A fixed index, unlike the level screen's steps to a neighbouring scene, so it must change if
    // the build list is reordered.
    engine::SceneManager::load(vehicle_selection_index);
}

void MainMenuScipt::MoreApps(engine::Node* obj) {
    menu::press(obj, pressed_scale);
    menu::click(sound);
    if (AdsManager* ads = AdsManager::instance()) ads->MoreApps();
}

void MainMenuScipt::feedBack(engine::Node* obj) {
    menu::press(obj, pressed_scale);
    menu::click(sound);
    if (AdsManager* ads = AdsManager::instance()) ads->RateUs();
}

void MainMenuScipt::buttonUnPress(engine::Node* obj) { menu::scale(obj, released_scale); }

void MainMenuScipt::exitButton() {
    menu::set_active(exitDialogue, true);
    menu::native_ad(true);
}

// Takes the native ad down before asking the engine to quit with exit code 0.
void MainMenuScipt::yesButton() {
    menu::native_ad(false);
    engine::Engine::current().request_quit(0);
}

void MainMenuScipt::noButton() {
    menu::set_active(exitDialogue, false);
    menu::native_ad(false);
}

void MainMenuScipt::SettngBtn() {
    menu::click(sound);
    menu::set_active(SettingDialoge, true);
    menu::native_ad(true);
}

void MainMenuScipt::SettingDialoge_Cancle() {
    menu::click(sound);
    menu::set_active(SettingDialoge, false);
    menu::native_ad(false);
}

// Only records the claim: the top-up already ran when the dialog opened. Storing 1 keeps
// on_start() from scheduling the reward again.
void MainMenuScipt::OnClaimButtonClicked() {
    menu::click(sound);
    menu::set_active(rewardDialoge, false);
    engine::StoredSettings::set_int(keys::first_time_reward, 1);
    menu::native_ad(false);
}

void MainMenuScipt::openPrivacy() {
    menu::click(sound);
    if (AdsManager* ads = AdsManager::instance()) ads->PrivacyPolicy();
}

void MainMenuScipt::OpenOtherUrl(const std::string& url) { menu::open_url(sound, url); }

// Each step shows its picture, hides the one before and schedules the next, so a full round takes
// three times frame_seconds. This step leaves playBack2 alone, so that one has to be inactive in
// the scene, or it shows together with playBack1 during the first step.
void MainMenuScipt::ShowBack1() {
    menu::set_active(playBack1, true);
    menu::set_active(playBack3, false);
    call_later("ShowBack2", frame_seconds);
}

void MainMenuScipt::ShowBack2() {
    menu::set_active(playBack2, true);
    menu::set_active(playBack1, false);
    call_later("ShowBack3", frame_seconds);
}

// Closes the circle by scheduling ShowBack1(), which hides this picture again.
void MainMenuScipt::ShowBack3() {
    menu::set_active(playBack3, true);
    menu::set_active(playBack2, false);
    call_later("ShowBack1", frame_seconds);
}

// Tops up before the dialog appears, so the stored cash does not wait for the claim button.
void MainMenuScipt::showFirstTimeReward() {
    top_up_first_time_reward();
    menu::set_active(rewardDialoge, true);
    menu::native_ad(true);
}

// The delayed calls above name their methods by string, so a rename has to reach those strings and
// the names here alike.
BUSWAY_REGISTER(MainMenuScipt) {
    type.field("sound", &MainMenuScipt::sound)
        .field("playBack1", &MainMenuScipt::playBack1)
        .field("playBack2", &MainMenuScipt::playBack2)
        .field("playBack3", &MainMenuScipt::playBack3)
        .field("rewardDialoge", &MainMenuScipt::rewardDialoge)
        .field("exitDialogue", &MainMenuScipt::exitDialogue)
        .field("SettingDialoge", &MainMenuScipt::SettingDialoge)
        .op("PlayClicked", &MainMenuScipt::PlayClicked)
        .op("MoreApps", &MainMenuScipt::MoreApps)
        .op("feedBack", &MainMenuScipt::feedBack)
        .op("buttonUnPress", &MainMenuScipt::buttonUnPress)
        .op("exitButton", &MainMenuScipt::exitButton)
        .op("yesButton", &MainMenuScipt::yesButton)
        .op("noButton", &MainMenuScipt::noButton)
        .op("SettngBtn", &MainMenuScipt::SettngBtn)
        .op("SettingDialoge_Cancle", &MainMenuScipt::SettingDialoge_Cancle)
        .op("OnClaimButtonClicked", &MainMenuScipt::OnClaimButtonClicked)
        .op("openPrivacy", &MainMenuScipt::openPrivacy)
        .op("OpenOtherUrl", &MainMenuScipt::OpenOtherUrl)
        .op("ShowBack1", &MainMenuScipt::ShowBack1)
        .op("ShowBack2", &MainMenuScipt::ShowBack2)
        .op("ShowBack3", &MainMenuScipt::ShowBack3)
        .op("showFirstTimeReward", &MainMenuScipt::showFirstTimeReward);
}

} // namespace game
