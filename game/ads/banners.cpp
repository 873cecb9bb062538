/*
 * Puts up a banner from one of three networks, a separate AdMob medium rectangle and a native ad
 * panel. The first enabled network is used, in the order Audience Network, AdMob, Vendra, and a
 * failed Audience Network load moves on to the other two. AdMob and Audience Network views live in
 * the shared slots, where a new request removes the old view first. The loaded flags tell the
 * waiting Vendra routine whether another banner has taken the place. A native ad arrives in a
 * callback, is kept, and is written to the widgets by a later frame step.
 */
#include "game/ads/banners.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/ads/admob_event.h"

namespace game::ads {

namespace {

constexpr admob::AdSize banner_size{320, 50};
// Smaller than the format's usual 300 x 250, to leave the dialogs' buttons free.
constexpr admob::AdSize medium_rect_size{200, 200};

// Sets one field of a widget component found by type name, so the panel can be filled
// with whichever widgets the scene put there.
class NoReferences : public engine::FieldResolver {
public:
    explicit NoReferences(engine::Node* self) : m_self(self) {}
    // Only plain strings are applied through this resolver, so references to other nodes or
    // components resolve to nothing.
    engine::Node* node(const std::string&) override { return nullptr; }
    engine::Component* component(const std::string&, const engine::TypeInfo*) override { return nullptr; }
    engine::Node* self() override { return m_self; }

private:
    engine::Node* m_self;
};

// A missing node, component or field is skipped silently, so a scene may leave out any widget,
// such as the advertiser label. The value goes through the field's type information as JSON, which
// spares this code the widget classes.
void set_widget(engine::Node* node, std::string_view type, const char* field, const std::string& value) {
    if (!node) return;
    engine::Component* c = node->find_component(type);
    const engine::FieldInfo* f = c ? c->type().field(field) : nullptr;
    if (!f) return;
    NoReferences resolver(node);
    f->apply(*c, nlohmann::json(value), resolver);
}

} // namespace

// Only one network is started: with AdMob and Vendra both enabled, AdMob is requested and Vendra
// is left alone.
void Banners::initialise() {
    const AdSettings& s = m_ctx.settings();
    m_ctx.debug("InitializeBanner At Adsmanager");
    if (s.EnableFaceBook_Banner)
        load_audience();
    else if (s.EnableAdmob_Banner)
        request_admob();
    else if (s.EnableVendra_Banner)
        m_ctx.host().start_routine(vendra_when_ready());
    // Outside the chain above, so the rectangle is requested whichever banner network was chosen.
    if (s.EnableAdmob_MediumRectBanner) request_admob_medium_rect();
}

void Banners::show(float delay) {
    // A loaded Vendra banner is hidden at once, not after the delay; the routine then decides what
    // to show.
    if (vendra::sdk().Banner_isLoaded()) vendra::sdk().Banner_Hide(false);
    m_ctx.host().start_routine(show_after(delay));
}

engine::Routine Banners::show_after(float delay) {
    co_await engine::wait_seconds(delay);
    // Settings are read after the wait, so a change made during the delay counts. The branches
    // differ: Audience Network loads a new view, while AdMob only shows the one already requested.
    const AdSettings& s = m_ctx.settings();
    m_ctx.debug("ShowBanner At Adsmanager");
    if (s.EnableFaceBook_Banner)
        show_audience(true);
    else if (s.EnableAdmob_Banner)
        show_admob();
    else if (s.EnableVendra_Banner)
        show_vendra(true);
}

// Hides all three networks, whichever was up, but not the medium rectangle. The AdMob view is kept
// and can be shown again without a request; the Audience Network view is disposed of and must be
// loaded anew.
void Banners::hide() {
    m_ctx.debug("HideBanner At Adsmanager");
    hide_admob();
    show_audience(false);
    show_vendra(false);
    // With the flags cleared, a Vendra routine still waiting may show its banner once the
    // placement is ready.
    vendra_loaded = false;
    audience_loaded = false;
    admob_loaded = false;
}

// ---- AdMob banner and medium rectangle ----------------------------------------------------

void Banners::request_admob() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_AdmobAdNetwork) return;
    m_ctx.debug("RequestBanner Admob At Adsmanager");
    const std::string unit = s.admob_unit(s.AdmobBanner_Android_Id, admob::test_units::banner);
    // The old view is destroyed before the slot is overwritten, since afterwards this code could
    // no longer reach it to take it down.
    if (Slots::admob_banner) Slots::admob_banner->Destroy();
    Slots::admob_banner = admob::sdk().CreateBannerView(unit, banner_size, s.Admob_BannerPosition);
    const admob::AdRequest request = m_ctx.admob_request();
    // Handlers go on after the slot holds the new view and before the load starts, so that no
    // early answer is missed.
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmobBannerEvent();
    Slots::admob_banner->LoadAd(request);
    Slots::admob_banner->Show();
}

void Banners::request_admob_medium_rect() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_AdmobAdNetwork || !s.EnableAdmob_MediumRectBanner) return;
    m_ctx.debug("Request MediumRectBanner Admob At Adsmanager");
    const std::string unit = s.admob_unit(s.Admob_MediumRectBanner_Android_Id, admob::test_units::banner);
    if (Slots::admob_medium_rect) Slots::admob_medium_rect->Destroy();
    Slots::admob_medium_rect =
        admob::sdk().CreateBannerView(unit, medium_rect_size, s.Admob_MediumRectBannerPosition);
    const admob::AdRequest request = m_ctx.admob_request();
    if (AdmobEvent* relay = AdmobEvent::instance.get()) relay->RegisterAdmob_MediumRect_BannerEvent();
    Slots::admob_medium_rect->LoadAd(request);
    // Unlike the banner, the rectangle loads hidden and waits for show_admob_medium_rect.
    Slots::admob_medium_rect->Hide();
}

void Banners::show_admob() {
    if (!m_ctx.settings().Enable_AdmobAdNetwork) return;
    m_ctx.debug("ShowAdmob_Banner At Adsmanager");
    if (Slots::admob_banner) Slots::admob_banner->Show();
}

void Banners::hide_admob() {
    if (!m_ctx.settings().Enable_AdmobAdNetwork) return;
    m_ctx.debug("HideAdmob_Banner At Adsmanager");
    if (Slots::admob_banner) Slots::admob_banner->Hide();
}

void Banners::show_admob_medium_rect() {
    if (!m_ctx.settings().Enable_AdmobAdNetwork || !m_ctx.settings().EnableAdmob_MediumRectBanner) return;
    m_ctx.debug("ShowAdmob Medium RectBanner At Adsmanager");
    if (Slots::admob_medium_rect) Slots::admob_medium_rect->Show();
}

void Banners::hide_admob_medium_rect() {
    if (!m_ctx.settings().Enable_AdmobAdNetwork || !m_ctx.settings().EnableAdmob_MediumRectBanner) return;
    m_ctx.debug("HideAdmob MediumRectBanner At Adsmanager");
    if (Slots::admob_medium_rect) Slots::admob_medium_rect->Hide();
}

// ---- Audience Network banner ----------------------------------------------------------------

void Banners::load_audience() {
    const AdSettings& s = m_ctx.settings();
    // This comes before the network switch is tested, so an old view goes away even when the
    // network has been turned off.
    if (Slots::audience_banner && !Slots::audience_banner->IsDisposed()) Slots::audience_banner->Dispose();
    if (!s.Enable_FaceBookAdNetwork) return;
    m_ctx.debug("Loading Banner At Adsmanager");
    Slots::audience_banner = audience::sdk().CreateAdView(s.FB_Banner_AndroidID, audience::banner_height_50);
    audience::AdView& view = *Slots::audience_banner;
    view.Register(&m_ctx.host().node());
    engine::Component* owner = &m_ctx.host();
    // The view shows itself as soon as it has loaded, which is why show_audience(true) needs only
    // to start a load.
    view.AdViewDidLoad.add(owner, [this] {
        m_ctx.debug("Banner loaded.");
        audience_loaded = true;
        if (Slots::audience_banner) Slots::audience_banner->Show(m_ctx.settings().FB_BannerAdViewPosition);
    });
    view.AdViewDidFailWithError.add(owner, [this](const std::string& error) {
        m_ctx.debug("Banner failed to load with error: " + error);
        audience_loaded = false;
        Slots::audience_banner.reset();
        // The same order as in initialise: AdMob if enabled, otherwise Vendra, otherwise no
        // banner.
        if (m_ctx.settings().EnableAdmob_Banner)
            request_admob();
        else if (m_ctx.settings().EnableVendra_Banner)
            m_ctx.host().start_routine(vendra_when_ready());
    });
    view.AdViewWillLogImpression.add(owner, [this] { m_ctx.debug("Banner logged impression."); });
    view.AdViewDidClick.add(owner, [this] { m_ctx.debug("Banner clicked."); });
    view.LoadAd();
}

void Banners::show_audience(bool show) {
    if (!m_ctx.settings().Enable_FaceBookAdNetwork) return;
    m_ctx.debug("Loading Banner At Adsmanager");
    if (show)
        load_audience();
    else if (Slots::audience_banner && !Slots::audience_banner->IsDisposed())
        Slots::audience_banner->Dispose();
}

// ---- Vendra banner -----------------------------------------------------------------------------

void Banners::show_vendra(bool show) {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_VendraAdNetwork) return;
    m_ctx.debug("Show_VendraBanner At Adsmanager");
    const bool loaded = vendra::sdk().Banner_isLoaded();
    if (show) {
        // A banner that has not loaded is handed to the waiting routine, which shows it only if no
        // other banner has loaded by then.
        if (loaded)
            vendra::sdk().Banner_Show(s.Vendra_Android_Banner_PlacementId);
        else
            m_ctx.host().start_routine(vendra_when_ready());
    } else if (loaded) {
        vendra::sdk().Banner_Hide(false);
    }
}

engine::Routine Banners::vendra_when_ready() {
    // The routine may run on another component than the manager: hold the manager weakly,
    // and reach this part (one of its members) only while the manager lives.
    engine::Ref<engine::Component> host(&m_ctx.host());
    if (!m_ctx.settings().Enable_VendraAdNetwork) co_return;
    m_ctx.debug("Show_Vendra_BannerWhenReady At Adsmanager");
    const std::string placement = m_ctx.settings().Vendra_Android_Banner_PlacementId;
    // Readiness is tested before the first wait, so a ready placement goes on without delay.
    // Otherwise it is polled every half second, with no limit on the number of tries.
    while (!vendra::sdk().IsReady(placement)) {
        co_await engine::wait_seconds(0.5);
        // This test must directly follow the wait: the manager may have been destroyed meanwhile,
        // and the settings and flags read below go with it.
        if (!host) co_return;
    }
    vendra::sdk().Banner_SetPosition(m_ctx.settings().vendra_BannerPosition);
    // The flags are read after the wait. If AdMob loaded in the meantime, the Vendra banner stays
    // down and the two do not overlap.
    if (!admob_loaded && !vendra_loaded && !audience_loaded) vendra::sdk().Banner_Show(placement);
}

// ---- Native ad ------------------------------------------------------------------------------------

void Banners::request_native() {
    const AdSettings& s = m_ctx.settings();
    if (!s.Enable_AdmobAdNetwork || !s.Enable_AdmobAdNetwork_NativeAd) return;
    m_ctx.debug("Request Native Admob At Adsmanager");
    native_loader =
        admob::sdk().CreateAdLoader(s.admob_unit(s.admob_Native_AndroidId, admob::test_units::native));
    // The notification does no widget work: it keeps the ad for the frame step.
    native_loader->OnUnifiedNativeAdLoaded.add(&m_ctx.host(), [this](std::shared_ptr<admob::NativeAd> ad) {
        native = std::move(ad);
        native_waiting = true;
    });
    // The native request carries no consent extra.
    native_loader->LoadAd(admob::AdRequest{});
}

void Banners::frame() {
    const AdSettings& s = m_ctx.settings();
    // While either switch is off the flag stays set, so a waiting ad is put up once both are on.
    if (native_waiting && s.Enable_AdmobAdNetwork && s.Enable_AdmobAdNetwork_NativeAd) put_native_on_panel();
}

void Banners::put_native_on_panel() {
    // Cleared first, so each arrival fills the panel once; a newer ad sets the flag again.
    native_waiting = false;
    if (!native) return;
    const AdSettings& s = m_ctx.settings();
    admob::NativeAd& ad = *native;
    // The values are positional: their order has to match the fields of NativePanelContent. The
    // copy also serves native_panel_content().
    native_content = {ad.GetIconTexture(), ad.GetAdChoicesLogoTexture(), ad.GetHeadlineText(),
                      ad.GetCallToActionText(), ad.GetAdvertiserText()};
    set_widget(s.adIcon.get(), "Image", "texture", native_content.icon);
    set_widget(s.adChoices.get(), "Image", "texture", native_content.ad_choices);
    set_widget(s.adHeadline.get(), "Text", "text", native_content.headline);
    set_widget(s.adAdvertiser.get(), "Text", "text", native_content.advertiser);
    set_widget(s.adCallToAction.get(), "Text", "text", native_content.call_to_action);
    // AdMob has to know which scene objects show which asset in order to handle their clicks, so a
    // widget added to the panel needs its registration here too.
    ad.RegisterIconImageGameObject(s.adIcon.get());
    ad.RegisterAdChoicesLogoGameObject(s.adChoices.get());
    ad.RegisterHeadlineTextGameObject(s.adHeadline.get());
    ad.RegisterCallToActionGameObject(s.adCallToAction.get());
    ad.RegisterAdvertiserTextGameObject(s.adAdvertiser.get());
}

void Banners::show_native(bool show) {
    engine::Node* panel = m_ctx.settings().adNativePanel.get();
    if (!panel) {
        // The panel belongs in the manager's scene object; without it there is nothing to show.
        engine::Log::warn("AdsManager: no native ad panel is set (adNativePanel)");
        return;
    }
    // Asking to show before an ad has arrived leaves the panel inactive. A later arrival fills the
    // widgets but does not activate the panel, so the caller has to ask again.
    panel->set_active(show && m_ctx.settings().Enable_AdmobAdNetwork && native != nullptr);
}

} // namespace game::ads
