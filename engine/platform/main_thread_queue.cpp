#include "engine/platform/main_thread_queue.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"

namespace engine {

namespace {

constexpr std::uint64_t unstamped = std::numeric_limits<std::uint64_t>::max();

struct Entry {
    double due;
    std::uint64_t seq;
    std::uint64_t frame; ///< posted during this frame: never runs in it
    double delay;        ///< kept until the main thread stamps an entry posted elsewhere
    MainThreadQueue::Task task;
    bool real = false; ///< `due` is on the real clock, not the game's
};

double clock_now(bool real) { return real ? Time::real_time() : Time::time(); }

void post_on(bool real, double seconds, MainThreadQueue::Task task);

struct State {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t seq = 0;
    // The thread that first used the queue is the game's main thread.
    std::thread::id main = std::this_thread::get_id();
};

State& state() {
    static State s;
    return s;
}

// Pumps the queue first thing in every frame, before input is read.
class QueuePump : public Subsystem {
public:
    void input() override { MainThreadQueue::pump(); }
};

[[maybe_unused]] const bool registered = SubsystemRegistry::add(
    "main_thread_queue", SubsystemOrder::MainThreadQueue, [](Engine&, const RunMode&) { return std::make_unique<QueuePump>(); });

} // namespace

void MainThreadQueue::post(double game_seconds, Task task) { post_on(false, game_seconds, std::move(task)); }

void MainThreadQueue::post_real(double real_seconds, Task task) { post_on(true, real_seconds, std::move(task)); }

namespace {

void post_on(bool real, double seconds, MainThreadQueue::Task task) {
    State& s = state();
    const double delay = std::max(0.0, seconds);
    // Services post from their own threads; only the main thread may read the game clock,
    // so work from elsewhere is stamped by the next pump.
    const bool on_main = std::this_thread::get_id() == s.main;
    const double due = on_main ? clock_now(real) + delay : 0.0;
    const std::uint64_t frame = on_main ? Time::frame_count() : unstamped;
    std::lock_guard lock(s.mutex);
    s.entries.push_back({due, s.seq++, frame, delay, std::move(task), real});
}

} // namespace

void MainThreadQueue::pump() {
    State& s = state();
    const double game_now = Time::time(), real_now = Time::real_time();
    auto now_of = [&](const Entry& e) { return e.real ? real_now : game_now; };
    const std::uint64_t frame = Time::frame_count();
    std::vector<Entry> due;
    {
        std::lock_guard lock(s.mutex);
        if (s.entries.empty()) return;
        for (Entry& e : s.entries) {
            if (e.frame != unstamped) continue;
            e.due = now_of(e) + e.delay;
            e.frame = frame;
        }
        auto keep = std::stable_partition(s.entries.begin(), s.entries.end(),
                                          [&](const Entry& e) { return !(e.frame < frame && e.due <= now_of(e)); });
        std::move(keep, s.entries.end(), std::back_inserter(due));
        s.entries.erase(keep, s.entries.end());
    }
    // In the order they fell due on their clock, the game's before the real one's.
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        if (a.real != b.real) return !a.real;
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Run without the lock: a task may post more work (it waits for a later pump).
    for (Entry& e : due) {
        try {
            e.task();
        } catch (const std::exception& ex) {
            Log::error(std::string("a service notification failed: ") + ex.what());
        }
    }
}

void MainThreadQueue::clear() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
}

std::size_t MainThreadQueue::pending() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.entries.size();
}

} // namespace engine
