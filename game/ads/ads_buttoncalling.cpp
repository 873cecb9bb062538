// The developer's ad test panel: each control calls one operation of the running ad
// manager, the toggles flip the networks' switches, and two buttons step through the
// scenes of the build.

#include "engine/core/component.h"
#include "engine/core/scene_manager.h"
#include "game/ads/ads_manager.h"

namespace game {

// Holds no state of its own. A control names a registered operation, the operation fetches the
// manager through with(), and the manager's own switches decide whether something happens.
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

private:
    // Fetching the manager builds one from its template if none is alive, so a press can create
    // it. If that fails too, the press is ignored.
    template <class Fn> static void with(Fn fn) {
        if (AdsManager* m = AdsManager::instance()) fn(*m);
    }
    static void step_scene(int by) {
        // With three scenes and the last one active, index 2, a step of +1 gives 3 and is refused;
        // from index 0 a step of -1 gives -1 and is refused as well.
        const int target = engine::SceneManager::active_index() + by;
        // Converted to int so that the comparison with a possibly negative target stays signed.
        const auto count = static_cast<int>(engine::SceneManager::current().build_list().size());
        if (target >= 0 && target < count) engine::SceneManager::load(target);
    }
};

// Controls find operations by these strings, so a method can be renamed in C++ freely, but a
// changed string breaks the controls that use it. The uneven spellings are part of those names.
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
        .op("PrevScene", &AdsButtoncalling::PrevScene);
}

} // namespace game
