#pragma once

// The manager's other outside services: store links, the review prompt, the easy mode's
// analytics events and the tear-down of the banner and interstitial objects.

#include "engine/core/routine.h"
#include "game/ads/ad_context.h"

namespace game::ads {

class StoreServices {
public:
    explicit StoreServices(const AdContext& context) : m_ctx(context) {}

    void rate_us() const;
    void more_apps() const;
    void privacy_policy() const;
    /// Asks the store's review service for its prompt; a failed request is dropped.
    void in_app_review() const;
    void level_start(int level) const;
    void level_complete(int level) const;
    /// Waits a moment, then destroys the banners and the AdMob interstitial.
    engine::Routine destroy_all_ads() const;

private:
    const AdContext& m_ctx;
};

} // namespace game::ads
