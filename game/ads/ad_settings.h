#pragma once

// The ad manager's configuration: the fields set on its scene object or stored template,
// with the defaults it is built with, and its log lines, which the configuration gates and
// scrubs of identifiers. Every part of the manager reads it; only the scene writes it.

#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "game/ads/networks/admob.h"
#include "game/ads/networks/audience.h"
#include "game/ads/networks/vendra.h"

namespace game::ads {

struct AdSettings {
    // In declaration order, as the scene files know them.
    float sceneLoadDelayTime = 3;
    audience::AdPosition FB_BannerAdViewPosition = audience::AdPosition::Top;
    admob::AdPosition Admob_BannerPosition = admob::AdPosition::Top;
    admob::AdPosition Admob_MediumRectBannerPosition = admob::AdPosition::Top;
    vendra::BannerPosition vendra_BannerPosition = vendra::BannerPosition::TopCenter;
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
    /// The native-ad panel and its widgets, set in the scene: icon and ad-choices images,
    /// headline, call-to-action and advertiser texts.
    engine::Ref<engine::Node> adNativePanel;
    engine::Ref<engine::Node> adIcon;
    engine::Ref<engine::Node> adChoices;
    engine::Ref<engine::Node> adHeadline;
    engine::Ref<engine::Node> adCallToAction;
    engine::Ref<engine::Node> adAdvertiser;

    /// The manager's log line, written when debugLogEnable is on.
    void debug(std::string_view line) const;
    void debug_warn(std::string_view line) const;
    /// `line` with every configured ad unit id, app id, signature and key replaced by
    /// "<id>": a network's message may echo them, and they never reach the log.
    std::string without_identifiers(std::string_view line) const;
    /// The configured AdMob unit, or AdMob's published test unit in test mode.
    std::string admob_unit(const std::string& configured, const char* test_unit) const;
};

} // namespace game::ads
