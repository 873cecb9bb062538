#include "game/ads/ad_context.h"

#include "game/ads/consent.h"

namespace game::ads {

admob::AdRequest AdContext::admob_request() const {
    admob::AdRequest request;
    // Personalised ads only with the player's agreement; no answer yet counts as a no.
    request.extras["npa"] = Consent::answer() == 1 ? "0" : "1";
    return request;
}

void Slots::reset() {
    admob_banner.reset();
    admob_medium_rect.reset();
    admob_interstitial.reset();
    admob_rewarded.reset();
    audience_interstitial.reset();
    audience_banner.reset();
    audience_rewarded.reset();
}

} // namespace game::ads
