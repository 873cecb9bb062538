/*
 * Subscribes handlers to the AdMob ad objects that AdsManager exposes and passes on what the
 * manager must know. Each Register method works on the object present at that moment and does
 * nothing when there is none, so it has to run after the ad is created and again for every
 * replacement. Most events end as a debug line. Only three go further: a loaded or failed banner
 * sets AdmobBannerLoaded, the failure also starts the Vendra banner routine, and an earned reward
 * goes to RewardNotified. The manager is looked up at each event, and without one nothing is
 * passed on.
 */
#include "game/ads/admob_event.h"

#include <sstream>

#include "game/ads/ads_manager.h"

namespace game {

BUSWAY_REGISTER(AdmobEvent) {
    type.op("RegisterAdmobBannerEvent", &AdmobEvent::RegisterAdmobBannerEvent)
        .op("RegisterAdmob_MediumRect_BannerEvent", &AdmobEvent::RegisterAdmob_MediumRect_BannerEvent)
        .op("RegisterAdmob_InterstitialEvent", &AdmobEvent::RegisterAdmob_InterstitialEvent)
        .op("RegisterAdmob_RewardAdEvent", &AdmobEvent::RegisterAdmob_RewardAdEvent);
}

namespace {

// The manager's debug line; the accessor writes its own line first, as every access does.
void log(const std::string& line) {
    if (AdsManager* m = AdsManager::instance()) m->debug(line);
}

// The three handlers a banner view and a medium rectangle share.
void attach_common(AdmobEvent* relay, ads::admob::BannerView& view) {
    // The handler captures the relay as a bare pointer, which keeps nothing alive; the first
    // argument names the component the subscription is made for.
    view.OnAdOpening.add(relay, [relay] { relay->HandleOnAdOpened(); });
    view.OnAdClosed.add(relay, [relay] { relay->HandleOnAdClosed(); });
    view.OnAdLeavingApplication.add(relay, [relay] { relay->HandleOnAdLeavingApplication(); });
}

} // namespace

// The first relay keeps the role, and a later one takes over only when there is none or the
// current one is already waiting to be destroyed.
void AdmobEvent::on_wake() {
    if (!instance || instance->is_destroy_pending()) instance = this;
}

void AdmobEvent::on_destroy() {
    // A successor may have claimed the role while this relay was waiting to be destroyed, so only
    // the relay still registered clears it.
    if (instance.get() == this) instance.reset();
}

void AdmobEvent::RegisterAdmobBannerEvent() {
    if (!AdsManager::admob_BannerView) return;
    ads::admob::BannerView& view = *AdsManager::admob_BannerView;
    view.OnAdLoaded.add(this, [this] { HandleOnAdLoaded(); });
    view.OnAdFailedToLoad.add(this, [this](const std::string& value) { HandleOnAdFailedToLoad(value); });
    attach_common(this, view);
}

void AdmobEvent::RegisterAdmob_MediumRect_BannerEvent() {
    if (!AdsManager::admob_MediumRectBannerView) return;
    ads::admob::BannerView& view = *AdsManager::admob_MediumRectBannerView;
    // Loading and failure get handlers of their own that only log. Sharing the banner's would let
    // a medium rectangle flip AdmobBannerLoaded and start the Vendra banner although the banner
    // itself had not changed.
    view.OnAdLoaded.add(this, [this] { HandleOnAdLoaded_MediumRectBanner(); });
    view.OnAdFailedToLoad.add(this, [this](const std::string& value) { HandleOnAdFailedToLoad_MediumRectBanner(value); });
    attach_common(this, view);
}

void AdmobEvent::RegisterAdmob_InterstitialEvent() {
    if (!AdsManager::admob_Interstitial) return;
    ads::admob::InterstitialAd& ad = *AdsManager::admob_Interstitial;
    ad.OnAdLoaded.add(this, [this] { HandleInterstitialLoaded(); });
    ad.OnAdFailedToLoad.add(this, [this](const std::string& value) { HandleInterstitialFailedToLoad(value); });
    ad.OnAdOpening.add(this, [this] { HandleInterstitialOpened(); });
    ad.OnAdClosed.add(this, [this] { HandleInterstitialClosed(); });
    ad.OnAdLeavingApplication.add(this, [this] { HandleInterstitialLeftApplication(); });
}

void AdmobEvent::RegisterAdmob_RewardAdEvent() {
    if (!AdsManager::admob_RewardAd) return;
    ads::admob::RewardedAd& ad = *AdsManager::admob_RewardAd;
    ad.OnAdLoaded.add(this, [this] { HandleRewardedAdLoaded(); });
    ad.OnAdFailedToLoad.add(this, [this](const std::string& value) { HandleRewardedAdFailedToLoad(value); });
    ad.OnAdOpening.add(this, [this] { HandleRewardedAdOpening(); });
    ad.OnAdFailedToShow.add(this, [this](const std::string& value) { HandleRewardedAdFailedToShow(value); });
    // The reward is reported from this event alone. OnAdClosed only logs, so closing the ad grants
    // nothing by itself.
    ad.OnUserEarnedReward.add(this, [this](const ads::admob::Reward& value) { HandleUserEarnedReward(value); });
    ad.OnAdClosed.add(this, [this] { HandleRewardedAdClosed(); });
}

void AdmobEvent::HandleOnAdLoaded() {
    log("HandleAdLoaded event received");
    if (AdsManager* m = AdsManager::instance()) m->AdmobBannerLoaded = true;
}

void AdmobEvent::HandleOnAdFailedToLoad(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
    if (AdsManager* m = AdsManager::instance()) {
        m->AdmobBannerLoaded = false;
        // The routine belongs to the manager but is started on this relay. The flag is cleared
        // first, so the routine never starts with a stale true from an earlier load.
        start_routine(m->Show_Vendra_BannerWhenReady());
    }
}

void AdmobEvent::HandleOnAdOpened() { log("HandleAdOpened event received"); }
void AdmobEvent::HandleOnAdClosed() { log("HandleAdClosed event received"); }
void AdmobEvent::HandleOnAdLeavingApplication() { log("HandleAdLeavingApplication event received"); }
void AdmobEvent::HandleOnAdLoaded_MediumRectBanner() { log("HandleAdLoaded event received"); }
void AdmobEvent::HandleOnAdFailedToLoad_MediumRectBanner(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
}
void AdmobEvent::HandleInterstitialLoaded() { log("HandleAdLoaded event received"); }
void AdmobEvent::HandleInterstitialFailedToLoad(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
}
void AdmobEvent::HandleInterstitialOpened() { log("HandleAdOpened event received"); }
void AdmobEvent::HandleInterstitialClosed() { log("HandleAdClosed event received"); }
void AdmobEvent::HandleInterstitialLeftApplication() { log("HandleAdLeavingApplication event received"); }
void AdmobEvent::HandleRewardedAdLoaded() { log("HandleRewardedAdLoaded event received"); }
void AdmobEvent::HandleRewardedAdFailedToLoad(const std::string& message) {
    log("HandleRewardedAdFailedToLoad event received with message: " + message);
}
void AdmobEvent::HandleRewardedAdOpening() { log("HandleRewardedAdOpening event received"); }
void AdmobEvent::HandleRewardedAdFailedToShow(const std::string& message) {
    log("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdmobEvent::HandleUserEarnedReward(const ads::admob::Reward& reward) {
    // The number in its shortest form, as a reader expects it: 10, 2.5.
    std::ostringstream amount;
    amount << reward.Amount;
    log("HandleRewardedAdRewarded event received for " + amount.str() + " " + reward.Type);
    // The manager is told only which network paid. The amount and type go no further than the log
    // line, so changing them on the AdMob side does not change what is passed here.
    if (AdsManager* m = AdsManager::instance()) m->RewardNotified(AdNetworkPriorities::Admob);
}

void AdmobEvent::HandleRewardedAdClosed() { log("HandleRewardedAdClosed event received"); }

} // namespace game
