#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

/// Prepares the chosen level when the gameplay scene loads: records its number in the
/// level's state when it wakes (before anything starts), sends the level-start analytics,
/// activates the level's objects, shows the objective dialog and the player's cash, and sets
/// how many bay services win the level.
class LevelManager : public engine::Component {
    BUSWAY_COMPONENT(LevelManager)
public:
    engine::Ref<engine::Node> objectivedialoge;
    engine::Ref<engine::Text> cashtext;
    /// Child i - 1 is easy level i.
    engine::Ref<engine::Node> easyModeLevels;
    /// Child i - 1 is challenge level i.
    engine::Ref<engine::Node> challengeModeLevels;

    void on_wake() override;
    void on_start() override;

    /// The container of the levels of `mode` (1 easy, anything else challenge).
    engine::Node* levels_of(int mode) const;
    /// `level` when the container of `mode` has it; else one error line and 1, so a
    /// damaged or edited store never leaves the scene without a level.
    int playable_level(int mode, int level) const;
};

/// The root of the level being played in the current scene (/EasyLevels/EasyLevelN or
/// /ChallengeLevels/ChallengeLevelN, as the game manager's mode and level say), or nullptr.
engine::Node* played_level_root();

/// Reloads the gameplay scene by its build index (bound to a button in the scene).
class Restart : public engine::Component {
    BUSWAY_COMPONENT(Restart)
public:
    void ReloadScene();
};

} // namespace game
