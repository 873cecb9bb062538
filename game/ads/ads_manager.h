#pragma once

// The game's one point of contact with the ad networks, the review service, analytics
// and the store links. One manager lives for the whole run (it is kept across scene
// loads); the rest of the game reaches it through AdsManager::instance().
//
// Its operations are spread over a few files by flow: ads_manager.cpp (life cycle,
// consent, start-up of the networks), ads_interstitials.cpp, ads_rewarded.cpp,
// ads_banners.cpp (banners and the native ad) and ads_services.cpp (links, review,
// analytics, tear-down).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "game/ads/ad_network_priorities.h"
#include "game/ads/networks/admob.h"
#include "game/ads/networks/audience.h"
#include "game/ads/networks/vendra.h"

namespace game {

class VendraAdsEventListener;

class AdsManager : public engine::Component {
    BUSWAY_COMPONENT(AdsManager)
public:
    // ---- Settings (scene or template fields), in declaration order -------------------
    float sceneLoadDelayTime = 3;
    ads::audience::AdPosition FB_BannerAdViewPosition = ads::audience::AdPosition::Top;
    ads::admob::AdPosition Admob_BannerPosition = ads::admob::AdPosition::Top;
    ads::admob::AdPosition Admob_MediumRectBannerPosition = ads::admob::AdPosition::Top;
    ads::vendra::BannerPosition vendra_BannerPosition = ads::vendra::BannerPosition::TopCenter;
    bool Enable_FaceBookAdNetwork = true;
    bool Enable_AdmobAdNetwork = true;
    bool Enable_AdmobAdNetwork_NativeAd = true;
    bool Enable_VendraAdNetwork = true;
    bool Enable_ApplovinAdNetwork = true;
    bool Enable_ChartboostAdNetwork = true;
    bool EnableFaceBook_Banner = true;
    bool EnableAdmob_Banner = true;
    bool EnableAdmob_MediumRectBanner = true;
    bool EnableVendra_Banner = true;
    /// Run-time banner state (not saved): which banners have loaded.
    bool FaceBookBannerLoaded = false;
    bool AdmobBannerLoaded = false;
    bool VendraBannerLoaded = false;
    std::string admob_Android_appId;
    std::string AdmobBanner_Android_Id;
    std::string Admob_MediumRectBanner_Android_Id;
    std::string admob_Interstitial_AndroidId;
    std::string admob_Rewarded_AndroidId;
    std::string admob_Native_AndroidId;
    std::string chartboost_Android_Appid;
    std::string chartboost_Android_App_Signature;
    std::string VendraAd_AndroidId;
    std::string Vendra_Android_Banner_PlacementId = "Banner";
    std::string Vendra_Android_Video_PlacementId = "video";
    std::string Vendra_Android_RewardVideo_PlacementId = "rewardedVideo";
    std::string FB_Banner_AndroidID;
    std::string FB_Interstitial_AndroidID;
    std::string FB_RewardedVideo_AndroidID;
    /// The AppLovin SDK key. It belongs in the build's configuration, never in the source
    /// or the log; nothing in the manager reads it.
    std::string applovinAndroidKey;
    /// Empty means no link: nothing is opened.
    std::string rateUsLink_Android;
    std::string moreAppsLink_Android;
    std::string PrivacyPloicyURL_Android = "https://busway.example.com/privacy-policy.html";
    engine::Ref<engine::Node> GDPRDialoge;
    bool RewardedVideoActive = false;
    bool TestAdsEnable = false;
    bool debugLogEnable = false;

    // ---- Run-time state ----------------------------------------------------------------
    std::shared_ptr<ads::admob::NativeAd> adNative;
    bool nativeLoaded = false;
    engine::Ref<VendraAdsEventListener> vendraAdEventListener;
    bool isLoaded_Interstitial_FB = false;
    bool didClose = false;
    bool isLoaded_RewardAd_FB = false;
    bool didClose_Reward = false;
    std::shared_ptr<ads::admob::AdLoader> adLoader;
    /// The native-ad panel and its widgets, set in the scene: icon and ad-choices images,
    /// headline, call-to-action and advertiser texts.
    engine::Ref<engine::Node> adNativePanel;
    engine::Ref<engine::Node> adIcon;
    engine::Ref<engine::Node> adChoices;
    engine::Ref<engine::Node> adHeadline;
    engine::Ref<engine::Node> adCallToAction;
    engine::Ref<engine::Node> adAdvertiser;

    // ---- Shared slots: the latest ad object of each kind, reached by the relays --------
    static inline std::shared_ptr<ads::admob::BannerView> admob_BannerView;
    static inline std::shared_ptr<ads::admob::BannerView> admob_MediumRectBannerView;
    static inline std::shared_ptr<ads::admob::InterstitialAd> admob_Interstitial;
    static inline std::shared_ptr<ads::admob::RewardedAd> admob_RewardAd;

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

    // ---- Interstitials -------------------------------------------------------------------
    /// Shows an interstitial, asking `priorityNetwork` first and falling back along its chain.
    void Show_Priority_InterStitialAd(AdNetworkPriorities priorityNetwork);
    /// The same with the network's number, as scene bindings pass it; other numbers do nothing.
    void Show_Priority_InterStitialAd_Index(int priorityNetwork);
    void ShowInterstitial_Admob();
    void ShowAppLovin();
    void ShowChartBoost();
    void ShowVendraAd();
    void ShowInterstitial_FB();
    void LoadInterstitial_FB();

    // ---- Rewarded videos -----------------------------------------------------------------
    bool CheckRewardedVideoIsAvailable();
    void ShowRewardedVideo();
    /// Shows the first ready rewarded video and pays `amount` into the stored cash only
    /// when its network reports the reward. False when no video was ready.
    bool ShowRewardedVideoForCash(int amount);
    bool Check_ApplovinRewardedVideo();
    bool Check_Admob_RewardAd();
    bool Check_Vendra_RewardAd();
    bool Check_FB_RewardedVideo();
    void ShowApplovinRewardedVideo();
    void ShowAdmob_RewardAd();
    void ShowVendra_RewardAd();
    void Show_FB_RewardedVideo();
    void InitVendraAd();
    void LoadRewardedVideo_FB();
    /// Told by the relays when a network reports that the player earned a reward.
    void RewardNotified(AdNetworkPriorities network);

    // ---- Banners and the native ad -----------------------------------------------------------
    void ShowBanner(float delay);
    void HideBanner();
    void InitializeBanner();
    void ShowNativeAd_Admob(bool isShow);
    void ShowAdmob_Banner();
    void ShowAdmob_MediumRectBanner();
    void HideAdmob_MediumRectBanner();
    void LoadBanner_FB();
    void Show_Banner_FB(bool isShow);
    /// Waits for the Vendra banner placement and shows it when no other banner has loaded.
    /// Runs on whichever component starts it.
    engine::Routine Show_Vendra_BannerWhenReady();

    // ---- Store links, review, analytics, tear-down ---------------------------------------
    void RateUs();
    void MoreApps();
    void PrivacyPolicy();
    void InAppReview();
    void VendraAnalytics_levelStart(int levelnum);
    void VendraAnalytics_levelComplete(int levelnum);
    engine::Routine DestroyAllAds();

    /// What the native ad panel shows now (empty until an ad has been put on it).
    struct NativePanelContent {
        std::string icon, ad_choices, headline, call_to_action, advertiser;
    };
    const NativePanelContent& native_panel_content() const { return m_native_content; }

    /// Empties the shared slots (a new run in tests; the registered manager is forgotten).
    static void reset_shared_slots();

    /// The manager's log line, written when debugLogEnable is on.
    void debug(std::string_view line) const;
    void debug_warn(std::string_view line) const;
    /// `line` with every configured ad unit id, app id, signature and key replaced by
    /// "<id>": a network's message may echo them, and they never reach the log.
    std::string without_identifiers(std::string_view line) const;

private:
    void RequestInterstitial_Admob();
    void InitApplovinRewardedVideo();
    void Request_Admob_RewardAdVideo();
    void RequestBanner_Admob();
    void Request_MediumRectBanner_Admob();
    void HideAdmob_Banner();
    void Show_VendraBanner(bool isShow);
    engine::Routine ShowBanner_Delay(float delay);
    void RequestNativeAd();
    ads::admob::AdRequest AdRequestBuild() const;
    void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<ads::admob::NativeAd> ad);

    /// An AdMob request carrying "npa" from the stored consent answer.
    ads::admob::AdRequest consent_request() const;
    /// The configured AdMob unit, or AdMob's published test unit in test mode.
    std::string admob_unit(const std::string& configured, const char* test_unit) const;
    void schedule_after_consent();
    /// Shows the first ready rewarded video in the show order; which network, if any.
    std::optional<AdNetworkPriorities> show_first_rewarded();
    void put_native_ad_on_panel();

    static inline std::shared_ptr<ads::audience::InterstitialAd> interstitialAd_FB;
    static inline std::shared_ptr<ads::audience::AdView> adView_FBbanner;
    static inline std::shared_ptr<ads::audience::RewardedVideoAd> rewardedVideoAd_FB;
    static inline engine::Ref<AdsManager> Instance;

    NativePanelContent m_native_content;

    // A rewarded video the player is to be paid for once its network reports the reward.
    struct PendingReward {
        AdNetworkPriorities network;
        int amount;
    };
    std::optional<PendingReward> m_pending_reward;
};

} // namespace game
