#pragma once

// What every part of the ad manager shares: the configuration, the component that hosts
// their routines and owns their notification handlers, and the shared ad slots the
// network relays reach.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "game/ads/ad_settings.h"
#include "game/ads/networks/admob.h"
#include "game/ads/networks/audience.h"

namespace game::ads {

/// The latest ad object of each kind, one slot per kind for the whole run (the relays and
/// the tear-down reach them without a manager at hand). The parts replace or dispose of
/// what they hold.
struct Slots {
    static inline std::shared_ptr<admob::BannerView> admob_banner;
    static inline std::shared_ptr<admob::BannerView> admob_medium_rect;
    static inline std::shared_ptr<admob::InterstitialAd> admob_interstitial;
    static inline std::shared_ptr<admob::RewardedAd> admob_rewarded;
    static inline std::shared_ptr<audience::InterstitialAd> audience_interstitial;
    static inline std::shared_ptr<audience::AdView> audience_banner;
    static inline std::shared_ptr<audience::RewardedVideoAd> audience_rewarded;

    /// Empties every slot (a new run in tests).
    static void reset();
};

/// A part's view of its manager. The settings and the host outlive the parts (the parts
/// are members of the host).
class AdContext {
public:
    AdContext(const AdSettings& settings, engine::Component& host) : m_settings(settings), m_host(host) {}

    const AdSettings& settings() const { return m_settings; }
    /// The component whose node the networks register ads with, that runs the parts'
    /// routines, and that the parts subscribe their notifications for: a network that
    /// answers after the manager is gone reaches no part.
    engine::Component& host() const { return m_host; }
    void debug(std::string_view line) const { m_settings.debug(line); }

    /// An AdMob request carrying "npa" from the stored consent answer.
    admob::AdRequest admob_request() const;

private:
    const AdSettings& m_settings;
    engine::Component& m_host;
};

} // namespace game::ads
