/*
 * Keeps one GameManager registered across scene loads and brings stored settings into their valid
 * ranges. A manager is registered either when it wakes or when instance() finds it in the scene
 * first, and both paths go through become_instance(), which sets the selected mode and level. A
 * further copy destroys its own node when it wakes. Enabling the component writes defaults for
 * missing settings, then clamps those out of range.
 */
#include "game/state/game_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stored_settings.h"
#include "engine/platform/screen.h"
#include "game/state/game_utils.h"
#include "game/state/stored_keys.h"

namespace game {

BUSWAY_REGISTER(GameManager) {
    type.field("ShowDebugLogs", &GameManager::ShowDebugLogs)
        .field("currentSelectedMode", &GameManager::currentSelectedMode)
        .field("currentSelectedLevel", &GameManager::currentSelectedLevel)
        .op("LogDebug", &GameManager::LogDebug)
        .op("LogErrorDebug", &GameManager::LogErrorDebug)
        .op("SetPlayerPreferences", &GameManager::SetPlayerPreferences);
}

engine::Ref<GameManager> GameManager::s_instance;

// A registered manager that awaits destruction is passed over, and the scene's roots are searched
// for another. The one found is registered at once, so callers get a manager with its selection
// set even before its on_wake() has run.
GameManager* GameManager::instance() {
    if (GameManager* gm = s_instance.get(); gm && !gm->is_destroy_pending()) return gm;
    engine::Scene& scene = engine::Scene::current();
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        engine::Node* root = scene.root(i);
        if (root->is_destroy_pending()) continue;
        if (auto* gm = root->get_component_in_children<GameManager>()) {
            gm->become_instance();
            return gm;
        }
    }
    return nullptr;
}

void GameManager::become_instance() {
    s_instance = this;
    engine::Scene::keep_across_loads(&node());
    currentSelectedMode = 1;
    currentSelectedLevel = 1;
    // A start choice overrides the defaults of 1 and 1 and is used up here, so a manager
    // registered later begins at the defaults unless a new choice has been set.
    if (start_choice) {
        currentSelectedMode = start_choice->mode;
        currentSelectedLevel = start_choice->level;
        start_choice.reset();
    }
}

void GameManager::on_wake() {
    GameManager* registered = s_instance.get();
    if (!registered || registered->is_destroy_pending()) {
        become_instance();
    } else if (registered != this) {
        engine::destroy(&node());
    }
    // Otherwise a component of the same load that woke first asked for the instance and
    // found this one: it already holds the choice.
}

void GameManager::on_start() { engine::Screen::keep_awake(); }

void GameManager::on_enable() {
    engine::Log::info("OnEnable Called");
    SetPlayerPreferences();
}

void GameManager::on_disable() { engine::Log::info("OnDisable Called"); }

void GameManager::on_destroy() {
    // A duplicate destroyed by on_wake() also comes through here; the comparison keeps it from
    // clearing the registration of the surviving manager.
    if (s_instance.get() == this) s_instance.reset();
}

void GameManager::LogDebug(const std::string& message) {
    if (ShowDebugLogs) engine::Log::info("GameManager >> " + message);
}

void GameManager::LogErrorDebug(const std::string& message) {
    if (ShowDebugLogs) engine::Log::error("GameManager >> " + message);
}

void GameManager::SetPlayerPreferences() {
    using engine::StoredSettings;
    if (!StoredSettings::has_key(keys::first_time_reward)) StoredSettings::set_int(keys::first_time_reward, 0);
    if (!StoredSettings::has_key(keys::levels_unlocked)) StoredSettings::set_int(keys::levels_unlocked, 1);
    if (!StoredSettings::has_key(keys::challenge_levels_unlocked))
        StoredSettings::set_int(keys::challenge_levels_unlocked, 1);
    // A stored value no build of the game writes (a hand edit, an old build's overflow) is
    // set to the nearest valid one: an unlock count of 0 would lock level 1 for good.
    const struct {
        const char* key;
        int low, high;
    } ranges[] = {
        {keys::levels_unlocked, 1, GameUtils::TOTAL_LEVELS},
        {keys::challenge_levels_unlocked, 1, GameUtils::TOTAL_LEVELS},
        {keys::cash, 0, std::numeric_limits<int>::max()},
    };
    for (const auto& r : ranges) {
        // Both unlock counts were given values above, so this skip matters for cash, which gets no
        // default here and stays absent.
        if (!StoredSettings::has_key(r.key)) continue;
        const int stored = StoredSettings::get_int(r.key);
        // Cash of -50 becomes 0, while cash of 500 equals its clamped value and is neither logged
        // nor written again.
        const int repaired = std::clamp(stored, r.low, r.high);
        if (repaired == stored) continue;
        engine::Log::warn(std::string("GameManager: stored \"") + r.key + "\" was " + std::to_string(stored) +
                          ", outside " + std::to_string(r.low) + " to " + std::to_string(r.high) + "; set to " +
                          std::to_string(repaired));
        StoredSettings::set_int(r.key, repaired);
    }
}

} // namespace game
