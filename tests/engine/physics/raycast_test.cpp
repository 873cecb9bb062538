/*
 * Checks ray queries against one fixed row of colliders and against colliders that change between
 * queries. The row is rebuilt for each test, and a table of cases casts one ray each into it,
 * comparing node, distance, point and normal. The other tests cover the full hit list, a hit kept
 * after its collider is gone, queries with no world, and the debug outline.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "physics_fixture.h"

namespace {

using engine::Node;
using engine::Physics;

// The scene every ray below is cast into, along +X at height 0.5:
//   Ground: endless plane at y 0
//   Near:   solid box, x 4..6          Far: solid box, x 9..11
//   Zone:   trigger box, x 1.5..2.5    Ball: sphere of radius 1 at x 15
//   Bus:    dynamic body at x 20 with a child "Bumper" box at x 22.5 (part of its shape)
class Rays : public test::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        ground();
        box("Near", {5, 0.5f, 0}, {2, 1, 1});
        box("Far", {10, 0.5f, 0}, {2, 1, 1});
        box("Zone", {2, 0.5f, 0}, {1, 1, 1}, true);
        Node* ball = scene().create("Ball");
        ball->set_local_position({15, 0.5f, 0});
        ball->add_component<engine::SphereCollider>()->radius = 1;
        engine::RigidBody* bus = body("Bus", {20, 0.5f, 0});
        // Kinematic, so it keeps x 19.5..20.5 in the tests that run steps.
        bus->is_kinematic = true;
        Node* bumper = bus->node().create_child("Bumper");
        bumper->set_local_position({2.5f, 0, 0});
        bumper->add_component<engine::BoxCollider>();
    }
};

struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float length;
    bool include_triggers;
    const char* hit; ///< nullptr: nothing is hit
    float distance;
    glm::vec3 normal;
};

class RayCases : public Rays, public testing::WithParamInterface<RayCase> {};

TEST_P(RayCases, NearestHitUnderTheRules) {
    const RayCase& c = GetParam();
    // No step has run since SetUp, so the query itself must pick up colliders added in the same
    // frame.
    auto hit = Physics::raycast(c.origin, c.direction, c.length, c.include_triggers);
    if (!c.hit) {
        // The message is evaluated only when the expectation fails, so an empty hit is never
        // dereferenced.
        EXPECT_FALSE(hit) << "hit " << hit->node->name();
        return;
    }
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->node);
    EXPECT_EQ(hit->node->name(), c.hit);
    // For a collider on a child of a body, the hit names the child, not the body's node.
    EXPECT_EQ(hit->node.get(), &hit->collider->node());
    EXPECT_NEAR(hit->distance, c.distance, 0.01f);
    // Distance is in world units whatever the length of the direction: from x 12 along (-7, 0, 0),
    // Far's face at 11 is 1 away, not 1/7. The zero direction case has returned above, so
    // normalize never gets it.
    glm::vec3 dir = glm::normalize(c.direction);
    glm::vec3 expected_point = c.origin + dir * c.distance;
    EXPECT_NEAR(glm::distance(hit->point, expected_point), 0.0f, 0.01f);
    EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 0.01f);
}

const glm::vec3 east{1, 0, 0}, west{-1, 0, 0}, up{0, 1, 0}, down{0, -1, 0};

// From x 0 the first faces are Zone's at 1.5 and Near's at 4, so leaving triggers out moves the
// hit from one to the other. A ray starting inside a shape passes over that shape: from x 5,
// within Near, it meets Far's face at 9, distance 4. The too_short ray starts at 3 and ends at
// 3.9, just before Near.
INSTANTIATE_TEST_SUITE_P(
    Rays, RayCases,
    testing::Values(
        RayCase{"trigger_in_front_is_hit", {0, 0.5f, 0}, east, 50, true, "Zone", 1.5f, west},
        RayCase{"trigger_skipped_when_asked", {0, 0.5f, 0}, east, 50, false, "Near", 4, west},
        RayCase{"nearest_of_two_boxes", {3, 0.5f, 0}, east, 50, true, "Near", 1, west},
        RayCase{"start_inside_box_hits_the_next", {5, 0.5f, 0}, east, 50, true, "Far", 4, west},
        RayCase{"start_inside_trigger_hits_the_next", {2, 0.5f, 0}, east, 50, true, "Near", 2, west},
        RayCase{"start_inside_sphere_hits_the_next", {15, 0.5f, 0}, west, 50, true, "Far", 4, east},
        RayCase{"unnormalised_direction", {12, 0.5f, 0}, {-7, 0, 0}, 50, true, "Far", 1, east},
        RayCase{"too_short", {3, 0.5f, 0}, east, 0.9f, true, nullptr, 0, {}},
        RayCase{"sphere_surface", {12, 0.5f, 0}, east, 50, true, "Ball", 2, west},
        RayCase{
            "child_collider_of_a_body_names_its_own_node", {30, 0.5f, 0}, west, 50, true, "Bumper", 7, east},
        RayCase{"ground_from_above", {7, 5, 0}, down, 50, true, "Ground", 5, up},
        RayCase{"ground_from_below_is_inside", {7, -1, 0}, up, 50, true, nullptr, 0, {}},
        RayCase{"zero_direction", {0, 0.5f, 0}, {0, 0, 0}, 50, true, nullptr, 0, {}},
        RayCase{"zero_length", {3, 0.5f, 0}, east, 0, true, nullptr, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rays, RaycastAllListsEveryColliderNearestFirst) {
    auto hits = Physics::raycast_all({0, 0.5f, 0}, east, 100);
    std::vector<std::string> names;
    for (const auto& h : hits)
        names.push_back(h.node->name());
    // The ray runs parallel to the ground plane, so Ground is absent. Bus and Bumper are listed
    // separately though they form one body.
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Near", "Far", "Ball", "Bus", "Bumper"}));
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(Rays, HitsFollowCollidersAddedMovedAndRemovedBetweenSteps) {
    Node* post = box("Post", {3, 0.5f, 0}, {0.2f, 1, 1});
    auto first = Physics::raycast({0, 0.5f, 0}, east, 50, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->node->name(), "Post") << "a collider added this frame is hit at once";

    // Post now spans x 6.9..7.1, and the next ray starts at 6.5, already past Near's end at 6.
    post->set_local_position({7, 0.5f, 0}); // between Near and Far
    steps(1);
    auto moved = Physics::raycast({6.5f, 0.5f, 0}, east, 50, false);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->node->name(), "Post");

    post->set_active(false);
    // No step runs after the deactivation, so the query must leave Post out at once.
    auto gone = Physics::raycast({6.5f, 0.5f, 0}, east, 50, false);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->node->name(), "Far");
}

TEST_F(Rays, KeptHitTurnsEmptyWhenItsColliderIsDestroyed) {
    auto hit = Physics::raycast({3, 0.5f, 0}, east, 50);
    ASSERT_TRUE(hit);
    engine::destroy(hit->node.get());
    // Destruction waits for the end of the frame, so one frame must pass before the handles in the
    // kept hit read as empty.
    frames(1);
    EXPECT_FALSE(hit->node);
    EXPECT_FALSE(hit->collider);
}

// Plain TEST instead of the fixture: no PhysicsTest::SetUp runs, so no world is added for this
// test.
TEST(RaysWithoutWorld, HitNothing) {
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 10));
    EXPECT_TRUE(Physics::raycast_all({0, 0, 0}, {1, 0, 0}, 10).empty());
    EXPECT_TRUE(Physics::debug_lines().empty());
}

TEST_F(Rays, DebugLinesOutlineTheColliders) {
    const auto& lines = Physics::debug_lines();
    ASSERT_FALSE(lines.empty());
    // Some line runs along the far box's top edge (y 1, x 9..11).
    bool found = false;
    for (const auto& l : lines) {
        // Near's top edge is also 2 long at height 1; the bound on x rules it out. The absolute
        // difference accepts the edge drawn in either direction.
        found |= glm::distance(l.from.y, 1.0f) < 0.01f && glm::distance(l.to.y, 1.0f) < 0.01f &&
                 std::abs(std::abs(l.from.x - l.to.x) - 2.0f) < 0.01f && l.from.x > 8.9f;
    }
    EXPECT_TRUE(found);
}

} // namespace
