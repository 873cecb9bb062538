/*
 * Runs the level screen for two modes, each with its own button panel and its own stored count of
 * unlocked levels. Waking shows the chosen mode's panel; starting then hides the overlays of
 * unlocked levels and fills in names and records on both panels. A tap goes through select(),
 * which checks the lock and leaves the pick in the GameManager. StartLevel() reads the pick back,
 * checks it against the chosen mode and loads the next scene. Levels count from 1, while panel
 * children count from 0.
 */
#include "game/menus/level_selection_script.h"

#include <algorithm>

#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/ui/text.h"
#include "game/level/star_row.h"
#include "game/levels/level_file.h"
#include "game/menus/menu_actions.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"
#include "game/state/level_record.h"
#include "game/state/stored_keys.h"

namespace game {

namespace {

// Falls back to mode 1 when there is no GameManager.
int chosen_mode() {
    GameManager* gm = GameManager::instance();
    return gm ? gm->currentSelectedMode : 1;
}

/// Hides the lock overlays of the first `unlocked` buttons of a panel.
void unlock_overlays(engine::Node* panel, int unlocked) {
    if (!panel) return;
    // The smallest of the three wins, so a stored count larger than the panel cannot index past
    // its children. A count of 3 opens children 0 to 2, which are levels 1 to 3.
    const int count = std::min({unlocked, GameUtils::TOTAL_LEVELS, static_cast<int>(panel->child_count())});
    for (int i = 0; i < count; ++i) {
        engine::Node* button = panel->child(static_cast<std::size_t>(i));
        // Overlays are only ever hidden here; a locked level's overlay stays as the scene has it.
        if (button->child_count() > 1) button->child(1)->set_active(false);
    }
}

/// Puts each level's name and stored record on the buttons of a mode's panel.
void show_records(engine::Node* panel, int mode) {
    if (!panel) return;
    const int count = std::min(GameUtils::TOTAL_LEVELS, static_cast<int>(panel->child_count()));
    for (int i = 0; i < count; ++i) {
        // They hang under the button's number, so the lock overlay (child 1) covers them.
        engine::Node* face = panel->child(static_cast<std::size_t>(i))->find_child("Number");
        if (!face) continue;
        const int level = i + 1;
        const LevelRecord record = read_record(mode, level);
        // Child 0 of the mode 1 panel is level 1 and takes its title from "easy/01". The text
        // becomes empty when that title cannot be read.
        if (engine::Node* title = face->find_child("Title"))
            if (auto* text = title->get_component<engine::Text>()) text->set_text(level_title(level_name(mode, level)));
        if (engine::Node* won = face->find_child("Won")) won->set_active(record.won);
        show_stars(face->find_child("Stars"), record.stars);
    }
}

} // namespace

void LevelSelectionScript::on_wake() {
    menu::native_ad(false);
    // Turns on one panel and leaves the other as the scene has it.
    menu::set_active(chosen_mode() == 2 ? challengeModelevels : levels, true);
}

void LevelSelectionScript::SetLock() {
    unlock_overlays(levels.get(), engine::StoredSettings::get_int(keys::levels_unlocked));
    unlock_overlays(challengeModelevels.get(), engine::StoredSettings::get_int(keys::challenge_levels_unlocked));
}

void LevelSelectionScript::ShowRecords() {
    show_records(levels.get(), 1);
    show_records(challengeModelevels.get(), 2);
}

void LevelSelectionScript::select(engine::Node* panel, const char* unlocked_key, int levelnum) {
    menu::click(sound);
    // The stored count is also the highest level open: with 3 stored, level 3 passes and level 4
    // opens the lock dialog.
    if (engine::StoredSettings::get_int(unlocked_key) < levelnum) {
        LockClicked();
        return;
    }
    // Zero and negative numbers pass the lock test above, so the range has to be checked before
    // levelnum - 1 becomes an unsigned index.
    if (!panel || levelnum < 1 || levelnum > static_cast<int>(panel->child_count())) return;
    engine::Node* button = panel->child(static_cast<std::size_t>(levelnum - 1));
    if (engine::Node* marker = selectedImage.get()) {
        marker->set_parent(button, false);
        // Placed after the change of parent, so the marker sits on the button whatever offset it
        // had under the previous one.
        marker->set_world_position(button->world_position());
    }
    // This is the value StartLevel() reads; without a GameManager only the marker moves.
    if (GameManager* gm = GameManager::instance()) gm->currentSelectedLevel = levelnum;
}

void LevelSelectionScript::LevelSelect(int levelnum) { select(levels.get(), keys::levels_unlocked, levelnum); }

void LevelSelectionScript::ChallengeModeLevelSelect(int levelnum) {
    select(challengeModelevels.get(), keys::challenge_levels_unlocked, levelnum);
}

// Turns the native ad on with the dialog; LockDialogeOkBtn() turns both off again, so the two have
// to stay a pair.
void LevelSelectionScript::LockClicked() {
    menu::click(sound);
    menu::set_active(lockDialog, true);
    menu::native_ad(true);
}

void LevelSelectionScript::LockDialogeOkBtn(engine::Node* obj) {
    menu::click(sound);
    menu::press(obj, 0.8f);
    menu::set_active(lockDialog, false);
    menu::native_ad(false);
}

void LevelSelectionScript::StartLevel(engine::Node* obj) {
    menu::click(sound);
    // The held level may have been picked in the other mode: one locked in this mode is
    // answered as a locked tap is, and nothing loads.
    GameManager* gm = GameManager::instance();
    const int level = gm ? gm->currentSelectedLevel : 1;
    // The key follows the chosen mode, not the panel the pick was made on: level 7 picked in mode
    // 1 is refused in mode 2 while only 2 levels are open there.
    const char* unlocked_key = chosen_mode() == 2 ? keys::challenge_levels_unlocked : keys::levels_unlocked;
    if (engine::StoredSettings::get_int(unlocked_key) < level) {
        LockClicked();
        return;
    }
    menu::set_active(loading, true);
    menu::press(obj, 0.8f);
    // Goes by position: the gameplay scene has to come right after this one in the scene order, as
    // BackClicked() needs its scene right before.
    engine::SceneManager::load(engine::SceneManager::active_index() + 1);
}

void LevelSelectionScript::BackClicked(engine::Node* obj) {
    menu::click(sound);
    menu::press(obj, 0.8f);
    engine::SceneManager::load(engine::SceneManager::active_index() - 1);
}

// Undoes the 0.8 scale that a press leaves on the button.
void LevelSelectionScript::ButtonReleased(engine::Node* obj) { menu::scale(obj, 1.0f); }

void LevelSelectionScript::WatchVideoToUnlock(int levelnum) { start_routine(VideoShown(levelnum)); }

engine::Routine LevelSelectionScript::VideoShown(int /*levelnum*/) { co_await engine::wait_seconds(0.1); }

void LevelSelectionScript::OpenOtherUrl(const std::string& url) { menu::open_url(sound, url); }

// Scenes bind to these strings, not to the C++ names: "Start" calls StartLevel().
BUSWAY_REGISTER(LevelSelectionScript) {
    type.field("levels", &LevelSelectionScript::levels)
        .field("challengeModelevels", &LevelSelectionScript::challengeModelevels)
        .field("sound", &LevelSelectionScript::sound)
        .field("lockDialog", &LevelSelectionScript::lockDialog)
        .field("loading", &LevelSelectionScript::loading)
        .field("selectedImage", &LevelSelectionScript::selectedImage)
        .op("LevelSelect", &LevelSelectionScript::LevelSelect)
        .op("ChallengeModeLevelSelect", &LevelSelectionScript::ChallengeModeLevelSelect)
        .op("LockClicked", &LevelSelectionScript::LockClicked)
        .op("LockDialogeOkBtn", &LevelSelectionScript::LockDialogeOkBtn)
        .op("Start", &LevelSelectionScript::StartLevel)
        .op("BackClicked", &LevelSelectionScript::BackClicked)
        .op("ButtonReleased", &LevelSelectionScript::ButtonReleased)
        .op("WatchVideoToUnlock", &LevelSelectionScript::WatchVideoToUnlock)
        .op("OpenOtherUrl", &LevelSelectionScript::OpenOtherUrl)
        .op("SetLock", &LevelSelectionScript::SetLock)
        .op("ShowRecords", &LevelSelectionScript::ShowRecords);
}

} // namespace game
