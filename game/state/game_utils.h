#pragma once

namespace game {

/// The game's fixed numbers.
struct GameUtils {
    /// The cash the main menu's first-time reward sets.
    static constexpr int DEFAULT_CASH = 500;
    /// Levels in each mode.
    static constexpr int TOTAL_LEVELS = 10;
};

} // namespace game
