#pragma once

// Banners: one on screen, from the first enabled choice (Audience Network, AdMob, Vendra),
// with fallbacks when a load fails; AdMob's medium rectangle loads hidden beside it. The
// native ad arrives once per run and is put on the game's own panel by the frame step.

#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "game/ads/ad_context.h"

namespace game::ads {

class Banners {
public:
    explicit Banners(const AdContext& context) : m_ctx(context) {}

    /// Sets up the first enabled banner choice and the medium rectangle.
    void initialise();
    /// Shows the banner of the first enabled choice after `delay` game seconds.
    void show(float delay);
    void hide();

    void request_admob();
    void request_admob_medium_rect();
    void show_admob();
    void hide_admob();
    void show_admob_medium_rect();
    void hide_admob_medium_rect();
    void load_audience();
    void show_audience(bool show);
    void show_vendra(bool show);
    /// Waits for the Vendra banner placement and shows it when no other banner has loaded.
    /// Runs on whichever component starts it, and ends once the manager is gone.
    engine::Routine vendra_when_ready();

    /// Asks AdMob for the native ad.
    void request_native();
    /// The per-frame step: puts a native ad that has arrived on the panel.
    void frame();
    /// Shows or hides the native ad panel (shown only with an ad and AdMob on).
    void show_native(bool show);

    /// Which banners have loaded (the relays set the AdMob and Vendra ones).
    bool audience_loaded = false;
    bool admob_loaded = false;
    bool vendra_loaded = false;

    /// The AdMob native ad last received, and whether it still waits for the panel.
    std::shared_ptr<admob::NativeAd> native;
    bool native_waiting = false;
    std::shared_ptr<admob::AdLoader> native_loader;

    /// What the native ad panel shows now (empty until an ad has been put on it).
    struct NativePanelContent {
        std::string icon, ad_choices, headline, call_to_action, advertiser;
    };
    NativePanelContent native_content;

private:
    engine::Routine show_after(float delay);
    void put_native_on_panel();

    const AdContext& m_ctx;
};

} // namespace game::ads
