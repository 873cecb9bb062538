#include "ads_fixture.h"

namespace {

using game::ads::sandbox::Format;
using game::ads::sandbox::Network;

// Every identifier and key the manager is given, as a real build's settings would hold them.
const std::pair<const char*, const char*> k_ids[] = {
    {"admob_Android_appId", "ca-app-pub-3940256099942544~3347511713"},
    {"AdmobBanner_Android_Id", "ca-app-pub-3940256099942544/6300978111"},
    {"Admob_MediumRectBanner_Android_Id", "ca-app-pub-3940256099942544/6300978112"},
    {"admob_Interstitial_AndroidId", "ca-app-pub-3940256099942544/1033173712"},
    {"admob_Rewarded_AndroidId", "ca-app-pub-3940256099942544/5224354917"},
    {"admob_Native_AndroidId", "ca-app-pub-3940256099942544/2247696110"},
    {"chartboost_Android_Appid", "4f7b433509b6025804000002"},
    {"chartboost_Android_App_Signature", "dd2d41b69ac01b80f443f5b6cf06096d457f82bd"},
    {"VendraAd_AndroidId", "1486550"},
    {"FB_Banner_AndroidID", "YOUR_PLACEMENT_ID_banner"},
    {"FB_Interstitial_AndroidID", "YOUR_PLACEMENT_ID_inter"},
    {"FB_RewardedVideo_AndroidID", "YOUR_PLACEMENT_ID_rewarded"},
    {"applovinAndroidKey", "05TMDQ5tZabpXQ45_UTbmEGNUtVAzSTzT6KmWQc5_CuWdzccS4DCITZoL3yIWUG3bbq60QC_d4WF28tUC4gVTF"},
};

class AdIdentifiers : public test::AdsTest {};

// With debug logging on and every network failing with a message that echoes the ids (as
// real SDK errors may), a player's log shows the messages but never an id or key.
TEST_F(AdIdentifiers, NeverReachTheLogEvenWithDebugLoggingOn) {
    nlohmann::json fields = {{"debugLogEnable", true}};
    std::string echo = "No fill for";
    for (const auto& [field, id] : k_ids) {
        fields[field] = id;
        echo += std::string(" ") + id;
    }
    auto all_fail = [&] {
        for (std::size_t n = 0; n < game::ads::sandbox::network_count; ++n) {
            net(static_cast<Network>(n)).failure_message = echo;
            for (std::size_t f = 0; f < game::ads::sandbox::format_count; ++f) fill(static_cast<Network>(n), static_cast<Format>(f), false);
        }
    };
    all_fail();
    answered(1);
    game::AdsManager& ads = load_manager(fields, false);
    all_fail();
    run_seconds(1.5);
    ads.ShowInterstitial_Admob();
    ads.ShowInterstitial_FB();
    ads.ShowRewardedVideo();
    ads.ShowBanner(0);
    run_seconds(2);

    int echoed = 0;
    for (const engine::LogLine& line : engine::Log::captured()) {
        for (const auto& [field, id] : k_ids) EXPECT_EQ(line.text.find(id), std::string::npos) << field << " in: " << line.text;
        if (line.text.find("No fill for <id> <id>") != std::string::npos) ++echoed;
    }
    EXPECT_GT(echoed, 0) << "the failures are still logged, with the ids blanked";
}

TEST_F(AdIdentifiers, BlankingReplacesWholeIdsAndLeavesOtherWordsAlone) {
    game::AdsManager& ads = load_manager({{"admob_Rewarded_AndroidId", "unit-rew"},
                                          {"FB_RewardedVideo_AndroidID", "unit-rewarded"},
                                          {"VendraAd_AndroidId", "7"},
                                          {"Vendra_Android_Banner_PlacementId", "Banner"}});
    EXPECT_EQ(ads.without_identifiers("failed unit-rewarded then unit-rew, unit-rewunit-rew"),
              "failed <id> then <id>, <id><id>");
    // Too short to be an id, and the placement names are fixed words the log is meant to show.
    EXPECT_EQ(ads.without_identifiers("Banner 7 ready"), "Banner 7 ready");
}

} // namespace
