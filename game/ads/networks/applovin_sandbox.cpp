// The desktop's AppLovin: fills from the sandbox settings, shows over the game and sends
// its event messages to the named scene object.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/ads/networks/applovin.h"
#include "game/ads/networks/sandbox.h"

namespace game::ads::applovin {

namespace {

using sandbox::Format;
using sandbox::Network;

// Held through a shared_ptr because callbacks outlive the call that made them. A pending load
// keeps only a weak reference, so its answer is dropped if the SDK is replaced first; an ad on
// screen keeps the state alive until it is closed.
struct State {
    std::string listener;
    sandbox::AdHold interstitial;
    sandbox::AdHold rewarded;
};

class SandboxSdk : public Sdk {
public:
    void InitializeSdk() override { sandbox::note("applovin initialise"); }
    void SetUnityAdListener(const std::string& name) override { m_state->listener = name; }
    void SetHasUserConsent(const std::string& consent) override { sandbox::note("applovin consent " + consent); }

    void PreloadInterstitial() override {
        sandbox::load(
            m_state, Network::AppLovin, Format::Interstitial, "applovin preload interstitial",
            [](State& s) {
                // The hold is filled before the message goes out, so a receiver that asks
                // HasPreloadedInterstitial() from its handler already gets true.
                s.interstitial.fill();
                send(s, "LOADEDINTER");
            },
            [](State& s, const std::string&) { send(s, "LOADINTERFAILED"); });
    }
    bool HasPreloadedInterstitial() const override { return m_state->interstitial.ready(); }
    void ShowInterstitial() override {
        // Taking the ad empties the hold, so a second show without a new preload does nothing and
        // sends no message.
        if (!m_state->interstitial.take()) return;
        sandbox::show_over_game<State>(
            m_state, Network::AppLovin, Format::Interstitial, "interstitial", "applovin show interstitial",
            [](State& s) { send(s, "DISPLAYEDINTER"); }, nullptr, [](State& s, bool) { send(s, "HIDDENINTER"); });
    }

    void LoadRewardedInterstitial() override {
        sandbox::load(
            m_state, Network::AppLovin, Format::Rewarded, "applovin load rewarded video",
            [](State& s) {
                s.rewarded.fill();
                send(s, "LOADEDREWARDED");
            },
            [](State& s, const std::string&) { send(s, "LOADREWARDEDFAILED"); });
    }
    bool IsIncentInterstitialReady() const override { return m_state->rewarded.ready(); }
    void ShowRewardedInterstitial() override {
        if (!m_state->rewarded.take()) return;
        // The reward message is queued by the countdown in AdScreen::tick(), and close() refuses
        // until that countdown is over, so REWARDAPPROVEDINFO is queued before HIDDENREWARDED.
        sandbox::show_over_game<State>(
            m_state, Network::AppLovin, Format::Rewarded, "rewarded", "applovin show rewarded video",
            [](State& s) { send(s, "DISPLAYEDREWARDED"); }, [](State& s) { send(s, "REWARDAPPROVEDINFO"); },
            [](State& s, bool) { send(s, "HIDDENREWARDED"); });
    }

private:
    // Like the SDK, a message goes to every component of the named object that has the
    // receiving operation; with no such object it is lost.
    static void send(const State& s, const std::string& message) {
        // The object is looked up by name for each message, so a listener set after a load was
        // requested still receives its answer.
        engine::Node* target = engine::Scene::find(s.listener);
        if (!target) return;
        for (const auto& c : target->components()) {
            if (c->type().op("onAppLovinEventReceived")) c->call("onAppLovinEventReceived", message);
        }
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Built on first use and kept as one instance, since the slot's constructor registers a reset
// function that captures its address.
sandbox::SdkSlot<Sdk, SandboxSdk>& slot() {
    static sandbox::SdkSlot<Sdk, SandboxSdk> s;
    return s;
}

} // namespace

Sdk& sdk() { return slot().get(); }
void set_sdk(std::unique_ptr<Sdk> s) { slot().set(std::move(s)); }

} // namespace game::ads::applovin
