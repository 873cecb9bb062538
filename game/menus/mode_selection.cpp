/*
 * Runs the mode screen: a choice of easy or challenge is written to the game manager, and play
 * moves on to the level selection through a loading bar. The two mode buttons overwrite the same
 * stored number and swap the highlights, so the last press counts. The bar's own fill is the only
 * record of loading progress, shared by all running chains.
 */
#include "game/menus/mode_selection.h"

#include "engine/core/scene_manager.h"
#include "game/ads/ads_manager.h"
#include "game/menus/menu_actions.h"
#include "game/state/game_manager.h"

namespace game {

namespace {

// Skips a button that is missing or has no children, so child 0 is asked for only when it exists.
void highlight(const engine::Ref<engine::Node>& button, bool on) {
    engine::Node* b = button.get();
    if (b && b->child_count() > 0) b->child(0)->set_active(on);
}

// With no game manager running, the choice is dropped without a message.
void choose_mode(int mode) {
    if (GameManager* gm = GameManager::instance()) gm->currentSelectedMode = mode;
}

} // namespace

void ModeSelection::on_start() {
    call_later("ShowAd", 1.0);
    // Every visit starts in the easy mode; the highlights stay as the scene shows them.
    choose_mode(1);
}

void ModeSelection::FreeMOde() {
    menu::click(sound);
    choose_mode(1);
    highlight(easyMode, true);
    highlight(challengeMode, false);
}

void ModeSelection::CareerMode() {
    menu::click(sound);
    highlight(easyMode, false);
    highlight(challengeMode, true);
    choose_mode(2);
}

void ModeSelection::Play() {
    menu::click(sound);
    menu::set_active(loading, true);
    start_routine(loadlevel());
}

// One step per run: it waits, adds 0.01 and starts itself again. From empty that is about 100
// steps of 0.02, so roughly 2 game seconds. With no bar set, the level selection opens after the
// first wait.
engine::Routine ModeSelection::loadlevel() {
    co_await engine::wait_seconds(load_step_seconds);
    engine::ui::Image* bar = loadingbar.get();
    if (bar && bar->fill_amount != 1.0f) {
        bar->set_fill_amount(bar->fill_amount + load_step);
        start_routine(loadlevel());
    } else {
        // Ends the chains that further presses of play started, so they do not load the scene
        // again.
        stop_routines();
        engine::SceneManager::load_async("LevelSelection");
    }
}

void ModeSelection::Back() {
    menu::click(sound);
    engine::SceneManager::load("VehicleSelection");
}

void ModeSelection::OpenOtherUrl(const std::string& url) { menu::open_url(sound, url); }

void ModeSelection::ShowAd() {
    if (AdsManager* ads = AdsManager::instance()) ads->Show_Priority_InterStitialAd(AdNetworkPriorities::Admob);
}

BUSWAY_REGISTER(ModeSelection) {
    type.field("sound", &ModeSelection::sound)
        .field("easyMode", &ModeSelection::easyMode)
        .field("challengeMode", &ModeSelection::challengeMode)
        .field("loading", &ModeSelection::loading)
        .field("loadingbar", &ModeSelection::loadingbar)
        .op("FreeMOde", &ModeSelection::FreeMOde)
        .op("CareerMode", &ModeSelection::CareerMode)
        .op("Play", &ModeSelection::Play)
        .op("Back", &ModeSelection::Back)
        .op("OpenOtherUrl", &ModeSelection::OpenOtherUrl)
        .op("ShowAd", &ModeSelection::ShowAd);
}

} // namespace game
