// The nodes' move report: a watcher (the physics world) hears which nodes moved instead of
// comparing every node it keeps a copy of on every step.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace {

using engine::Node;

/// The names the report hands over, sorted.
std::vector<std::string> moved_names() {
    std::vector<engine::Ref<Node>> moved;
    Node::take_moved(moved);
    std::vector<std::string> names;
    for (const auto& n : moved) names.push_back(n->name());
    std::sort(names.begin(), names.end());
    return names;
}

// Street / Lot / Car, with the car watched; Tree stands beside the lot, unwatched.
class MoveReport : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        street = scene().create("Street");
        lot = street->create_child("Lot");
        car = lot->create_child("Car");
        tree = street->create_child("Tree");
        car->add_move_watch();
        moved_names(); // start from an empty report
    }
    void TearDown() override {
        while (car && car->move_watched()) car->remove_move_watch();
        EngineTest::TearDown();
    }
    Node* street = nullptr;
    Node* lot = nullptr;
    Node* car = nullptr;
    Node* tree = nullptr;
};

struct MoveCase {
    const char* what;
    std::function<void(Node&)> move;
};

class EveryWayToMove : public MoveReport, public testing::WithParamInterface<MoveCase> {};

TEST_P(EveryWayToMove, ReportsTheMovedNodeOnceAboveAWatch) {
    // The car itself, and the lot it stands in: both change where the car is.
    for (Node* n : {car, lot}) {
        GetParam().move(*n);
        GetParam().move(*n); // twice in one step: still one entry
        EXPECT_EQ(moved_names(), std::vector<std::string>{n->name()}) << GetParam().what;
        EXPECT_TRUE(moved_names().empty()) << "the report is handed over once";
    }
    GetParam().move(*tree);
    EXPECT_TRUE(moved_names().empty()) << GetParam().what << ": nothing watched at or below the tree";
}

INSTANTIATE_TEST_SUITE_P(
    Node, EveryWayToMove,
    testing::Values(MoveCase{"local position", [](Node& n) { n.set_local_position({1, 2, 3}); }},
                    MoveCase{"local rotation", [](Node& n) { n.set_local_rotation(glm::quat(0, 0, 1, 0)); }},
                    MoveCase{"local scale", [](Node& n) { n.set_local_scale(glm::vec3(2)); }},
                    MoveCase{"euler angles", [](Node& n) { n.set_local_euler_degrees({0, 90, 0}); }},
                    MoveCase{"world position", [](Node& n) { n.set_world_position({4, 0, 0}); }},
                    MoveCase{"world rotation", [](Node& n) { n.set_world_rotation(glm::quat(0, 1, 0, 0)); }}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(MoveReport, WatchesFollowTheNodeWhenItIsReparentedAndStopWhenDropped) {
    car->set_parent(tree, true);
    EXPECT_EQ(moved_names(), std::vector<std::string>{"Car"}) << "a new parent is a move";
    lot->set_local_position({5, 0, 0});
    EXPECT_TRUE(moved_names().empty()) << "the old parent no longer holds a watch";
    tree->set_local_position({5, 0, 0});
    EXPECT_EQ(moved_names(), std::vector<std::string>{"Tree"});

    car->add_move_watch(); // counted: two watchers on one node
    car->remove_move_watch();
    street->set_local_position({1, 0, 0});
    EXPECT_EQ(moved_names(), std::vector<std::string>{"Street"}) << "one watch is left";
    car->remove_move_watch();
    street->set_local_position({2, 0, 0});
    car->set_local_position({2, 0, 0});
    EXPECT_TRUE(moved_names().empty()) << "no watch left anywhere";
}

TEST_F(MoveReport, DestroyedNodesLeaveTheReportAndTheirWatchesWithThem) {
    car->set_local_position({1, 0, 0});
    engine::destroy(lot);
    frames(1);
    car = nullptr;
    EXPECT_TRUE(moved_names().empty()) << "a node gone since it moved is not handed over";
    street->set_local_position({1, 0, 0});
    EXPECT_TRUE(moved_names().empty()) << "the street holds no watch of the destroyed car";
}

} // namespace
