#pragma once

// What the game uses of the Audience Network SDK. Every notification is raised on the
// main thread, on a frame after the call that caused it.

#include <memory>
#include <string>

#include "engine/core/event.h"

namespace engine {
class Node;
}

namespace game::ads::audience {

/// The SDK's banner positions.
enum class AdPosition { Custom = 0, Top = 1, Bottom = 2 };
const char* to_string(AdPosition position);

/// The SDK's 50-high banner.
inline constexpr int banner_height_50 = 50;

class AdView {
public:
    virtual ~AdView() = default;
    /// Ties the view to the object whose scene it appears over.
    virtual void Register(engine::Node* owner) = 0;
    virtual void LoadAd() = 0;
    virtual void Show(AdPosition position) = 0;
    virtual void Dispose() = 0;
    virtual bool IsDisposed() const = 0;

    engine::Event<> AdViewDidLoad;
    engine::Event<std::string> AdViewDidFailWithError;
    engine::Event<> AdViewWillLogImpression;
    engine::Event<> AdViewDidClick;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Register(engine::Node* owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;

    engine::Event<> InterstitialAdDidLoad;
    engine::Event<std::string> InterstitialAdDidFailWithError;
    engine::Event<> InterstitialAdWillLogImpression;
    engine::Event<> InterstitialAdDidClick;
    engine::Event<> InterstitialAdDidClose;
    engine::Event<> InterstitialAdActivityDestroyed;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void Register(engine::Node* owner) = 0;
    virtual void LoadAd() = 0;
    virtual bool IsValid() const = 0;
    virtual bool Show() = 0;
    virtual void Dispose() = 0;

    engine::Event<> RewardedVideoAdDidLoad;
    engine::Event<std::string> RewardedVideoAdDidFailWithError;
    engine::Event<> RewardedVideoAdWillLogImpression;
    engine::Event<> RewardedVideoAdDidClick;
    /// The network's server confirmed the reward.
    engine::Event<> RewardedVideoAdDidSucceed;
    /// The server refused the reward or did not answer.
    engine::Event<> RewardedVideoAdDidFail;
    engine::Event<> RewardedVideoAdDidClose;
    engine::Event<> RewardedVideoAdActivityDestroyed;
};

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void Initialize() = 0;
    virtual std::shared_ptr<AdView> CreateAdView(const std::string& placement, int height) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& placement) = 0;
    /// A rewarded video with no reward data.
    virtual std::shared_ptr<RewardedVideoAd> CreateRewardedVideoAd(const std::string& placement) = 0;
};

Sdk& sdk();
void set_sdk(std::unique_ptr<Sdk> sdk);

} // namespace game::ads::audience
