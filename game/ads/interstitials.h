#pragma once

// Interstitials: the caller names the network to ask first; a network that is on but has
// nothing ready starts its own reload and passes the request down its chain
// (AdMob -> AppLovin -> Audience Network, Chartboost -> Vendra -> AppLovin). A network
// that is switched off ends the chain at once.

#include "game/ads/ad_context.h"
#include "game/ads/ad_network_priorities.h"

namespace game::ads {

class Interstitials {
public:
    explicit Interstitials(const AdContext& context) : m_ctx(context) {}

    /// Asks `first` and falls back along its chain.
    void show_priority(AdNetworkPriorities first);
    void show_admob();
    void show_applovin();
    void show_chartboost();
    void show_vendra();
    void show_audience();

    /// A fresh AdMob interstitial, loading (the previous one is dropped).
    void request_admob();
    /// A fresh Audience Network interstitial, loading.
    void load_audience();

    /// An Audience Network interstitial has loaded and not been shown yet.
    bool audience_loaded = false;
    /// The last Audience Network interstitial was closed by the player.
    bool audience_closed = false;

private:
    const AdContext& m_ctx;
};

} // namespace game::ads
