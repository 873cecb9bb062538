// The desktop's AdMob: fills from the sandbox settings and shows over the game.

#include <memory>

#include "engine/core/node.h"
#include "game/ads/networks/admob.h"
#include "game/ads/networks/sandbox.h"

namespace game::ads::admob {

namespace {

using sandbox::Format;
using sandbox::Network;

// Each extra is written with a leading space, in the map's key order: npa set to 1 gives " npa=1",
// and a request without extras adds nothing to the line.
std::string describe(const AdRequest& request) {
    std::string out;
    for (const auto& [key, value] : request.extras) out += " " + key + "=" + value;
    return out;
}

// Whether the banner is on the screen depends on two things, the caller's wish in m_visible and
// the load state in m_hold. Each method changes one or both and leaves the outcome to refresh().
// LoadAd() calls shared_from_this(), so an object must be owned by a shared_ptr, as
// CreateBannerView() arranges.
class SandboxBanner : public BannerView, public std::enable_shared_from_this<SandboxBanner> {
public:
    SandboxBanner(std::string unit, AdSize size, AdPosition position, Format format)
        : m_unit(std::move(unit)), m_size(size), m_position(position), m_format(format) {}
    // The screen lists banners by the address of their view, so the entry has to go before that
    // address stops being valid.
    ~SandboxBanner() override { sandbox::AdScreen::hide_banner(this); }

    void LoadAd(const AdRequest& request) override {
        const std::string line = std::string("admob load ") + sandbox::to_string(m_format) + " " + m_unit + describe(request);
        // Once the view is destroyed, a new load is only noted: nothing is requested and no
        // notification follows.
        if (m_hold.disposed) return sandbox::note(line);
        sandbox::load(
            shared_from_this(), Network::Admob, m_format, line,
            [](SandboxBanner& b) {
                // A view destroyed meanwhile still hears of the load; it just never shows.
                b.m_hold.loaded = true;
                // The screen is brought up to date before the listeners hear of the load, so a
                // listener that calls Hide() has the last word.
                b.refresh();
                b.OnAdLoaded.raise();
            },
            [](SandboxBanner& b, const std::string& message) { b.OnAdFailedToLoad.raise(message); });
    }
    // Before a load this only records the wish; the load callback's refresh() then puts the banner
    // up.
    void Show() override {
        m_visible = true;
        refresh();
    }
    void Hide() override {
        m_visible = false;
        refresh();
    }
    void Destroy() override {
        sandbox::note(std::string("admob destroy ") + sandbox::to_string(m_format));
        // The disposed mark turns later LoadAd() calls away, and clearing m_visible makes
        // refresh() take the banner off the screen.
        m_hold.disposed = true;
        m_visible = false;
        refresh();
    }

private:
    // A view shows its ad only once one has loaded into it.
    void refresh() {
        if (m_visible && m_hold.ready()) {
            // The position travels as text, which the overlay's anchor_of() searches for words
            // such as "top" and "left".
            sandbox::AdScreen::show_banner({this, Network::Admob, m_unit, to_string(m_position), m_size.width, m_size.height});
        } else {
            sandbox::AdScreen::hide_banner(this);
        }
    }

    std::string m_unit;
    AdSize m_size;
    AdPosition m_position;
    Format m_format;
    sandbox::AdHold m_hold;
    bool m_visible = true; // a new view is shown as soon as it has an ad
};

// One object goes through load, ready and shown: a load fills m_hold, IsLoaded() reads it, and
// Show() has to take the ad from it before anything appears. The callbacks receive the object as
// an argument and capture nothing.
class SandboxInterstitial : public InterstitialAd, public std::enable_shared_from_this<SandboxInterstitial> {
public:
    explicit SandboxInterstitial(std::string unit) : m_unit(std::move(unit)) {}

    void LoadAd(const AdRequest& request) override {
        sandbox::load(
            shared_from_this(), Network::Admob, Format::Interstitial, "admob load interstitial " + m_unit + describe(request),
            [](SandboxInterstitial& a) {
                // The listeners hear of the load only if the hold accepts the ad.
                if (a.m_hold.fill()) a.OnAdLoaded.raise();
            },
            [](SandboxInterstitial& a, const std::string& message) { a.OnAdFailedToLoad.raise(message); });
    }
    bool IsLoaded() const override { return m_hold.ready(); }
    void Show() override {
        // With no ad to take, Show() does nothing and raises no event, unlike the rewarded ad's
        // Show().
        if (!m_hold.take()) return;
        // The null argument stands where the rewarded ad passes its reward callback; an
        // interstitial has nothing to pay out.
        sandbox::show_over_game<SandboxInterstitial>(
            shared_from_this(), Network::Admob, Format::Interstitial, m_unit, "admob show interstitial " + m_unit,
            [](SandboxInterstitial& a) { a.OnAdOpening.raise(); }, nullptr,
            [](SandboxInterstitial& a, bool) { a.OnAdClosed.raise(); });
    }
    void Destroy() override {
        sandbox::note("admob destroy interstitial");
        m_hold.dispose();
    }

private:
    std::string m_unit;
    sandbox::AdHold m_hold;
};

// Works like the interstitial, with two differences: a Show() that finds no ad is reported to the
// listeners, and a reward callback goes along with the ad.
class SandboxRewarded : public RewardedAd, public std::enable_shared_from_this<SandboxRewarded> {
public:
    explicit SandboxRewarded(std::string unit) : m_unit(std::move(unit)) {}

    void LoadAd(const AdRequest& request) override {
        sandbox::load(
            shared_from_this(), Network::Admob, Format::Rewarded, "admob load rewarded video " + m_unit + describe(request),
            [](SandboxRewarded& a) {
                if (a.m_hold.fill()) a.OnAdLoaded.raise();
            },
            [](SandboxRewarded& a, const std::string& message) { a.OnAdFailedToLoad.raise(message); });
    }
    bool IsLoaded() const override { return m_hold.ready(); }
    void Show() override {
        if (!m_hold.take()) {
            // The failure is queued, not raised inside Show(), so the caller has returned from
            // Show() before its handler runs.
            sandbox::notify_later(shared_from_this(), [](SandboxRewarded& a) { a.OnAdFailedToShow.raise("Ad not ready"); });
            return;
        }
        // The reward is fixed at 10 "coins", whatever the unit. The close callback ignores its
        // bool and raises OnAdClosed either way, so a listener must rely on OnUserEarnedReward to
        // learn that a reward was earned.
        sandbox::show_over_game<SandboxRewarded>(
            shared_from_this(), Network::Admob, Format::Rewarded, m_unit, "admob show rewarded video " + m_unit,
            [](SandboxRewarded& a) { a.OnAdOpening.raise(); },
            [](SandboxRewarded& a) { a.OnUserEarnedReward.raise({10.0, "coins"}); },
            [](SandboxRewarded& a, bool) { a.OnAdClosed.raise(); });
    }

private:
    std::string m_unit;
    sandbox::AdHold m_hold;
};

class SandboxNative : public NativeAd {
public:
    std::string GetIconTexture() const override { return "sandbox_ad_icon"; }
    std::string GetAdChoicesLogoTexture() const override { return "sandbox_ad_choices"; }
    std::string GetHeadlineText() const override { return "Sandbox Native Ad"; }
    std::string GetCallToActionText() const override { return "Install"; }
    std::string GetAdvertiserText() const override { return "Sandbox Advertiser"; }
    bool RegisterIconImageGameObject(engine::Node* n) override { return record("icon", n); }
    bool RegisterAdChoicesLogoGameObject(engine::Node* n) override { return record("ad choices", n); }
    bool RegisterHeadlineTextGameObject(engine::Node* n) override { return record("headline", n); }
    bool RegisterCallToActionGameObject(engine::Node* n) override { return record("call to action", n); }
    bool RegisterAdvertiserTextGameObject(engine::Node* n) override { return record("advertiser", n); }

private:
    // A null node is still noted, as "(none)", but gives false, so the caller can tell that the
    // asset was not registered.
    static bool record(const char* asset, engine::Node* n) {
        sandbox::note(std::string("admob register native ") + asset + " " + (n ? n->name() : "(none)"));
        return n != nullptr;
    }
};

// Keeps no hold, because a loaded ad goes straight to the listeners: each successful load makes a
// new SandboxNative, which lives as long as someone keeps the shared pointer.
class SandboxLoader : public AdLoader, public std::enable_shared_from_this<SandboxLoader> {
public:
    explicit SandboxLoader(std::string unit) : m_unit(std::move(unit)) {}
    void LoadAd(const AdRequest& request) override {
        sandbox::load(
            shared_from_this(), Network::Admob, Format::Native, "admob load native " + m_unit + describe(request),
            [](SandboxLoader& l) { l.OnUnifiedNativeAdLoaded.raise(std::make_shared<SandboxNative>()); },
            [](SandboxLoader& l, const std::string& message) { l.OnAdFailedToLoad.raise(message); });
    }

private:
    std::string m_unit;
};

class SandboxSdk : public Sdk {
public:
    void Initialize(const std::string&) override { sandbox::note("admob initialise"); }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) override {
        // Only exactly 320x50 counts as a banner; any other size, such as 300x250, is treated as a
        // medium rectangle. The format picks the name in the notes and is passed on with the load.
        const Format f = size.width == 320 && size.height == 50 ? Format::Banner : Format::MediumRect;
        return std::make_shared<SandboxBanner>(unit, size, position, f);
    }
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unit) override {
        return std::make_shared<SandboxInterstitial>(unit);
    }
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unit) override {
        return std::make_shared<SandboxRewarded>(unit);
    }
    std::shared_ptr<AdLoader> CreateAdLoader(const std::string& unit) override {
        return std::make_shared<SandboxLoader>(unit);
    }
};

// The slot is a local static, made at the first call, so sdk() and set_sdk() can be used in any
// order, even while other globals are still being set up.
sandbox::SdkSlot<Sdk, SandboxSdk>& slot() {
    static sandbox::SdkSlot<Sdk, SandboxSdk> s;
    return s;
}

} // namespace

// These words are more than labels: the overlay places a banner by them, so a changed word can
// move it. "centre" works because it contains none of the words searched for.
const char* to_string(AdPosition position) {
    switch (position) {
    case AdPosition::Custom: return "custom";
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
    case AdPosition::Center: return "centre";
    }
    return "?";
}

Sdk& sdk() { return slot().get(); }
// Ownership of the binding moves into the slot that sdk() reads.
void set_sdk(std::unique_ptr<Sdk> s) { slot().set(std::move(s)); }

} // namespace game::ads::admob
