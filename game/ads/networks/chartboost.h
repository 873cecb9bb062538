#pragma once

// What the game uses of the Chartboost SDK. The game listens to none of its notifications.

#include <memory>
#include <string>

namespace game::ads::chartboost {

/// The data-use consents the SDK accepts.
enum class DataUseConsent { GdprBehavioral, GdprNonBehavioral, CcpaOptInSale, CcpaOptOutSale };
const char* to_string(DataUseConsent consent);

/// The SDK's default location.
inline constexpr const char* location_default = "Default";

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void CreateWithAppId(const std::string& app_id, const std::string& app_signature) = 0;
    virtual void AddDataUseConsent(DataUseConsent consent) = 0;
    virtual void CacheInterstitial(const std::string& location) = 0;
    virtual bool HasInterstitial(const std::string& location) const = 0;
    virtual void ShowInterstitial(const std::string& location) = 0;
    virtual void SetAutoCacheAds(bool on) = 0;
};

Sdk& sdk();
void set_sdk(std::unique_ptr<Sdk> sdk);

} // namespace game::ads::chartboost
