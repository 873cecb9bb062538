/*
 * Steps small scenes of rigid bodies and checks where they end up, how fast they move and which
 * contact hooks fire. Most tests build nodes with the fixture, run enough steps for the motion to
 * settle, then read positions, velocities, rays or the journal. Two tables each drive one test
 * body: sets of frozen axes, and shapes that must be refused with a logged message. The rest
 * covers scene files, one-sided meshes and kinematic bodies parked out of the step.
 */
#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "physics_fixture.h"

namespace {

using engine::Node;
using engine::RigidBody;
using test::ContactLog;

class Bodies : public test::PhysicsTest {};

TEST_F(Bodies, BoxFallsRestsAndSleepsWithOneCollisionEnterEachSide) {
    ground()->add_component<ContactLog>();
    RigidBody* rb = body("Box", {0, 3, 0});
    auto* log = rb->node().add_component<ContactLog>();
    steps(150);
    // Ends as soon as the body sleeps, with a cap so that a body that never sleeps fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 150 && !rb->is_sleeping(); ++i)
        steps(1);
    EXPECT_NEAR(rb->node().world_position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.01f);
    EXPECT_EQ(ContactLog::count("Box.collision:Ground"), 1);
    EXPECT_EQ(ContactLog::count("Ground.collision:Box"), 1);
    const engine::Collision& c = log->last_collision;
    EXPECT_NEAR(c.normal.y, 1.0f, 0.01f) << "the box is pushed up";
    // The centre drops from 3 to 0.5; a fall of 2.5 m under earth gravity ends at sqrt(2 * 9.81 *
    // 2.5), about 7 m/s. The collision must carry the speed from before the impact, not the near
    // zero left after it.
    EXPECT_LT(c.relative_velocity.y, -6.0f) << "it met the ground at about 7 m/s";
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_TRUE(rb->is_sleeping()) << "a body at rest for two seconds sleeps";
}

TEST_F(Bodies, KinematicBodyHoldsAgainstGravityPushesAndResumesFromRestWhenSwitchedBack) {
    ground();
    RigidBody* lift = body("Lift", {0, 0.5f, 0}, glm::vec3(1), 50, true);
    // Lift ends at x 0.5 and the crate begins at 1, so they start half a metre apart.
    RigidBody* crate = body("Crate", {1.5f, 0.5f, 0}, glm::vec3(1), 1);
    steps(30);
    EXPECT_EQ(lift->node().world_position(), glm::vec3(0, 0.5f, 0)) << "held exactly in place";

    // Driven by its node at 2.5 m/s into the crate.
    for (int i = 1; i <= 40; ++i) {
        // 0.05 m in a step of 0.02 s makes 2.5 m/s. After 40 steps the lift's centre is at 2 and
        // its face at 2.5, which puts the crate's centre at about 3.
        lift->node().set_local_position({i * 0.05f, 0.5f, 0});
        steps(1);
    }
    EXPECT_NEAR(lift->velocity().x, 2.5f, 0.01f) << "the node's motion is the body's velocity";
    EXPECT_GT(crate->node().world_position().x, 2.9f) << "the crate was pushed ahead";

    // Let go in mid-air: it drops straight down instead of flying on.
    lift->node().set_local_position({-2, 1, 0});
    // The jump from x 2 to -2 is taken while the body is still kinematic. Switching it afterwards
    // must discard the speed of both the jump and the earlier push.
    steps(1);
    lift->is_kinematic = false;
    steps(1);
    EXPECT_NEAR(lift->velocity().x, 0.0f, 1e-4f);
    steps(60);
    // Kept, the pushing speed would have carried it three metres; the landing shuffles it a little.
    EXPECT_NEAR(lift->node().world_position().x, -2.0f, 0.05f);
    EXPECT_NEAR(lift->node().world_position().y, 0.5f, 0.02f);
}

struct FreezeCase {
    const char* name;
    bool freeze[6]; ///< position x y z, rotation x y z
    bool moves;     ///< expected to leave its place under gravity and the push
    bool turns;     ///< expected to turn under the torque
};

class Freezes : public Bodies, public testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezes, FrozenAxesNeitherMoveNorTurnUnderFullForce) {
    const FreezeCase& c = GetParam();
    RigidBody* rb = body("Bus", {0, 5, 0}, {2, 2, 6}, 12000);
    // Lets the body fall for one step before the flags go on, so its start pose has to be read
    // after this and not taken from the values passed to body().
    steps(1);
    // Already moving and spinning when the constraints go on: frozen axes stop at once.
    rb->set_velocity({0, 0, -3});
    rb->set_angular_velocity({0, 1, 0});
    glm::vec3 start = rb->node().world_position();
    glm::quat start_turn = rb->node().world_rotation();
    // The order must match FreezeCase::freeze, position x y z and then rotation x y z, as the loop
    // below copies by index.
    bool* flags[6] = {&rb->freeze_position_x, &rb->freeze_position_y, &rb->freeze_position_z,
                      &rb->freeze_rotation_x, &rb->freeze_rotation_y, &rb->freeze_rotation_z};
    for (int i = 0; i < 6; ++i)
        *flags[i] = c.freeze[i];
    for (int i = 0; i < 50; ++i) {
        // Forces are added again before each step. 200000 on 12000 kg is about 16.7 m/s², some 8 m
        // over the 50 steps, far beyond the 1 m that a free body must pass.
        rb->add_force({0, 0, -200000});
        // Pushing along X at 3 m along Z from the node gives a turning moment of 3 * 50000 =
        // 150000 about Y, in the same sense as the torque below and the starting spin, so the
        // three never cancel.
        rb->add_force_at({50000, 0, 0}, rb->node().world_position() + glm::vec3(0, 0, 3));
        rb->add_torque({0, 80000, 0});
        steps(1);
    }
    float moved = glm::distance(rb->node().world_position(), start);
    // Multiplying by the conjugate of the start rotation leaves just the turn made since then.
    float turned = glm::angle(rb->node().world_rotation() * glm::conjugate(start_turn));
    if (c.moves)
        EXPECT_GT(moved, 1.0f);
    else
        EXPECT_EQ(moved, 0.0f);
    if (c.turns)
        EXPECT_GT(turned, 0.1f);
    else
        EXPECT_NEAR(turned, 0.0f, 1e-6f);
}

// The two mixed cases show that position and rotation are held independently: a body pinned in
// place still turns, and one that cannot turn still moves.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Freezes,
    testing::Values(FreezeCase{"every_axis", {true, true, true, true, true, true}, false, false},
                    FreezeCase{"position_only", {true, true, true, false, false, false}, false, true},
                    FreezeCase{"rotation_only", {false, false, false, true, true, true}, true, false},
                    FreezeCase{"none", {false, false, false, false, false, false}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ChildCollidersFormOneShapeAndReportThroughTheBodyNode) {
    ground()->add_component<ContactLog>();
    // A deck on two wheels hanging below it; the trailer under it is a body of its own.
    auto* cart = scene().create("Cart")->add_component<RigidBody>();
    Node& deck = cart->node();
    deck.set_local_position({0, 2, 0});
    deck.add_component<engine::BoxCollider>()->size = {3, 0.2f, 1};
    deck.add_component<ContactLog>();
    for (float side : {-1.0f, 1.0f}) {
        Node* wheel = deck.create_child(side < 0 ? "WheelL" : "WheelR");
        wheel->set_local_position({side, -0.5f, 0});
        wheel->add_component<engine::SphereCollider>()->radius = 0.3f;
        wheel->add_component<ContactLog>();
    }
    Node* trailer = deck.create_child("Trailer");
    // Five metres along Z keeps the trailer clear of the deck, so the two bodies do not touch.
    trailer->set_local_position({0, 0, 5});
    auto* trailer_box = trailer->add_component<engine::BoxCollider>();
    // Its own RigidBody takes the trailer's collider out of the cart's shape, although the node is
    // a child of the deck.
    auto* trailer_body = trailer->add_component<RigidBody>();
    steps(100);

    // Resting on the wheels: deck centre 0.5 above their centres, which sit 0.3 up.
    EXPECT_NEAR(deck.world_position().y, 0.8f, 0.03f);
    EXPECT_NEAR(glm::angle(deck.world_rotation()), 0.0f, 0.02f);
    EXPECT_EQ(deck.find_child("WheelL")->get_component<engine::SphereCollider>()->attached_rigid_body(),
              cart);
    EXPECT_EQ(trailer_box->attached_rigid_body(), trailer_body);
    // A contact is told to the node of the touching collider and also to the node of its body.
    // Each wheel's landing therefore adds one entry for the wheel and one for Cart, while the
    // ground is told the wheel's name.
    EXPECT_EQ(ContactLog::count("WheelL.collision:Ground"), 1);
    EXPECT_EQ(ContactLog::count("Cart.collision:Ground"), 2) << "once for each wheel";
    EXPECT_EQ(ContactLog::count("Ground.collision:WheelR"), 1);
    EXPECT_EQ(ContactLog::count("Ground.collision:Cart"), 0) << "the deck itself never touched";
}

TEST_F(Bodies, CentreOfMassLowKeepsATallBodyFromTipping) {
    ground();
    auto tipped = [&](glm::vec3 centre) {
        // A tower 1 wide and 3 tall with its centre in the middle tips beyond atan(0.5 / 1.5),
        // about 18 degrees, so a lean of 25 takes it over. Lowering the centre by 1.4 leaves it
        // 0.1 above the base and raises that limit to about 79 degrees, so it rights itself.
        RigidBody* rb = body("Tower", {0, 1.5f, 0}, {1, 3, 1}, 100);
        rb->center_of_mass = centre;
        rb->node().set_local_euler_degrees({0, 0, 25}); // leaning well past its own base
        steps(150);
        bool over = glm::angle(rb->node().world_rotation()) > glm::radians(45.0f);
        engine::destroy(&rb->node());
        // The destroy takes effect at the end of a frame; without this one the next tower would be
        // built inside the old one.
        frames(1);
        return over;
    };
    EXPECT_TRUE(tipped({0, 0, 0}));
    EXPECT_FALSE(tipped({0, -1.4f, 0}));
}

TEST_F(Bodies, MovingTheNodeOfADynamicBodyPutsTheBodyThere) {
    RigidBody* rb = body("Box", {0, 10, 0});
    steps(10);
    rb->node().set_world_position({50, 20, 0});
    steps(1);
    EXPECT_NEAR(rb->node().world_position().x, 50.0f, 1e-4f);
    EXPECT_LT(rb->node().world_position().y, 20.0f) << "and it falls on from there";
    // The node's position alone would not prove that the shape moved with it; the ray asks the
    // physics world.
    auto hit = engine::Physics::raycast({50, 100, 0}, {0, -1, 0}, 200);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "Box");
}

TEST_F(Bodies, SleepingBodyStaysUntilWokenAndFrozenAxesKeepNoVelocity) {
    RigidBody* rb = body("Box", {0, 10, 0});
    steps(1);
    rb->sleep();
    steps(20);
    EXPECT_TRUE(rb->is_sleeping());
    // The single step before sleep() drops the box by only about 4 mm, so this tolerance would
    // show any further fall during the 20 steps.
    EXPECT_NEAR(rb->node().world_position().y, 10.0f, 0.01f);
    rb->wake_up();
    steps(30);
    EXPECT_FALSE(rb->is_sleeping());
    // 30 steps are 0.6 s, enough to fall about 1.8 m from rest.
    EXPECT_LT(rb->node().world_position().y, 9.0f);

    rb->freeze_position_x = true;
    steps(1);
    rb->set_velocity({5, 0, 3});
    // Read back with no step in between: the frozen component must be dropped when the velocity is
    // set, not at the next step.
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_EQ(rb->velocity().z, 3.0f);
}

/// Destroys its node on its first collision.
class Fragile : public engine::Component {
    BUSWAY_COMPONENT(Fragile)
public:
    // The node stays alive until the frame ends, so this hook may be called again, and destroy()
    // repeated, in the remaining steps of that frame.
    void on_collision_enter(const engine::Collision&) override { engine::destroy(&node()); }
};
BUSWAY_REGISTER(Fragile) {}

TEST_F(Bodies, BodyDestroyedInTheMiddleOfAContactLeavesSafely) {
    ground();
    RigidBody* lower = body("Lower", {0, 0.5f, 0});
    lower->node().add_component<Fragile>();
    // Its underside is at 1.1, a tenth above Lower's top, while Lower touches the ground from the
    // start. Lower's first contact is thus with the ground, and Upper has to fall through the
    // place it leaves.
    RigidBody* upper = body("Upper", {0, 1.6f, 0});
    upper->node().add_component<ContactLog>();
    // Three steps a frame: the destroy waits for the frame's end while contacts go on.
    for (int i = 0; i < 40; ++i)
        frames(1, 3 * engine::Time::fixed_delta);
    EXPECT_EQ(scene().find_node("Lower"), nullptr);
    EXPECT_NEAR(upper->node().world_position().y, 0.5f, 0.05f) << "the upper box fell to the ground";
    EXPECT_EQ(ContactLog::count("Upper.collision:Ground"), 1);
}

TEST_F(Bodies, SceneFileBuildsBodiesAndCollidersFromTheirFields) {
    const char* text = R"({"name": "crate", "nodes": [
        {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
        {"name": "Crate", "position": [0, 4, 0], "components": [
            {"type": "RigidBody", "mass": 20, "freeze_rotation_y": true, "center_of_mass": [0, -0.2, 0]},
            {"type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0.5, 0]}]},
        {"name": "Drum", "position": [5, 4, 0], "components": [
            {"type": "CylinderCollider", "radius": 0.4, "height": 1.2, "direction": 2, "is_trigger": true}]}]})";
    std::string error;
    auto blueprint = engine::Blueprint::parse_scene(text, "crate.json", error);
    ASSERT_TRUE(blueprint) << error;
    // The built nodes are moved into the scene, which owns them from here on.
    for (auto& n : blueprint->build())
        scene().add_root(std::move(n));
    steps(120);
    Node* crate = scene().find_node("Crate");
    ASSERT_TRUE(crate);
    // The box sits half a metre above the node: the node comes to rest at the ground.
    EXPECT_NEAR(crate->world_position().y, 0.0f, 0.03f);
    auto hit = engine::Physics::raycast({5, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "Drum");
    // Drum has no body, so it stays at y 4, and the ray meets it at 10 - 4 - 0.4 = 5.6. Had the
    // direction field been ignored and the cylinder stood upright, its half height of 0.6 would
    // give 5.4. The hit also shows that rays include triggers by default.
    EXPECT_NEAR(hit->distance, 5.6f, 0.02f) << "a cylinder along Z, 0.4 round";
}

struct BadShape {
    const char* name;
    std::function<void(Node&)> add;
    const char* error;
};

class BadShapes : public Bodies, public testing::WithParamInterface<BadShape> {};

TEST_P(BadShapes, AreReportedWithTheNodeAndBuildNothing) {
    // The expected messages contain the path /Road, so this name has to agree with the table.
    Node* n = scene().create("Road");
    GetParam().add(*n);
    steps(1);
    // Exactly one: the message must neither be missing nor repeated.
    EXPECT_EQ(engine::Log::count(GetParam().error), 1)
        << "log was:\n"
        << (engine::Log::captured().empty() ? std::string("(empty)") : engine::Log::captured().back().text);
    // The scene holds nothing else, not even ground, so a hit could come only from the refused
    // shape.
    EXPECT_FALSE(engine::Physics::raycast({0, 10, 0}, {0, -1, 0}, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, BadShapes,
    testing::Values(
        BadShape{"mesh_index_out_of_range",
                 [](Node& n) {
                     // Three vertices allow indices 0 to 2. The message gives the place in the
                     // index list, 2, and the value found there, 7.
                     n.add_component<engine::MeshCollider>()->set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                                       {0, 1, 7});
                 },
                 "physics: MeshCollider on /Road: index 2 is 7, but there are 3 vertices"},
        BadShape{
            "mesh_partial_triangle",
            [](Node& n) {
                n.add_component<engine::MeshCollider>()->set_mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1});
            },
            "physics: MeshCollider on /Road: indices must hold three vertex numbers per triangle, found 2"},
        BadShape{"flat_box",
                 [](Node& n) {
                     // One zero axis is enough for refusal, even with the other two valid.
                     n.add_component<engine::BoxCollider>()->size = {1, 0, 1};
                 },
                 "physics: BoxCollider on /Road: size must be above 0 on every axis"},
        BadShape{
            "bare_collider", [](Node& n) { n.add_component<engine::Collider>(); },
            "physics: Collider on /Road: a bare Collider has no shape; use a box, sphere, capsule, cylinder, "
            "mesh or plane"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, MeshColliderIsSolidFromItsFrontAndHitFromAbove) {
    Node* ramp = scene().create("Ramp");
    // One square at height 1, wound counter-clockwise seen from above.
    ramp->add_component<engine::MeshCollider>()->set_mesh({{-2, 1, -2}, {-2, 1, 2}, {2, 1, 2}, {2, 1, -2}},
                                                          {0, 1, 2, 0, 2, 3});
    // Comes to rest with its centre half a metre above the square at height 1, hence 1.5.
    RigidBody* rb = body("Box", {0, 4, 0});
    steps(100);
    EXPECT_NEAR(rb->node().world_position().y, 1.5f, 0.05f);
    // Cast beside the box, which covers x and z only to 0.5, but still under the square, which
    // reaches 2. The square's back is all the ray could meet.
    auto from_below = engine::Physics::raycast({1.5f, -1, 1.5f}, {0, 1, 0}, 10);
    EXPECT_FALSE(from_below) << "a face is not hit from behind";
}

} // namespace

namespace {

// A kinematic body left still falls asleep and is parked out of the per-step work; it must
// behave as if it were there all along.
TEST_F(Bodies, ParkedKinematicBodyStillMeetsEverythingAndWakesWhenMovedOrSwitched) {
    ground();
    RigidBody* car = body("Car", {0, 0.75f, 0}, {2, 1.5f, 4}, 1000, true);
    RigidBody* far = body("Far", {20, 0.75f, 0}, {2, 1.5f, 4}, 1000, true);
    // 2.4 s, longer than the two seconds of rest after which a body sleeps.
    steps(120);
    ASSERT_TRUE(world().is_parked(*car));
    ASSERT_TRUE(world().is_parked(*far));
    EXPECT_TRUE(car->is_sleeping());

    auto hit = engine::Physics::raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "Car") << "rays find a parked body";

    Node* sweep = box("Sweep", {-6, 1, 0}, {1, 1, 1}, true);
    sweep->add_component<ContactLog>();
    for (int i = 0; i < 30; ++i) {
        // The trigger travels from x -6 to 5.6 and overlaps the car while its centre is within 1.5
        // of the car's. It goes in near -1.2 and is out again at 1.6, well short of Far.
        sweep->set_local_position({-6 + i * 0.4f, 1, 0});
        steps(1);
    }
    EXPECT_EQ(ContactLog::count("Sweep.enter:Car"), 1) << "a moving trigger reports it";
    EXPECT_EQ(ContactLog::count("Sweep.exit:Car"), 1);

    RigidBody* crate = body("Crate", {0, 4, 0});
    float lowest = 10;
    for (int i = 0; i < 300; ++i) {
        steps(1);
        // The fall from 4 to 2 takes about 32 steps; skipping the first 61 leaves the landing out
        // and records only how the crate rests.
        if (i > 60) lowest = std::min(lowest, crate->node().world_position().y);
    }
    EXPECT_NEAR(crate->node().world_position().y, 2.0f, 0.02f) << "a box dropped on it lands on it";
    EXPECT_GT(lowest, 1.98f) << "and does not sag while the car sleeps under it";

    far->node().set_local_position({25, 5, 0});
    steps(1);
    auto moved = engine::Physics::raycast({25, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->node->name(), "Far") << "moving its node moves it";
    // Long enough for Far to fall asleep and be parked a second time, now in mid-air with nothing
    // beneath it.
    steps(150);
    EXPECT_TRUE(world().is_parked(*far));
    EXPECT_NEAR(far->node().world_position().y, 5.0f, 1e-4f) << "held in the air while parked";
    // Nothing else touches the body, so the switch alone must bring it back into the stepped work.
    // The 4.25 m fall takes under a second of the 1.6 s that follow.
    far->is_kinematic = false;
    steps(80);
    EXPECT_NEAR(far->node().world_position().y, 0.75f, 0.05f) << "switched to dynamic it falls";
}

} // namespace
