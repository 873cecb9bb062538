#pragma once

// What the desktop build puts behind the ad network and store interfaces: networks that
// behave like the real SDKs (loads take time, may fill or fail, notifications arrive on
// the main thread on a later frame, shown ads cover the game until closed), driven by
// settings so every flow can be seen and scripted.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/main_thread_queue.h"

namespace game::ads::sandbox {

enum class Network { Admob, Audience, AppLovin, Chartboost, Vendra };
enum class Format { Banner, MediumRect, Interstitial, Rewarded, Native };
inline constexpr std::size_t network_count = 5;
inline constexpr std::size_t format_count = 5;

const char* to_string(Network network);
const char* to_string(Format format);

/// How one sandbox network answers.
struct NetworkSettings {
    /// Whether a load of each format fills (indexed by Format).
    std::array<bool, format_count> fill{true, true, true, true, true};
    /// The share of the loads of a filling format that fill (0..1): below 1 some fail at
    /// random, as a real network's do.
    float fill_rate = 1.0f;
    /// Game seconds between a load request and its notification.
    double latency = 0.5;
    /// The error text of a load that does not fill.
    std::string failure_message = "No fill";
    /// The Vendra network's placement names per format (the others ignore them).
    std::array<std::string, format_count> placement{"Banner", "", "video", "rewardedVideo", ""};

    bool fills(Format f) const { return fill[static_cast<std::size_t>(f)]; }
};

/// The sandbox's shared settings. Tests change them directly; a stored template sets
/// them through SandboxAdSettings.
struct Settings {
    std::array<NetworkSettings, network_count> networks;
    /// Real seconds a rewarded video plays before it may be closed and pays out.
    double reward_seconds = 5.0;
    /// Real seconds the review service takes to answer, and whether it fails.
    double review_latency = 0.3;
    bool review_fails = false;

    NetworkSettings& of(Network n) { return networks[static_cast<std::size_t>(n)]; }
};

Settings& settings();

/// One draw against `rate` (0..1) from the sandbox's own random sequence, which reset()
/// starts over, so a run is the same every time.
bool roll(float rate);

/// Whether a load of `format` from `network` fills this time.
bool load_fills(Network network, Format format);

/// Every call the game made of a sandbox SDK, one line each ("admob load interstitial
/// unit npa=1"), in order: what tests compare chains against.
std::vector<std::string>& journal();
void note(std::string line);

/// Puts every sandbox network, the screen and the journal back to a fresh run.
void reset();
/// Registers a function that reset() runs (each sandbox SDK forgets its state).
bool on_reset(std::function<void()> fn);

/// Holds the SDK a network's interface reaches: the sandbox until a binding is installed,
/// and the sandbox again after a reset.
template <class Sdk, class Sandbox> class SdkSlot {
public:
    SdkSlot() {
        on_reset([this] { m_sdk.reset(); });
    }
    Sdk& get() {
        if (!m_sdk) m_sdk = std::make_unique<Sandbox>();
        return *m_sdk;
    }
    void set(std::unique_ptr<Sdk> sdk) { m_sdk = std::move(sdk); }

private:
    std::unique_ptr<Sdk> m_sdk;
};

/// A full-screen ad that covers the game.
struct ShownAd {
    Network network;
    Format format;
    std::string placement;
    /// Real seconds left before a rewarded video may be closed (0 for others).
    double remaining = 0;
    /// Runs once the video has played to its end (rewarded videos).
    std::function<void()> on_completed;
    /// Runs when the player closes it; the flag says whether it played to the end.
    std::function<void(bool completed)> on_closed;
};

/// A banner drawn over the game.
struct ShownBanner {
    const void* owner;
    Network network;
    std::string placement;
    std::string position;
    int width;
    int height;
};

/// What the sandbox networks show over the game: full-screen ads (the newest on top)
/// and the visible banners.
class AdScreen {
public:
    static void show(ShownAd ad);
    static bool is_showing();
    /// The ad on top, or nullptr.
    static const ShownAd* top();
    /// Closes the ad on top; false while a rewarded video is still counting down (or
    /// when nothing is shown).
    static bool close();
    /// Counts rewarded videos down by real time: the game's clock may be frozen under them.
    static void tick(double real_seconds);

    static void show_banner(ShownBanner banner);
    static void hide_banner(const void* owner);
    static const std::vector<ShownBanner>& banners();
    static const ShownBanner* banner_of(Network network);

    static void clear();
};

/// Answers a load of `format` after the network's latency, on the main thread: `filled`
/// when the format fills, else `failed` with the failure text. Nothing is answered when
/// the ad object has been dropped by then, as an SDK forgets a collected object.
template <class T, class Filled, class Failed>
void answer_load(const std::shared_ptr<T>& ad, Network network, Format format, Filled filled, Failed failed) {
    const NetworkSettings& s = settings().of(network);
    const bool fills = load_fills(network, format);
    engine::MainThreadQueue::post(s.latency, [weak = std::weak_ptr<T>(ad), fills, message = s.failure_message,
                                               filled = std::move(filled), failed = std::move(failed)] {
        std::shared_ptr<T> live = weak.lock();
        if (!live) return;
        if (fills) filled(*live);
        else failed(*live, message);
    });
}

/// Raises a notification of an ad object on a later frame. The notification keeps the
/// object alive: an ad on screen lives on after the game has dropped it.
template <class T, class Fn> void notify_later(const std::shared_ptr<T>& ad, Fn fn) {
    engine::MainThreadQueue::post(0, [ad, fn = std::move(fn)] { fn(*ad); });
}

/// Whether a sandbox ad object holds a loaded ad and whether it has been disposed of, kept
/// the same way by every network.
struct AdHold {
    bool loaded = false;
    bool disposed = false;

    /// A load has filled: the ad is held unless the object was disposed of meanwhile.
    bool fill() { return loaded = !disposed; }
    /// Takes the held ad for a show (an ad is shown once); false when none is held.
    bool take() {
        if (!ready()) return false;
        loaded = false;
        return true;
    }
    void dispose() {
        disposed = true;
        loaded = false;
    }
    bool ready() const { return loaded && !disposed; }
};

/// The load step of every sandbox network: notes `line` in the journal and answers the
/// load after the network's latency (see answer_load).
template <class T, class Filled, class Failed>
void load(const std::shared_ptr<T>& ad, Network network, Format format, std::string line, Filled filled,
          Failed failed) {
    note(std::move(line));
    answer_load(ad, network, format, std::move(filled), std::move(failed));
}

/// The show step of every sandbox network: notes `line`, covers the game with the ad of
/// `owner` and tells it what happens, each on a later frame: `opened` (when given) as it
/// opens, `completed` once a rewarded video has played to its end, and `closed(completed)`
/// when the player closes it. The screen keeps `owner` alive while the ad is up.
template <class T>
void show_over_game(const std::shared_ptr<T>& owner, Network network, Format format, std::string placement,
                    std::string line, std::function<void(T&)> opened, std::function<void(T&)> completed,
                    std::function<void(T&, bool completed)> closed) {
    note(std::move(line));
    if (opened) notify_later(owner, std::move(opened));
    const bool rewarded = format == Format::Rewarded;
    std::function<void()> on_completed;
    // A rewarded video always counts its end: the close reports whether it got there.
    if (rewarded) on_completed = [owner, completed = std::move(completed)] { if (completed) completed(*owner); };
    std::function<void(bool)> on_closed;
    if (closed) on_closed = [owner, closed = std::move(closed)](bool done) { closed(*owner, done); };
    AdScreen::show({network, format, std::move(placement), rewarded ? settings().reward_seconds : 0,
                    std::move(on_completed), std::move(on_closed)});
}

/// Sets one sandbox network from a scene or template (its fields mirror NetworkSettings).
class SandboxAdSettings : public engine::Component {
    BUSWAY_COMPONENT(SandboxAdSettings)
public:
    /// "admob", "audience", "applovin", "chartboost" or "vendra".
    std::string network = "admob";
    bool banner_fill = true;
    bool medium_rect_fill = true;
    bool interstitial_fill = true;
    bool rewarded_fill = true;
    bool native_fill = true;
    float load_latency = 0.5f;
    float fill_rate = 1.0f;
    std::string failure_message = "No fill";

    void on_wake() override;
};

} // namespace game::ads::sandbox
