// The scene walks each per-frame hook only over the types that declare it; these tests
// check that doing so keeps enable order, skips disabled and dying components, and still
// wakes, enables, starts and destroys types that declare no per-frame hook.

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace {

using engine::Node;
using test::Recorder;

/// Has a late-frame hook and no other per-frame hook; may switch another component off
/// from inside it.
class LateOnly : public engine::Component {
    BUSWAY_COMPONENT(LateOnly)
public:
    // Empty unless a test sets it, in which case the hook writes its own line first and then
    // disables the target.
    engine::Ref<engine::Component> switch_off;

protected:
    // Protected, not private, so that InheritsLate's registration can see it.
    void on_late_frame() override {
        Recorder::journal().push_back(node().name() + ".late");
        if (engine::Component* c = switch_off.get()) c->set_enabled(false);
    }
};

BUSWAY_REGISTER(LateOnly) {}

/// Declares no hook itself: its late hook comes from LateOnly.
class InheritsLate : public LateOnly {
    BUSWAY_COMPONENT(InheritsLate)
};

// An inherited hook has to count like a declared one: DeclaredHooks expects the same mask here as
// for LateOnly.
BUSWAY_REGISTER(InheritsLate) { type.inherit<LateOnly>(); }

/// A frame hook declared private still counts.
class PrivateFrame : public engine::Component {
    BUSWAY_COMPONENT(PrivateFrame)
    void on_frame() override {}
};

BUSWAY_REGISTER(PrivateFrame) {}

/// Lifecycle hooks only, no per-frame hook.
class Bystander : public engine::Component {
    BUSWAY_COMPONENT(Bystander)
public:
    void on_wake() override { note("wake"); }
    void on_enable() override { note("enable"); }
    void on_start() override { note("start"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

private:
    void note(const char* what) { Recorder::journal().push_back(node().name() + "." + what); }
};

BUSWAY_REGISTER(Bystander) {}

/// No hook at all.
class Inert : public engine::Component {
    BUSWAY_COMPONENT(Inert)
};

BUSWAY_REGISTER(Inert) {}

class HookLists : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal and the flag below are static, so what an earlier test left in them would
        // otherwise leak into this one.
        Recorder::journal().clear();
        // Makes Recorder write its per-frame hooks too; TearDown turns it off again because other
        // fixtures share the flag.
        Recorder::record_frames = true;
    }
    void TearDown() override {
        Recorder::record_frames = false;
        EngineTest::TearDown();
    }
    std::vector<std::string>& journal() { return Recorder::journal(); }
    // Picks the late-frame entries out of the journal in the order they were written, so
    // "A.physics" or "F.frame" does not clutter the expected lists.
    std::vector<std::string> late_hooks() const {
        std::vector<std::string> out;
        for (const std::string& entry : Recorder::journal()) {
            if (entry.ends_with(".late")) out.push_back(entry);
        }
        return out;
    }
};

// A, C: every frame hook (Recorder); B: late only; D: late only, inherited; E: none.
struct Cast {
    Node* a;
    Node* b;
    Node* c;
    Node* d;
    Node* e;
    // Lets a case create further nodes, not just change the five given ones.
    engine::Scene& scene;
};

// One change made between two frames and the late hooks expected in the second. The name also
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct OrderCase {
    const char* name;
    std::function<void(Cast&)> before_frame;
    std::vector<std::string> late;
};

class LateHookOrder : public HookLists, public testing::WithParamInterface<OrderCase> {};

// The types alternate on purpose. Walking the late hook one type after another would give A, C, B,
// D; only a walk that merges the types by enable order gives A, B, C, D.
TEST_P(LateHookOrder, FollowsEnableOrderAmongComponentsWithOtherHooks) {
    Cast cast{scene().create("A"), scene().create("B"), scene().create("C"), scene().create("D"),
              scene().create("E"), scene()};
    cast.a->add_component<Recorder>();
    cast.b->add_component<LateOnly>();
    cast.c->add_component<Recorder>();
    cast.d->add_component<InheritsLate>();
    cast.e->add_component<Inert>();
    // Lets the components start, so that the frame measured below shows only the effect of the
    // case's change.
    frames(1);
    journal().clear();
    GetParam().before_frame(cast);
    frames(1);
    EXPECT_EQ(late_hooks(), GetParam().late);
}

// In SwitchedOffByAnEarlierLateHook, D is still enabled when the walk begins and B disables it
// before its turn, so the enabled state must be looked at again during the walk. In
// DestroyPendingGetsNone, C is marked for destruction before the frame and must already be passed
// over in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateHookOrder,
    testing::Values(
        OrderCase{"AsAdded", [](Cast&) {}, {"A.late", "B.late", "C.late", "D.late"}},
        OrderCase{"ReenabledGoesLast",
                  [](Cast& k) {
                      // Off and on again between two frames still costs B its place: enabling puts
                      // it at the end, behind D.
                      k.b->get_component<LateOnly>()->set_enabled(false);
                      k.b->get_component<LateOnly>()->set_enabled(true);
                  },
                  {"A.late", "C.late", "D.late", "B.late"}},
        OrderCase{"ReactivatedNodeGoesLast",
                  [](Cast& k) {
                      // Reactivating the node enables its components anew, which moves them to the
                      // end just as set_enabled does.
                      k.a->set_active(false);
                      k.a->set_active(true);
                  },
                  {"B.late", "C.late", "D.late", "A.late"}},
        OrderCase{"DisabledGetsNone", [](Cast& k) { k.d->get_component<InheritsLate>()->set_enabled(false); },
                  {"A.late", "B.late", "C.late"}},
        OrderCase{"SwitchedOffByAnEarlierLateHook",
                  [](Cast& k) { k.b->get_component<LateOnly>()->switch_off = k.d->get_component<InheritsLate>(); },
                  {"A.late", "B.late", "C.late"}},
        OrderCase{"DestroyPendingGetsNone", [](Cast& k) { engine::destroy(k.c); }, {"A.late", "B.late", "D.late"}},
        OrderCase{"AddedByCodeStartsThenJoinsAtTheEnd",
                  [](Cast& k) {
                      // Node E is older than F, but F gets its component first and so comes first:
                      // the order follows the enabling of components, not the creation of nodes.
                      // Both start and get their late hook within the same frame.
                      k.scene.create("F")->add_component<LateOnly>();
                      k.e->add_component<Recorder>();
                  },
                  {"A.late", "B.late", "C.late", "D.late", "F.late", "E.late"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Each phase finishes for its types before the next phase begins. B appears only among the late
// hooks because LateOnly writes nothing else.
TEST_F(HookLists, AFrameRunsEachHookOverItsOwnTypesInEnableOrder) {
    scene().create("A")->add_component<Recorder>();
    scene().create("B")->add_component<LateOnly>();
    scene().create("C")->add_component<Recorder>();
    frames(1, 0.02); // exactly one physics step
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake", "A.enable", "C.wake", "C.enable", "A.start",
                                                   "C.start", "A.physics", "C.physics", "A.frame",
                                                   "C.frame", "A.late", "B.late", "C.late"}));
}

TEST_F(HookLists, TypesWithoutFrameHooksStillGoThroughTheirWholeLife) {
    Node* q = scene().create("Q");
    auto* bystander = q->add_component<Bystander>();
    // Held through a Ref so that it can still be asked after the node is destroyed; the plain
    // bystander pointer must not be used by then.
    engine::Ref<Inert> inert = q->add_component<Inert>();
    // Adding to a node already in the scene wakes and enables at once, with no frame in between;
    // only the start waits for the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Q.wake", "Q.enable"}));
    // Inert writes nothing to the journal, so its progress is read from its state flags and from
    // the scene's count.
    EXPECT_TRUE(inert->is_active_and_enabled());
    EXPECT_FALSE(inert->has_started());
    EXPECT_EQ(scene().live_component_count(), 2u);

    frames(1);
    EXPECT_TRUE(bystander->has_started());
    EXPECT_TRUE(inert->has_started());

    q->set_active(false);
    EXPECT_FALSE(inert->is_active_and_enabled());
    // The count covers active and enabled components only: both objects still exist here but no
    // longer count.
    EXPECT_EQ(scene().live_component_count(), 0u);
    q->set_active(true);
    frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Q.wake", "Q.enable", "Q.start", "Q.disable", "Q.enable"}))
        << "started once only";

    // The node is active at this point, so its end brings a disable before the destroy, both by
    // the end of the next frame.
    engine::destroy(q);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Q.wake", "Q.enable", "Q.start", "Q.disable", "Q.enable",
                                                   "Q.disable", "Q.destroy"}));
    EXPECT_FALSE(inert);
    EXPECT_EQ(scene().live_component_count(), 0u);
}

TEST_F(HookLists, ComponentEnabledBeforeItsFirstFrameStartsInEnableOrderWithoutFrameHooks) {
    // A start pass that only looked at components with a frame hook would miss B and C.
    Node* b = scene().create("B");
    auto* late = b->add_component<LateOnly>();
    // Switching off here and on again after A is added makes the enable order A, B, C although B
    // was created first.
    late->set_enabled(false);
    scene().create("A")->add_component<Bystander>();
    late->set_enabled(true);
    scene().create("C")->add_component<Bystander>();
    frames(1);
    // LateOnly writes no start line, so the flag is the only sign that B was started.
    EXPECT_TRUE(late->has_started());
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.wake", "A.enable", "C.wake", "C.enable", "A.start", "C.start",
                                                   "B.late"}));
}

// The expected hooks form a bit mask with one bit per HookPhase; 0 means that no per-frame hook
// was found.
struct MaskCase {
    const char* type;
    std::uint32_t hooks;
};

class DeclaredHooks : public testing::TestWithParam<MaskCase> {};

// Shifts a one by the phase's number, so a phase numbered 2 would give 4. Masks for several phases
// are joined with |.
constexpr std::uint32_t bit(engine::HookPhase phase) { return 1u << static_cast<unsigned>(phase); }

TEST_P(DeclaredHooks, AreFoundAtRegistration) {
    const engine::TypeInfo* info = engine::TypeRegistry::find(GetParam().type);
    // Must stop the test on failure, because the next line reads through the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->hooks(), GetParam().hooks);
}

// Each type name serves both for the registry lookup and as the test's suffix. Bystander overrides
// five lifecycle hooks and still expects 0, since only per-frame hooks enter the mask.
INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredHooks,
    testing::Values(MaskCase{"Recorder", bit(engine::HookPhase::PhysicsStep) | bit(engine::HookPhase::Frame) |
                                             bit(engine::HookPhase::LateFrame)},
                    MaskCase{"LateOnly", bit(engine::HookPhase::LateFrame)},
                    MaskCase{"InheritsLate", bit(engine::HookPhase::LateFrame)},
                    MaskCase{"PrivateFrame", bit(engine::HookPhase::Frame)}, MaskCase{"Bystander", 0},
                    MaskCase{"Inert", 0}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.type); });

} // namespace
