/*
 * Turns ad notifications into log lines and updates on the ad manager. A ready banner raises a
 * flag there, a rewarded video watched to its end credits the reward, and a finish of either kind
 * ends with a call to InitVendraAd. The manager is looked up again for each use, and while there
 * is none the step is silently dropped.
 */
#include "game/ads/vendra_ads_event_listener.h"

#include "game/ads/ads_manager.h"

namespace game {

BUSWAY_REGISTER(VendraAdsEventListener) {}

namespace {

void log(const std::string& line) {
    if (AdsManager* m = AdsManager::instance()) m->debug(line);
}

} // namespace

// The placement names compared here are the SDK dashboard's fixed names, not the
// manager's placement settings.
void VendraAdsEventListener::OnVendraAdsReady(const std::string& placement) {
    if (placement == "rewardedVideo") {
        log("Vendra rewarded video is ready");
    } else if (placement == "Banner") {
        log("Vendra Banner Ad is ready");
        if (AdsManager* m = AdsManager::instance()) m->VendraBannerLoaded = true;
    } else if (placement == "video") {
        log("Vendra video Ad is ready");
    }
}

void VendraAdsEventListener::OnVendraAdsDidFinish(const std::string& placement, ads::vendra::ShowResult result) {
    using ads::vendra::ShowResult;
    if (result == ShowResult::Failed) {
        if (AdsManager* m = AdsManager::instance()) {
            m->debug_warn("The ad did not finish due to an error.");
            m->VendraBannerLoaded = false;
        }
    } else {
        const char* verb = result == ShowResult::Skipped ? "Skipped" : "Finished";
        log(std::string(verb) + " vendra ad : " + placement + " with result : " + ads::vendra::to_string(result));
        // Both conditions must hold for a reward: a skipped "rewardedVideo" and a finished "video"
        // are logged and credit nothing.
        if (result == ShowResult::Finished && placement == "rewardedVideo") {
            if (AdsManager* m = AdsManager::instance()) m->RewardNotified(AdNetworkPriorities::Vendra);
        }
    }
    // Shared by both branches, so it runs after a failure too, and after the reward has been
    // passed on.
    if (AdsManager* m = AdsManager::instance()) m->InitVendraAd();
}

void VendraAdsEventListener::OnVendraAdsDidError(const std::string& message) {
    log("OnVendraAdsDidError : " + message);
}

void VendraAdsEventListener::OnVendraAdsDidStart(const std::string& placement) {
    log("OnVendraAdsDidStart : " + placement);
}

} // namespace game
