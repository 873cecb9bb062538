/*
 * Gates the ad manager's log lines on debugLogEnable, scrubs them of configured identifiers, and
 * chooses between configured and test AdMob units. Both log methods check the flag first, so no
 * scrubbing is done while logging is off.
 */
#include "game/ads/ad_settings.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace game::ads {

void AdSettings::debug(std::string_view line) const {
    if (debugLogEnable) engine::Log::info(without_identifiers(line));
}

void AdSettings::debug_warn(std::string_view line) const {
    if (debugLogEnable) engine::Log::warn(without_identifiers(line));
}

std::string AdSettings::without_identifiers(std::string_view line) const {
    // The Vendra placement names are the dashboard's fixed words, not credentials.
    std::vector<const std::string*> ids = {&admob_Android_appId,
                                           &AdmobBanner_Android_Id,
                                           &Admob_MediumRectBanner_Android_Id,
                                           &admob_Interstitial_AndroidId,
                                           &admob_Rewarded_AndroidId,
                                           &admob_Native_AndroidId,
                                           &chartboost_Android_Appid,
                                           &chartboost_Android_App_Signature,
                                           &VendraAd_AndroidId,
                                           &FB_Banner_AndroidID,
                                           &FB_Interstitial_AndroidID,
                                           &FB_RewardedVideo_AndroidID,
                                           &applovinAndroidKey};
    // Longest first, so an id that contains another is replaced whole. Very short values
    // are no real identifier and would only garble the line.
    std::erase_if(ids, [](const std::string* id) { return id->size() < 4; });
    // The list holds pointers into this object's own fields, so sorting moves no strings and the
    // entries stay valid for the whole call.
    std::sort(ids.begin(), ids.end(),
              [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    std::string out(line);
    for (const std::string* id : ids) {
        // The search resumes 4 characters on, just past the inserted "<id>", so the replacement is
        // not matched again. With the id "abcd1234", "unit abcd1234 failed" matches at 5, becomes
        // "unit <id> failed" and is searched on from 9.
        for (std::size_t at = out.find(*id); at != std::string::npos; at = out.find(*id, at + 4))
            out.replace(at, id->size(), "<id>");
    }
    return out;
}

std::string AdSettings::admob_unit(const std::string& configured, const char* test_unit) const {
    // Test mode wins even over a filled-in unit; outside it, an empty configured unit is returned
    // as it is.
    return TestAdsEnable ? std::string(test_unit) : configured;
}

} // namespace game::ads
