// The desktop's Vendra network: prepares the placements of the sandbox settings after
// each initialisation and shows them over the game.

#include <algorithm>
#include <optional>
#include <memory>
#include <set>
#include <vector>

#include "game/ads/networks/sandbox.h"
#include "game/ads/networks/vendra.h"

namespace game::ads::vendra {

namespace {

using sandbox::Format;
using sandbox::Network;

// The owner is kept beside the pointer because a raw listener pointer cannot tell whether its
// object still exists.
struct ListenerEntry {
    Listener* listener;
    engine::ObjectId owner;
};

// Held through a shared pointer, which is what the delayed answers are given, so they work on the
// state and not on the SDK object. A placement is never in both sets: prepare skips one found in
// either, and a load's answer takes it out of preparing before it can enter ready.
struct State {
    std::vector<ListenerEntry> listeners;
    std::set<std::string> ready;
    std::set<std::string> preparing;
    BannerPosition banner_position = BannerPosition::BottomCenter;
    std::string banner_placement;
    bool banner_loaded = false;

    template <class Fn> void each_listener(Fn fn) const {
        // Iterates over a copy, since a callback may call AddListener and reallocate the vector.
        // The owner is looked up just before each call, so a listener whose owner went away
        // earlier in the same round is skipped.
        std::vector<ListenerEntry> snapshot = listeners;
        for (const ListenerEntry& e : snapshot)
            if (engine::Object::lookup(e.owner)) fn(*e.listener);
    }
};

// Which format a placement serves, by the sandbox settings' placement names.
std::optional<Format> format_of(const std::string& placement) {
    const auto& names = sandbox::settings().of(Network::Vendra).placement;
    // The index in the settings' list is the format's enum value, so the list must keep the enum's
    // order. Unset names are skipped, and if two formats share a name the lower index wins.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && names[i] == placement) return static_cast<Format>(i);
    return std::nullopt;
}

class SandboxSdk : public Sdk {
public:
    void AddListener(Listener* listener, engine::ObjectId owner) override {
        auto& l = m_state->listeners;
        // A listener added twice would hear everything twice; the first entry and its owner stay.
        if (std::none_of(l.begin(), l.end(), [&](const ListenerEntry& e) { return e.listener == listener; }))
            l.push_back({listener, owner});
    }
    void Initialize(const std::string&, bool test_mode) override {
        sandbox::note(std::string("vendra initialise") + (test_mode ? " test" : ""));
        // The only place that starts preparing, so a placement used up by Show becomes ready again
        // only after another Initialize. Those still ready or in preparation are left alone.
        for (const std::string& p : sandbox::settings().of(Network::Vendra).placement)
            if (!p.empty()) prepare(m_state, p);
    }
    bool IsReady(const std::string& placement) const override { return m_state->ready.count(placement) > 0; }
    void Show(const std::string& placement) override {
        const std::string line = "vendra show " + placement;
        // The erase both tests and consumes: it returns 0 for a placement that was not ready, and
        // a second Show without a new preparation lands here too. Listeners then get the error
        // first and a Failed finish after it, so code waiting for the finish still hears one.
        if (!m_state->ready.erase(placement)) {
            sandbox::note(line);
            sandbox::notify_later(m_state, [placement](State& s) {
                s.each_listener([&](Listener& l) { l.OnVendraAdsDidError("placement " + placement + " is not ready"); });
                s.each_listener([&](Listener& l) { l.OnVendraAdsDidFinish(placement, ShowResult::Failed); });
            });
            return;
        }
        // An unknown placement has no format and compares unequal to Rewarded, so it is shown as
        // an interstitial, as is one listed for any other format.
        const Format f = format_of(placement) == Format::Rewarded ? Format::Rewarded : Format::Interstitial;
        sandbox::show_over_game<State>(
            m_state, Network::Vendra, f, placement, line,
            [placement](State& s) { s.each_listener([&](Listener& l) { l.OnVendraAdsDidStart(placement); }); }, nullptr,
            [placement](State& s, bool completed) {
                const ShowResult r = completed ? ShowResult::Finished : ShowResult::Skipped;
                s.each_listener([&](Listener& l) { l.OnVendraAdsDidFinish(placement, r); });
            });
    }
    void SetMetaData(const MetaData& data) override {
        std::string line = "vendra metadata " + data.category;
        for (const auto& [k, v] : data.values) line += " " + k + "=" + v;
        sandbox::note(line);
    }

    void Banner_SetPosition(BannerPosition position) override { m_state->banner_position = position; }
    void Banner_Show(const std::string& placement) override {
        sandbox::note("vendra show banner " + placement);
        // A banner that is not ready is only noted, with no notification. Unlike Show this does
        // not consume the placement, so the same banner can be shown again after a hide.
        if (!m_state->ready.count(placement)) return;
        m_state->banner_loaded = true;
        m_state->banner_placement = placement;
        // The state's address identifies the banner here and in Banner_Hide. The position is read
        // now, so Banner_SetPosition has to come first; a later change waits for the next show.
        sandbox::AdScreen::show_banner(
            {m_state.get(), Network::Vendra, placement, to_string(m_state->banner_position), 320, 50});
    }
    void Banner_Hide(bool destroy) override {
        sandbox::note(std::string("vendra hide banner") + (destroy ? " destroy" : ""));
        sandbox::AdScreen::hide_banner(m_state.get());
        // A plain hide leaves the banner loaded, and Banner_isLoaded goes on returning true.
        if (destroy) m_state->banner_loaded = false;
    }
    bool Banner_isLoaded() const override { return m_state->banner_loaded; }

private:
    static void prepare(const std::shared_ptr<State>& state, const std::string& placement) {
        if (state->ready.count(placement) || !state->preparing.insert(placement).second) return;
        const Format f = format_of(placement).value_or(Format::Interstitial);
        sandbox::answer_load(
            state, Network::Vendra, f,
            [placement](State& s) {
                // Both sets are updated before the listeners run, so IsReady is already true
                // inside OnVendraAdsReady.
                s.preparing.erase(placement);
                s.ready.insert(placement);
                s.each_listener([&](Listener& l) { l.OnVendraAdsReady(placement); });
            },
            [placement](State& s, const std::string& message) {
                // Cleared on failure as well, or prepare would take the placement for one still
                // loading and never try it again.
                s.preparing.erase(placement);
                s.each_listener([&](Listener& l) { l.OnVendraAdsDidError(placement + ": " + message); });
            });
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

sandbox::SdkSlot<Sdk, SandboxSdk>& slot() {
    static sandbox::SdkSlot<Sdk, SandboxSdk> s;
    return s;
}

} // namespace

const char* to_string(ShowResult result) {
    switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
    }
    return "?";
}

const char* to_string(BannerPosition position) {
    // Indexed by the enum's value, so the order and the bound of 7 below must follow
    // BannerPosition: BottomCenter is 4 and gives "bottom-centre".
    static const char* names[] = {"top-left", "top-centre", "top-right", "bottom-left", "bottom-centre", "bottom-right", "centre"};
    const int i = static_cast<int>(position);
    return i >= 0 && i < 7 ? names[i] : "?";
}

Sdk& sdk() { return slot().get(); }
void set_sdk(std::unique_ptr<Sdk> s) { slot().set(std::move(s)); }

} // namespace game::ads::vendra
