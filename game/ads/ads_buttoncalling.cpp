// The developer's ad test panel: each control calls one operation of the running ad
// manager, the toggles flip the networks' switches, two buttons step through the scenes
// of the build, and a row per sandbox network steps its fill rate and its load latency
// while the game runs, so the fallbacks and failures can be watched on screen.

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/ads/networks/sandbox.h"

namespace game {

class AdsButtoncalling : public engine::Component {
    BUSWAY_COMPONENT(AdsButtoncalling)
public:
    void shownativead() { with([](AdsManager& m) { m.ShowNativeAd_Admob(true); }); }
    void HideBanner() { with([](AdsManager& m) { m.HideBanner(); }); }
    // The banner appears half a second after the press at the earliest, since the manager waits
    // out the delay before it picks a network.
    void ShowBanner() { with([](AdsManager& m) { m.ShowBanner(0.5f); }); }
    // Shows only a banner the manager has already requested, whereas the Audience Network control
    // below loads a new one with each press.
    void ShowAdmobBanner() { with([](AdsManager& m) { m.ShowAdmob_Banner(); }); }
    void ShowFBBanner() { with([](AdsManager& m) { m.LoadBanner_FB(); }); }
    /// Runs on this panel, so it ends when the panel's scene goes.
    void ShowVendraBanner() {
        // start_routine here is the panel's own, though the routine belongs to the manager. That
        // is why the routine checks that the manager still exists after each wait.
        with([this](AdsManager& m) { start_routine(m.Show_Vendra_BannerWhenReady()); });
    }
    // What appears may come from another network: with no AdMob ad loaded, the request moves on to
    // AppLovin and then Audience Network.
    void ShowInterstitial() { with([](AdsManager& m) { m.ShowInterstitial_Admob(); }); }
    void ShowApplovin() { with([](AdsManager& m) { m.ShowAppLovin(); }); }
    void ShowChartBoost() { with([](AdsManager& m) { m.ShowChartBoost(); }); }
    void ShowVendraAd() { with([](AdsManager& m) { m.ShowVendraAd(); }); }
    // A press with no ad loaded only starts a load, so a second press is needed to see the ad.
    void showfbinterstitial() { with([](AdsManager& m) { m.ShowInterstitial_FB(); }); }
    void ShowRewardeAd() { with([](AdsManager& m) { m.ShowAdmob_RewardAd(); }); }
    void ShowApplovinRewardeAd() { with([](AdsManager& m) { m.ShowApplovinRewardedVideo(); }); }
    void ShowVendraRewardeAd() { with([](AdsManager& m) { m.ShowVendra_RewardAd(); }); }
    void ShowFB_RewardedVideo() { with([](AdsManager& m) { m.Show_FB_RewardedVideo(); }); }
    // The toggles flip the flag itself, not the widget's state.
    void OnAdmobToggle() { with([](AdsManager& m) { m.Enable_AdmobAdNetwork = !m.Enable_AdmobAdNetwork; }); }
    // Flips the flag and nothing else. Vendra is initialised by InitAllAds only if its flag is on
    // at that moment, so turning it on here does not start the network.
    void OnVendraToggle() { with([](AdsManager& m) { m.Enable_VendraAdNetwork = !m.Enable_VendraAdNetwork; }); }
    void OnApplovinToggle() { with([](AdsManager& m) { m.Enable_ApplovinAdNetwork = !m.Enable_ApplovinAdNetwork; }); }
    void OnChartboostToggle() {
        // As with Vendra, the network's start-up belongs to InitAllAds; the flip affects later
        // calls only.
        with([](AdsManager& m) { m.Enable_ChartboostAdNetwork = !m.Enable_ChartboostAdNetwork; });
    }
    void OnFacebookToggle() { with([](AdsManager& m) { m.Enable_FaceBookAdNetwork = !m.Enable_FaceBookAdNetwork; }); }
    /// Past either end of the build list there is no scene to load: nothing happens.
    void NextScene() { step_scene(+1); }
    void PrevScene() { step_scene(-1); }

    /// The steps the sandbox buttons go round: fill rates and load latencies (seconds).
    static constexpr std::array<float, 4> fill_steps{1.0f, 0.5f, 0.1f, 0.0f};
    static constexpr std::array<float, 4> latency_steps{0.1f, 0.5f, 2.0f, 6.0f};
    /// Sandbox network `network` (0 AdMob .. 4 Vendra, as the sandbox numbers them): the
    /// next fill rate, the next latency. Other numbers do nothing.
    void NextFillRate(int network) { step_network(network, true); }
    void NextLatency(int network) { step_network(network, false); }

    /// Writes the sandbox buttons' labels from the settings as they stand.
    void on_frame() override;

private:
    template <class Fn> static void with(Fn fn) {
        if (AdsManager* m = AdsManager::instance()) fn(*m);
    }
    static void step_network(int network, bool fill) {
        if (network < 0 || network >= static_cast<int>(ads::sandbox::network_count)) return;
        auto& s = ads::sandbox::settings().of(static_cast<ads::sandbox::Network>(network));
        if (fill) s.fill_rate = next_step(fill_steps, s.fill_rate);
        else s.latency = next_step(latency_steps, static_cast<float>(s.latency));
    }
    /// The step after the one `now` stands nearest to, round the list.
    template <std::size_t N> static float next_step(const std::array<float, N>& steps, float now) {
        std::size_t at = 0;
        for (std::size_t i = 1; i < N; ++i)
            if (std::abs(steps[i] - now) < std::abs(steps[at] - now)) at = i;
        return steps[(at + 1) % N];
    }
    static void step_scene(int by) {
        const int target = engine::SceneManager::active_index() + by;
        const auto count = static_cast<int>(engine::SceneManager::current().build_list().size());
        if (target >= 0 && target < count) engine::SceneManager::load(target);
    }
};

void AdsButtoncalling::on_frame() {
    auto label = [&](const std::string& name) -> engine::Text* {
        engine::Node* button = node().find_child(name);
        engine::Node* text = button ? button->find_child("Label") : nullptr;
        return text ? text->get_component<engine::Text>() : nullptr;
    };
    for (std::size_t i = 0; i < ads::sandbox::network_count; ++i) {
        const auto n = static_cast<ads::sandbox::Network>(i);
        const auto& s = ads::sandbox::settings().of(n);
        char line[64];
        if (engine::Text* t = label("Fill" + std::to_string(i))) {
            std::snprintf(line, sizeof line, "%s fill %d%%", ads::sandbox::to_string(n),
                          static_cast<int>(s.fill_rate * 100 + 0.5f));
            t->set_text(line);
        }
        if (engine::Text* t = label("Latency" + std::to_string(i))) {
            std::snprintf(line, sizeof line, "%s wait %.1f s", ads::sandbox::to_string(n), s.latency);
            t->set_text(line);
        }
    }
}

BUSWAY_REGISTER(AdsButtoncalling) {
    type.op("shownativead", &AdsButtoncalling::shownativead)
        .op("HideBanner", &AdsButtoncalling::HideBanner)
        .op("ShowBanner", &AdsButtoncalling::ShowBanner)
        .op("ShowAdmobBanner", &AdsButtoncalling::ShowAdmobBanner)
        .op("ShowFBBanner", &AdsButtoncalling::ShowFBBanner)
        .op("ShowVendraBanner", &AdsButtoncalling::ShowVendraBanner)
        .op("ShowInterstitial", &AdsButtoncalling::ShowInterstitial)
        .op("ShowApplovin", &AdsButtoncalling::ShowApplovin)
        .op("ShowChartBoost", &AdsButtoncalling::ShowChartBoost)
        .op("ShowVendraAd", &AdsButtoncalling::ShowVendraAd)
        .op("showfbinterstitial", &AdsButtoncalling::showfbinterstitial)
        .op("ShowRewardeAd", &AdsButtoncalling::ShowRewardeAd)
        .op("ShowApplovinRewardeAd", &AdsButtoncalling::ShowApplovinRewardeAd)
        .op("ShowVendraRewardeAd", &AdsButtoncalling::ShowVendraRewardeAd)
        .op("ShowFB_RewardedVideo", &AdsButtoncalling::ShowFB_RewardedVideo)
        .op("OnAdmobToggle", &AdsButtoncalling::OnAdmobToggle)
        .op("OnVendraToggle", &AdsButtoncalling::OnVendraToggle)
        .op("OnApplovinToggle", &AdsButtoncalling::OnApplovinToggle)
        .op("OnChartboostToggle", &AdsButtoncalling::OnChartboostToggle)
        .op("OnFacebookToggle", &AdsButtoncalling::OnFacebookToggle)
        .op("NextScene", &AdsButtoncalling::NextScene)
        .op("PrevScene", &AdsButtoncalling::PrevScene)
        .op("NextFillRate", &AdsButtoncalling::NextFillRate)
        .op("NextLatency", &AdsButtoncalling::NextLatency);
}

} // namespace game
