/*
 * Runs delayed calls and routines when their game time comes. Both become timers: schedule() puts
 * them in m_incoming, and run_due() moves those from earlier frames to a heap with the earliest
 * due at the front. Timers carry ids instead of pointers, and cancelling leaves them queued; one
 * whose call, routine or owner is gone does nothing when it comes up. The scheduler owns the
 * coroutine frames from start() until they finish, are stopped or are cleared.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Game time is summed frame by frame; a wait of 0.5 s must end on the 30th frame of
// 1/60 s even though the sum lands a hair below 0.5.
constexpr double time_tolerance = 1e-7;

} // namespace

Scheduler::~Scheduler() { clear(); }

Scheduler& Scheduler::current() { return Engine::current().scheduler(); }

Scheduler* Scheduler::current_or_null() { return Engine::exists() ? &Engine::current().scheduler() : nullptr; }

void Scheduler::schedule(Timer t) {
    // Order number and frame are stamped here, so the zeros callers pass for them do not count.
    t.seq = m_seq++;
    t.frame = Time::frame_count();
    m_incoming.push_back(t);
}

// ---- Delayed calls ------------------------------------------------------------------

void Scheduler::call_later(Component& owner, const OpInfo& op, double delay, double every) {
    std::uint64_t id = m_next_id++;
    owner.m_calls.push_back({&op, every, id});
    ++m_calls;
    // A negative delay counts as 0: at time 5, a delay of -2 is due at 5. Even so, the call waits
    // for a later frame's pass.
    schedule({Time::time() + std::max(0.0, delay), 0, owner.id(), id, false, 0});
}

void Scheduler::cancel_call(Component& owner, std::string_view name) {
    auto& calls = owner.m_calls;
    // Removes all of the owner's calls with this name, not just the first.
    auto end = std::remove_if(calls.begin(), calls.end(), [name](const auto& c) { return c.op->name == name; });
    m_calls -= static_cast<std::size_t>(calls.end() - end);
    calls.erase(end, calls.end());
}

void Scheduler::cancel_calls(Component& owner) {
    m_calls -= owner.m_calls.size();
    owner.m_calls.clear();
}

bool Scheduler::is_calling(const Component& owner, std::string_view name) const {
    return std::any_of(owner.m_calls.begin(), owner.m_calls.end(), [name](const auto& c) { return c.op->name == name; });
}

std::size_t Scheduler::pending_calls() const { return m_calls; }

void Scheduler::run_call(const Timer& t) {
    auto* owner = static_cast<Component*>(Object::lookup(t.owner));
    if (!owner || owner->m_destroy_pending) return;
    // A component's calls stay in id order (ids only grow), so one holding thousands of
    // them still finds its call quickly.
    auto find = [owner, &t] {
        auto& calls = owner->m_calls;
        auto at = std::lower_bound(calls.begin(), calls.end(), t.id,
                                   [](const auto& c, std::uint64_t id) { return c.id < id; });
        return at != calls.end() && at->id == t.id ? at : calls.end();
    };
    auto it = find();
    if (it == owner->m_calls.end()) return; // cancelled
    const OpInfo* op = it->op;
    if (it->every <= 0.0) {
        // A one-time call is removed before it runs, so inside it is_calling() no longer counts it
        // and it may schedule itself anew.
        owner->m_calls.erase(it);
        --m_calls;
    }
    // The call may add or cancel calls and so invalidate the iterator; that is why op was copied
    // out and the entry is looked up again below.
    op->invoke(*owner, OpArg{});
    // The call may have cancelled itself, or the owner may have been destroyed.
    owner = static_cast<Component*>(Object::lookup(t.owner));
    if (!owner || owner->m_destroy_pending) return;
    it = find();
    // Counted from the due time, not from now, so lateness does not add up: due at 2.0 every 0.5
    // and run at 2.01, it is next due at 2.5. After a long frame it catches up by one call per
    // frame.
    if (it != owner->m_calls.end() && it->every > 0.0) schedule({t.due + it->every, 0, t.owner, t.id, false, 0});
}

// ---- Routines -----------------------------------------------------------------------

void Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    std::uint64_t id = m_next_id++;
    // Must be set before the first resume, because suspend_current() finds the routine through
    // this id.
    h.promise().id = id;
    m_routines.emplace(id, RoutineState{h, owner.id()});
    owner.m_routines.push_back(id);
    resume(id);
}

void Scheduler::resume(std::uint64_t id) {
    auto it = m_routines.find(id);
    if (it == m_routines.end()) return;
    // While this is set, stop_all() only marks the routine, since destroying a coroutine that is
    // executing is undefined behaviour.
    it->second.running = true;
    Routine::Handle h = it->second.handle;
    h.resume();
    it = m_routines.find(id); // resuming may have started other routines and rehashed
    if (it == m_routines.end()) return;
    it->second.running = false;
    // A finished routine rests at its final suspend point, and a stopped one at the wait it just
    // reached, so either frame can be destroyed here.
    if (h.done() || it->second.stopped) finish_routine(id);
}

void Scheduler::suspend_current(Routine::Handle handle, double due_time) {
    std::uint64_t id = handle.promise().id;
    auto it = m_routines.find(id);
    // A routine stopped while running gets no timer for its next wait; resume() frees it as soon
    // as it yields.
    if (it == m_routines.end() || it->second.stopped) return;
    schedule({due_time, 0, it->second.owner, id, true, 0});
}

void Scheduler::finish_routine(std::uint64_t id) {
    auto it = m_routines.find(id);
    if (it == m_routines.end()) return;
    RoutineState state = it->second;
    // Taken out of the map before the frame is destroyed, so destructors of the routine's locals
    // that call back here no longer find it.
    m_routines.erase(it);
    if (auto* owner = static_cast<Component*>(Object::lookup(state.owner))) {
        auto& list = owner->m_routines; // in id order, like the calls
        auto at = std::lower_bound(list.begin(), list.end(), id);
        if (at != list.end() && *at == id) list.erase(at);
    }
    state.handle.destroy();
}

void Scheduler::stop_all(Component& owner) {
    // The list is moved out first, so destructors run by destroy() below cannot disturb the loop.
    std::vector<std::uint64_t> ids = std::move(owner.m_routines);
    owner.m_routines.clear();
    for (std::uint64_t id : ids) {
        auto it = m_routines.find(id);
        if (it == m_routines.end()) continue;
        if (it->second.running) {
            // Still on the stack: its frame is freed once it yields.
            it->second.stopped = true;
        } else {
            Routine::Handle h = it->second.handle;
            m_routines.erase(it);
            h.destroy();
        }
    }
}

// ---- The frame's pass ---------------------------------------------------------------

void Scheduler::run_due() {
    std::uint64_t frame = Time::frame_count();
    auto later = std::greater<Timer>();
    // Work scheduled in earlier frames joins the queue; this frame's waits start next frame.
    auto split = std::stable_partition(m_incoming.begin(), m_incoming.end(),
                                       [frame](const Timer& t) { return t.frame < frame; });
    // Example: a next_frame() made in frame 10 is stamped 10. A pass in frame 10 leaves it, as 10
    // < 10 is false; the pass in frame 11 takes it.
    for (auto it = m_incoming.begin(); it != split; ++it) {
        m_heap.push_back(*it);
        std::push_heap(m_heap.begin(), m_heap.end(), later);
    }
    m_incoming.erase(m_incoming.begin(), split);

    double now = Time::time() + time_tolerance;
    // Whatever runs here schedules into m_incoming, not the heap, so the loop ends even if each
    // call asks for another at once.
    while (!m_heap.empty() && m_heap.front().due <= now) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        Timer t = m_heap.back();
        m_heap.pop_back();
        if (t.routine) {
            auto it = m_routines.find(t.id);
            // No entry means the routine was stopped after this timer was queued.
            if (it != m_routines.end() && !it->second.stopped) resume(t.id);
        } else {
            run_call(t);
        }
    }
}

void Scheduler::clear() {
    for (auto& [id, state] : m_routines) {
        // The owner may be gone already, hence the lookup. Its list is emptied before the frame is
        // destroyed.
        if (auto* owner = static_cast<Component*>(Object::lookup(state.owner))) owner->m_routines.clear();
        state.handle.destroy();
    }
    m_routines.clear();
    m_heap.clear();
    m_incoming.clear();
    m_calls = 0;
}

// ---- Awaitables ---------------------------------------------------------------------

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    // Minus infinity is due at any time, so a wait of 0 or less is held back by the frame stamp
    // alone. At time 2.0, a wait of 0.5 is due at 2.5.
    double due = seconds > 0.0 ? Time::time() + seconds : -std::numeric_limits<double>::infinity();
    Scheduler::current().suspend_current(h, due);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    Scheduler::current().suspend_current(h, -std::numeric_limits<double>::infinity());
}

void Routine::promise_type::unhandled_exception() noexcept {
    // After this returns, the coroutine goes to its final suspend point, so resume() sees it as
    // done and frees it.
    Log::error("a routine threw an exception; it has ended");
}

} // namespace engine
