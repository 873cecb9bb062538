#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/stored_settings.h"
#include "game/state/game_utils.h"
#include "game/state/stored_keys.h"

namespace game {

/// `cash` + `amount`, held at the ends of int instead of wrapping round: a player with cash
/// near the top who wins a level keeps the top, not a negative balance.
inline int saturated_cash(int cash, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(cash) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

/// Adds `amount` (negative to spend) to the stored cash and returns the new cash.
inline int add_cash(int amount) {
    const int cash = saturated_cash(engine::StoredSettings::get_int(keys::cash), amount);
    engine::StoredSettings::set_int(keys::cash, cash);
    return cash;
}

/// The main menu's first-time reward while it stands unclaimed: it tops the stored cash up to
/// its amount, never taking away cash earned meanwhile. The menu pays it as it offers the
/// reward; a start straight into a level, which skips the menu, pays it the same way, so the
/// level shows the cash a start through the menus would.
inline void top_up_first_time_reward() {
    if (engine::StoredSettings::get_int(keys::first_time_reward) != 0) return;
    if (engine::StoredSettings::get_int(keys::cash) < GameUtils::DEFAULT_CASH)
        engine::StoredSettings::set_int(keys::cash, GameUtils::DEFAULT_CASH);
}

} // namespace game
