/*
 * Follows components from joining a scene to their destruction: a Recorder writes its hooks to a
 * static journal, which is then compared with the expected order. Tests typically build a detached
 * node, hand it to the scene with add_root and let frames() move time on. Calls delayed with
 * call_later and routines are checked beside the hooks, since they follow other rules when a
 * component is disabled, deactivated or destroyed. The journal and the record_frames flag are
 * shared, so the fixture resets both before a test.
 */
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace {

using engine::Node;
using test::Recorder;

class Lifecycle : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Recorder::journal().clear();
        // Off by default, so journals hold lifecycle lines only; tests that need the per-frame
        // lines switch it on themselves.
        Recorder::record_frames = false;
    }
    std::vector<std::string>& journal() { return Recorder::journal(); }

    // A detached node with a Recorder, not yet in the scene.
    static std::unique_ptr<Node> recorded(const std::string& name, bool active = true) {
        // Nothing wakes while the node is detached, so a test can still change the node or disable
        // its component before add_root.
        auto n = std::make_unique<Node>(name);
        n->set_active(active);
        n->add_component<Recorder>();
        return n;
    }
};

// Covers a child and a second root. Parents wake before children and each enable directly follows
// its own wake, but no start runs until C, the last one added, is awake.
TEST_F(Lifecycle, EveryNodeOfALoadWakesBeforeAnyStart) {
    auto a = recorded("A");
    a->add_child(recorded("B"));
    scene().add_root(std::move(a));
    scene().add_root(recorded("C"));
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake", "A.enable", "B.wake", "B.enable", "C.wake", "C.enable",
                                                   "A.start", "B.start", "C.start"}));
}

TEST_F(Lifecycle, InactiveNodeWakesAtItsFirstActivation) {
    Node* n = scene().add_root(recorded("A", false));
    frames(2);
    EXPECT_TRUE(journal().empty());
    // Wake and enable happen inside this call: the journal is checked before another frame runs.
    n->set_active(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake", "A.enable"}));
    frames(1);
    n->set_active(false);
    // A later activation brings only an enable; the wake is not repeated.
    n->set_active(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake", "A.enable", "A.start", "A.disable", "A.enable"}));
}

TEST_F(Lifecycle, ChildUnderInactiveParentWaitsForTheParent) {
    auto parent = std::make_unique<Node>("P");
    parent->set_active(false);
    // The child itself is active; only its parent holds it back. The pointer stays valid when the
    // parent is moved into the scene, as that moves ownership and not the node.
    Node* child = parent->add_child(recorded("C"));
    Node* p = scene().add_root(std::move(parent));
    frames(1);
    EXPECT_FALSE(child->active_in_hierarchy());
    EXPECT_TRUE(journal().empty());
    p->set_active(true);
    EXPECT_TRUE(child->active_in_hierarchy());
    EXPECT_EQ(journal(), (std::vector<std::string>{"C.wake", "C.enable"}));
}

TEST_F(Lifecycle, StartComesBeforeTheFirstFrameHookInTheFrameOrder) {
    Recorder::record_frames = true;
    scene().add_root(recorded("A"));
    frames(1, 0.02); // exactly one physics step
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake", "A.enable", "A.start", "A.physics", "A.frame", "A.late"}));
}

TEST_F(Lifecycle, ComponentDisabledFromTheStartWakesButStartsOnlyOnceEnabled) {
    Recorder::record_frames = true;
    auto a = recorded("A");
    // Done before the node joins the scene, so the component is never enabled there: three frames
    // give a wake and nothing more.
    a->get_component<Recorder>()->set_enabled(false);
    Node* n = scene().add_root(std::move(a));
    frames(3, 0.02); // a physics step each
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake"}));
    journal().clear();
    // The start missed so far is made up in the next frame, ahead of that frame's physics, frame
    // and late hooks.
    n->get_component<Recorder>()->set_enabled(true);
    frames(1, 0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.enable", "A.start", "A.physics", "A.frame", "A.late"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoHooksButItsCallsAndRoutinesGoOn) {
    Node* n = scene().add_root(recorded("A"));
    auto* r = n->get_component<Recorder>();
    frames(1);
    // Both this call and the routine's single tick fall due within the 12 frames below, when the
    // component is already disabled.
    r->call_later("Ping", 0.1);
    r->start_routine(r->Ticks(0.1, 1));
    r->set_enabled(false);
    // Taken after disabling, so equal counts at the end mean that no per-frame hook ran in
    // between.
    int frames_before = r->frames, steps_before = r->physics_steps;
    frames(12);
    EXPECT_EQ(r->frames, frames_before);
    EXPECT_EQ(r->physics_steps, steps_before);
    EXPECT_EQ(r->pings, 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "A.tick"), 1);
}

TEST_F(Lifecycle, DeactivatingANodeStopsTheRoutinesUnderIt) {
    auto parent = recorded("P");
    Node* child = parent->add_child(recorded("C"));
    Node* p = scene().add_root(std::move(parent));
    auto* rp = p->get_component<Recorder>();
    auto* rc = child->get_component<Recorder>();
    rp->start_routine(rp->Ticks(0.05, 100));
    rc->start_routine(rc->Ticks(0.05, 100));
    rc->call_later("Ping", 0.2);
    frames(1);
    // Happens before the first tick is due and stops the parent's and the child's routines alike,
    // which is why both tick counts are 0.
    p->set_active(false);
    frames(30);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "P.tick"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "C.tick"), 0);
    EXPECT_EQ(rc->pings, 1) << "delayed calls are not routines: they go on";
    // The routines are dropped, not paused: none is left waiting for the node to come back.
    EXPECT_EQ(engine().scheduler().waiting_routines(), 0u);
}

TEST_F(Lifecycle, DestroyedNodeIsGoneAtTheEndOfTheFrameAndItsCallsNeverRun) {
    auto a = recorded("A");
    a->add_child(recorded("B"));
    Node* n = scene().add_root(std::move(a));
    auto* r = n->get_component<Recorder>();
    frames(1);
    // Scheduled before the node is destroyed and due after it is gone, so the scheduler must let
    // go of both this call and the routine.
    r->call_later("Ping", 0.05);
    r->start_routine(r->Ticks(0.05, 10));
    // The Ref does not keep the node alive; it turns false once the node is gone. The plain
    // pointers n and r must not be used after the next frame.
    engine::Ref<Node> ref(n);
    engine::destroy(n);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_EQ(scene().find_node("A"), nullptr) << "but no longer found";
    frames(1);
    EXPECT_FALSE(ref);
    frames(10);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "A.ping"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "A.tick"), 0);
    // The child goes with its parent, though only the parent was passed to destroy.
    EXPECT_NE(std::find(journal().begin(), journal().end(), "B.destroy"), journal().end());
    auto disable = std::find(journal().begin(), journal().end(), "A.disable");
    auto destroyed = std::find(journal().begin(), journal().end(), "A.destroy");
    EXPECT_LT(disable, destroyed);
}

} // namespace
