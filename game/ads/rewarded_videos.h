#pragma once

// Rewarded videos: an availability test that prefers AppLovin and starts loads when
// nothing is ready, and a show request that prefers Audience Network. A video shown for
// cash pays once its network reports the reward.

#include <optional>

#include "game/ads/ad_context.h"
#include "game/ads/ad_network_priorities.h"

namespace game::ads {

class RewardedVideos {
public:
    explicit RewardedVideos(const AdContext& context) : m_ctx(context) {}

    /// True when any network has a video ready; with none, every network starts a load.
    bool available();
    /// Shows the first ready video (Audience Network, AppLovin, AdMob, Vendra); which
    /// network showed one, if any.
    std::optional<AdNetworkPriorities> show_first();
    /// The same, paying `amount` into the stored cash when the network reports the reward.
    bool show_for_cash(int amount);
    /// A network reported that the player earned a reward.
    void reward_notified(AdNetworkPriorities network);

    bool applovin_ready() const;
    bool admob_ready() const;
    bool vendra_ready() const;
    bool audience_ready() const;
    void show_applovin();
    void show_admob();
    void show_vendra();
    void show_audience();

    /// AppLovin's rewarded side: initialise, name its event object, load a video.
    void start_applovin();
    /// A fresh AdMob rewarded ad, loading.
    void request_admob();
    /// A fresh Audience Network rewarded video, loading.
    void load_audience();
    /// Initialises the Vendra SDK, which prepares its placements again.
    void init_vendra();

    /// An Audience Network video has loaded and not been shown yet.
    bool audience_loaded = false;
    /// The last Audience Network video was closed by the player.
    bool audience_closed = false;

private:
    const AdContext& m_ctx;
    // A video the player is to be paid for once its network reports the reward.
    struct PendingReward {
        AdNetworkPriorities network;
        int amount;
    };
    std::optional<PendingReward> m_pending;
};

} // namespace game::ads
