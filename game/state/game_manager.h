#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"

namespace game {

/// The game state that outlives scene loads: the chosen mode and level, the first-run
/// defaults of the stored progress, and a switchable debug log. One instance exists; a
/// second one arriving with a later scene destroys itself.
class GameManager : public engine::Component {
    BUSWAY_COMPONENT(GameManager)
public:
    bool ShowDebugLogs = false;
    /// 1 = the easy mode, 2 = the challenge mode.
    int currentSelectedMode = 1;
    /// 1 to GameUtils::TOTAL_LEVELS.
    int currentSelectedLevel = 1;

    /// The registered instance; when none is, the first GameManager in the scene becomes it
    /// (and is kept across loads). Null when the scene has none.
    static GameManager* instance();

    /// A mode and level asked for from outside the menus (the command line's direct start):
    /// the first GameManager to wake takes them instead of mode 1, level 1.
    struct StartChoice {
        int mode = 1;
        int level = 1;
    };
    static inline std::optional<StartChoice> start_choice;

    void LogDebug(const std::string& message);
    void LogErrorDebug(const std::string& message);
    /// Stores the first-run defaults that are absent; never overwrites a value.
    void SetPlayerPreferences();

    void on_wake() override;
    void on_enable() override;
    void on_start() override;
    void on_disable() override;
    void on_destroy() override;

private:
    /// Registers this manager, keeps it across loads and takes the start choice (else mode 1,
    /// level 1). Runs once, when it wakes or when someone asks for the instance before that,
    /// so a component that wakes before it in the same load reads the same choice.
    void become_instance();

    static engine::Ref<GameManager> s_instance;
};

} // namespace game
