/*
 * Chooses among four ad networks for a rewarded video, shows it and pays the promised cash when
 * the reward is reported. Each network has a readiness test, a show step and a load step, and each
 * of these first checks that network's switch in the settings. The AdMob and Audience Network ad
 * objects live in the shared Slots, while AppLovin and Vendra are reached through their SDK
 * singletons. A show for cash leaves one pending reward, which a later report from the same
 * network settles.
 */
#include "game/ads/rewarded_videos.h"

#include "engine/platform/platform_info.h"
#include "game/ads/admob_event.h"
#include "game/ads/networks/applovin.h"
#include "game/state/cash.h"

namespace game::ads {

bool RewardedVideos::applovin_ready() const {
    // Off a device AppLovin is never ready, shown or started, whatever the settings say.
    if (!m_ctx.settings().Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return false;
    m_ctx.debug("Check_ApplovinRewardedVideo At Adsmanager");
    return applovin::sdk().IsIncentInterstitialReady();
}

bool RewardedVideos::admob_ready() const {
    if (!m_ctx.settings().Enable_AdmobAdNetwork) return false;
    m_ctx.debug("Check_ShowAdmob_RewardAd At Adsmanager");
    // The slot can be empty, for instance before the first request, so it is tested before the ad
    // is asked.
    return Slots::admob_rewarded && Slots::admob_rewarded->IsLoaded();
}

bool RewardedVideos::vendra_ready() const {
    if (!m_ctx.settings().Enable_VendraAdNetwork) return false;
    m_ctx.debug("Check_Vendra_RewardAd At Adsmanager");
    return vendra::sdk().IsReady(m_ctx.settings().Vendra_Android_RewardVideo_PlacementId);
}

bool RewardedVideos::audience_ready() const {
    if (!m_ctx.settings().Enable_FaceBookAdNetwork) return false;
    m_ctx.debug("Check_FB_RewardedVideo At Adsmanager");
    // Relies on the flag set by the load handler, not on the slot, which stays filled after its
    // video has been closed and disposed.
    return audience_loaded;
}

void RewardedVideos::show_applovin() {
    if (!m_ctx.settings().Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return;
    m_ctx.debug("ShowAppLovin Rewarded Video At Adsmanager");
    applovin::sdk().ShowRewardedInterstitial();
}

void RewardedVideos::show_admob() {
    if (!m_ctx.settings().Enable_AdmobAdNetwork) return;
    m_ctx.debug("ShowAdmob_RewardAd At Adsmanager");
    // With no loaded ad this call shows nothing and only requests a new one for a later attempt.
    if (Slots::admob_rewarded && Slots::admob_rewarded->IsLoaded())
        Slots::admob_rewarded->Show();
    else
        request_admob();
}

void RewardedVideos::show_vendra() {
    if (!m_ctx.settings().Enable_VendraAdNetwork) return;
    m_ctx.debug("ShowVendra_RewardAd At Adsmanager");
    vendra::sdk().Show(m_ctx.settings().Vendra_Android_RewardVideo_PlacementId);
}

void RewardedVideos::show_audience() {
    if (!m_ctx.settings().Enable_FaceBookAdNetwork) return;
    m_ctx.debug("Show_FB_RewardedVideo At Adsmanager");
    if (audience_loaded && Slots::audience_rewarded) {
        Slots::audience_rewarded->Show();
        // A video can be shown once; clearing the flag stops audience_ready from offering it again
        // before another load reports in.
        audience_loaded = false;
    } else {
        m_ctx.debug("Ad not loaded. Click load to request an ad.");
    }
}

bool RewardedVideos::available() {
    m_ctx.debug("CheckRewardedVideoIsAvailable At Adsmanager");
    // The test stops at the first ready network, so loads start only when all four have nothing.
    // The answer is still false then, and the caller has to ask again later.
    if (applovin_ready() || admob_ready() || vendra_ready() || audience_ready()) return true;
    start_applovin();
    request_admob();
    init_vendra();
    load_audience();
    return false;
}

std::optional<AdNetworkPriorities> RewardedVideos::show_first() {
    // The order here decides who shows: with both Audience Network and AdMob ready, Audience
    // Network does. Each branch tests readiness before showing, so show_admob does not fall into
    // its request path from here.
    if (audience_ready()) {
        show_audience();
        return AdNetworkPriorities::facebook;
    }
    if (applovin_ready()) {
        show_applovin();
        return AdNetworkPriorities::applovin;
    }
    if (admob_ready()) {
        show_admob();
        return AdNetworkPriorities::Admob;
    }
    if (vendra_ready()) {
        show_vendra();
        return AdNetworkPriorities::Vendra;
    }
    return std::nullopt;
}

bool RewardedVideos::show_for_cash(int amount) {
    m_ctx.debug("ShowRewardedVideo At Adsmanager");
    const std::optional<AdNetworkPriorities> shown = show_first();
    // Recorded only when a video was shown, so a failed attempt leaves an earlier pending reward
    // in place. A successful one replaces it: there is room for a single reward.
    if (shown) m_pending = PendingReward{*shown, amount};
    return shown.has_value();
}

void RewardedVideos::reward_notified(AdNetworkPriorities network) {
    // A report with nothing pending, or from another network, is ignored. After show_for_cash(500)
    // went to AdMob, a report from facebook changes nothing, the one from Admob pays 500, and a
    // repeat finds nothing pending.
    if (!m_pending || m_pending->network != network) return;
    const int amount = m_pending->amount;
    // Cleared before paying, so the same reward cannot be paid twice.
    m_pending.reset();
    add_cash(amount);
}

void RewardedVideos::start_applovin() {
    if (!m_ctx.settings().Enable_ApplovinAdNetwork || !engine::Platform::on_device()) return;
    m_ctx.debug("InitApplovin RewardedVideo At Adsmanager");
    applovin::Sdk& al = applovin::sdk();
    al.InitializeSdk();
    // The event object is named before the load starts, so that it is in place for the load's
    // events.
    al.SetUnityAdListener("ApplovinCustomEvents");
    al.LoadRewardedInterstitial();
}

void RewardedVideos::request_admob() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_AdmobAdNetwork) return;
    m_ctx.debug("Request_Admob_RewardAdVideo At Adsmanager");
    Slots::admob_rewarded =
        admob::sdk().CreateRewardedAd(s.admob_unit(s.admob_Rewarded_AndroidId, admob::test_units::rewarded));
    const admob::AdRequest request = m_ctx.admob_request();
    // The relay registers once the new ad is in its slot and before loading begins. Without a
    // relay the ad is loaded all the same.
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmob_RewardAdEvent();
    Slots::admob_rewarded->LoadAd(request);
}

void RewardedVideos::init_vendra() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_VendraAdNetwork) return;
    m_ctx.debug("InitVendraAd At AdsManager");
    vendra::sdk().Initialize(s.VendraAd_AndroidId, s.TestAdsEnable);
}

void RewardedVideos::load_audience() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_FaceBookAdNetwork) return;
    m_ctx.debug("Loading rewardedVideo ad At Adsmanager");
    Slots::audience_rewarded = audience::sdk().CreateRewardedVideoAd(s.FB_RewardedVideo_AndroidID);
    audience::RewardedVideoAd& ad = *Slots::audience_rewarded;
    ad.Register(&m_ctx.host().node());
    engine::Component* owner = &m_ctx.host();
    // All handlers are attached before LoadAd at the end, so that no outcome of the load is
    // missed.
    ad.RewardedVideoAdDidLoad.add(owner, [this] {
        m_ctx.debug("RewardedVideo ad loaded.");
        audience_loaded = true;
        audience_closed = false;
        // The validity only goes into the log; the ad counts as ready either way.
        const bool valid = Slots::audience_rewarded && Slots::audience_rewarded->IsValid();
        m_ctx.debug(std::string("Ad loaded and is ") + (valid ? "valid" : "invalid") +
                    ". Click show to present!");
    });
    ad.RewardedVideoAdDidFailWithError.add(owner, [this](const std::string& error) {
        m_ctx.debug("RewardedVideo ad failed to load with error: " + error);
        m_ctx.debug("RewardedVideo ad failed to load. Check console for details.");
    });
    ad.RewardedVideoAdWillLogImpression.add(owner,
                                            [this] { m_ctx.debug("RewardedVideo ad logged impression."); });
    ad.RewardedVideoAdDidClick.add(owner, [this] { m_ctx.debug("RewardedVideo ad clicked."); });
    ad.RewardedVideoAdDidSucceed.add(owner, [this] {
        m_ctx.debug("Rewarded video ad validated by server");
        // Only the validated success pays. A close, a failed validation or a destroyed activity
        // leaves the pending reward unpaid.
        reward_notified(AdNetworkPriorities::facebook);
    });
    ad.RewardedVideoAdDidFail.add(
        owner, [this] { m_ctx.debug("Rewarded video ad not validated, or no response from server"); });
    ad.RewardedVideoAdDidClose.add(owner, [this] {
        m_ctx.debug("Rewarded video ad did close.");
        // Lets the activity handler below tell an ordinary close from an activity that went away
        // with the video still open.
        audience_closed = true;
        if (Slots::audience_rewarded) Slots::audience_rewarded->Dispose();
    });
    ad.RewardedVideoAdActivityDestroyed.add(owner, [this] {
        if (!audience_closed) {
            m_ctx.debug("Rewarded video activity destroyed without being closed first.");
            m_ctx.debug("Game should resume. User should not get a reward.");
        }
    });
    ad.LoadAd();
}

} // namespace game::ads
