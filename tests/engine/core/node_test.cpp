/*
 * Tests the node tree: how local values combine into world values, what re-parenting keeps, and
 * how look-ups by name, path and tag walk the scene. The fixture builds a small chain, Depot / Bay
 * / Sign, whose numbers can be worked out by hand. Two tests compare the engine's answers with a
 * slow reference computed here, one from the local values up the parent chain and one from a full
 * walk of the tree. Destruction is deferred, so tests run a frame after destroy() before they rely
 * on nodes being gone.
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

// Allowed difference for each vector or matrix component; for rotations it is applied to a dot
// product instead.
constexpr float eps = 1e-4f;

::testing::AssertionResult near(const glm::vec3& got, const glm::vec3& want) {
    if (glm::all(glm::epsilonEqual(got, want, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(got) << " != " << glm::to_string(want);
}

// Two rotations are the same when they turn every axis the same way (q and -q are one).
::testing::AssertionResult near(const glm::quat& got, const glm::quat& want) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and
    // taking its absolute value makes q and -q equal. A limit of 0.9999 lets rotations about 1.6
    // degrees apart pass.
    if (std::abs(glm::dot(got, want)) > 1.0f - eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(got) << " != " << glm::to_string(want);
}

// A turn about the Y axis; positive degrees turn left, taking -Z towards -X.
glm::quat yaw(float degrees) {
    return engine::euler_degrees({0, degrees, 0});
}

class NodeTree : public test::EngineTest {
protected:
    // Depot (at x 10, turned 90 degrees left, scale 2) / Bay (at z -3) / Sign (at x 1).
    void SetUp() override {
        EngineTest::SetUp();
        build();
    }
    // Kept apart from SetUp() so that a test that destroyed the tree can build it again in the
    // same scene.
    void build() {
        depot = scene().create("Depot");
        depot->set_local_position({10, 0, 0});
        depot->set_local_rotation(yaw(90));
        depot->set_local_scale(glm::vec3(2));
        bay = depot->create_child("Bay");
        bay->set_local_position({0, 0, -3});
        sign = bay->create_child("Sign");
        sign->set_local_position({1, 0, 0});
    }
    /// The Bay's sibling "Yard" (at 0,5,0, turned 180, scale 0.5).
    Node* make_yard() {
        Node* yard = depot->create_child("Yard");
        yard->set_local_position({0, 5, 0});
        yard->set_local_rotation(yaw(180));
        yard->set_local_scale(glm::vec3(0.5f));
        return yard;
    }
    // The scene owns the nodes. These pointers dangle once their nodes are destroyed, until
    // build() sets them again.
    Node* depot = nullptr;
    Node* bay = nullptr;
    Node* sign = nullptr;
};

TEST_F(NodeTree, WorldValuesComposeEveryParent) {
    // Turned 90 degrees left, -Z becomes -X and +X becomes -Z; the scale doubles lengths.
    EXPECT_TRUE(near(bay->world_position(), {4, 0, 0}));
    // Within the depot the sign is at (1, 0, -3). Scaled by 2 that is (2, 0, -6), turned left it
    // is (-6, 0, -2), and the depot's x of 10 makes it (4, 0, -2).
    EXPECT_TRUE(near(sign->world_position(), {4, 0, -2}));
    EXPECT_TRUE(near(sign->world_rotation(), yaw(90)));
    EXPECT_TRUE(near(sign->world_scale(), glm::vec3(2)));
    EXPECT_TRUE(near(sign->forward(), {-1, 0, 0}));
    EXPECT_TRUE(near(sign->right(), {0, 0, -1}));
    EXPECT_TRUE(near(sign->transform_point({0, 0, 0}), sign->world_position()));
    EXPECT_TRUE(near(sign->inverse_transform_point({4, 0, -2}), {0, 0, 0}));
    // Matrices are indexed by column, and column 3 holds the translation.
    EXPECT_TRUE(near(glm::vec3(sign->world_matrix()[3]), sign->world_position()));
}

TEST_F(NodeTree, SettingWorldValuesUnderAParentRoundTrips) {
    // Less the depot's position this is (-3, 1, -5); turned back, (5, 1, -3); halved, (2.5, 0.5,
    // -1.5). Taking off the bay's z of -3 leaves a local z of 1.5.
    sign->set_world_position({7, 1, -5});
    EXPECT_TRUE(near(sign->world_position(), {7, 1, -5}));
    // Undo the depot's move, turn and scale, then the bay's offset.
    EXPECT_TRUE(near(sign->local_position(), {2.5f, 0.5f, 1.5f}));
    sign->set_world_rotation(yaw(30));
    EXPECT_TRUE(near(sign->world_rotation(), yaw(30)));
    // The parents already turn it by 90, so a world turn of 30 needs 30 - 90 = -60.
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

TEST_F(NodeTree, SetParentKeepsWorldOrLocalValues) {
    for (const ReparentCase& c : k_reparent) {
        SCOPED_TRACE(c.name);
        Node* yard = make_yard();
        Node* n = bay->create_child("Bus");
        n->set_local_position({1, 2, 3});
        n->set_local_rotation(yaw(45));
        // Noted before the move, as set_parent() changes one set or the other.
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
            // The world scale is 2, from the depot. The yard's own world scale is 2 x 0.5 = 1, so
            // keeping 2 there takes a local scale of 2.
            EXPECT_TRUE(near(n->world_scale(), world_scale));
        } else {
            EXPECT_TRUE(near(n->local_position(), local_pos));
            EXPECT_TRUE(near(n->local_rotation(), local_rot));
            EXPECT_TRUE(near(n->local_scale(), glm::vec3(1)));
        }
        EXPECT_EQ(n->path(), c.to_root ? "/Bus" : "/Depot/Yard/Bus");
        EXPECT_EQ(scene().find_path(n->path()), n);
        // The names have to be free again for the next case, which looks up "/Bus" or
        // "/Depot/Yard/Bus"; the frame below completes the destruction.
        engine::destroy(n);
        engine::destroy(yard);
        frames(1);
    }
}

// What a node's world values are, worked out afresh from the local values up its chain.
struct Fresh {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// The reference for world values: it uses local values alone, so nothing the nodes have kept can
// leak into it.
Fresh fresh_world(const Node& n) {
    Fresh f;
    for (const Node* at = &n; at; at = at->parent()) {
        // Walks from the node to its root, so each parent goes on the left: its transform applies
        // after those below it.
        f.matrix = at->local_matrix() * f.matrix;
        f.rotation = at->local_rotation() * f.rotation;
        // Scale is multiplied component by component apart from the matrix, which can hold a shear
        // when an unevenly scaled node has a turned child.
        f.scale *= at->local_scale();
    }
    return f;
}

::testing::AssertionResult world_is_fresh(const Node& n) {
    const Fresh want = fresh_world(n);
    const glm::mat4 got = n.world_matrix();
    for (int c = 0; c < 4; ++c) {
        if (!glm::all(glm::epsilonEqual(got[c], want.matrix[c], eps)))
            return ::testing::AssertionFailure() << n.path() << ": world matrix " << glm::to_string(got)
                                                 << " != " << glm::to_string(want.matrix);
    }
    // Checked as well as the matrix because position, rotation and scale have accessors of their
    // own. The path is added to say which node was wrong.
    if (auto r = near(n.world_position(), glm::vec3(want.matrix[3])); !r) return r << " (" << n.path() << " position)";
    if (auto r = near(n.world_rotation(), want.rotation); !r) return r << " (" << n.path() << " rotation)";
    if (auto r = near(n.world_scale(), want.scale); !r) return r << " (" << n.path() << " scale)";
    return ::testing::AssertionSuccess();
}

struct KeptWorldCase {
    const char* name;
    /// Reads only what it names before the change, so that some values are kept and some are not.
    void (*change)(Node& depot, Node& bay, Node& sign, Node& yard);
};

const KeptWorldCase k_kept_world[] = {
    {"the root moves", [](Node& depot, Node&, Node&, Node&) { depot.set_local_position({-4, 1, 7}); }},
    {"a middle node turns",
     [](Node&, Node& bay, Node&, Node&) { bay.set_local_euler_degrees({10, 35, -5}); }},
    {"a middle node is scaled unevenly",
     [](Node&, Node& bay, Node&, Node&) { bay.set_local_scale({1, 3, 0.5f}); }},
    {"a leaf is placed in the world", [](Node&, Node&, Node& sign, Node&) { sign.set_world_position({1, 2, 3}); }},
    {"a middle node is turned in the world",
     [](Node&, Node& bay, Node&, Node&) { bay.set_world_rotation(yaw(-120)); }},
    {"the root moves after a leaf was read, then the leaf moves",
     [](Node& depot, Node&, Node& sign, Node&) {
         (void)sign.world_matrix();
         // The sign was read just before, so its world values are out of date through the depot's
         // turn and then again through its own move.
         depot.set_local_rotation(yaw(-30));
         sign.set_local_position({0, 4, 0});
     }},
    {"a leaf is read, its grandparent moves, its parent alone is read",
     [](Node& depot, Node& bay, Node& sign, Node&) {
         (void)sign.world_matrix();
         // Reading the bay afterwards must not hide this move from the sign, which has not been
         // read since.
         depot.set_local_position({0, -2, 0});
         (void)bay.world_matrix();
     }},
    {"a middle node changes parent keeping its world values",
     [](Node&, Node& bay, Node&, Node& yard) { bay.set_parent(&yard, true); }},
    {"a middle node changes parent keeping its local values",
     [](Node&, Node& bay, Node&, Node& yard) { bay.set_parent(&yard, false); }},
    {"a middle node becomes a root", [](Node&, Node& bay, Node&, Node&) { bay.set_parent(nullptr, false); }},
    {"the new parent moves after the move",
     [](Node&, Node& bay, Node& sign, Node& yard) {
         bay.set_parent(&yard, false);
         (void)sign.world_matrix();
         // The sign was read under its new parent first, so this change has to reach values worked
         // out after the move.
         yard.set_local_scale(glm::vec3(3));
     }},
    {"a node read while outside the tree joins it",
     [](Node&, Node&, Node& sign, Node& yard) {
         // Built outside the scene, so the child's world position is first just (1, 0, 9). After
         // joining it must include the yard and the depot as well.
         auto loose = std::make_unique<Node>("Loose");
         loose->set_local_position({0, 0, 9});
         Node* child = loose->create_child("Child");
         child->set_local_position({1, 0, 0});
         (void)child->world_matrix();
         // Ownership passes to the yard and a plain pointer comes back. The check is made here
         // because the caller's node list doesn't hold these two.
         Node* joined = yard.add_child(std::move(loose));
         EXPECT_TRUE(world_is_fresh(*joined->child(0)));
         (void)sign;
     }},
};

TEST_F(NodeTree, KeptWorldValuesFollowEveryChange) {
    for (const KeptWorldCase& c : k_kept_world) {
        SCOPED_TRACE(c.name);
        Node* yard = make_yard();
        const std::vector<Node*> nodes{depot, bay, sign, yard};
        // Reads every node once, so that the change meets world values that have already been
        // worked out.
        for (Node* n : nodes) (void)n->world_matrix();
        c.change(*depot, *bay, *sign, *yard);
        for (Node* n : nodes) EXPECT_TRUE(world_is_fresh(*n));
        // Put the tree back as the fixture built it for the next case.
        engine::destroy(depot);
        // Named separately because one case makes the bay a root, where destroying the depot
        // doesn't reach it. In the other cases it is under the depot, and the pointer still holds
        // since nothing goes before the next frame.
        engine::destroy(bay);
        frames(1);
        build();
    }
}

TEST_F(NodeTree, SetParentRefusesACycle) {
    // The sign is below the depot, so this would close a loop. The call is refused and leaves both
    // where they were, as is making a node its own parent.
    depot->set_parent(sign);
    EXPECT_EQ(depot->parent(), nullptr);
    EXPECT_EQ(sign->parent(), bay);
    bay->set_parent(bay);
    EXPECT_EQ(bay->parent(), depot);
    EXPECT_EQ(sign->path(), "/Depot/Bay/Sign");
}

TEST_F(NodeTree, MovingUnderAnInactiveParentDisablesAndBack) {
    // The journal is shared by all recorders, so entries from earlier tests have to go first.
    test::Recorder::journal().clear();
    Node* shed = scene().create("Shed");
    shed->set_active(false);
    sign->add_component<test::Recorder>();
    // The sign's own active flag isn't touched; it is the inactive parent that disables it. Moving
    // back enables it again without a second wake.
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
    // No frame runs after this, so the node is still in the tree, waiting to be destroyed, when
    // the finds are checked.
    engine::destroy(dying);

    EXPECT_EQ(depot->child(0), bay);
    EXPECT_EQ(depot->child(1), second_sign);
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
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), player);
    EXPECT_EQ(engine::Scene::find_all_with_tag("Player"), (std::vector<Node*>{player}));
    // A node that was given no tag answers to "Untagged", and the depot is the first one in tree
    // order.
    EXPECT_EQ(engine::Scene::find_with_tag("Untagged"), depot);
}

// Tag finds keep an index of the tagged nodes: it must follow every change of tag, tree order,
// activity and life, and give what a walk of the tree would.
TEST_F(NodeTree, TagFindsFollowTheTree) {
    // The reference for the finds: a depth-first walk with its own stack. Roots and children are
    // pushed last to first, so they come off in tree order.
    auto walk_all = [this](std::string_view tag) {
        std::vector<Node*> out;
        std::vector<Node*> stack;
        for (std::size_t i = scene().root_count(); i-- > 0;) stack.push_back(scene().root(i));
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            // Skipping before the children are pushed drops the whole subtree, so an active node
            // under an inactive or dying parent isn't listed.
            if (!n->active_in_hierarchy() || n->is_destroy_pending()) continue;
            if (n->tag() == tag) out.push_back(n);
            for (std::size_t i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
        }
        return out;
    };
    auto agrees = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const char* tag : {"Player", "road"}) {
            const std::vector<Node*> want = walk_all(tag);
            EXPECT_EQ(engine::Scene::find_all_with_tag(tag), want) << tag;
            // The single find must give the first entry of the full list, or null when the list is
            // empty.
            EXPECT_EQ(engine::Scene::find_with_tag(tag), want.empty() ? nullptr : want.front()) << tag;
        }
    };
    // Tagged later but placed earlier in the tree: the sign under the first root wins.
    Node* depot_bus = scene().create("Bus");
    depot_bus->set_tag("Player");
    sign->set_tag("Player");
    bay->set_tag("road");
    agrees("two of a tag, the one indexed last first in the tree");
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), sign);

    // Now the sign comes after its new parent in the walk, so the other "Player" is found first.
    sign->set_parent(depot_bus);
    agrees("re-parented behind the other");
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), depot_bus);

    depot_bus->set_tag("road");
    agrees("re-tagged");
    // Hides the sign as well, although its own flag is still on, so no "Player" can be found until
    // another joins.
    depot_bus->set_active(false);
    agrees("the parent of one deactivated");

    // Tagged while outside the scene: listed when it joins.
    auto loose = std::make_unique<Node>("Loose");
    loose->set_tag("Player");
    Node* joined = depot->add_child(std::move(loose));
    agrees("joined with its tag");
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), joined);

    // Destroyed: pending first, then gone from the index without a trace (the sanitizers
    // catch a node left behind).
    engine::destroy(depot);
    agrees("a subtree waiting to be destroyed");
    frames(1);
    // The sign moved here before the depot was destroyed, so it survived and becomes visible again
    // with its parent.
    depot_bus->set_active(true);
    agrees("destroyed, the other back");
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), sign);
    // Takes the sign along, which leaves no node with either tag.
    engine::destroy(depot_bus);
    frames(1);
    EXPECT_EQ(engine::Scene::find_with_tag("Player"), nullptr);
    EXPECT_TRUE(engine::Scene::find_all_with_tag("road").empty());
}

} // namespace
