#pragma once

// The game's one point of contact with the ad networks, the review service, analytics
// and the store links. One manager lives for the whole run (it is kept across scene
// loads); the rest of the game reaches it through AdsManager::instance().
//
// The manager is a thin front: it holds the configuration (ad_settings.h), runs the life
// cycle, the consent dialog and the start-up of the networks, and hands every flow to the
// part that does that one job:
//   consent.h          the stored answer and the signals sent with it
//   interstitials.h    interstitials and the network priority chains
//   rewarded_videos.h  rewarded videos and the cash they pay
//   banners.h          banners and the native ad panel
//   store_services.h   store links, the review prompt, analytics, the tear-down
// Each part works from an AdContext (ad_context.h) and can be built and tested alone.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "game/ads/ad_context.h"
#include "game/ads/ad_network_priorities.h"
#include "game/ads/ad_settings.h"
#include "game/ads/banners.h"
#include "game/ads/interstitials.h"
#include "game/ads/rewarded_videos.h"
#include "game/ads/store_services.h"

namespace game {

class VendraAdsEventListener;

class AdsManager : public engine::Component, public ads::AdSettings {
    BUSWAY_COMPONENT(AdsManager)
private:
    // The parts come first: the run-time state below refers into them.
    ads::AdContext m_context{*this, *this};
    ads::Interstitials m_interstitials{m_context};
    ads::RewardedVideos m_rewarded{m_context};
    ads::Banners m_banners{m_context};
    ads::StoreServices m_services{m_context};

public:
    // ---- Run-time state, kept by the parts -------------------------------------------------
    /// Which banners have loaded (the relays set the AdMob and Vendra ones).
    bool& FaceBookBannerLoaded = m_banners.audience_loaded;
    bool& AdmobBannerLoaded = m_banners.admob_loaded;
    bool& VendraBannerLoaded = m_banners.vendra_loaded;
    std::shared_ptr<ads::admob::NativeAd>& adNative = m_banners.native;
    bool& nativeLoaded = m_banners.native_waiting;
    std::shared_ptr<ads::admob::AdLoader>& adLoader = m_banners.native_loader;
    bool& isLoaded_Interstitial_FB = m_interstitials.audience_loaded;
    bool& didClose = m_interstitials.audience_closed;
    bool& isLoaded_RewardAd_FB = m_rewarded.audience_loaded;
    bool& didClose_Reward = m_rewarded.audience_closed;
    engine::Ref<VendraAdsEventListener> vendraAdEventListener;

    // ---- Shared slots: the latest ad object of each kind, reached by the relays --------
    static inline std::shared_ptr<ads::admob::BannerView>& admob_BannerView = ads::Slots::admob_banner;
    static inline std::shared_ptr<ads::admob::BannerView>& admob_MediumRectBannerView =
        ads::Slots::admob_medium_rect;
    static inline std::shared_ptr<ads::admob::InterstitialAd>& admob_Interstitial =
        ads::Slots::admob_interstitial;
    static inline std::shared_ptr<ads::admob::RewardedAd>& admob_RewardAd = ads::Slots::admob_rewarded;

    /// The registered manager. With none, one is made from the stored template
    /// "Adsmanager" and kept across loads. Logs one line on every access.
    static AdsManager* instance();

    // ---- Life cycle and consent ----------------------------------------------------------
    void on_wake() override;
    void on_enable() override;
    void on_start() override;
    void on_frame() override;
    void on_destroy() override;
    /// The consent dialog's answer: true agrees, false declines.
    void SetGDPRActivation(bool isAgree);
    void InitAllAds();
    void SceneLoad();

    // ---- Interstitials (interstitials.h) ---------------------------------------------------
    /// Shows an interstitial, asking `priorityNetwork` first and falling back along its chain.
    void Show_Priority_InterStitialAd(AdNetworkPriorities priorityNetwork);
    /// The same with the network's number, as scene bindings pass it; other numbers do nothing.
    void Show_Priority_InterStitialAd_Index(int priorityNetwork);
    void ShowInterstitial_Admob() { m_interstitials.show_admob(); }
    void ShowAppLovin() { m_interstitials.show_applovin(); }
    void ShowChartBoost() { m_interstitials.show_chartboost(); }
    void ShowVendraAd() { m_interstitials.show_vendra(); }
    void ShowInterstitial_FB() { m_interstitials.show_audience(); }
    void LoadInterstitial_FB() { m_interstitials.load_audience(); }

    // ---- Rewarded videos (rewarded_videos.h) -----------------------------------------------
    bool CheckRewardedVideoIsAvailable() { return m_rewarded.available(); }
    void ShowRewardedVideo();
    /// Shows the first ready rewarded video and pays `amount` into the stored cash only
    /// when its network reports the reward. False when no video was ready.
    bool ShowRewardedVideoForCash(int amount) { return m_rewarded.show_for_cash(amount); }
    bool Check_ApplovinRewardedVideo() { return m_rewarded.applovin_ready(); }
    bool Check_Admob_RewardAd() { return m_rewarded.admob_ready(); }
    bool Check_Vendra_RewardAd() { return m_rewarded.vendra_ready(); }
    bool Check_FB_RewardedVideo() { return m_rewarded.audience_ready(); }
    void ShowApplovinRewardedVideo() { m_rewarded.show_applovin(); }
    void ShowAdmob_RewardAd() { m_rewarded.show_admob(); }
    void ShowVendra_RewardAd() { m_rewarded.show_vendra(); }
    void Show_FB_RewardedVideo() { m_rewarded.show_audience(); }
    void InitVendraAd() { m_rewarded.init_vendra(); }
    void LoadRewardedVideo_FB() { m_rewarded.load_audience(); }
    /// Told by the relays when a network reports that the player earned a reward.
    void RewardNotified(AdNetworkPriorities network) { m_rewarded.reward_notified(network); }

    // ---- Banners and the native ad (banners.h) -----------------------------------------------
    void ShowBanner(float delay) { m_banners.show(delay); }
    void HideBanner() { m_banners.hide(); }
    void InitializeBanner() { m_banners.initialise(); }
    void ShowNativeAd_Admob(bool isShow) { m_banners.show_native(isShow); }
    void ShowAdmob_Banner() { m_banners.show_admob(); }
    void ShowAdmob_MediumRectBanner() { m_banners.show_admob_medium_rect(); }
    void HideAdmob_MediumRectBanner() { m_banners.hide_admob_medium_rect(); }
    void LoadBanner_FB() { m_banners.load_audience(); }
    void Show_Banner_FB(bool isShow) { m_banners.show_audience(isShow); }
    /// Waits for the Vendra banner placement and shows it when no other banner has loaded.
    /// Runs on whichever component starts it.
    engine::Routine Show_Vendra_BannerWhenReady() { return m_banners.vendra_when_ready(); }

    using NativePanelContent = ads::Banners::NativePanelContent;
    /// What the native ad panel shows now (empty until an ad has been put on it).
    const NativePanelContent& native_panel_content() const { return m_banners.native_content; }

    // ---- Store links, review, analytics, tear-down (store_services.h) -------------------------
    void RateUs() { m_services.rate_us(); }
    void MoreApps() { m_services.more_apps(); }
    void PrivacyPolicy() { m_services.privacy_policy(); }
    void InAppReview() { m_services.in_app_review(); }
    void VendraAnalytics_levelStart(int levelnum) { m_services.level_start(levelnum); }
    void VendraAnalytics_levelComplete(int levelnum) { m_services.level_complete(levelnum); }
    engine::Routine DestroyAllAds() { return m_services.destroy_all_ads(); }

    /// Empties the shared slots (a new run in tests; the registered manager is forgotten).
    static void reset_shared_slots();

private:
    void schedule_after_consent();

    static inline engine::Ref<AdsManager> Instance;
};

} // namespace game
