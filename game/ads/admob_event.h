#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/ads/networks/admob.h"

namespace game {

/// Relays AdMob's notifications to the ad manager. The manager asks it to attach its
/// handlers to each new AdMob ad object just before that object loads.
class AdmobEvent : public engine::Component {
    BUSWAY_COMPONENT(AdmobEvent)
public:
    /// The live relay: the first to wake keeps the slot while it exists.
    static inline engine::Ref<AdmobEvent> instance;

    void on_wake() override;
    void on_destroy() override;

    void RegisterAdmobBannerEvent();
    void RegisterAdmob_MediumRect_BannerEvent();
    void RegisterAdmob_InterstitialEvent();
    void RegisterAdmob_RewardAdEvent();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleOnAdLoaded_MediumRectBanner();
    void HandleOnAdFailedToLoad_MediumRectBanner(const std::string& message);
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const ads::admob::Reward& reward);
    void HandleRewardedAdClosed();
};

} // namespace game
