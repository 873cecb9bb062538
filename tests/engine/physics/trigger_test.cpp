/*
 * Checks which trigger hooks fire, on which side and in which step, as shapes enter, stay in and
 * leave a trigger box. Most tests place a Gate and a weightless body, both with a ContactLog, run
 * steps and compare the journal, over the whole test or from a marked position on. Further tests
 * end an overlap by switching a side off or destroying it, sometimes from inside a hook, where no
 * exit may follow.
 */
#include <functional>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

using engine::Node;
using engine::RigidBody;
using test::ContactLog;

/// Calls `action` with the other collider on its first trigger enter.
class OnEnter : public engine::Component {
    BUSWAY_COMPONENT(OnEnter)
public:
    std::function<void(engine::Collider&)> action;
    void on_trigger_enter(engine::Collider& other) override {
        if (action) action(other);
        // Cleared after the call, so later enters do nothing. The action must not free this
        // component while it runs, because the member is still written here; engine::destroy()
        // fits, as it waits for the end of the frame.
        action = nullptr;
    }
};

BUSWAY_REGISTER(OnEnter) {}

class Triggers : public test::PhysicsTest {
protected:
    /// A floating dynamic box that keeps whatever velocity it is given.
    RigidBody* drifter(const std::string& name, const glm::vec3& at) {
        RigidBody* rb = body(name, at);
        // Without gravity the box neither drops out of the gate nor gains speed, so its position
        // follows from its velocity alone.
        rb->use_gravity = false;
        rb->node().add_component<ContactLog>();
        return rb;
    }
    Node* gate(const glm::vec3& at = glm::vec3(0), const glm::vec3& size = glm::vec3(2)) {
        Node* g = box("Gate", at, size, true);
        g->add_component<ContactLog>();
        return g;
    }
    // Counts only entries written at or after `mark`, a journal size taken earlier; this separates
    // what one step reported from everything before it.
    static int entries_since(std::size_t mark, const std::string& entry) {
        int n = 0;
        for (std::size_t i = mark; i < ContactLog::journal().size(); ++i)
            n += ContactLog::journal()[i] == entry;
        return n;
    }
};

TEST_F(Triggers, BoxDrivenThroughGetsOneEnterAStayEveryStepInsideAndOneExit) {
    gate();
    RigidBody* car = drifter("Car", {-5, 0, 0});
    steps(1);
    car->set_velocity({5, 0, 0}); // 0.1 m per step; box and gate overlap while |x| < 1.5

    bool inside = false;
    int steps_inside = 0;
    float x_at_enter = 0, x_at_exit = 0;
    // 120 steps of 0.1 m carry the car from -5 to about 7, right through the gate.
    for (int i = 0; i < 120; ++i) {
        std::size_t mark = ContactLog::journal().size();
        float x = car->node().world_position().x; // where the step meets the shapes
        steps(1);
        // The comma joins both assignments under the if, so x is recorded only on the step of the
        // enter. Setting `inside` before the stay checks makes the enter step expect a stay and
        // the exit step expect none.
        if (entries_since(mark, "Gate.enter:Car")) inside = true, x_at_enter = x;
        if (entries_since(mark, "Gate.exit:Car")) inside = false, x_at_exit = x;
        steps_inside += inside;
        // Both sides hear a stay on every step they overlap, the step of the enter included.
        EXPECT_EQ(entries_since(mark, "Gate.stay:Car"), inside ? 1 : 0) << "step " << i;
        EXPECT_EQ(entries_since(mark, "Car.stay:Gate"), inside ? 1 : 0) << "step " << i;
    }
    EXPECT_EQ(ContactLog::count("Gate.enter:Car"), 1);
    EXPECT_EQ(ContactLog::count("Car.enter:Gate"), 1);
    EXPECT_EQ(ContactLog::count("Gate.exit:Car"), 1);
    EXPECT_EQ(ContactLog::count("Car.exit:Gate"), 1);
    // Exact shapes, not bounding boxes with margins: in at -1.5, out at +1.5.
    EXPECT_GE(x_at_enter, -1.51f);
    EXPECT_LE(x_at_enter, -1.39f);
    EXPECT_GE(x_at_exit, 1.49f);
    EXPECT_LE(x_at_exit, 1.61f);
    // The overlap is 3 m long, from -1.5 to 1.5; at 0.1 m a step that is 30 steps, give or take
    // one at the edges.
    EXPECT_NEAR(steps_inside, 30, 1);
}

// The setter gets both nodes and uses just one, so a single test body can switch off either side,
// by node or by collider.
struct SwitchOff {
    const char* name;
    std::function<void(Node& gate, Node& car, bool on)> set;
};

class TriggerSwitchedOff : public Triggers, public testing::WithParamInterface<SwitchOff> {};

TEST_P(TriggerSwitchedOff, LeavesWithoutExitAndComesBackWithAFreshEnter) {
    Node* g = gate();
    Node& car = drifter("Car", {0.5f, 0, 0})->node();
    steps(3);
    ASSERT_EQ(ContactLog::count("Gate.enter:Car"), 1);
    ASSERT_EQ(ContactLog::count("Car.enter:Gate"), 1);

    GetParam().set(*g, car, false);
    // Taken after the switch, so it covers only the five steps. An exit written by the switch
    // itself would be caught by the zero counts at the end.
    std::size_t mark = ContactLog::journal().size();
    steps(5);
    EXPECT_EQ(ContactLog::journal().size(), mark) << "no exit, no stay while switched off";

    GetParam().set(*g, car, true);
    steps(1);
    // The car has not moved since the first enter; the second comes purely from being switched on
    // again, so the pair must have been forgotten meanwhile.
    EXPECT_EQ(ContactLog::count("Gate.enter:Car"), 2);
    EXPECT_EQ(ContactLog::count("Car.enter:Gate"), 2);
    EXPECT_EQ(ContactLog::count("Gate.exit:Car"), 0);
    EXPECT_EQ(ContactLog::count("Car.exit:Gate"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerSwitchedOff,
    testing::Values(SwitchOff{"trigger_node", [](Node& g, Node&, bool on) { g.set_active(on); }},
                    SwitchOff{"trigger_collider",
                              [](Node& g, Node&, bool on) {
                                  g.get_component<engine::BoxCollider>()->set_enabled(on);
                              }},
                    SwitchOff{"body_node", [](Node&, Node& car, bool on) { car.set_active(on); }},
                    SwitchOff{"body_collider",
                              [](Node&, Node& car, bool on) {
                                  car.get_component<engine::BoxCollider>()->set_enabled(on);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Triggers, DisabledComponentHearsNothingWhileTheOtherSideDoes) {
    // Only the listening component is disabled. The gate's collider stays active, so the overlap
    // still exists and the car is told.
    gate()->get_component<ContactLog>()->set_enabled(false);
    drifter("Car", {0, 0, 0});
    steps(2);
    EXPECT_EQ(ContactLog::count("Gate.enter:Car"), 0);
    EXPECT_EQ(ContactLog::count("Car.enter:Gate"), 1);
}

TEST_F(Triggers, TriggerOnABodyTellsBothNodesAndNeverSeesItsOwnBody) {
    RigidBody* car = body("Car", {0, 0, 0}, glm::vec3(1), 1, true);
    car->node().add_component<ContactLog>();
    Node* zone = car->node().create_child("Zone");
    auto* trigger = zone->add_component<engine::BoxCollider>();
    // Reaches 3 m each way, so it contains the car's own box and would report it if the body were
    // not left out. Ball, spanning x 1.5 to 2.5, is inside the zone yet clear of the car.
    trigger->size = glm::vec3(6);
    trigger->is_trigger = true;
    zone->add_component<ContactLog>();
    drifter("Ball", {2, 0, 0});
    steps(2);

    EXPECT_EQ(ContactLog::count("Zone.enter:Ball"), 1);
    // The body's node hears its child's trigger as well, while the ball is told the trigger's own
    // node, Zone.
    EXPECT_EQ(ContactLog::count("Car.enter:Ball"), 1);
    EXPECT_EQ(ContactLog::count("Ball.enter:Zone"), 1);
    EXPECT_EQ(ContactLog::count("Zone.enter:Car"), 0);
    EXPECT_EQ(ContactLog::count("Car.enter:Car"), 0);
    EXPECT_EQ(trigger->attached_rigid_body(), nullptr) << "a trigger is not part of the body's shape";
}

TEST_F(Triggers, TriggerWithoutBodyFollowsItsMovingNodeButIgnoresTheStaticWorld) {
    ground();
    // Spans x 7.5 to 8.5, and the sensor travels to 9.8, so it passes through the wall as well as
    // the floating box.
    box("Wall", {8, 0, 0}, {1, 4, 1});
    Node* sensor = gate({0, 0.25f, 0}, {1, 1, 1}); // half in the ground all along
    drifter("Parked", {5, 0.5f, 0});
    for (int i = 0; i < 50; ++i) {
        sensor->set_local_position({i * 0.2f, 0.25f, 0});
        steps(1);
    }
    EXPECT_EQ(ContactLog::count("Gate.enter:Parked"), 1);
    EXPECT_EQ(ContactLog::count("Gate.exit:Parked"), 1);
    // The two entries are the two sides of one meeting: Gate.enter:Parked and Parked.enter:Gate.
    EXPECT_EQ(ContactLog::of("enter").size(), 2u) << "neither the ground nor the wall is reported";
}

TEST_F(Triggers, SideSwitchedOffByAnEarlierHookOfTheSameStepHearsNothing) {
    Node* g = gate();
    Node& car = drifter("Car", {0, 0, 0})->node();
    // Added after the gate's ContactLog, which still records its enter. The car is inactive by the
    // time its own side would be told, so its enter and the stays of both sides must be dropped.
    g->add_component<OnEnter>()->action = [&car](engine::Collider&) { car.set_active(false); };
    steps(3);
    EXPECT_EQ(ContactLog::count("Gate.enter:Car"), 1);
    EXPECT_EQ(ContactLog::of("stay").size(), 0u);
    EXPECT_EQ(ContactLog::count("Car.enter:Gate"), 0);
}

TEST_F(Triggers, DestroyingBothSidesFromInsideTheirHooksIsSafe) {
    Node* g = gate();
    RigidBody* car = drifter("Car", {-3, 0, 0});
    steps(1);
    // 0.2 m a step: the car reaches the gate after about 8 steps, in the middle of a frame. If it
    // lived on, it would be out the far side after about 23 of the 30 steps, so an exit would have
    // had time to show up.
    car->set_velocity({10, 0, 0});
    g->add_component<OnEnter>()->action = [](engine::Collider& other) { engine::destroy(&other.node()); };
    car->node().add_component<OnEnter>()->action = [](engine::Collider& other) {
        engine::destroy(&other.node());
    };
    // Frames of three steps: the destroys wait for the end of the frame, so more steps
    // run with both sides marked for destruction.
    for (int i = 0; i < 10; ++i)
        frames(1, 3 * engine::Time::fixed_delta);
    EXPECT_EQ(scene().find_node("Car"), nullptr);
    EXPECT_EQ(scene().find_node("Gate"), nullptr);
    EXPECT_EQ(ContactLog::count("Gate.exit:Car"), 0);
    EXPECT_EQ(ContactLog::count("Car.exit:Gate"), 0);
    // Casts along the whole path to confirm that both shapes have left the world along with their
    // nodes.
    EXPECT_FALSE(engine::Physics::raycast({-10, 0, 0}, {1, 0, 0}, 20));
}

} // namespace
