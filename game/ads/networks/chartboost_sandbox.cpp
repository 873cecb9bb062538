// The desktop's Chartboost: caches from the sandbox settings and shows over the game.

#include <memory>
#include <set>

#include "game/ads/networks/chartboost.h"
#include "game/ads/networks/sandbox.h"

namespace game::ads::chartboost {

namespace {

using sandbox::Format;
using sandbox::Network;

// A location is in at most one of the two sets: `caching` while its load is under way, `cached`
// once it has filled. The base class lets the close callback, which is given only a State&, get
// back a shared_ptr for the next load.
struct State : std::enable_shared_from_this<State> {
    std::set<std::string> cached;
    std::set<std::string> caching;
    bool auto_cache = false;
};

class SandboxSdk : public Sdk {
public:
    void CreateWithAppId(const std::string&, const std::string&) override { sandbox::note("chartboost create"); }
    void AddDataUseConsent(DataUseConsent consent) override {
        sandbox::note(std::string("chartboost consent ") + to_string(consent));
    }
    void CacheInterstitial(const std::string& location) override {
        // Noted even when cache_into() then starts nothing, so the journal records the game's
        // request and not the load.
        sandbox::note("chartboost cache interstitial " + location);
        cache_into(m_state, location);
    }
    bool HasInterstitial(const std::string& location) const override { return m_state->cached.count(location) > 0; }
    void ShowInterstitial(const std::string& location) override {
        // erase() returns how many entries it removed, so this both tests for a cached ad and
        // takes it; 0 means there is nothing to show.
        if (!m_state->cached.erase(location)) return;
        sandbox::show_over_game<State>(m_state, Network::Chartboost, Format::Interstitial, location,
                                       "chartboost show interstitial " + location, nullptr, nullptr,
                                       [location](State& s, bool) {
                                           // With automatic caching the SDK fetches the next ad itself.
                                           if (s.auto_cache) cache_into(s.shared_from_this(), location);
                                       });
    }
    // The flag is read when an ad closes, so a change made while one is on screen still decides
    // whether the next is fetched.
    void SetAutoCacheAds(bool on) override { m_state->auto_cache = on; }

private:
    static void cache_into(const std::shared_ptr<State>& state, const std::string& location) {
        // insert() reports false when the location is already being loaded. Two requests within
        // the latency therefore make one load, and one for a cached location makes none.
        if (state->cached.count(location) || !state->caching.insert(location).second) return;
        // Uses answer_load() and not load(), which would write a journal line: an automatic fetch
        // is not a call of the game, and a requested one is already noted.
        sandbox::answer_load(
            state, Network::Chartboost, Format::Interstitial,
            [location](State& s) {
                // Both outcomes take the location out of `caching`; left there, it would block
                // later loads of the same location.
                s.caching.erase(location);
                s.cached.insert(location);
            },
            [location](State& s, const std::string&) { s.caching.erase(location); });
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

sandbox::SdkSlot<Sdk, SandboxSdk>& slot() {
    static sandbox::SdkSlot<Sdk, SandboxSdk> s;
    return s;
}

} // namespace

const char* to_string(DataUseConsent consent) {
    switch (consent) {
    case DataUseConsent::GdprBehavioral: return "gdpr behavioral";
    case DataUseConsent::GdprNonBehavioral: return "gdpr non-behavioral";
    case DataUseConsent::CcpaOptInSale: return "ccpa opt-in sale";
    case DataUseConsent::CcpaOptOutSale: return "ccpa opt-out sale";
    }
    return "?";
}

Sdk& sdk() { return slot().get(); }
void set_sdk(std::unique_ptr<Sdk> s) { slot().set(std::move(s)); }

} // namespace game::ads::chartboost
