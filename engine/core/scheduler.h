#pragma once

#include <coroutine>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
struct OpInfo;

/// Delayed calls and waiting routines of every component, in game time. A wait never
/// ends in the frame that started it: work scheduled during frame N is first looked at
/// in frame N + 1, on the first frame whose game time has reached its due time.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler& current();
    static Scheduler* current_or_null();

    void call_later(Component& owner, const OpInfo& op, double delay, double every);
    void cancel_call(Component& owner, std::string_view name);
    void cancel_calls(Component& owner);
    bool is_calling(const Component& owner, std::string_view name) const;

    void start(Component& owner, Routine routine);
    void stop_all(Component& owner);

    /// Called by a routine's awaitable: the running routine waits until `due_time`
    /// (game seconds; -infinity for the next frame).
    void suspend_current(Routine::Handle handle, double due_time);

    /// Runs every delayed call and routine that is due, in order of due time.
    void run_due();
    /// Destroys every routine frame and forgets every call.
    void clear();

    std::size_t pending_calls() const;
    std::size_t waiting_routines() const { return m_routines.size(); }

private:
    struct Timer {
        double due;
        std::uint64_t seq;
        ObjectId owner;
        std::uint64_t id;
        bool routine;
        std::uint64_t frame; ///< the frame it was scheduled in
        bool operator>(const Timer& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct RoutineState {
        Routine::Handle handle;
        ObjectId owner;
        bool running = false;
        bool stopped = false;
    };

    void schedule(Timer t);
    void resume(std::uint64_t id);
    void run_call(const Timer& t);
    void finish_routine(std::uint64_t id);

    std::vector<Timer> m_heap;     ///< min-heap on (due, seq)
    std::vector<Timer> m_incoming; ///< scheduled this frame; joins the heap next frame
    std::unordered_map<std::uint64_t, RoutineState> m_routines;
    std::uint64_t m_next_id = 1;
    std::uint64_t m_seq = 0;
    std::size_t m_calls = 0;
};

} // namespace engine
