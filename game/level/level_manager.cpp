#include "game/level/level_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/stored_settings.h"
#include "engine/platform/analytics.h"
#include "game/ads/ads_manager.h"
#include "game/state/game_manager.h"
#include "game/state/level_state.h"
#include "game/state/stored_keys.h"

namespace game {

engine::Node* played_level_root() {
    GameManager* gm = GameManager::instance();
    if (!gm) return nullptr;
    const bool easy = gm->currentSelectedMode == 1;
    std::string path = easy ? "/EasyLevels/EasyLevel" : "/ChallengeLevels/ChallengeLevel";
    path += std::to_string(gm->currentSelectedLevel);
    return engine::Scene::current().find_path(path);
}

engine::Node* LevelManager::levels_of(int mode) const {
    return mode == 1 ? easyModeLevels.get() : challengeModeLevels.get();
}

// With 10 levels in the container, 1 to 10 are returned unchanged, while 0 and 11 are logged and
// become 1. A missing container counts as 0 levels, so every number becomes 1.
int LevelManager::playable_level(int mode, int level) const {
    const engine::Node* levels = levels_of(mode);
    const int count = levels ? static_cast<int>(levels->child_count()) : 0;
    if (level >= 1 && level <= count) return level;
    engine::Log::error("LevelManager: level " + std::to_string(level) + " of mode " + std::to_string(mode) +
                       " is not among the " + std::to_string(count) + " levels of " +
                       (mode == 1 ? "easyModeLevels" : "challengeModeLeves") + "; playing level 1");
    return 1;
}

void LevelManager::on_wake() {
    GameManager* gm = GameManager::instance();
    if (!gm) {
        engine::Log::error("LevelManager: the scene has no GameManager; playing mode 1, level 1");
        level_state().LevelNumber = 1;
        return;
    }
    // A level the containers do not have (a damaged store, an edited command line) is
    // played as level 1, and the game state follows so the countdown and the next-level
    // button agree with what is on the road.
    gm->currentSelectedLevel = playable_level(gm->currentSelectedMode, gm->currentSelectedLevel);
    const int LevelNumber = level_state().LevelNumber = gm->currentSelectedLevel;
    // The ad manager runs from the first frame in both modes, as it does after a start
    // through the menus (the splash brings it up): a direct start of a challenge level
    // would otherwise raise it, and its consent question, only once play had begun.
    AdsManager* ads = AdsManager::instance();
    if (gm->currentSelectedMode == 1) {
        if (ads) ads->VendraAnalytics_levelStart(LevelNumber);
    } else {
        engine::Analytics::custom_event("level_start2", {{"level_index", LevelNumber}});
    }
}

void LevelManager::on_start() {
    // The stand-alone bay handler's inputs (`passenger`, `lastparking`) are 0 and none in
    // the fresh state of every load; only the level data sets them, whenever it starts.
    LevelState& state = level_state();
    if (cashtext) cashtext->set_text(std::to_string(engine::StoredSettings::get_int(keys::cash)));
    if (objectivedialoge) objectivedialoge->set_active(true);

    GameManager* gm = GameManager::instance();
    const int mode = gm ? gm->currentSelectedMode : 1;
    if (mode == 1) {
        if (AdsManager* ads = AdsManager::instance()) ads->ShowNativeAd_Admob(true);
    }
    if (engine::Node* levels = levels_of(mode)) {
        if (engine::Node* level = levels->child(static_cast<std::size_t>(state.LevelNumber - 1)))
            level->set_active(true);
    }
    state.TotalsParking = 2;
}

// Only reloads; unlike GameControl::RestartButtonClicked it leaves the time scale alone.
void Restart::ReloadScene() { engine::SceneManager::load(engine::SceneManager::active_index()); }

BUSWAY_REGISTER(LevelManager) {
    type.field("objectivedialoge", &LevelManager::objectivedialoge)
        .field("cashtext", &LevelManager::cashtext)
        .field("easyModeLevels", &LevelManager::easyModeLevels)
        // The scene field keeps the spelling the level files have always used.
        .field("challengeModeLeves", &LevelManager::challengeModeLevels);
}

BUSWAY_REGISTER(Restart) { type.op("ReloadScene", &Restart::ReloadScene); }

} // namespace game
