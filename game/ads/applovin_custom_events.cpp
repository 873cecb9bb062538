// Relays AppLovin's event messages to the ad manager. It sits on the object named
// "ApplovinCustomEvents", the name the manager gives the SDK for its messages.

#include <string>

#include "engine/core/component.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/applovin.h"

namespace game {

class ApplovinCustomEvents : public engine::Component {
    BUSWAY_COMPONENT(ApplovinCustomEvents)
public:
    /// One message of the SDK. Interstitial and rewarded events are read in two separate
    /// passes, so a message may act in both.
    void onAppLovinEventReceived(std::string ev) {
        AdsManager* m = AdsManager::instance();
        auto log = [m](const char* line) {
            if (m) m->debug(line);
        };
        auto has = [&ev](const char* word) { return ev.find(word) != std::string::npos; };

        if (has("DISPLAYEDINTER")) {
            log("Applovin interstitial is shown now");
        } else if (has("HIDDENINTER")) {
            log("Applovin interstitial was closed");
            ads::applovin::sdk().PreloadInterstitial();
        } else if (has("LOADEDINTER")) {
            log("Applovin interstitial ad was successfully loaded.");
        } else if (ev == "LOADINTERFAILED") {
            log("Applovin interstitial ad failed to load.");
        }

        if (has("REWARDAPPROVEDINFO")) {
            log("Applovin Rewarded ad display");
            if (m) m->RewardNotified(AdNetworkPriorities::applovin);
        } else if (has("LOADEDREWARDED")) {
            log("Applovin rewarded video was successfully loaded.");
        } else if (has("LOADREWARDEDFAILED")) {
            log("Applovin rewarded video failed to load.");
        } else if (has("HIDDENREWARDED")) {
            log("Applovin rewarded video was closed");
            ads::applovin::sdk().LoadRewardedInterstitial();
        }
    }
};

BUSWAY_REGISTER(ApplovinCustomEvents) { type.op("onAppLovinEventReceived", &ApplovinCustomEvents::onAppLovinEventReceived); }

} // namespace game
