// Banners: one on screen, from the first enabled choice (Audience Network, AdMob, Vendra),
// with fallbacks when a load fails; AdMob's medium rectangle loads hidden beside it. The
// native ad arrives once per run and is put on the game's own panel by the frame step.

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/ads/admob_event.h"
#include "game/ads/ads_manager.h"

namespace game {

namespace admob = ads::admob;
namespace audience = ads::audience;
namespace vendra = ads::vendra;

namespace {

// The medium rectangle has its own size constant below, so changing this one affects only the
// banner made by RequestBanner_Admob.
constexpr admob::AdSize banner_size{320, 50};
// Smaller than the format's usual 300 x 250, to leave the dialogs' buttons free.
constexpr admob::AdSize medium_rect_size{200, 200};

// Sets one field of a widget component found by type name, so the panel can be filled
// with whichever widgets the scene put there.
class NoReferences : public engine::FieldResolver {
public:
    // A plain string value needs no lookup in the scene, so this resolver answers null for every
    // node or component reference and knows just the node it was built with.
    explicit NoReferences(engine::Node* self) : m_self(self) {}
    engine::Node* node(const std::string&) override { return nullptr; }
    engine::Component* component(const std::string&, const engine::TypeInfo*) override { return nullptr; }
    engine::Node* self() override { return m_self; }

private:
    // Borrowed, not owned: the resolver lives on the stack for the single apply call in
    // set_widget.
    engine::Node* m_self;
};

// Matches component and field by their registered names at run time. A null node, an absent
// component and an unknown field all end quietly, so a misspelt name shows up only as a widget
// that stays unfilled.
void set_widget(engine::Node* node, std::string_view type, const char* field, const std::string& value) {
    if (!node) return;
    engine::Component* c = node->find_component(type);
    // The field stays null when the component is missing, so the one test below covers both cases.
    const engine::FieldInfo* f = c ? c->type().field(field) : nullptr;
    if (!f) return;
    NoReferences resolver(node);
    // The field takes its value as JSON, hence the wrapping of the plain string.
    f->apply(*c, nlohmann::json(value), resolver);
}

} // namespace

// The banner flags are tried in a fixed order and the first one set decides. With AdMob and Vendra
// both set, only AdMob is asked here; Vendra then waits for another call.
void AdsManager::InitializeBanner() {
    debug("InitializeBanner At Adsmanager");
    if (EnableFaceBook_Banner) LoadBanner_FB();
    else if (EnableAdmob_Banner) RequestBanner_Admob();
    else if (EnableVendra_Banner) start_routine(Show_Vendra_BannerWhenReady());
    // Stands outside the else chain, so the rectangle is requested whichever banner was chosen
    // above.
    if (EnableAdmob_MediumRectBanner) Request_MediumRectBanner_Admob();
}

void AdsManager::ShowBanner(float delay) {
    // A loaded Vendra banner is hidden at once, before the delay begins, and not when the delay
    // ends.
    if (vendra::sdk().Banner_isLoaded()) vendra::sdk().Banner_Hide(false);
    start_routine(ShowBanner_Delay(delay));
}

// The flags are read after the wait, so a change made during the delay still counts. With a delay
// of 0.5, the choice falls half a second after the call.
engine::Routine AdsManager::ShowBanner_Delay(float delay) {
    co_await engine::wait_seconds(delay);
    debug("ShowBanner At Adsmanager");
    // The branches differ in cost: Audience Network loads a new view, AdMob only reveals the one
    // it has, and Vendra shows or starts polling.
    if (EnableFaceBook_Banner) Show_Banner_FB(true);
    else if (EnableAdmob_Banner) ShowAdmob_Banner();
    else if (EnableVendra_Banner) Show_VendraBanner(true);
}

// Goes through all three networks, because a fallback may have put up another banner than the
// flags would pick. AdMob's view is kept for the next show, while Audience Network's is disposed
// of and has to be loaded again.
void AdsManager::HideBanner() {
    debug("HideBanner At Adsmanager");
    HideAdmob_Banner();
    Show_Banner_FB(false);
    Show_VendraBanner(false);
    // Show_Vendra_BannerWhenReady shows nothing while one of these three flags is set, so clearing
    // them lets a Vendra banner come up again.
    VendraBannerLoaded = false;
    FaceBookBannerLoaded = false;
    AdmobBannerLoaded = false;
}

// ---- AdMob banner and medium rectangle ----------------------------------------------------

void AdsManager::RequestBanner_Admob() {
    if (!Enable_AdmobAdNetwork) return;
    debug("RequestBanner Admob At Adsmanager");
    const std::string unit = admob_unit(AdmobBanner_Android_Id, admob::test_units::banner);
    // The old view is destroyed before the pointer moves on to its successor, since nothing else
    // here would take it down.
    if (admob_BannerView) admob_BannerView->Destroy();
    admob_BannerView = admob::sdk().CreateBannerView(unit, banner_size, Admob_BannerPosition);
    const admob::AdRequest request = consent_request();
    // Has to come after the new view is stored and before LoadAd, so the handlers are in place
    // when the result arrives. Without a live relay the ad still loads, only unreported.
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmobBannerEvent();
    admob_BannerView->LoadAd(request);
    // Asked for at once, without waiting for the load to finish; the medium rectangle below calls
    // Hide at the same point.
    admob_BannerView->Show();
}

void AdsManager::Request_MediumRectBanner_Admob() {
    // Both the network's switch and the rectangle's own flag must be on.
    if (!Enable_AdmobAdNetwork || !EnableAdmob_MediumRectBanner) return;
    debug("Request MediumRectBanner Admob At Adsmanager");
    const std::string unit = admob_unit(Admob_MediumRectBanner_Android_Id, admob::test_units::banner);
    if (admob_MediumRectBannerView) admob_MediumRectBannerView->Destroy();
    admob_MediumRectBannerView = admob::sdk().CreateBannerView(unit, medium_rect_size, Admob_MediumRectBannerPosition);
    const admob::AdRequest request = consent_request();
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmob_MediumRect_BannerEvent();
    admob_MediumRectBannerView->LoadAd(request);
    // Keeps the rectangle off the screen until ShowAdmob_MediumRectBanner, which then only has to
    // reveal a view that was requested earlier.
    admob_MediumRectBannerView->Hide();
}

void AdsManager::ShowAdmob_Banner() {
    if (!Enable_AdmobAdNetwork) return;
    debug("ShowAdmob_Banner At Adsmanager");
    // Reveals an existing view and never requests one; before the first RequestBanner_Admob this
    // does nothing.
    if (admob_BannerView) admob_BannerView->Show();
}

void AdsManager::HideAdmob_Banner() {
    if (!Enable_AdmobAdNetwork) return;
    debug("HideAdmob_Banner At Adsmanager");
    // The view is hidden but not destroyed, so ShowAdmob_Banner can bring it back without a new
    // request.
    if (admob_BannerView) admob_BannerView->Hide();
}

void AdsManager::ShowAdmob_MediumRectBanner() {
    if (!Enable_AdmobAdNetwork || !EnableAdmob_MediumRectBanner) return;
    debug("ShowAdmob Medium RectBanner At Adsmanager");
    if (admob_MediumRectBannerView) admob_MediumRectBannerView->Show();
}

void AdsManager::HideAdmob_MediumRectBanner() {
    if (!Enable_AdmobAdNetwork || !EnableAdmob_MediumRectBanner) return;
    debug("HideAdmob MediumRectBanner At Adsmanager");
    if (admob_MediumRectBannerView) admob_MediumRectBannerView->Hide();
}

// ---- Audience Network banner ----------------------------------------------------------------

void AdsManager::LoadBanner_FB() {
    // Comes before the switch test, so a call with the network off still removes the old view.
    if (adView_FBbanner && !adView_FBbanner->IsDisposed()) adView_FBbanner->Dispose();
    if (!Enable_FaceBookAdNetwork) return;
    debug("Loading Banner At Adsmanager");
    adView_FBbanner = audience::sdk().CreateAdView(FB_Banner_AndroidID, audience::banner_height_50);
    audience::AdView& view = *adView_FBbanner;
    // Registration and all handlers come before LoadAd at the end, so that no outcome is reported
    // to an unprepared view.
    view.Register(&node());
    view.AdViewDidLoad.add(this, [this] {
        debug("Banner loaded.");
        FaceBookBannerLoaded = true;
        // Loading and showing are one operation for this network: the view appears from here, not
        // from a separate call.
        if (adView_FBbanner) adView_FBbanner->Show(FB_BannerAdViewPosition);
    });
    // The fallback follows InitializeBanner's order without Audience Network: AdMob if its flag is
    // set, otherwise Vendra.
    view.AdViewDidFailWithError.add(this, [this](const std::string& error) {
        debug("Banner failed to load with error: " + error);
        FaceBookBannerLoaded = false;
        adView_FBbanner.reset();
        if (EnableAdmob_Banner) RequestBanner_Admob();
        else if (EnableVendra_Banner) start_routine(Show_Vendra_BannerWhenReady());
    });
    view.AdViewWillLogImpression.add(this, [this] { debug("Banner logged impression."); });
    view.AdViewDidClick.add(this, [this] { debug("Banner clicked."); });
    view.LoadAd();
}

void AdsManager::Show_Banner_FB(bool isShow) {
    if (!Enable_FaceBookAdNetwork) return;
    debug("Loading Banner At Adsmanager");
    // Showing means a fresh load each time. The current view is disposed of, and the new one
    // appears only when its load handler runs.
    if (isShow) LoadBanner_FB();
    else if (adView_FBbanner && !adView_FBbanner->IsDisposed()) adView_FBbanner->Dispose();
}

// ---- Vendra banner -----------------------------------------------------------------------------

void AdsManager::Show_VendraBanner(bool isShow) {
    if (!Enable_VendraAdNetwork) return;
    debug("Show_VendraBanner At Adsmanager");
    const bool loaded = vendra::sdk().Banner_isLoaded();
    if (isShow) {
        // A loaded banner is shown directly; otherwise the routine polls and shows it later, and
        // then only if no banner is marked as loaded.
        if (loaded) vendra::sdk().Banner_Show(Vendra_Android_Banner_PlacementId);
        else start_routine(Show_Vendra_BannerWhenReady());
    } else if (loaded) {
        vendra::sdk().Banner_Hide(false);
    }
}

engine::Routine AdsManager::Show_Vendra_BannerWhenReady() {
    // The routine may run on another component than the manager: hold the manager weakly.
    engine::Ref<AdsManager> self(this);
    if (!Enable_VendraAdNetwork) co_return;
    debug("Show_Vendra_BannerWhenReady At Adsmanager");
    // Copied into the routine, so the loop condition does not touch the manager after a wait.
    const std::string placement = Vendra_Android_Banner_PlacementId;
    // Checks every half second with no limit on the number of tries. A placement that becomes
    // ready 1.2 s after the start is noticed at the 1.5 s check.
    while (!vendra::sdk().IsReady(placement)) {
        co_await engine::wait_seconds(0.5);
        // The manager may have been destroyed during the wait; past this point its members are
        // reached through self only.
        if (!self) co_return;
    }
    vendra::sdk().Banner_SetPosition(self->vendra_BannerPosition);
    // Read after the waiting, not before: if the Audience Network load handler set its flag in the
    // meantime, Vendra's banner stays down.
    if (!self->AdmobBannerLoaded && !self->VendraBannerLoaded && !self->FaceBookBannerLoaded)
        vendra::sdk().Banner_Show(placement);
}

// ---- Native ad ------------------------------------------------------------------------------------

void AdsManager::RequestNativeAd() {
    if (!Enable_AdmobAdNetwork || !Enable_AdmobAdNetwork_NativeAd) return;
    debug("Request Native Admob At Adsmanager");
    adLoader = admob::sdk().CreateAdLoader(admob_unit(admob_Native_AndroidId, admob::test_units::native));
    // The handler has to be attached before LoadAd, as it is the only route by which the ad
    // reaches adNative.
    adLoader->OnUnifiedNativeAdLoaded.add(
        this, [this](std::shared_ptr<admob::NativeAd> ad) { HandleOnUnifiedNativeAdLoaded(std::move(ad)); });
    adLoader->LoadAd(AdRequestBuild());
}

// Only stores the ad and raises the flag; the widgets are filled later, from the frame step.
void AdsManager::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<admob::NativeAd> ad) {
    adNative = std::move(ad);
    nativeLoaded = true;
}

void AdsManager::on_frame() {
    // The flag makes this a one-time job per ad. If a switch is off when the ad arrives, the flag
    // stays up and the panel is filled once both switches are on.
    if (nativeLoaded && Enable_AdmobAdNetwork && Enable_AdmobAdNetwork_NativeAd) put_native_ad_on_panel();
}

void AdsManager::put_native_ad_on_panel() {
    // Lowered before the null test, so an empty ad is not tried again on every frame.
    nativeLoaded = false;
    if (!adNative) return;
    admob::NativeAd& ad = *adNative;
    // Filled by position, so the order here must match the order in which the content's fields are
    // declared.
    m_native_content = {ad.GetIconTexture(), ad.GetAdChoicesLogoTexture(), ad.GetHeadlineText(),
                        ad.GetCallToActionText(), ad.GetAdvertiserText()};
    // Slots left unset in the scene give null, which set_widget skips, so a panel may do without
    // some of the texts or images.
    set_widget(adIcon.get(), "Image", "texture", m_native_content.icon);
    set_widget(adChoices.get(), "Image", "texture", m_native_content.ad_choices);
    set_widget(adHeadline.get(), "Text", "text", m_native_content.headline);
    set_widget(adAdvertiser.get(), "Text", "text", m_native_content.advertiser);
    set_widget(adCallToAction.get(), "Text", "text", m_native_content.call_to_action);
    // Tells AdMob which object displays which asset, so that it can handle clicks on them.
    ad.RegisterIconImageGameObject(adIcon.get());
    ad.RegisterAdChoicesLogoGameObject(adChoices.get());
    ad.RegisterHeadlineTextGameObject(adHeadline.get());
    ad.RegisterCallToActionGameObject(adCallToAction.get());
    ad.RegisterAdvertiserTextGameObject(adAdvertiser.get());
}

void AdsManager::ShowNativeAd_Admob(bool isShow) {
    engine::Node* panel = adNativePanel.get();
    if (!panel) {
        // The panel belongs in the manager's scene object; without it there is nothing to show.
        engine::Log::warn("AdsManager: no native ad panel is set (adNativePanel)");
        return;
    }
    // All three conditions must hold. Asking before the ad has arrived leaves the panel off, and
    // the later arrival does not open it: the caller has to ask again.
    panel->set_active(isShow && Enable_AdmobAdNetwork && adNative != nullptr);
}

} // namespace game
