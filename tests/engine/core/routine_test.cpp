/*
 * Checks how a component's coroutines and delayed calls end: stopped or cancelled from outside,
 * from a sibling, or from within themselves while they run. Looper's routines and Caller's
 * operations write to one static journal, and each table row states the exact order of entries
 * expected after a number of frames. The scheduler's counts of waiting routines and pending calls
 * then show that nothing is left over. The journal outlives a test, so it is cleared before each
 * test and again before each row that compares it.
 */
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace {

using engine::Ref;
using engine::Routine;
using Journal = std::vector<std::string>;

/// Routines that end or restart themselves and the routines beside them, writing what
/// they reach to a journal.
class Looper : public engine::Component {
    BUSWAY_COMPONENT(Looper)
public:
    static Journal& journal() {
        static Journal j;
        return j;
    }
    static void note(std::string what) { journal().push_back(std::move(what)); }

    Routine Ticker() {
        for (;;) {
            co_await engine::next_frame();
            note("ticker");
        }
    }
    // The stop does not cut the routine off at once: it runs on to its next co_await and ends
    // there, so the entry after the stop is written and the one after the second wait is not.
    Routine StopsAll() {
        note("stops.begin");
        co_await engine::next_frame();
        stop_routines();
        note("stops.after-stop");
        co_await engine::next_frame();
        note("stops.never");
    }
    // Here the stop comes while start_routine is still running the body, before the routine has
    // waited even once.
    Routine StopsBeforeItsFirstWait() {
        stop_routines();
        note("early.after-stop");
        co_await engine::next_frame();
        note("early.never");
    }
    Routine Restarts() {
        co_await engine::next_frame();
        stop_routines();
        // Started after the stop, so it is not covered by it. Fresh runs up to its first wait
        // inside this call, which puts "fresh.begin" before "restarts.after-start".
        start_routine(Fresh());
        note("restarts.after-start");
        co_await engine::next_frame();
        note("restarts.never");
    }
    Routine Fresh() {
        note("fresh.begin");
        co_await engine::next_frame();
        note("fresh.end");
    }
    Routine DestroysItsNode() {
        co_await engine::next_frame();
        // The component has to stay usable until the end of this step, since the routine goes on
        // running in it up to the next wait.
        engine::destroy(&node());
        note("destroys.after-destroy");
        co_await engine::next_frame();
        note("destroys.never");
    }

    // Loops by starting a fresh copy of itself and returning.
    double loop_wait = 0;
    int loops = 0;
    // The wait comes before the restart. Without it every copy would start the next one inside its
    // own start, with no end.
    Routine Loop() {
        ++loops;
        if (loop_wait > 0) {
            co_await engine::wait_seconds(loop_wait);
        } else {
            co_await engine::next_frame();
        }
        // The new copy runs to its wait inside this call; then this one returns and its frame can
        // be freed.
        start_routine(Loop());
    }
};

BUSWAY_REGISTER(Looper) {}

class Routines : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Looper::journal().clear();
    }
    Looper* looper() { return scene().create("L")->add_component<Looper>(); }
    // Counts the routines waiting in the whole scheduler, not those of one component, so leftovers
    // of an earlier case would show too.
    std::size_t waiting() { return engine().scheduler().waiting_routines(); }
};

struct StopCase {
    const char* name;
    // Member function pointers, so a row can list which routines to start, in order. They are run
    // on a new Looper for each row.
    std::vector<Routine (Looper::*)()> start;
    Journal expected;
    bool node_survives;
};

// The first row traced: starting StopsAll writes "stops.begin"; in the next frame the ticker,
// started first, writes its entry, then StopsAll stops both and writes "stops.after-stop". Neither
// comes back in the remaining frames.
const StopCase k_stop_cases[] = {
    {"stop_routines from inside ends its sibling and, at its next wait, itself",
     {&Looper::Ticker, &Looper::StopsAll},
     {"stops.begin", "ticker", "stops.after-stop"},
     true},
    {"stop_routines before the first wait, while start_routine is still running it",
     {&Looper::Ticker, &Looper::StopsBeforeItsFirstWait},
     {"early.after-stop"},
     true},
    {"a routine started after stop_routines runs on",
     {&Looper::Ticker, &Looper::Restarts},
     {"ticker", "fresh.begin", "restarts.after-start", "fresh.end"},
     true},
    {"destroying its own node ends every routine of the component",
     {&Looper::Ticker, &Looper::DestroysItsNode},
     {"ticker", "destroys.after-destroy"},
     false},
};

TEST_F(Routines, StoppingFromInsideARoutine) {
    for (const StopCase& c : k_stop_cases) {
        SCOPED_TRACE(c.name);
        Looper::journal().clear();
        Looper* l = looper();
        // The last row destroys the component, after which the plain pointer must not be used. The
        // Ref turns false instead and is what the checks below rely on.
        Ref<Looper> ref(l);
        for (auto start : c.start)
            l->start_routine((l->*start)());
        // More frames than any row needs, so a routine that wrongly lived on would add entries to
        // the journal.
        frames(5);
        EXPECT_EQ(Looper::journal(), c.expected);
        EXPECT_EQ(waiting(), 0u) << "every frame is freed";
        EXPECT_EQ(static_cast<bool>(ref), c.node_survives);
        if (ref) {
            // The component is not left in a stopped state: new routines run.
            ref->start_routine(ref->Fresh());
            // Fresh has already written its first entry inside start_routine; one frame takes it
            // past its wait.
            frames(1);
            EXPECT_EQ(Looper::journal().back(), "fresh.end");
            engine::destroy(&ref->node());
        }
        frames(1);
    }
}

struct LoopCase {
    const char* name;
    double wait;
    int frames;
    int loops; ///< including the run at start
};

// One run at the start and one after each wait: ten frames make 11, and a wait of 0.1 s fits ten
// times into 60 frames, one game second, which makes 11 as well. A wait of 5 s does not end within
// them, which leaves 1.
const LoopCase k_loop_cases[] = {
    {"next frame", 0.0, 10, 11},
    {"a tenth of a second", 0.1, 60, 11},
    {"a wait longer than the run", 5.0, 60, 1},
};

TEST_F(Routines, ARoutineThatStartsAFreshCopyOfItselfLoops) {
    for (const LoopCase& c : k_loop_cases) {
        SCOPED_TRACE(c.name);
        Looper* l = looper();
        // Has to be set before the start, because Loop reads it before its first wait.
        l->loop_wait = c.wait;
        l->start_routine(l->Loop());
        for (int i = 0; i < c.frames; ++i) {
            frames(1);
            // Checked after every frame, as copies piling up could be gone again by the end.
            ASSERT_EQ(waiting(), 1u) << "one copy waits at a time; the old one is freed";
        }
        EXPECT_EQ(l->loops, c.loops)
            << "the fresh copy waits for a later frame, it does not run again at once";
        l->stop_routines();
        EXPECT_EQ(waiting(), 0u);
        frames(10);
        EXPECT_EQ(l->loops, c.loops) << "stop_routines ends the loop";
        engine::destroy(&l->node());
        frames(1);
    }
}

// ---- Delayed calls ------------------------------------------------------------------

/// Delayed-call targets: each journals its name; A and Self cancel by name.
class Caller : public engine::Component {
    BUSWAY_COMPONENT(Caller)
public:
    std::string a_cancels;     ///< the call A cancels when it runs
    std::string a_reschedules; ///< the call A schedules again (0.5 s) after cancelling
    int self_runs = 0;

    void A() {
        Looper::note("A");
        // Cancelling comes first. The other way round, the call just scheduled would be cancelled
        // too, since cancelling goes by name and takes every pending call of that name.
        if (!a_cancels.empty()) cancel_call(a_cancels);
        if (!a_reschedules.empty()) call_later(a_reschedules, 0.5);
    }
    void B() { Looper::note("B"); }
    void CancelsAll() {
        Looper::note("all");
        cancel_calls();
    }
    void Self() {
        Looper::note("self");
        // Cancels itself while it is being run, on the third run, so the repetition must not be
        // put back afterwards.
        if (++self_runs == 3) cancel_call("Self");
    }
    void WithArg(int) {}
};

// Delayed calls find their target by these names. WithArg is registered so that it is refused for
// its argument and not as an unknown name.
BUSWAY_REGISTER(Caller) {
    type.op("A", &Caller::A)
        .op("B", &Caller::B)
        .op("CancelsAll", &Caller::CancelsAll)
        .op("Self", &Caller::Self)
        .op("WithArg", &Caller::WithArg);
}

struct Scheduled {
    const char* op;
    double first;
    double every; ///< 0: once
};

struct CancelCase {
    const char* name;
    std::vector<Scheduled> calls;
    const char* a_cancels;
    const char* a_reschedules;
    Journal expected; ///< after one game second
};

// Calls due in the same frame run in the order they were scheduled, which is why listing B before
// A changes the result. In the row that schedules B again, A runs at 0.1 s, drops the B due then
// and asks for one 0.5 s later, at about 0.6 s, still inside the second that is run.
const CancelCase k_cancel_cases[] = {
    {"A cancels B, due in the same frame", {{"A", 0.1, 0}, {"B", 0.1, 0}}, "B", "", {"A"}},
    {"cancelling by name ends every pending call of that name",
     {{"A", 0.1, 0}, {"B", 0.1, 0}, {"B", 0.3, 0}, {"B", 0.2, 0.2}},
     "B",
     "",
     {"A"}},
    {"B, due first, has already run", {{"B", 0.1, 0}, {"A", 0.1, 0}}, "B", "", {"B", "A"}},
    {"B cancelled and scheduled again runs once, later",
     {{"A", 0.1, 0}, {"B", 0.1, 0}},
     "B",
     "B",
     {"A", "B"}},
    {"cancel_calls ends the others due in the frame and the repeating ones",
     {{"CancelsAll", 0.1, 0}, {"A", 0.1, 0}, {"B", 0.1, 0.1}},
     "",
     "",
     {"all"}},
    {"a repeating call that cancels itself stops", {{"Self", 0.1, 0.1}}, "", "", {"self", "self", "self"}},
    {"calls scheduled out of due order each run once, at their time",
     {{"B", 0.35, 0}, {"Self", 0.1, 0.1}, {"B", 0.05, 0}},
     "",
     "",
     {"B", "self", "self", "self", "B"}},
};

TEST_F(Routines, DelayedCallCancelledByAnotherOfTheSameFrame) {
    for (const CancelCase& c : k_cancel_cases) {
        SCOPED_TRACE(c.name);
        Looper::journal().clear();
        // A new Caller for each row, so the count of Self starts at 0.
        auto* caller = scene().create("C")->add_component<Caller>();
        caller->a_cancels = c.a_cancels;
        caller->a_reschedules = c.a_reschedules;
        for (const Scheduled& s : c.calls) {
            if (s.every > 0) {
                caller->call_repeating(s.op, s.first, s.every);
            } else {
                caller->call_later(s.op, s.first);
            }
        }
        frames(60);
        EXPECT_EQ(Looper::journal(), c.expected);
        // One-time calls have run or been cancelled by now and each repeating one was cancelled,
        // so a call still pending is a leftover.
        EXPECT_EQ(engine().scheduler().pending_calls(), 0u);
        EXPECT_TRUE(engine::Log::captured().empty());
        engine::destroy(&caller->node());
        frames(1);
    }
}

struct BadCallCase {
    const char* name;
    void (*call)(Caller&);
    const char* error;
};

// Each row makes one bad call and gives the whole text of the error it logs.
const BadCallCase k_bad_calls[] = {
    {"call_later of an unknown op", [](Caller& c) { c.call_later("Honk", 1); },
     "Caller: no operation \"Honk\" to call later"},
    {"call_repeating of an unknown op", [](Caller& c) { c.call_repeating("Honk", 1, 1); },
     "Caller: no operation \"Honk\" to call later"},
    {"an op that takes an argument", [](Caller& c) { c.call_later("WithArg", 1); },
     "Caller: operation \"WithArg\" takes an argument and cannot be called later"},
    {"a repeating call without an interval", [](Caller& c) { c.call_repeating("B", 1, 0); },
     "Caller: repeating call \"B\" needs a positive interval"},
    {"call of an unknown op", [](Caller& c) { c.call("Honk"); }, "Caller: no operation \"Honk\""},
};

TEST_F(Routines, CallsOfUnknownOpsNameTheTypeAndTheOp) {
    auto* caller = scene().create("C")->add_component<Caller>();
    for (const BadCallCase& c : k_bad_calls) {
        SCOPED_TRACE(c.name);
        engine::Log::clear_capture();
        c.call(*caller);
        ASSERT_EQ(engine::Log::captured().size(), 1u);
        EXPECT_EQ(engine::Log::captured()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(engine::Log::captured()[0].text, c.error);
        EXPECT_EQ(engine().scheduler().pending_calls(), 0u);
        EXPECT_FALSE(caller->is_calling("Honk"));
    }
    // The delayed calls above ask for 1 s, which is 60 frames. Seventy go past that, so a B
    // scheduled in spite of its error would have written to the journal.
    frames(70);
    EXPECT_TRUE(Looper::journal().empty()) << "nothing was scheduled in their place";
}

} // namespace
