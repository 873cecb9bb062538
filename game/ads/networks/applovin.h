#pragma once

// What the game uses of the AppLovin SDK. The SDK reports by text messages ("LOADEDINTER",
// "HIDDENREWARDED", ...) sent to the operation onAppLovinEventReceived of the components
// on the scene object it was told to talk to; they arrive on the main thread, on a frame
// after the call that caused them.

#include <memory>
#include <string>

namespace game::ads::applovin {

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void InitializeSdk() = 0;
    /// The name of the scene object that receives the event messages.
    virtual void SetUnityAdListener(const std::string& object_name) = 0;
    /// "true" or "false".
    virtual void SetHasUserConsent(const std::string& consent) = 0;
    virtual void PreloadInterstitial() = 0;
    virtual bool HasPreloadedInterstitial() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewardedInterstitial() = 0;
    virtual bool IsIncentInterstitialReady() const = 0;
    virtual void ShowRewardedInterstitial() = 0;
};

Sdk& sdk();
void set_sdk(std::unique_ptr<Sdk> sdk);

} // namespace game::ads::applovin
