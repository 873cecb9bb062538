// Rewarded videos: an availability test that prefers AppLovin and starts loads when
// nothing is ready, and a show request that prefers Audience Network.

#include "engine/core/stored_settings.h"
#include "engine/platform/platform_info.h"
#include "game/ads/admob_event.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/applovin.h"
#include "game/state/stored_keys.h"
#include "game/state/cash.h"

namespace game {

namespace admob = ads::admob;
namespace audience = ads::audience;
namespace applovin = ads::applovin;
namespace vendra = ads::vendra;

// Off a device the answer is false before the SDK is touched, so on a desktop build the choice
// falls through to the other networks.
bool AdsManager::Check_ApplovinRewardedVideo() {
    if (!Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return false;
    debug("Check_ApplovinRewardedVideo At Adsmanager");
    return applovin::sdk().IsIncentInterstitialReady();
}

// The shared slot is empty until the first request, so the pointer is tested before the ad is
// asked.
bool AdsManager::Check_Admob_RewardAd() {
    if (!Enable_AdmobAdNetwork) return false;
    debug("Check_ShowAdmob_RewardAd At Adsmanager");
    return admob_RewardAd && admob_RewardAd->IsLoaded();
}

bool AdsManager::Check_Vendra_RewardAd() {
    if (!Enable_VendraAdNetwork) return false;
    debug("Check_Vendra_RewardAd At Adsmanager");
    return vendra::sdk().IsReady(Vendra_Android_RewardVideo_PlacementId);
}

// The answer comes from the flag, not from the ad object: the load callback sets it and a show
// clears it, so one loaded ad is offered once.
bool AdsManager::Check_FB_RewardedVideo() {
    if (!Enable_FaceBookAdNetwork) return false;
    debug("Check_FB_RewardedVideo At Adsmanager");
    return isLoaded_RewardAd_FB;
}

void AdsManager::ShowApplovinRewardedVideo() {
    if (!Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return;
    debug("ShowAppLovin Rewarded Video At Adsmanager");
    applovin::sdk().ShowRewardedInterstitial();
}

void AdsManager::ShowAdmob_RewardAd() {
    if (!Enable_AdmobAdNetwork) return;
    debug("ShowAdmob_RewardAd At Adsmanager");
    // show_first_rewarded has just seen a loaded ad when it comes here. A direct caller may not
    // have: then this call shows nothing and only starts a request.
    if (admob_RewardAd && admob_RewardAd->IsLoaded()) admob_RewardAd->Show();
    else Request_Admob_RewardAdVideo();
}

void AdsManager::ShowVendra_RewardAd() {
    if (!Enable_VendraAdNetwork) return;
    debug("ShowVendra_RewardAd At Adsmanager");
    vendra::sdk().Show(Vendra_Android_RewardVideo_PlacementId);
}

void AdsManager::Show_FB_RewardedVideo() {
    if (!Enable_FaceBookAdNetwork) return;
    debug("Show_FB_RewardedVideo At Adsmanager");
    if (isLoaded_RewardAd_FB && rewardedVideoAd_FB) {
        rewardedVideoAd_FB->Show();
        isLoaded_RewardAd_FB = false;
    } else {
        debug("Ad not loaded. Click load to request an ad.");
    }
}

// A question with a side effect: when no network is ready, each call starts new loads and replaces
// the AdMob and Audience Network ad objects. The answer is still false; a later call sees what has
// loaded.
bool AdsManager::CheckRewardedVideoIsAvailable() {
    debug("CheckRewardedVideoIsAvailable At Adsmanager");
    // The tests stop at the first ready network. Their order does not decide which video plays;
    // show_first_rewarded has its own.
    if (Check_ApplovinRewardedVideo() || Check_Admob_RewardAd() || Check_Vendra_RewardAd() || Check_FB_RewardedVideo())
        return true;
    InitApplovinRewardedVideo();
    Request_Admob_RewardAdVideo();
    InitVendraAd();
    LoadRewardedVideo_FB();
    return false;
}

void AdsManager::ShowRewardedVideo() {
    debug("ShowRewardedVideo At Adsmanager");
    show_first_rewarded();
}

// Returns the network that was asked to show, so that a payment can be tied to it. With no
// Audience Network or AppLovin video but both AdMob and Vendra ready, AdMob is shown and returned.
// An empty result starts no loads.
std::optional<AdNetworkPriorities> AdsManager::show_first_rewarded() {
    if (Check_FB_RewardedVideo()) {
        Show_FB_RewardedVideo();
        return AdNetworkPriorities::facebook;
    }
    if (Check_ApplovinRewardedVideo()) {
        ShowApplovinRewardedVideo();
        return AdNetworkPriorities::applovin;
    }
    if (Check_Admob_RewardAd()) {
        ShowAdmob_RewardAd();
        return AdNetworkPriorities::Admob;
    }
    if (Check_Vendra_RewardAd()) {
        ShowVendra_RewardAd();
        return AdNetworkPriorities::Vendra;
    }
    return std::nullopt;
}

// True means a show was requested, not that cash was paid. With amount 500 and an AdMob video,
// {Admob, 500} is kept until RewardNotified(Admob) pays it. A new successful show overwrites an
// unpaid entry; a failed one leaves it alone.
bool AdsManager::ShowRewardedVideoForCash(int amount) {
    debug("ShowRewardedVideo At Adsmanager");
    const std::optional<AdNetworkPriorities> shown = show_first_rewarded();
    if (shown) m_pending_reward = PendingReward{*shown, amount};
    return shown.has_value();
}

void AdsManager::RewardNotified(AdNetworkPriorities network) {
    // A report from another network leaves the pending entry in place.
    if (!m_pending_reward || m_pending_reward->network != network) return;
    const int amount = m_pending_reward->amount;
    // The amount is copied out first because the reset destroys the entry. Clearing it before
    // paying means a repeated report finds nothing and pays nothing.
    m_pending_reward.reset();
    add_cash(amount);
}

void AdsManager::InitApplovinRewardedVideo() {
    if (!Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return;
    debug("InitApplovin RewardedVideo At Adsmanager");
    applovin::Sdk& al = applovin::sdk();
    al.InitializeSdk();
    // This must stay the name of the scene object that carries the ApplovinCustomEvents component,
    // or the reward message never reaches RewardNotified.
    al.SetUnityAdListener("ApplovinCustomEvents");
    al.LoadRewardedInterstitial();
}

void AdsManager::Request_Admob_RewardAdVideo() {
    if (!Enable_AdmobAdNetwork) return;
    debug("Request_Admob_RewardAdVideo At Adsmanager");
    admob_RewardAd = admob::sdk().CreateRewardedAd(admob_unit(admob_Rewarded_AndroidId, admob::test_units::rewarded));
    const admob::AdRequest request = consent_request();
    // The relay registers between creation and LoadAd, so its handlers belong to the new object
    // and are in place before an answer can come. Without a relay the load still goes ahead.
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmob_RewardAdEvent();
    admob_RewardAd->LoadAd(request);
}

void AdsManager::LoadRewardedVideo_FB() {
    if (!Enable_FaceBookAdNetwork) return;
    debug("Loading rewardedVideo ad At Adsmanager");
    rewardedVideoAd_FB = audience::sdk().CreateRewardedVideoAd(FB_RewardedVideo_AndroidID);
    audience::RewardedVideoAd& ad = *rewardedVideoAd_FB;
    ad.Register(&node());
    ad.RewardedVideoAdDidLoad.add(this, [this] {
        debug("RewardedVideo ad loaded.");
        isLoaded_RewardAd_FB = true;
        didClose_Reward = false;
        // Validity is only logged; the ad already counts as ready from the flag set above.
        const bool valid = rewardedVideoAd_FB && rewardedVideoAd_FB->IsValid();
        debug(std::string("Ad loaded and is ") + (valid ? "valid" : "invalid") + ". Click show to present!");
    });
    ad.RewardedVideoAdDidFailWithError.add(this, [this](const std::string& error) {
        debug("RewardedVideo ad failed to load with error: " + error);
        debug("RewardedVideo ad failed to load. Check console for details.");
    });
    ad.RewardedVideoAdWillLogImpression.add(this,
                                            [this] { debug("RewardedVideo ad logged impression."); });
    ad.RewardedVideoAdDidClick.add(this, [this] { debug("RewardedVideo ad clicked."); });
    // The reward is paid on this event, not on closing, so a video that is closed without it pays
    // nothing.
    ad.RewardedVideoAdDidSucceed.add(this, [this] {
        debug("Rewarded video ad validated by server");
        RewardNotified(AdNetworkPriorities::facebook);
    });
    ad.RewardedVideoAdDidFail.add(this, [this] {
        debug("Rewarded video ad not validated, or no response from server");
    });
    // Closing disposes of the ad but loads no successor; the next CheckRewardedVideoIsAvailable
    // that finds nothing ready does that.
    ad.RewardedVideoAdDidClose.add(this, [this] {
        debug("Rewarded video ad did close.");
        didClose_Reward = true;
        if (rewardedVideoAd_FB) rewardedVideoAd_FB->Dispose();
    });
    ad.RewardedVideoAdActivityDestroyed.add(this, [this] {
        if (!didClose_Reward) {
            debug("Rewarded video activity destroyed without being closed first.");
            debug("Game should resume. User should not get a reward.");
        }
    });
    ad.LoadAd();
}

} // namespace game
