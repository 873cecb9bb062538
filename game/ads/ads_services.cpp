// The manager's other outside services: store links, the review prompt, the easy mode's
// analytics events and the tear-down of the banner and interstitial objects.

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/analytics.h"
#include "game/ads/networks/review.h"

namespace game {

namespace {

// Links come from the configuration; the opener itself refuses anything but web addresses.
void open_link(const std::string& link) {
    if (link.empty()) return;
    engine::UrlOpener::current().open(link);
}

} // namespace

void AdsManager::RateUs() { open_link(rateUsLink_Android); }
void AdsManager::MoreApps() { open_link(moreAppsLink_Android); }
void AdsManager::PrivacyPolicy() { open_link(PrivacyPloicyURL_Android); }

void AdsManager::InAppReview() {
    std::shared_ptr<ads::review::ReviewManager> reviews = ads::review::create_manager();
    // The request keeps its manager alive until it has answered.
    reviews->RequestReviewFlow([reviews](const std::string& error, const ads::review::ReviewInfo& info) {
        if (!error.empty()) return;
        reviews->LaunchReviewFlow(info, [reviews](const std::string&) {});
    });
}

void AdsManager::VendraAnalytics_levelStart(int levelnum) {
    ads::analytics::level_start("level_start", {{"level_index", static_cast<std::int32_t>(levelnum)}});
}

void AdsManager::VendraAnalytics_levelComplete(int levelnum) {
    ads::analytics::level_complete("level_complete", {{"level_index", static_cast<std::int32_t>(levelnum)}});
}

engine::Routine AdsManager::DestroyAllAds() {
    co_await engine::wait_seconds(0.15);
    if (admob_BannerView) {
        debug("destroy admob banner");
        admob_BannerView->Hide();
        admob_BannerView->Destroy();
    }
    if (admob_MediumRectBannerView) {
        debug("destroy admob medium rect banner");
        admob_MediumRectBannerView->Hide();
        admob_MediumRectBannerView->Destroy();
    }
    if (admob_Interstitial) {
        debug("destroy admob interstitial");
        admob_Interstitial->Destroy();
    }
    if (adView_FBbanner) {
        debug("destroy FB Banner");
        if (!adView_FBbanner->IsDisposed()) adView_FBbanner->Dispose();
    }
    if (ads::vendra::sdk().Banner_isLoaded()) ads::vendra::sdk().Banner_Hide(true);
}

} // namespace game
