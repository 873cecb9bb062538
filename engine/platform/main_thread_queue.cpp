#include "engine/platform/main_thread_queue.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/subsystem_registry.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct Entry {
    double due;
    std::uint64_t seq;
    std::uint64_t frame; ///< posted during this frame: never runs in it
    MainThreadQueue::Task task;
};

struct State {
    std::vector<Entry> entries;
    std::uint64_t seq = 0;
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
    "main_thread_queue", 50, [](Engine&, const RunMode&) { return std::make_unique<QueuePump>(); });

} // namespace

void MainThreadQueue::post(double game_seconds, Task task) {
    State& s = state();
    s.entries.push_back({Time::time() + std::max(0.0, game_seconds), s.seq++, Time::frame_count(), std::move(task)});
}

void MainThreadQueue::pump() {
    State& s = state();
    if (s.entries.empty()) return;
    const double now = Time::time();
    const std::uint64_t frame = Time::frame_count();
    std::vector<Entry> due;
    auto keep = std::stable_partition(s.entries.begin(), s.entries.end(),
                                      [&](const Entry& e) { return !(e.frame < frame && e.due <= now); });
    std::move(keep, s.entries.end(), std::back_inserter(due));
    s.entries.erase(keep, s.entries.end());
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Entry& e : due) {
        try {
            e.task();
        } catch (const std::exception& ex) {
            Log::error(std::string("a service notification failed: ") + ex.what());
        }
    }
}

void MainThreadQueue::clear() { state().entries.clear(); }
std::size_t MainThreadQueue::pending() { return state().entries.size(); }

} // namespace engine
