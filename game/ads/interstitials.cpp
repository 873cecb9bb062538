/*
 * Shows a full-screen ad by trying one network after another, each method calling the next one
 * directly when its own network has nothing ready. The Audience Network is the last link and calls
 * no other network, so the calls cannot loop. The AdMob and Audience Network ad objects live in
 * the shared Slots, while this class keeps the flags that tell what state the Audience Network one
 * is in.
 */
#include "game/ads/interstitials.h"

#include "engine/platform/platform_info.h"
#include "game/ads/admob_event.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/chartboost.h"

namespace game::ads {

void Interstitials::show_priority(AdNetworkPriorities first) {
    switch (first) {
    case AdNetworkPriorities::Admob:
        show_admob();
        break;
    case AdNetworkPriorities::Vendra:
        show_vendra();
        break;
    case AdNetworkPriorities::chartboost:
        show_chartboost();
        break;
    case AdNetworkPriorities::facebook:
        show_audience();
        break;
    case AdNetworkPriorities::applovin:
        show_applovin();
        break;
    }
}

void Interstitials::show_admob() {
    if (!m_ctx.settings().Enable_AdmobAdNetwork) return;
    m_ctx.debug("ShowInterstitial_Admob At Adsmanager");
    if (Slots::admob_interstitial && Slots::admob_interstitial->IsLoaded())
        Slots::admob_interstitial->Show();
    else
        show_applovin();
    // Runs on both paths, so after each request the slot holds a new ad that is loading for the
    // next one.
    request_admob();
}

void Interstitials::show_applovin() {
    // Off a device the chain ends here, so the Audience Network is not reached through AppLovin
    // there.
    if (!m_ctx.settings().Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return;
    m_ctx.debug("ShowAppLovin Interstitial At Adsmanager");
    applovin::Sdk& al = applovin::sdk();
    if (al.HasPreloadedInterstitial()) {
        al.ShowInterstitial();
    } else {
        show_audience();
        al.PreloadInterstitial();
    }
}

void Interstitials::show_chartboost() {
    if (!m_ctx.settings().Enable_ChartboostAdNetwork) return;
    m_ctx.debug("ShowChartBoost At Adsmanager");
    chartboost::Sdk& cb = chartboost::sdk();
    if (cb.HasInterstitial(chartboost::location_default)) {
        cb.ShowInterstitial(chartboost::location_default);
    } else {
        cb.CacheInterstitial(chartboost::location_default);
        show_vendra();
    }
}

void Interstitials::show_vendra() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_VendraAdNetwork) return;
    m_ctx.debug("Show Vendra Ad At Adsmanager");
    // Readiness is only asked for and no load is started here; with nothing ready the request
    // moves on to AppLovin.
    if (vendra::sdk().IsReady(s.Vendra_Android_Video_PlacementId))
        vendra::sdk().Show(s.Vendra_Android_Video_PlacementId);
    else
        show_applovin();
}

void Interstitials::show_audience() {
    if (!m_ctx.settings().Enable_FaceBookAdNetwork) return;
    m_ctx.debug("ShowInterstitial_FB At Adsmanager");
    // Both tests are needed: the slot is filled as soon as a load starts, but only the load
    // notification sets the flag. Clearing the flag after Show() keeps the same ad from being
    // offered twice.
    if (audience_loaded && Slots::audience_interstitial) {
        Slots::audience_interstitial->Show();
        audience_loaded = false;
    } else {
        load_audience();
    }
}

void Interstitials::request_admob() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_AdmobAdNetwork) return;
    m_ctx.debug("Request Interstitial At Adsmanager");
    Slots::admob_interstitial = admob::sdk().CreateInterstitialAd(
        s.admob_unit(s.admob_Interstitial_AndroidId, admob::test_units::interstitial));
    const admob::AdRequest request = m_ctx.admob_request();
    // The relay is called before LoadAd so that it comes ahead of any load result; without a relay
    // the ad still loads.
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmob_InterstitialEvent();
    Slots::admob_interstitial->LoadAd(request);
}

void Interstitials::load_audience() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_FaceBookAdNetwork) return;
    m_ctx.debug("Loading interstitial ad At Adsmanager");
    Slots::audience_interstitial = audience::sdk().CreateInterstitialAd(s.FB_Interstitial_AndroidID);
    audience::InterstitialAd& ad = *Slots::audience_interstitial;
    ad.Register(&m_ctx.host().node());
    engine::Component* owner = &m_ctx.host();
    ad.InterstitialAdDidLoad.add(owner, [this] {
        m_ctx.debug("Interstitial ad loaded.");
        audience_loaded = true;
        // The mark describes the ad now loaded; a true left from the previous one would silence
        // the messages about an activity destroyed without a close.
        audience_closed = false;
    });
    // There is no retry here: the next show_audience() that finds nothing loaded starts another
    // load.
    ad.InterstitialAdDidFailWithError.add(owner, [this](const std::string& error) {
        m_ctx.debug("Interstitial ad failed to load with error: " + error);
    });
    ad.InterstitialAdWillLogImpression.add(owner,
                                           [this] { m_ctx.debug("Interstitial ad logged impression."); });
    ad.InterstitialAdDidClick.add(owner, [this] { m_ctx.debug("Interstitial ad clicked."); });
    ad.InterstitialAdDidClose.add(owner, [this] {
        m_ctx.debug("Interstitial ad did close.");
        audience_closed = true;
        if (Slots::audience_interstitial) Slots::audience_interstitial->Dispose();
        // Closing one ad starts the next load, so that a later show_audience() can find one ready.
        load_audience();
    });
    ad.InterstitialAdActivityDestroyed.add(owner, [this] {
        if (!audience_closed) {
            m_ctx.debug("Interstitial activity destroyed without being closed first.");
            m_ctx.debug("Game should resume.");
        }
    });
    ad.LoadAd();
}

} // namespace game::ads
