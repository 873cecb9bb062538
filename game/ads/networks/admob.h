#pragma once

// What the game uses of the AdMob SDK. Every notification is raised on the main thread,
// on a frame after the call that caused it.

#include <map>
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace engine {
class Node;
}

namespace game::ads::admob {

/// AdMob's published test ad units, used in place of the configured ones in test mode.
namespace test_units {
inline constexpr const char* banner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* interstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* native = "ca-app-pub-3940256099942544/2247696110";
inline constexpr const char* rewarded = "ca-app-pub-3940256099942544/5224354917";
} // namespace test_units

/// The SDK's ad positions.
enum class AdPosition { Custom = -1, Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* to_string(AdPosition position);

struct AdSize {
    int width;
    int height;
};

/// One ad request; `extras` go to the network as they are ("npa" = "1": non-personalised).
struct AdRequest {
    std::map<std::string, std::string> extras;
};

struct Reward {
    double Amount;
    std::string Type;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    engine::Event<> OnAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;
    engine::Event<> OnAdOpening;
    engine::Event<> OnAdClosed;
    engine::Event<> OnAdLeavingApplication;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    engine::Event<> OnAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;
    engine::Event<> OnAdOpening;
    engine::Event<> OnAdClosed;
    engine::Event<> OnAdLeavingApplication;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    engine::Event<> OnAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;
    engine::Event<> OnAdOpening;
    engine::Event<std::string> OnAdFailedToShow;
    engine::Event<Reward> OnUserEarnedReward;
    engine::Event<> OnAdClosed;
};

/// A native ad of the unified kind: its assets, and the game objects that stand for them
/// (registered so the network can count impressions and clicks).
class NativeAd {
public:
    virtual ~NativeAd() = default;
    virtual std::string GetIconTexture() const = 0;
    virtual std::string GetAdChoicesLogoTexture() const = 0;
    virtual std::string GetHeadlineText() const = 0;
    virtual std::string GetCallToActionText() const = 0;
    virtual std::string GetAdvertiserText() const = 0;
    virtual bool RegisterIconImageGameObject(engine::Node* node) = 0;
    virtual bool RegisterAdChoicesLogoGameObject(engine::Node* node) = 0;
    virtual bool RegisterHeadlineTextGameObject(engine::Node* node) = 0;
    virtual bool RegisterCallToActionGameObject(engine::Node* node) = 0;
    virtual bool RegisterAdvertiserTextGameObject(engine::Node* node) = 0;
};

class AdLoader {
public:
    virtual ~AdLoader() = default;
    virtual void LoadAd(const AdRequest& request) = 0;

    engine::Event<std::shared_ptr<NativeAd>> OnUnifiedNativeAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;
};

/// The SDK itself: start-up and the factories of its ad objects.
class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void Initialize(const std::string& app_id) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unit) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unit) = 0;
    /// A loader of unified native ads.
    virtual std::shared_ptr<AdLoader> CreateAdLoader(const std::string& unit) = 0;
};

/// The SDK the game talks to (the sandbox unless a binding was installed).
Sdk& sdk();
void set_sdk(std::unique_ptr<Sdk> sdk);

} // namespace game::ads::admob
