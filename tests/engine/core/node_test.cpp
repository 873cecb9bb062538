/*
 * Checks that local and world values agree through a chain of parents, that reparenting keeps the
 * values it was asked to keep, and that look-ups pick the right node among duplicates, inactive
 * nodes and dying ones. The tests start from a Depot / Bay / Sign tree built anew for each of them
 * and compare vectors and rotations through the two near overloads, which allow for float
 * rounding. The expected positions are worked out by hand from the tree's numbers, so changing the
 * fixture means working them out again.
 */
#include <glm/gtc/epsilon.hpp>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"
#include "support/recorder.h"

namespace {

using engine::Node;

// Serves as the largest difference per vector component and also as the slack on a quaternion dot
// product, where 1e-4 lets rotations up to about 1.6 degrees apart count as equal.
constexpr float eps = 1e-4f;

::testing::AssertionResult near(const glm::vec3& got, const glm::vec3& want) {
    if (glm::all(glm::epsilonEqual(got, want, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(got) << " != " << glm::to_string(want);
}

// Two rotations are the same when they turn every axis the same way (q and -q are one).
::testing::AssertionResult near(const glm::quat& got, const glm::quat& want) {
    // For unit quaternions the dot product is the cosine of half the angle between them; the
    // absolute value is what makes q and -q match. Both sides have to be normalized for the
    // threshold to mean an angle.
    if (std::abs(glm::dot(got, want)) > 1.0f - eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(got) << " != " << glm::to_string(want);
}

glm::quat yaw(float degrees) {
    return engine::euler_degrees({0, degrees, 0});
}

class NodeTree : public test::EngineTest {
protected:
    // Depot (at x 10, turned 90 degrees left, scale 2) / Bay (at z -3) / Sign (at x 1).
    void SetUp() override {
        EngineTest::SetUp();
        depot = scene().create("Depot");
        depot->set_local_position({10, 0, 0});
        depot->set_local_rotation(yaw(90));
        depot->set_local_scale(glm::vec3(2));
        bay = depot->create_child("Bay");
        bay->set_local_position({0, 0, -3});
        sign = bay->create_child("Sign");
        sign->set_local_position({1, 0, 0});
    }
    // Plain pointers that own nothing: a node is ended with engine::destroy, not with delete.
    Node* depot = nullptr;
    Node* bay = nullptr;
    Node* sign = nullptr;
};

TEST_F(NodeTree, WorldValuesComposeEveryParent) {
    // Turned 90 degrees left, -Z becomes -X and +X becomes -Z; the scale doubles lengths.
    EXPECT_TRUE(near(bay->world_position(), {4, 0, 0}));
    // In the depot's space the sign is at (1, 0, -3). Scaling by 2 gives (2, 0, -6), the turn
    // makes that (-6, 0, -2), and adding the depot's x of 10 gives (4, 0, -2).
    EXPECT_TRUE(near(sign->world_position(), {4, 0, -2}));
    EXPECT_TRUE(near(sign->world_rotation(), yaw(90)));
    EXPECT_TRUE(near(sign->world_scale(), glm::vec3(2)));
    EXPECT_TRUE(near(sign->forward(), {-1, 0, 0}));
    EXPECT_TRUE(near(sign->right(), {0, 0, -1}));
    EXPECT_TRUE(near(sign->transform_point({0, 0, 0}), sign->world_position()));
    // The inverse has to undo the scale as well as the move and turn, so this is the sign's own
    // origin again.
    EXPECT_TRUE(near(sign->inverse_transform_point({4, 0, -2}), {0, 0, 0}));
    EXPECT_TRUE(near(glm::vec3(sign->world_matrix()[3]), sign->world_position()));
}

TEST_F(NodeTree, SettingWorldValuesUnderAParentRoundTrips) {
    // Traced back: less the depot's position it is (-3, 1, -5), turned back (5, 1, -3), halved
    // (2.5, 0.5, -1.5), and less the bay's z of -3 it ends at (2.5, 0.5, 1.5).
    sign->set_world_position({7, 1, -5});
    EXPECT_TRUE(near(sign->world_position(), {7, 1, -5}));
    // Undo the depot's move, turn and scale, then the bay's offset.
    EXPECT_TRUE(near(sign->local_position(), {2.5f, 0.5f, 1.5f}));
    // Yaws about the same axis add up. The depot gives 90 and the bay 0, so a world yaw of 30
    // needs a local one of -60.
    sign->set_world_rotation(yaw(30));
    EXPECT_TRUE(near(sign->world_rotation(), yaw(30)));
    EXPECT_TRUE(near(sign->local_rotation(), yaw(-60)));
}

struct ReparentCase {
    const char* name;
    bool to_root; ///< else under the Bay's sibling "Yard" (at 0,5,0, turned 180, scale 0.5)
    bool keep_world;
};

const ReparentCase k_reparent[] = {
    {"to another parent, keeping world values", false, true},
    {"to another parent, keeping local values", false, false},
    {"to the scene root, keeping world values", true, true},
    {"to the scene root, keeping local values", true, false},
};

// Each case builds its own Yard and Bus, moves the Bus and checks the values it kept, its place
// among its new siblings and its path.
TEST_F(NodeTree, SetParentKeepsWorldOrLocalValues) {
    for (const ReparentCase& c : k_reparent) {
        SCOPED_TRACE(c.name);
        Node* yard = depot->create_child("Yard");
        yard->set_local_position({0, 5, 0});
        yard->set_local_rotation(yaw(180));
        yard->set_local_scale(glm::vec3(0.5f));
        Node* n = bay->create_child("Bus");
        n->set_local_position({1, 2, 3});
        n->set_local_rotation(yaw(45));
        // Both sets are read before the move, because afterwards one of them has changed. The Bus
        // starts with a world scale of 2 from the depot; under the yard the parents give 2 * 0.5 =
        // 1, so keeping world values has to change its local scale.
        const glm::vec3 world_pos = n->world_position(), local_pos = n->local_position();
        const glm::quat world_rot = n->world_rotation(), local_rot = n->local_rotation();
        const glm::vec3 world_scale = n->world_scale();

        // A null parent stands for the scene root.
        Node* target = c.to_root ? nullptr : yard;
        n->set_parent(target, c.keep_world);

        EXPECT_EQ(n->parent(), target);
        EXPECT_EQ(bay->find_child("Bus"), nullptr);
        if (c.to_root) {
            EXPECT_EQ(scene().root(scene().root_count() - 1), n) << "a new root goes last";
        } else {
            EXPECT_EQ(yard->child(yard->child_count() - 1), n);
        }
        if (c.keep_world) {
            EXPECT_TRUE(near(n->world_position(), world_pos));
            EXPECT_TRUE(near(n->world_rotation(), world_rot));
            EXPECT_TRUE(near(n->world_scale(), world_scale));
        } else {
            EXPECT_TRUE(near(n->local_position(), local_pos));
            EXPECT_TRUE(near(n->local_rotation(), local_rot));
            EXPECT_TRUE(near(n->local_scale(), glm::vec3(1)));
        }
        EXPECT_EQ(n->path(), c.to_root ? "/Bus" : "/Depot/Yard/Bus");
        EXPECT_EQ(scene().find_path(n->path()), n);
        // The Bus is destroyed by itself because in the root cases it is no longer below the yard.
        // The frame then clears both away before the next case creates nodes with the same names,
        // which the path look-up could otherwise confuse.
        engine::destroy(n);
        engine::destroy(yard);
        frames(1);
    }
}

TEST_F(NodeTree, SetParentRefusesACycle) {
    // The sign is a grandchild of the depot, so the refusal has to look up the whole chain and not
    // just at the direct parent. The second attempt, a node under itself, is the shortest cycle.
    depot->set_parent(sign);
    EXPECT_EQ(depot->parent(), nullptr);
    EXPECT_EQ(sign->parent(), bay);
    bay->set_parent(bay);
    EXPECT_EQ(bay->parent(), depot);
    EXPECT_EQ(sign->path(), "/Depot/Bay/Sign");
}

TEST_F(NodeTree, MovingUnderAnInactiveParentDisablesAndBack) {
    test::Recorder::journal().clear();
    Node* shed = scene().create("Shed");
    shed->set_active(false);
    sign->add_component<test::Recorder>();
    // The sign's own active flag is untouched; the shed's state alone switches it off. Its
    // component is disabled and enabled again but not woken twice, hence a single wake in the
    // journal.
    sign->set_parent(shed);
    EXPECT_FALSE(sign->active_in_hierarchy());
    sign->set_parent(bay);
    EXPECT_TRUE(sign->active_in_hierarchy());
    EXPECT_EQ(test::Recorder::journal(),
              (std::vector<std::string>{"Sign.wake", "Sign.enable", "Sign.disable", "Sign.enable"}));
}

TEST_F(NodeTree, LookUps) {
    Node* second_sign = depot->create_child("Sign"); // same name, shallower, later in order
    Node* hidden = scene().create("Hidden");
    hidden->set_tag("Player");
    hidden->set_active(false);
    Node* player = scene().create("Player");
    player->set_tag("Player");
    Node* dying = scene().create("Dying");
    dying->set_tag("Player");
    // No frame runs after this, so the dying node is still waiting to be removed while the
    // look-ups below are made.
    engine::destroy(dying);

    EXPECT_EQ(depot->child(0), bay);
    EXPECT_EQ(depot->child(1), second_sign);
    // An index past the end gives null.
    EXPECT_EQ(depot->child(2), nullptr);
    EXPECT_EQ(second_sign->sibling_index(), 1u);
    EXPECT_EQ(depot->find_child("Sign"), second_sign) << "direct children only";
    EXPECT_EQ(depot->find_child("Nope"), nullptr);
    EXPECT_EQ(depot->find_path("Bay/Sign"), sign);
    EXPECT_EQ(depot->find_path("Bay/Nope"), nullptr);
    EXPECT_EQ(scene().find_path("/Depot/Bay/Sign"), sign);
    EXPECT_EQ(scene().find_path("Depot/Bay"), nullptr) << "scene paths start at the root";
    EXPECT_EQ(scene().find_path("/Hidden"), hidden) << "paths reach inactive nodes";

    EXPECT_EQ(engine::Scene::find("Sign"), sign) << "depth first, in order";
    EXPECT_EQ(engine::Scene::find("Hidden"), nullptr) << "finds skip inactive nodes";
    EXPECT_EQ(engine::Scene::find("Dying"), nullptr) << "and nodes being destroyed";
    // The hidden node carries the same tag and was created earlier, so this passes only if
    // inactive nodes are skipped.
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), player);
    EXPECT_EQ(engine::Scene::find_all_with_tag("Player"), (std::vector<Node*>{player}));
    // A node that was given no tag answers to "Untagged"; the depot is the first such node in the
    // scene.
    EXPECT_EQ(engine::Scene::find_with_tag("Untagged"), depot);
}

} // namespace
