/*
 * Keeps the player's consent answer under one stored key, reads it back from the store each time
 * it is asked for, and passes a new answer straight to the switched-on networks.
 */
#include "game/ads/consent.h"

#include <string>

#include "engine/core/stored_settings.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/chartboost.h"
#include "game/ads/networks/vendra.h"
#include "game/state/stored_keys.h"

namespace game::ads {

int Consent::answer() {
    return engine::StoredSettings::get_int(keys::gdpr_policy, -1);
}

// Any value but 0 or 1 counts as unanswered, including the -1 that note_first_run() stores.
bool Consent::known() {
    const int a = answer();
    return a == 0 || a == 1;
}

// The key is written only when it is absent, so an answer from an earlier run survives.
void Consent::note_first_run() {
    if (!engine::StoredSettings::has_key(keys::gdpr_policy))
        engine::StoredSettings::set_int(keys::gdpr_policy, -1);
}

void Consent::record(bool agree, const AdSettings& settings) {
    engine::StoredSettings::set_int(keys::gdpr_policy, agree ? 1 : 0);
    if (settings.Enable_ChartboostAdNetwork) {
        chartboost::Sdk& cb = chartboost::sdk();
        cb.AddDataUseConsent(agree ? chartboost::DataUseConsent::GdprBehavioral
                                   : chartboost::DataUseConsent::GdprNonBehavioral);
        // Chartboost takes two signals, so the one answer sets both the GDPR and the CCPA choice.
        cb.AddDataUseConsent(agree ? chartboost::DataUseConsent::CcpaOptInSale
                                   : chartboost::DataUseConsent::CcpaOptOutSale);
    }
    const std::string consent = agree ? "true" : "false";
    if (settings.Enable_ApplovinAdNetwork) applovin::sdk().SetHasUserConsent(consent);
    if (settings.Enable_VendraAdNetwork) {
        vendra::MetaData gdpr{"gdpr", {}};
        gdpr.Set("consent", consent);
        vendra::sdk().SetMetaData(gdpr);
    }
}

} // namespace game::ads
