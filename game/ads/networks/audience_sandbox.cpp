// The desktop's Audience Network: fills from the sandbox settings and shows over the game.

#include <memory>

#include "game/ads/networks/audience.h"
#include "game/ads/networks/sandbox.h"

namespace game::ads::audience {

namespace {

using sandbox::Format;
using sandbox::Network;

// The load and show steps call shared_from_this(), so a view has to be owned by a shared_ptr;
// CreateAdView() makes it with make_shared for that reason.
class SandboxView : public AdView, public std::enable_shared_from_this<SandboxView> {
public:
    SandboxView(std::string placement, int height) : m_placement(std::move(placement)), m_height(height) {}
    // The screen knows a banner only by its owner's address. Without this the strip would stay up
    // after its view is gone, and a later view at the same address could be mistaken for its
    // owner.
    ~SandboxView() override { sandbox::AdScreen::hide_banner(this); }

    void Register(engine::Node*) override {}
    void LoadAd() override {
        sandbox::load(
            shared_from_this(), Network::Audience, Format::Banner, "audience load banner " + m_placement,
            [](SandboxView& v) {
                // fill() returns false once the view is disposed of, so a load that ends after
                // Dispose() raises no load notification.
                if (v.m_hold.fill()) v.AdViewDidLoad.raise();
            },
            [](SandboxView& v, const std::string& message) { v.AdViewDidFailWithError.raise(message); });
    }
    void Show(AdPosition position) override {
        // The hold is checked but not taken, unlike for full-screen ads: one loaded banner can be
        // shown repeatedly, for example first at the top and then at the bottom, and each show
        // replaces the strip this view had.
        if (!m_hold.ready()) return;
        sandbox::note(std::string("audience show banner ") + to_string(position));
        // The screen is as wide as the banner: the sandbox draws a phone-wide strip.
        sandbox::AdScreen::show_banner({this, Network::Audience, m_placement, to_string(position), 320, m_height});
        // The queued notification holds a shared_ptr to the view, so the view lives at least until
        // its impression has been raised. Each successful Show() raises one.
        sandbox::notify_later(shared_from_this(), [](SandboxView& v) { v.AdViewWillLogImpression.raise(); });
    }
    void Dispose() override {
        sandbox::note("audience dispose banner");
        // Disposal is final, as nothing sets the flag back: later loads cannot fill the hold and
        // Show() returns without drawing.
        m_hold.dispose();
        sandbox::AdScreen::hide_banner(this);
    }
    bool IsDisposed() const override { return m_hold.disposed; }

private:
    std::string m_placement;
    int m_height;
    sandbox::AdHold m_hold;
};

class SandboxInterstitial : public InterstitialAd, public std::enable_shared_from_this<SandboxInterstitial> {
public:
    explicit SandboxInterstitial(std::string placement) : m_placement(std::move(placement)) {}

    void Register(engine::Node*) override {}
    void LoadAd() override {
        sandbox::load(
            shared_from_this(), Network::Audience, Format::Interstitial, "audience load interstitial " + m_placement,
            [](SandboxInterstitial& a) {
                if (a.m_hold.fill()) a.InterstitialAdDidLoad.raise();
            },
            [](SandboxInterstitial& a, const std::string& message) { a.InterstitialAdDidFailWithError.raise(message); });
    }
    bool Show() override {
        // False means no loaded ad was held, either because none has filled, it was already shown
        // or the object was disposed of. In that case nothing is noted and no notification
        // follows.
        if (!m_hold.take()) return false;
        sandbox::show_over_game<SandboxInterstitial>(
            shared_from_this(), Network::Audience, Format::Interstitial, m_placement,
            "audience show interstitial " + m_placement, [](SandboxInterstitial& a) { a.InterstitialAdWillLogImpression.raise(); },
            nullptr, [](SandboxInterstitial& a, bool) {
                // Both notifications come from the same queued callback, so every handler of the
                // close has run before the destruction is raised.
                a.InterstitialAdDidClose.raise();
                a.InterstitialAdActivityDestroyed.raise();
            });
        return true;
    }
    void Dispose() override {
        sandbox::note("audience dispose interstitial");
        // This only empties the hold. An interstitial already on screen stays there, and its close
        // is still reported, because the screen owns a reference to this object.
        m_hold.dispose();
    }

private:
    std::string m_placement;
    sandbox::AdHold m_hold;
};

class SandboxRewarded : public RewardedVideoAd, public std::enable_shared_from_this<SandboxRewarded> {
public:
    explicit SandboxRewarded(std::string placement) : m_placement(std::move(placement)) {}

    void Register(engine::Node*) override {}
    void LoadAd() override {
        sandbox::load(
            shared_from_this(), Network::Audience, Format::Rewarded, "audience load rewarded video " + m_placement,
            [](SandboxRewarded& a) {
                if (a.m_hold.fill()) a.RewardedVideoAdDidLoad.raise();
            },
            [](SandboxRewarded& a, const std::string& message) { a.RewardedVideoAdDidFailWithError.raise(message); });
    }
    bool IsValid() const override { return m_hold.ready(); }
    bool Show() override {
        // The ad is spent as soon as it is shown, so IsValid() is false from here until another
        // load fills.
        if (!m_hold.take()) return false;
        // Success is raised when the countdown reaches zero, not when the player closes the video.
        // With the default 5.0 reward seconds it is queued by the frame that uses up the fifth
        // second, while the video is still up.
        sandbox::show_over_game<SandboxRewarded>(
            shared_from_this(), Network::Audience, Format::Rewarded, m_placement,
            "audience show rewarded video " + m_placement, nullptr,
            [](SandboxRewarded& a) { a.RewardedVideoAdDidSucceed.raise(); },
            [](SandboxRewarded& a, bool) {
                a.RewardedVideoAdDidClose.raise();
                a.RewardedVideoAdActivityDestroyed.raise();
            });
        return true;
    }
    void Dispose() override {
        sandbox::note("audience dispose rewarded video");
        m_hold.dispose();
    }

private:
    std::string m_placement;
    sandbox::AdHold m_hold;
};

// Keeps no list of the ads it makes: the caller owns them, and dropping one before its load is
// answered cancels that answer.
class SandboxSdk : public Sdk {
public:
    void Initialize() override { sandbox::note("audience initialise"); }
    std::shared_ptr<AdView> CreateAdView(const std::string& placement, int height) override {
        return std::make_shared<SandboxView>(placement, height);
    }
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& placement) override {
        return std::make_shared<SandboxInterstitial>(placement);
    }
    std::shared_ptr<RewardedVideoAd> CreateRewardedVideoAd(const std::string& placement) override {
        return std::make_shared<SandboxRewarded>(placement);
    }
};

sandbox::SdkSlot<Sdk, SandboxSdk>& slot() {
    static sandbox::SdkSlot<Sdk, SandboxSdk> s;
    return s;
}

} // namespace

const char* to_string(AdPosition position) {
    switch (position) {
    case AdPosition::Custom: return "custom";
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

Sdk& sdk() { return slot().get(); }
void set_sdk(std::unique_ptr<Sdk> s) { slot().set(std::move(s)); }

} // namespace game::ads::audience
