// Parked vehicles: a kinematic body left still sleeps and leaves the per-step work together
// with the empty triggers riding on it, and must still behave as if it were there all along.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "physics_fixture.h"

namespace {

using engine::Node;
using engine::RigidBody;
using test::ContactLog;

/// Counts the step hooks it gets for the body on its node.
class StepCounter : public engine::Component, public engine::BodyStepHook {
    BUSWAY_COMPONENT(StepCounter)
public:
    int before = 0;
    int after = 0;
    void on_enable() override { engine::PhysicsWorld::current()->add_step_hook(*this, *this); }
    void on_disable() override { engine::PhysicsWorld::current()->remove_step_hook(*this); }
    void before_body_step() override { ++before; }
    void after_body_step() override { ++after; }
};

BUSWAY_REGISTER(StepCounter) {}

class Parked : public test::PhysicsTest {
protected:
    /// A parked car as the road's building blocks have it: a kinematic body, its solid box
    /// and a wide trigger around it, on `trigger_node` (the car's own node when empty).
    RigidBody* car(const std::string& name, const glm::vec3& at, Node* parent = nullptr,
                   const std::string& trigger_node = "", const glm::vec3& zone_size = {6, 3, 10}) {
        Node* n = parent ? parent->create_child(name) : scene().create(name);
        n->set_local_position(at);
        auto* rb = n->add_component<RigidBody>();
        rb->mass = 1200;
        rb->is_kinematic = true;
        auto* solid = n->add_component<engine::BoxCollider>();
        solid->size = {1.8f, 1.3f, 4.2f};
        solid->center = {0, 0.65f, 0};
        Node* holder = trigger_node.empty() ? n : n->create_child(trigger_node);
        auto* zone = holder->add_component<engine::BoxCollider>();
        zone->is_trigger = true;
        zone->size = zone_size;
        zone->center = {0, 1.5f, 0};
        holder->add_component<ContactLog>();
        triggers.push_back(zone);
        return rb;
    }
    bool all_parked(std::initializer_list<RigidBody*> bodies) {
        for (RigidBody* b : bodies)
            if (!world().is_parked(*b)) return false;
        for (engine::Collider* t : triggers)
            if (!world().is_parked(*t)) return false;
        return true;
    }
    /// The name of the node whose collider a ray straight down at (x, z) meets first.
    static std::string below(float x, float z, bool triggers = true) {
        auto hit = engine::Physics::raycast({x, 20, z}, {0, -1, 0}, 40, triggers);
        return hit ? hit->node->name() : "";
    }
    std::vector<engine::Collider*> triggers;
};

struct Layout {
    const char* name;
    float gap;          ///< between the two cars' sides, metres
    const char* holder; ///< the node the trigger sits on, below the car ("" for the car's own)
    float zone_width;   ///< of the trigger, clear of the other car
};

class ParkedLayouts : public Parked, public testing::WithParamInterface<Layout> {};

// Neither its own trigger nor a neighbour whose margin overlaps its own may wake a parked
// car: woken, it would sleep again two seconds later, only to be woken at once once more.
TEST_P(ParkedLayouts, CarsStayParkedWithTheirTriggers) {
    ground();
    float pitch = 1.8f + GetParam().gap;
    glm::vec3 zone(GetParam().zone_width, 3, 10);
    RigidBody* a = car("A", {0, 0, 0}, nullptr, GetParam().holder, zone);
    RigidBody* b = car("B", {pitch, 0, 0}, nullptr, GetParam().holder, zone);
    steps(120); // two seconds still, then asleep
    ASSERT_TRUE(all_parked({a, b}));
    for (int i = 0; i < 200; ++i) {
        steps(1);
        ASSERT_TRUE(all_parked({a, b})) << "woken at step " << i;
    }
    EXPECT_TRUE(ContactLog::journal().empty()) << "the triggers never reach the other car";
}

INSTANTIATE_TEST_SUITE_P(Parked, ParkedLayouts,
                         testing::Values(Layout{"trigger_on_the_car", 8, "", 6},
                                         Layout{"trigger_on_a_child", 8, "Zone", 6},
                                         Layout{"margins_overlapping", 1.2f, "", 2.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box driven through a parked car's trigger, and through a trigger that never parks beside
// it: both must hear the same hooks on the same steps.
TEST_F(Parked, TriggerOfAParkedCarHearsWhatAnAwakeOneWould) {
    ground();
    RigidBody* parked = car("Car", {0, 0, 0});
    Node* gate = box("Gate", {0, 1.5f, 40}, {6, 3, 10}, true);
    gate->add_component<ContactLog>();
    steps(120);
    ASSERT_TRUE(all_parked({parked}));

    // Two boxes floating along x, 3 m off the car's side so they meet its trigger only.
    std::vector<RigidBody*> boxes;
    for (float z : {0.0f, 40.0f}) {
        RigidBody* rb = body(z == 0 ? "ByCar" : "ByGate", {-8, 1.5f, z + 4});
        rb->use_gravity = false;
        boxes.push_back(rb);
    }
    steps(1);
    for (RigidBody* rb : boxes) rb->set_velocity({8, 0, 0});

    std::vector<std::string> by_car, by_gate;
    auto strip = [](const std::string& entry, const char* node) {
        return entry.substr(0, entry.find(':')).erase(0, std::string(node).size());
    };
    for (int step = 0; step < 150; ++step) {
        std::size_t mark = ContactLog::journal().size();
        steps(1);
        for (std::size_t i = mark; i < ContactLog::journal().size(); ++i) {
            const std::string& e = ContactLog::journal()[i];
            std::string at = std::to_string(step);
            if (e.rfind("Car.", 0) == 0) by_car.push_back(at + strip(e, "Car"));
            if (e.rfind("Gate.", 0) == 0) by_gate.push_back(at + strip(e, "Gate"));
        }
    }
    ASSERT_GT(by_gate.size(), 3u);
    EXPECT_EQ(by_car, by_gate);
    EXPECT_EQ(ContactLog::count("Car.enter:ByCar"), 1);
    EXPECT_EQ(ContactLog::count("Car.exit:ByCar"), 1);
    EXPECT_TRUE(world().is_parked(*parked)) << "the box never came near the car's body";
    EXPECT_FALSE(world().is_parked(*triggers[0]));
    steps(120);
    EXPECT_TRUE(world().is_parked(*triggers[0])) << "left empty, the trigger goes back to sleep with its car";
}

struct Move {
    const char* name;
    /// Moves the car 30 m along x, one way or another; `elsewhere` stands at x 30.
    void (*apply)(Node& car, Node& row, Node& yard, Node& elsewhere);
};

class ParkedMoves : public Parked, public testing::WithParamInterface<Move> {};

// Whatever moves the car's node, it comes out of the parked state there, body and trigger,
// and parks again once it stands still.
TEST_P(ParkedMoves, CarFollowsItsNodeWithItsTrigger) {
    ground();
    Node* yard = scene().create("Yard");
    Node* row = yard->create_child("Row");
    RigidBody* parked = car("Car", {0, 0, 0}, row);
    Node* elsewhere = scene().create("Elsewhere");
    elsewhere->set_local_position({30, 0, 0});
    steps(120);
    ASSERT_TRUE(all_parked({parked}));
    ASSERT_EQ(below(0, 0), "Car");

    GetParam().apply(parked->node(), *row, *yard, *elsewhere);
    steps(1);
    EXPECT_EQ(below(30, 0, false), "Car") << "the body is where its node went";
    EXPECT_EQ(below(30, 4), "Car") << "so is its trigger";
    EXPECT_EQ(below(0, 0), "Ground") << "nothing is left behind";
    steps(120);
    EXPECT_TRUE(all_parked({parked})) << "and it parks again there";
    EXPECT_EQ(below(30, 0, false), "Car");
}

INSTANTIATE_TEST_SUITE_P(
    Parked, ParkedMoves,
    testing::Values(
        Move{"its_own_node", [](Node& car, Node&, Node&, Node&) { car.set_local_position({30, 0, 0}); }},
        Move{"its_parent", [](Node&, Node& row, Node&, Node&) { row.set_local_position({30, 0, 0}); }},
        Move{"its_grandparent", [](Node&, Node&, Node& yard, Node&) { yard.set_world_position({30, 0, 0}); }},
        Move{"reparented", [](Node& car, Node&, Node&, Node& elsewhere) { car.set_parent(&elsewhere, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Let go (a parked vehicle the bus comes near is given back to physics), it falls with its
// trigger; held again, it parks.
TEST_F(Parked, CarLetGoFallsWithItsTriggerAndParksWhenHeldAgain) {
    ground();
    RigidBody* parked = car("Car", {0, 3, 0});
    steps(120);
    ASSERT_TRUE(all_parked({parked}));
    parked->is_kinematic = false;
    steps(100);
    EXPECT_NEAR(parked->node().world_position().y, 0.0f, 0.05f) << "it fell to the ground";
    EXPECT_FALSE(world().is_parked(*parked));
    auto hit = engine::Physics::raycast({0, 20, 4}, {0, -1, 0}, 40);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f, 0.05f) << "its trigger came down with it";
    parked->is_kinematic = true;
    steps(120);
    EXPECT_TRUE(all_parked({parked}));
}

// A body's step hooks run once a step, before and after, while it takes part in the step:
// never while it is parked, nor for a disabled component.
TEST_F(Parked, StepHooksRunOnlyWhileTheBodyIsInTheStep) {
    ground();
    RigidBody* parked = car("Car", {0, 0, 0});
    auto* counter = parked->node().add_component<StepCounter>();
    steps(10);
    EXPECT_EQ(counter->before, 10);
    EXPECT_EQ(counter->after, 10);
    steps(150);
    ASSERT_TRUE(world().is_parked(*parked));
    int before = counter->before, after = counter->after;
    steps(50);
    EXPECT_EQ(counter->before, before) << "nothing runs for a parked body";
    EXPECT_EQ(counter->after, after);

    parked->node().set_local_position({0, 0, 5}); // moved: it wakes
    steps(10);
    EXPECT_EQ(counter->before, before + 10);
    counter->set_enabled(false);
    steps(10);
    EXPECT_EQ(counter->before, before + 10) << "a disabled component hears nothing";
    counter->set_enabled(true);
    steps(1);
    EXPECT_EQ(counter->before, before + 11);
    EXPECT_EQ(counter->after, counter->before);
}

} // namespace
