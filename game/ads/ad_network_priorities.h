#pragma once

namespace game {

/// The network an interstitial request asks first (callers pass it; the numbers are fixed).
enum class AdNetworkPriorities { Admob = 0, Vendra = 1, chartboost = 2, facebook = 3, applovin = 4 };

} // namespace game
