#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/ads/networks/vendra.h"

namespace game {

/// Relays the Vendra SDK's listener notifications to the ad manager. Sits on the object
/// named "VendraAdsEventListener", where the manager finds it when it wakes.
class VendraAdsEventListener : public engine::Component, public ads::vendra::Listener {
    BUSWAY_COMPONENT(VendraAdsEventListener)
public:
    void OnVendraAdsReady(const std::string& placement) override;
    void OnVendraAdsDidError(const std::string& message) override;
    void OnVendraAdsDidStart(const std::string& placement) override;
    void OnVendraAdsDidFinish(const std::string& placement, ads::vendra::ShowResult result) override;
};

} // namespace game
