// Interstitials: the caller names the network to ask first; a network that is on but has
// nothing ready starts its own reload and passes the request down its chain. A network
// that is switched off ends the chain at once.

#include "engine/platform/platform_info.h"
#include "game/ads/admob_event.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/chartboost.h"

namespace game {

namespace admob = ads::admob;
namespace audience = ads::audience;
namespace applovin = ads::applovin;
namespace chartboost = ads::chartboost;
namespace vendra = ads::vendra;

// The argument picks only the starting point. AdMob passes on to AppLovin and then Audience
// Network; Chartboost passes on to Vendra, AppLovin and Audience Network. Every chain runs towards
// Audience Network, which passes to nobody, so a request cannot go round in circles. Keep that
// direction when adding a fallback.
void AdsManager::Show_Priority_InterStitialAd(AdNetworkPriorities priorityNetwork) {
    switch (priorityNetwork) {
    case AdNetworkPriorities::Admob: ShowInterstitial_Admob(); break;
    case AdNetworkPriorities::Vendra: ShowVendraAd(); break;
    case AdNetworkPriorities::chartboost: ShowChartBoost(); break;
    case AdNetworkPriorities::facebook: ShowInterstitial_FB(); break;
    case AdNetworkPriorities::applovin: ShowAppLovin(); break;
    }
}

void AdsManager::Show_Priority_InterStitialAd_Index(int priorityNetwork) {
    // Keeps the cast within the five networks: -1 or 5 is dropped without showing anything.
    if (priorityNetwork < 0 || priorityNetwork > 4) return;
    Show_Priority_InterStitialAd(static_cast<AdNetworkPriorities>(priorityNetwork));
}

void AdsManager::ShowInterstitial_Admob() {
    if (!Enable_AdmobAdNetwork) return;
    debug("ShowInterstitial_Admob At Adsmanager");
    if (admob_Interstitial && admob_Interstitial->IsLoaded()) admob_Interstitial->Show();
    else ShowAppLovin();
    // Runs on both paths, so a new ad is requested whether one was shown or the request went on to
    // AppLovin.
    RequestInterstitial_Admob();
}

void AdsManager::ShowAppLovin() {
    // Off a device this returns even with the switch on, which also ends a chain that arrives here
    // from AdMob or Vendra.
    if (!Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return;
    debug("ShowAppLovin Interstitial At Adsmanager");
    applovin::Sdk& al = applovin::sdk();
    if (al.HasPreloadedInterstitial()) {
        al.ShowInterstitial();
    } else {
        // The next network is asked first; the preload started afterwards serves a later call, not
        // this one.
        ShowInterstitial_FB();
        al.PreloadInterstitial();
    }
}

void AdsManager::ShowChartBoost() {
    if (!Enable_ChartboostAdNetwork) return;
    debug("ShowChartBoost At Adsmanager");
    chartboost::Sdk& cb = chartboost::sdk();
    if (cb.HasInterstitial(chartboost::location_default)) {
        cb.ShowInterstitial(chartboost::location_default);
    } else {
        // The ad being cached is for a later call, so the present request moves straight on to
        // Vendra.
        cb.CacheInterstitial(chartboost::location_default);
        ShowVendraAd();
    }
}

void AdsManager::ShowVendraAd() {
    if (!Enable_VendraAdNetwork) return;
    debug("Show Vendra Ad At Adsmanager");
    // No load is started here when the placement is not ready; the request just moves on.
    if (vendra::sdk().IsReady(Vendra_Android_Video_PlacementId)) vendra::sdk().Show(Vendra_Android_Video_PlacementId);
    else ShowAppLovin();
}

void AdsManager::ShowInterstitial_FB() {
    if (!Enable_FaceBookAdNetwork) return;
    debug("ShowInterstitial_FB At Adsmanager");
    // Both tests are needed: the pointer is already set while an ad is still loading, and only the
    // load handler raises the flag.
    if (isLoaded_Interstitial_FB && interstitialAd_FB) {
        interstitialAd_FB->Show();
        // Each loaded ad is shown once; with the flag lowered, another call before the next load
        // completes requests an ad instead of showing this one again.
        isLoaded_Interstitial_FB = false;
    } else {
        // The end of every chain: nothing is shown this time, and the ad requested here is for a
        // later call.
        LoadInterstitial_FB();
    }
}

void AdsManager::RequestInterstitial_Admob() {
    if (!Enable_AdmobAdNetwork) return;
    debug("Request Interstitial At Adsmanager");
    const std::string unit = admob_unit(admob_Interstitial_AndroidId, admob::test_units::interstitial);
    admob_Interstitial = admob::sdk().CreateInterstitialAd(unit);
    const admob::AdRequest request = consent_request();
    // Placed between creation and LoadAd so the relay finds the new object and hears its outcome.
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmob_InterstitialEvent();
    admob_Interstitial->LoadAd(request);
}

void AdsManager::LoadInterstitial_FB() {
    if (!Enable_FaceBookAdNetwork) return;
    debug("Loading interstitial ad At Adsmanager");
    interstitialAd_FB = audience::sdk().CreateInterstitialAd(FB_Interstitial_AndroidID);
    audience::InterstitialAd& ad = *interstitialAd_FB;
    ad.Register(&node());
    ad.InterstitialAdDidLoad.add(this, [this] {
        debug("Interstitial ad loaded.");
        isLoaded_Interstitial_FB = true;
        // Marks the new ad as not yet closed, which the activity handler below relies on.
        didClose = false;
    });
    ad.InterstitialAdDidFailWithError.add(this, [this](const std::string& error) {
        debug("Interstitial ad failed to load with error: " + error);
    });
    ad.InterstitialAdWillLogImpression.add(this,
                                           [this] { debug("Interstitial ad logged impression."); });
    ad.InterstitialAdDidClick.add(this, [this] { debug("Interstitial ad clicked."); });
    // Closing an ad leads straight to the next load, so a replacement is requested without waiting
    // for another show call.
    ad.InterstitialAdDidClose.add(this, [this] {
        debug("Interstitial ad did close.");
        didClose = true;
        if (interstitialAd_FB) interstitialAd_FB->Dispose();
        LoadInterstitial_FB();
    });
    ad.InterstitialAdActivityDestroyed.add(this, [this] {
        // If the close handler has already run there is nothing to report; only an activity that
        // ended without a close is logged.
        if (!didClose) {
            debug("Interstitial activity destroyed without being closed first.");
            debug("Game should resume.");
        }
    });
    ad.LoadAd();
}

} // namespace game
