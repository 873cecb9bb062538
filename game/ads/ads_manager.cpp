/*
 * Finds or builds the one ad manager, carries it across scene loads, starts the ad networks and
 * hands show requests to its banner, interstitial and rewarded parts. Waking claims the shared
 * Instance slot and looks up the Vendra listener, which the network start-up later needs. Starting
 * launches the networks and, if the consent answer is known, schedules the first scene change and
 * the banner; otherwise that schedule waits for SetGDPRActivation. Afterwards the frame step
 * drives the banner part, and destroying the registered manager frees the slot for another.
 */
#include "game/ads/ads_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/platform/platform_info.h"
#include "game/ads/consent.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/chartboost.h"
#include "game/ads/networks/vendra.h"
#include "game/ads/vendra_ads_event_listener.h"

namespace game {

namespace admob = ads::admob;
namespace audience = ads::audience;
namespace applovin = ads::applovin;
namespace chartboost = ads::chartboost;
namespace vendra = ads::vendra;

// Makes fields and operations reachable by name. The names are plain strings that the compiler
// cannot check against their users, so a rename must be carried through wherever the name is used;
// schedule_after_consent, for one, passes "SceneLoad" and "InitializeBanner". The operation
// "Show_Priority_InterStitialAd" is bound to the integer version, which checks its range.
BUSWAY_REGISTER(AdsManager) {
    // Registered names repeat the members' spelling exactly, "PrivacyPloicyURL_Android" and
    // "GDPRDialoge" included.
    type.field("sceneLoadDelayTime", &AdsManager::sceneLoadDelayTime)
        .field("FB_BannerAdViewPosition", &AdsManager::FB_BannerAdViewPosition)
        .field("Admob_BannerPosition", &AdsManager::Admob_BannerPosition)
        .field("Admob_MediumRectBannerPosition", &AdsManager::Admob_MediumRectBannerPosition)
        .field("vendra_BannerPosition", &AdsManager::vendra_BannerPosition)
        .field("Enable_FaceBookAdNetwork", &AdsManager::Enable_FaceBookAdNetwork)
        .field("Enable_AdmobAdNetwork", &AdsManager::Enable_AdmobAdNetwork)
        .field("Enable_AdmobAdNetwork_NativeAd", &AdsManager::Enable_AdmobAdNetwork_NativeAd)
        .field("Enable_VendraAdNetwork", &AdsManager::Enable_VendraAdNetwork)
        .field("Enable_ApplovinAdNetwork", &AdsManager::Enable_ApplovinAdNetwork)
        .field("Enable_ChartboostAdNetwork", &AdsManager::Enable_ChartboostAdNetwork)
        .field("EnableFaceBook_Banner", &AdsManager::EnableFaceBook_Banner)
        .field("EnableAdmob_Banner", &AdsManager::EnableAdmob_Banner)
        .field("EnableAdmob_MediumRectBanner", &AdsManager::EnableAdmob_MediumRectBanner)
        .field("EnableVendra_Banner", &AdsManager::EnableVendra_Banner)
        .field("admob_Android_appId", &AdsManager::admob_Android_appId)
        .field("AdmobBanner_Android_Id", &AdsManager::AdmobBanner_Android_Id)
        .field("Admob_MediumRectBanner_Android_Id", &AdsManager::Admob_MediumRectBanner_Android_Id)
        .field("admob_Interstitial_AndroidId", &AdsManager::admob_Interstitial_AndroidId)
        .field("admob_Rewarded_AndroidId", &AdsManager::admob_Rewarded_AndroidId)
        .field("admob_Native_AndroidId", &AdsManager::admob_Native_AndroidId)
        .field("chartboost_Android_Appid", &AdsManager::chartboost_Android_Appid)
        .field("chartboost_Android_App_Signature", &AdsManager::chartboost_Android_App_Signature)
        .field("VendraAd_AndroidId", &AdsManager::VendraAd_AndroidId)
        .field("Vendra_Android_Banner_PlacementId", &AdsManager::Vendra_Android_Banner_PlacementId)
        .field("Vendra_Android_Video_PlacementId", &AdsManager::Vendra_Android_Video_PlacementId)
        .field("Vendra_Android_RewardVideo_PlacementId", &AdsManager::Vendra_Android_RewardVideo_PlacementId)
        .field("FB_Banner_AndroidID", &AdsManager::FB_Banner_AndroidID)
        .field("FB_Interstitial_AndroidID", &AdsManager::FB_Interstitial_AndroidID)
        .field("FB_RewardedVideo_AndroidID", &AdsManager::FB_RewardedVideo_AndroidID)
        .field("applovinAndroidKey", &AdsManager::applovinAndroidKey)
        .field("rateUsLink_Android", &AdsManager::rateUsLink_Android)
        .field("moreAppsLink_Android", &AdsManager::moreAppsLink_Android)
        .field("PrivacyPloicyURL_Android", &AdsManager::PrivacyPloicyURL_Android)
        .field("GDPRDialoge", &AdsManager::GDPRDialoge)
        .field("RewardedVideoActive", &AdsManager::RewardedVideoActive)
        .field("TestAdsEnable", &AdsManager::TestAdsEnable)
        .field("debugLogEnable", &AdsManager::debugLogEnable)
        .field("adNativePanel", &AdsManager::adNativePanel)
        .field("adIcon", &AdsManager::adIcon)
        .field("adChoices", &AdsManager::adChoices)
        .field("adHeadline", &AdsManager::adHeadline)
        .field("adCallToAction", &AdsManager::adCallToAction)
        .field("adAdvertiser", &AdsManager::adAdvertiser)
        .op("SetGDPRActivation", &AdsManager::SetGDPRActivation)
        .op("InitAllAds", &AdsManager::InitAllAds)
        .op("SceneLoad", &AdsManager::SceneLoad)
        .op("Show_Priority_InterStitialAd", &AdsManager::Show_Priority_InterStitialAd_Index)
        .op("ShowInterstitial_Admob", &AdsManager::ShowInterstitial_Admob)
        .op("ShowAppLovin", &AdsManager::ShowAppLovin)
        .op("ShowChartBoost", &AdsManager::ShowChartBoost)
        .op("ShowVendraAd", &AdsManager::ShowVendraAd)
        .op("ShowInterstitial_FB", &AdsManager::ShowInterstitial_FB)
        .op("LoadInterstitial_FB", &AdsManager::LoadInterstitial_FB)
        .op("CheckRewardedVideoIsAvailable", &AdsManager::CheckRewardedVideoIsAvailable)
        .op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
        .op("ShowRewardedVideoForCash", &AdsManager::ShowRewardedVideoForCash)
        .op("ShowApplovinRewardedVideo", &AdsManager::ShowApplovinRewardedVideo)
        .op("ShowAdmob_RewardAd", &AdsManager::ShowAdmob_RewardAd)
        .op("ShowVendra_RewardAd", &AdsManager::ShowVendra_RewardAd)
        .op("Show_FB_RewardedVideo", &AdsManager::Show_FB_RewardedVideo)
        .op("InitVendraAd", &AdsManager::InitVendraAd)
        .op("LoadRewardedVideo_FB", &AdsManager::LoadRewardedVideo_FB)
        .op("ShowBanner", &AdsManager::ShowBanner)
        .op("HideBanner", &AdsManager::HideBanner)
        .op("InitializeBanner", &AdsManager::InitializeBanner)
        .op("ShowNativeAd_Admob", &AdsManager::ShowNativeAd_Admob)
        .op("ShowAdmob_Banner", &AdsManager::ShowAdmob_Banner)
        .op("ShowAdmob_MediumRectBanner", &AdsManager::ShowAdmob_MediumRectBanner)
        .op("HideAdmob_MediumRectBanner", &AdsManager::HideAdmob_MediumRectBanner)
        .op("LoadBanner_FB", &AdsManager::LoadBanner_FB)
        .op("Show_Banner_FB", &AdsManager::Show_Banner_FB)
        .op("Show_Vendra_BannerWhenReady", &AdsManager::Show_Vendra_BannerWhenReady)
        .op("RateUs", &AdsManager::RateUs)
        .op("MoreApps", &AdsManager::MoreApps)
        .op("PrivacyPolicy", &AdsManager::PrivacyPolicy)
        .op("InAppReview", &AdsManager::InAppReview)
        .op("VendraAnalytics_levelStart", &AdsManager::VendraAnalytics_levelStart)
        .op("VendraAnalytics_levelComplete", &AdsManager::VendraAnalytics_levelComplete)
        .op("DestroyAllAds", &AdsManager::DestroyAllAds);
}

// ---- Accessor -------------------------------------------------------------------------

AdsManager* AdsManager::instance() {
    AdsManager* m = Instance.get();
    // A manager marked for destruction can still sit in the slot; it counts as absent, so that no
    // caller gets one that is about to go.
    if (m && !m->is_destroy_pending()) {
        engine::Log::info("instance created********");
        return m;
    }
    // Building the template wakes the new manager, which registers itself.
    engine::Node* made = engine::Templates::instantiate("Adsmanager");
    // Applied to the root of the new template, because the manager itself may sit on a child of
    // it.
    if (made) engine::Scene::keep_across_loads(made);
    engine::Log::info("instance not created********");
    // Read again because waking the template should have filled the slot. If it did not, the new
    // objects are searched directly.
    m = Instance.get();
    if (!m && made) m = made->get_component_in_children<AdsManager>();
    // Null is a possible result, so callers must test it before use, as the test panel's with
    // helper does.
    if (!m) engine::Log::error("AdsManager: the template \"Adsmanager\" holds no ad manager");
    return m;
}

// Drops the shared references only; a manager that still exists is not destroyed by this.
void AdsManager::reset_shared_slots() {
    ads::Slots::reset();
    Instance.reset();
}

// ---- Life cycle -------------------------------------------------------------------------

void AdsManager::on_wake() {
    debug("Adsmanager Awaked");
    AdsManager* registered = Instance.get();
    // Three cases: a free slot, or one held by a dying manager, is taken over; a slot held by
    // another live manager makes this one the duplicate; a slot that already holds this manager
    // needs nothing.
    if (!registered || registered->is_destroy_pending()) {
        debug("instance created in awake");
        Instance = this;
        // Kept alive because the timers, loaded ads and network handlers must outlast the change
        // from the splash to the next scene.
        engine::Scene::keep_across_loads(&node());
    } else if (registered != this) {
        // The whole node goes, not just this component, so nothing else should live on the
        // manager's object.
        engine::destroy(&node());
    }
    ads::Consent::note_first_run();
    // The question is put up only for an answer of -1, and only if a dialog is assigned.
    if (ads::Consent::answer() == -1 && GDPRDialoge) GDPRDialoge->set_active(true);
    if (Enable_VendraAdNetwork) {
        // Looked up by object name, so renaming the object in the scene breaks the link. The
        // lookup happens only here and only with the switch on: enabling Vendra later does not
        // fill the slot.
        engine::Node* holder = engine::Scene::find("VendraAdsEventListener");
        vendraAdEventListener = holder ? holder->get_component<VendraAdsEventListener>() : nullptr;
        if (!vendraAdEventListener)
            engine::Log::error(
                "AdsManager: the Vendra network is on but no object \"VendraAdsEventListener\" "
                "with its listener is in the scene");
    }
}

void AdsManager::on_enable() {
    debug("Adsmanager Enabled");
}

void AdsManager::on_start() {
    debug("Adsmanager Started");
    // With the answer already known the dialog is closed and the schedule starts at once;
    // otherwise SetGDPRActivation starts it when the player answers.
    if (ads::Consent::known()) {
        if (GDPRDialoge) GDPRDialoge->set_active(false);
        schedule_after_consent();
    }
    // Outside the condition, so the networks start on both paths; only the scene change and the
    // first banner depend on the answer.
    InitAllAds();
}

void AdsManager::on_frame() {
    // The banner part gets its frame step only through this call.
    m_banners.frame();
}

void AdsManager::on_destroy() {
    // The test matters for duplicates: one destroyed by on_wake must not empty the slot that the
    // live manager holds.
    if (Instance.get() == this) Instance.reset();
}

void AdsManager::schedule_after_consent() {
    // Two independent timers. With a sceneLoadDelayTime of 3, the banner is chosen after 0.3 s and
    // the scene changes after 3 s; a delay below 0.3 would put the scene change first.
    call_later("SceneLoad", sceneLoadDelayTime);
    call_later("InitializeBanner", 0.3);
}

// ---- Consent -----------------------------------------------------------------------------

void AdsManager::SetGDPRActivation(bool isAgree) {
    // Recorded before anything is scheduled, so the answer is in place when InitializeBanner runs
    // 0.3 s later.
    ads::Consent::record(isAgree, *this);
    if (GDPRDialoge) GDPRDialoge->set_active(false);
    schedule_after_consent();
}

void AdsManager::SceneLoad() {
    // Moving on is the splash's business. A manager made on a later scene (a level started
    // straight from the command line) must not carry the player off to the next scene.
    if (engine::SceneManager::active_index() != 0) return;
    debug("splash deactive");
    // Only scene 0 gets this far, so the target is always scene 1 of the build list.
    engine::SceneManager::load(engine::SceneManager::active_index() + 1);
}

// ---- Start-up of the networks --------------------------------------------------------------

void AdsManager::InitAllAds() {
    // The order is the networks' start-up order; each step returns at once when its
    // network is off, reading the flag at the moment of the call.
    const bool device = engine::Platform::on_device();
    debug("Initialization of All ads");
    if (Enable_AdmobAdNetwork) {
        debug("Initialize Admob At Adsmanager");
        // Must precede the interstitial, native and rewarded requests further down.
        admob::sdk().Initialize(admob_Android_appId);
    }
    // Depends on the platform alone; the Audience Network switch is tested when an ad is loaded or
    // shown.
    if (device) audience::sdk().Initialize();
    if (Enable_ChartboostAdNetwork) {
        debug("Create Chartboost At Adsmanager");
        chartboost::sdk().CreateWithAppId(chartboost_Android_Appid, chartboost_Android_App_Signature);
    }
    // The flag is read again for this second step, which needs the app created just above.
    if (Enable_ChartboostAdNetwork) {
        debug("Cache_ChartBoostAds At Adsmanager");
        // Fetches the first ad now, so that an early ShowChartBoost has a chance of finding one;
        // without it that call would pass on to Vendra.
        chartboost::sdk().CacheInterstitial(chartboost::location_default);
        chartboost::sdk().SetAutoCacheAds(true);
    }
    m_interstitials.request_admob();
    m_banners.request_native();
    if (Enable_ApplovinAdNetwork && device) {
        debug("InitApplovin Interstitial At Adsmanager");
        applovin::Sdk& al = applovin::sdk();
        al.InitializeSdk();
        // Set after the SDK is initialised and before the preload, so the listener is named by the
        // time the first ad reports.
        al.SetUnityAdListener("ApplovinCustomEvents");
        al.PreloadInterstitial();
    }
    if (device) m_interstitials.load_audience();
    if (Enable_VendraAdNetwork) {
        // Attached before init_vendra, so events raised during initialisation already have a
        // receiver. When on_wake found no listener, Vendra is still initialised, just without one.
        if (VendraAdsEventListener* l = vendraAdEventListener.get()) vendra::sdk().AddListener(l, l->id());
        m_rewarded.init_vendra();
    }
    // Gates the loading of rewarded ads for all three networks at start-up. Audience Network also
    // needs a real device, while the other two are called on any platform.
    if (RewardedVideoActive) {
        if (device) m_rewarded.load_audience();
        m_rewarded.start_applovin();
        m_rewarded.request_admob();
    }
}

// ---- Flows that need the front ----------------------------------------------------------------

void AdsManager::Show_Priority_InterStitialAd(AdNetworkPriorities priorityNetwork) {
    // The choice of network and its fallbacks are left to the interstitial part; the manager adds
    // no check of its own.
    m_interstitials.show_priority(priorityNetwork);
}

void AdsManager::Show_Priority_InterStitialAd_Index(int priorityNetwork) {
    // The integer comes from callers that use the registered name, so it is checked before the
    // cast: 0 to 4 pass, anything else is ignored.
    if (priorityNetwork < 0 || priorityNetwork > 4) return;
    Show_Priority_InterStitialAd(static_cast<AdNetworkPriorities>(priorityNetwork));
}

void AdsManager::ShowRewardedVideo() {
    debug("ShowRewardedVideo At Adsmanager");
    // Which network goes first is decided in the rewarded part, not here.
    m_rewarded.show_first();
}

} // namespace game
