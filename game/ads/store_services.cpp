/*
 * Opens the configured store and policy links, runs the store's review prompt, reports level
 * events and tears down banner and interstitial ads. Apart from the context it keeps no state:
 * links come from the settings, and the ads to destroy are found in the shared Slots and the
 * Vendra SDK.
 */
#include "game/ads/store_services.h"

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/platform/url_opener.h"
#include "game/ads/networks/analytics.h"
#include "game/ads/networks/review.h"

namespace game::ads {

namespace {

// Links come from the configuration; the opener itself refuses anything but web addresses.
void open_link(const std::string& link) {
    // A link left empty in the settings makes its button do nothing.
    if (link.empty()) return;
    engine::UrlOpener::current().open(link);
}

} // namespace

void StoreServices::rate_us() const {
    open_link(m_ctx.settings().rateUsLink_Android);
}
void StoreServices::more_apps() const {
    open_link(m_ctx.settings().moreAppsLink_Android);
}
void StoreServices::privacy_policy() const {
    open_link(m_ctx.settings().PrivacyPloicyURL_Android);
}

void StoreServices::in_app_review() const {
    std::shared_ptr<review::ReviewManager> reviews = review::create_manager();
    // The request keeps its manager alive until it has answered.
    reviews->RequestReviewFlow([reviews](const std::string& error, const review::ReviewInfo& info) {
        if (!error.empty()) return;
        // The inner callback holds the manager too, so it outlives the request's callback until
        // the launch has answered. The launch's own result is ignored.
        reviews->LaunchReviewFlow(info, [reviews](const std::string&) {});
    });
}

void StoreServices::level_start(int level) const {
    analytics::level_start("level_start", {{"level_index", static_cast<std::int32_t>(level)}});
}

void StoreServices::level_complete(int level) const {
    analytics::level_complete("level_complete", {{"level_index", static_cast<std::int32_t>(level)}});
}

engine::Routine StoreServices::destroy_all_ads() const {
    // Runs on the manager, so the part is alive after the wait.
    co_await engine::wait_seconds(0.15);
    // Each slot is tested after the wait, so an ad created or dropped meanwhile is judged by its
    // state now.
    if (Slots::admob_banner) {
        m_ctx.debug("destroy admob banner");
        Slots::admob_banner->Hide();
        Slots::admob_banner->Destroy();
    }
    if (Slots::admob_medium_rect) {
        m_ctx.debug("destroy admob medium rect banner");
        Slots::admob_medium_rect->Hide();
        Slots::admob_medium_rect->Destroy();
    }
    if (Slots::admob_interstitial) {
        m_ctx.debug("destroy admob interstitial");
        Slots::admob_interstitial->Destroy();
    }
    if (Slots::audience_banner) {
        m_ctx.debug("destroy FB Banner");
        // The banner may have been disposed elsewhere while its slot is still filled, so it is not
        // disposed a second time.
        if (!Slots::audience_banner->IsDisposed()) Slots::audience_banner->Dispose();
    }
    // Vendra's banner has no slot; the SDK is asked instead, and passing true unloads the banner
    // as well as hiding it.
    if (vendra::sdk().Banner_isLoaded()) vendra::sdk().Banner_Hide(true);
}

} // namespace game::ads
