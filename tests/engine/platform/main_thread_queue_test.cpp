/*
 * Checks the queue that carries work from services and other threads to the main thread. Tasks go
 * in through post() with a delay in seconds, and a small subsystem pumps the queue from its
 * input() step, so frames(n) is what moves both time and tasks forward. Most tests record what
 * ran, and in which order, in the fixture's `ran`. The queue is static, so it is emptied before
 * and after a test.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/main_thread_queue.h"
#include "support/engine_fixture.h"

namespace {

using engine::MainThreadQueue;

// The queue as the engine runs it: pumped once at the start of each frame.
class MainThreadQueueTest : public test::EngineTest {
protected:
    class Pump : public engine::Subsystem {
    public:
        void input() override { MainThreadQueue::pump(); }
    };
    void SetUp() override {
        // The base class goes first because engine() is used below to add the pump.
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        MainThreadQueue::clear();
        engine().add_subsystem(std::make_unique<Pump>());
    }
    void TearDown() override {
        // Tasks made by note() hold a pointer to this fixture, so none may stay queued once it is
        // gone.
        MainThreadQueue::clear();
        EngineTest::TearDown();
    }
    MainThreadQueue::Task note(std::string what) {
        return [this, what] { ran.push_back(what); };
    }
    std::vector<std::string> ran;
};

TEST_F(MainThreadQueueTest, NothingRunsInsideTheFrameThatPostedIt) {
    frames(1);
    MainThreadQueue::post(0, note("a"));
    // Even with a delay of 0 the task has to wait for a later frame, not merely for a later pump.
    MainThreadQueue::pump(); // a second pump in the same frame
    EXPECT_TRUE(ran.empty());
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    EXPECT_EQ(MainThreadQueue::pending(), 0u);
}

TEST_F(MainThreadQueueTest, RunsInOrderOfDueTimeThenPostingOrder) {
    MainThreadQueue::post(0.05, note("late"));
    MainThreadQueue::post(0, note("first"));
    MainThreadQueue::post(0.02, note("middle"));
    MainThreadQueue::post(0, note("second"));
    MainThreadQueue::post(0.05, note("late too"));
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // Four frames in all must cover the longest delay of 0.05 s. The two tasks due at the same
    // moment keep their posting order, although "middle" was posted between them.
    frames(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "middle", "late", "late too"}));
}

TEST_F(MainThreadQueueTest, WorkPostedWhilePumpingWaitsForTheNextPump) {
    MainThreadQueue::post(0, [this] {
        ran.push_back("outer");
        // Posted from inside a running task with no delay, this must not join the batch being run,
        // or a task that reposts itself would never let the pump end.
        MainThreadQueue::post(0, note("inner"));
    });
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(MainThreadQueueTest, DelaysCountGameSeconds) {
    engine::Time::set_scale(0);
    MainThreadQueue::post(0.1, note("later"));
    MainThreadQueue::post(0, note("next frame"));
    // With the time scale at 0 no game time passes, so the 0.1 s task stays put for all sixty
    // frames, while the one without a delay still runs.
    frames(60);
    EXPECT_EQ(ran, (std::vector<std::string>{"next frame"})) << "a frozen game lets no delay run out";
    engine::Time::set_scale(1);
    // Five frames at normal speed are too few for 0.1 s and seven are enough, so the frozen frames
    // must have counted for nothing.
    frames(5);
    EXPECT_EQ(ran.size(), 1u);
    frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"next frame", "later"}));
}

TEST_F(MainThreadQueueTest, AFailingTaskIsLoggedAndTheOthersStillRun) {
    MainThreadQueue::post(0, [] { throw std::runtime_error("boom"); });
    MainThreadQueue::post(0, note("after"));
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(engine::Log::contains("a service notification failed: boom"));
}

TEST_F(MainThreadQueueTest, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
    frames(1);
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> ran_on;
    std::thread service([&] {
        // Posting happens on the service thread, but the tasks append to `ran_on` from the main
        // thread's pump, so the vector needs no lock.
        for (int i = 0; i < 100; ++i) MainThreadQueue::post(0, [&] { ran_on.push_back(std::this_thread::get_id()); });
    });
    // The main loop goes on meanwhile.
    for (int i = 0; i < 5; ++i) frames(1);
    service.join();
    // After the join nothing more is posted. A task that arrived during the last frame has to wait
    // for a later one, so further frames are run to empty the queue while `ran_on` is still alive.
    frames(2);
    ASSERT_EQ(ran_on.size(), 100u);
    for (const auto& id : ran_on) EXPECT_EQ(id, main);
}

} // namespace
