#pragma once

// The player's answer to the consent dialog: stored once, sent to the networks that take
// a consent signal at the moment of the answer, and read by every AdMob request.

#include "game/ads/ad_settings.h"

namespace game::ads {

class Consent {
public:
    /// The stored answer: -1 not answered yet, 0 declined, 1 agreed.
    static int answer();
    /// True once the player has answered, in this run or an earlier one.
    static bool known();
    /// Stores "not answered" when no answer is stored (the first run).
    static void note_first_run();
    /// Stores the answer and sends it to Chartboost, AppLovin and Vendra, each when on.
    static void record(bool agree, const AdSettings& settings);
};

} // namespace game::ads
