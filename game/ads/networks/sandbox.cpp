/*
 * Holds what the sandbox networks share: their settings, a seeded random sequence, a journal of
 * calls, and the ads and banners over the game. A load asks load_fills() for its outcome, while a
 * shown ad stays in screen() until close() removes it. A subsystem calls tick() to count rewarded
 * videos down, and their completion and close callbacks are queued on the main thread, not run in
 * place. reset() restores this state and then runs the functions given to on_reset().
 */
#include "game/ads/networks/sandbox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"
#include "engine/platform/main_thread_queue.h"

namespace game::ads::sandbox {

namespace {

// `ads` is used as a stack whose last element is the ad on top.
struct ScreenState {
    std::vector<ShownAd> ads;
    std::vector<ShownBanner> banners;
};

// Never destroyed: ad objects held in other files' statics hide their banners as the
// program exits, after this file's statics would be gone.
ScreenState& screen() {
    static ScreenState* s = new ScreenState;
    return *s;
}

// A function-local static, because on_reset() is called from initialisers of statics in other
// files, whose order relative to this file's is not defined.
std::vector<std::function<void()>>& resetters() {
    static std::vector<std::function<void()>> r;
    return r;
}

// Counts the shown rewarded videos down once a frame, before anything reads input.
class AdScreenTicker : public engine::Subsystem {
public:
    void input() override { AdScreen::tick(engine::Time::real_delta()); }
};

// The initialiser is there for its side effect, adding the ticker to the registry before the
// program's main code runs; the value itself is not read.
[[maybe_unused]] const bool registered = engine::SubsystemRegistry::add(
    "ad_screen", engine::SubsystemOrder::BeforeInput, [](engine::Engine&, const engine::RunMode&) { return std::make_unique<AdScreenTicker>(); });

} // namespace

const char* to_string(Network network) {
    switch (network) {
    case Network::Admob: return "admob";
    case Network::Audience: return "audience";
    case Network::AppLovin: return "applovin";
    case Network::Chartboost: return "chartboost";
    case Network::Vendra: return "vendra";
    }
    return "?";
}

const char* to_string(Format format) {
    switch (format) {
    case Format::Banner: return "banner";
    case Format::MediumRect: return "medium rectangle";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded video";
    case Format::Native: return "native";
    }
    return "?";
}

Settings& settings() {
    static Settings s;
    return s;
}

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void note(std::string line) { journal().push_back(std::move(line)); }

bool on_reset(std::function<void()> fn) {
    resetters().push_back(std::move(fn));
    return true;
}

std::mt19937& rolls() {
    static std::mt19937 r{20270102u};
    return r;
}

// Written as !(rate > 0) so that NaN also gives false. Rates at or beyond either end use no draw
// and leave the sequence where it was; a rate of 0.25 succeeds when the draw is below 0.25.
bool roll(float rate) {
    if (!(rate > 0)) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rolls()) < rate;
}

bool load_fills(Network network, Format format) {
    const NetworkSettings& s = settings().of(network);
    // A format that does not fill skips the roll, so such loads do not shift the outcome of later
    // ones.
    return s.fills(format) && roll(s.fill_rate);
}

// The registered functions run last and so find default settings and an empty screen. Ads are
// dropped without their close callbacks being run.
void reset() {
    settings() = Settings{};
    rolls().seed(20270102u);
    journal().clear();
    AdScreen::clear();
    for (auto& fn : resetters()) fn();
}

// ---- Screen ---------------------------------------------------------------------------

void AdScreen::show(ShownAd ad) { screen().ads.push_back(std::move(ad)); }
bool AdScreen::is_showing() { return !screen().ads.empty(); }
// The pointer is good only until the list of ads next changes.
const ShownAd* AdScreen::top() { return screen().ads.empty() ? nullptr : &screen().ads.back(); }

bool AdScreen::close() {
    auto& ads = screen().ads;
    if (ads.empty() || ads.back().remaining > 0) return false;
    ShownAd ad = std::move(ads.back());
    ads.pop_back();
    // tick() empties `on_completed` when it queues it, so an empty one here marks a rewarded video
    // that played to its end. Other formats count as completed.
    const bool completed = ad.format != Format::Rewarded || static_cast<bool>(!ad.on_completed);
    // The network learns of the close the way it learns of everything: on a later frame.
    if (ad.on_closed) engine::MainThreadQueue::post(0, [fn = std::move(ad.on_closed), completed] { fn(completed); });
    return true;
}

void AdScreen::tick(double real_seconds) {
    // Each ad counts down, also those covered by a newer one.
    for (ShownAd& ad : screen().ads) {
        // Finished ads are skipped, which keeps the completion from being queued twice. With 0.01
        // seconds left and a frame of 0.016 the result is negative, so it is set to 0 and the
        // completion queued once.
        if (ad.remaining <= 0) continue;
        ad.remaining -= real_seconds;
        if (ad.remaining <= 0) {
            ad.remaining = 0;
            if (ad.on_completed) {
                engine::MainThreadQueue::post(0, std::move(ad.on_completed));
                // A moved-from std::function has no specified content, and close() relies on this
                // one being empty.
                ad.on_completed = nullptr;
            }
        }
    }
}

void AdScreen::show_banner(ShownBanner banner) {
    // Removing the owner's earlier banner first keeps one strip per owner.
    hide_banner(banner.owner);
    screen().banners.push_back(std::move(banner));
}

void AdScreen::hide_banner(const void* owner) {
    auto& b = screen().banners;
    b.erase(std::remove_if(b.begin(), b.end(), [owner](const ShownBanner& s) { return s.owner == owner; }), b.end());
}

const std::vector<ShownBanner>& AdScreen::banners() { return screen().banners; }

// With several banners of one network, the one shown earliest is returned; the pointer lasts until
// the list changes.
const ShownBanner* AdScreen::banner_of(Network network) {
    for (const ShownBanner& b : screen().banners)
        if (b.network == network) return &b;
    return nullptr;
}

void AdScreen::clear() { screen() = ScreenState{}; }

// ---- Settings from a scene ------------------------------------------------------------

BUSWAY_REGISTER(SandboxAdSettings) {
    type.field("network", &SandboxAdSettings::network)
        .field("banner_fill", &SandboxAdSettings::banner_fill)
        .field("medium_rect_fill", &SandboxAdSettings::medium_rect_fill)
        .field("interstitial_fill", &SandboxAdSettings::interstitial_fill)
        .field("rewarded_fill", &SandboxAdSettings::rewarded_fill)
        .field("native_fill", &SandboxAdSettings::native_fill)
        .field("load_latency", &SandboxAdSettings::load_latency)
        .field("fill_rate", &SandboxAdSettings::fill_rate)
        .field("failure_message", &SandboxAdSettings::failure_message);
}

void SandboxAdSettings::on_wake() {
    for (std::size_t i = 0; i < network_count; ++i) {
        const auto n = static_cast<Network>(i);
        if (network != to_string(n)) continue;
        NetworkSettings& s = settings().of(n);
        // The order has to follow Format, which indexes this array.
        s.fill = {banner_fill, medium_rect_fill, interstitial_fill, rewarded_fill, native_fill};
        // A negative latency becomes 0, and so does NaN, because with 0.0f as the first argument
        // std::max returns it when the comparison is false.
        s.latency = std::max(0.0f, load_latency);
        // std::clamp would let NaN through, so a rate that is not finite becomes 1; 1.7 is clamped
        // to 1 as well.
        s.fill_rate = std::isfinite(fill_rate) ? std::clamp(fill_rate, 0.0f, 1.0f) : 1.0f;
        s.failure_message = failure_message;
        return;
    }
    // Reached only when no name matched, in which case no network's settings have been changed.
    engine::Log::error(node().path() + ": SandboxAdSettings: unknown network \"" + network + "\"");
}

} // namespace game::ads::sandbox
