/*
 * Checks where a chase camera sits and looks in each mode, how the modes cycle and are remembered,
 * and how it follows a bus that moves. Most positions are measured in the bus's own space, so the
 * expected numbers hold wherever the bus stands and whichever way it faces. SetUp assigns the
 * target and runs a frame before a test begins.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/vehicle/chase_camera.h"
#include "support/engine_fixture.h"

namespace test {
namespace {

using engine::ChaseCamera;
using engine::ChaseMode;

class ChaseCameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bus = scene().create("Bus");
        bus->set_local_position({10, 0, 20});
        cam_node = scene().create("Camera");
        cam = cam_node->add_component<ChaseCamera>();
        cam->target = bus;
        frames(1);
    }
    /// The camera's place in the bus's own space.
    glm::vec3 in_bus_space() const {
        // The conjugate of a unit quaternion is its inverse, so this undoes the bus's turn on the
        // offset between the two.
        return glm::conjugate(bus->world_rotation()) * (cam_node->world_position() - bus->world_position());
    }
    /// How squarely the camera looks at the point (1: dead on).
    float aim_at(const glm::vec3& p) const {
        // The dot product of two unit vectors is the cosine of the angle between them; the tests'
        // 0.999 allows about 2.6 degrees. The point must not be the camera's own place, which has
        // no direction.
        return glm::dot(cam_node->forward(), glm::normalize(p - cam_node->world_position()));
    }

    engine::Node* bus = nullptr;
    engine::Node* cam_node = nullptr;
    ChaseCamera* cam = nullptr;
};

TEST_F(ChaseCameraTest, EachModeHasItsPlace) {
    struct Case {
        ChaseMode mode;
        glm::vec3 expected; // in the bus's space
    } cases[] = {
        {ChaseMode::Behind, {0, 5, 14}},
        {ChaseMode::Cab, {0, 2.4f, -4.4f}},
        {ChaseMode::High, {0, 28, 12}},
    };
    // With this turn the Behind offset {0, 5, 14} points along +x in the world, so a bus at (10,
    // 0, 20) puts the camera at (24, 5, 20).
    bus->set_local_euler_degrees({0, 90, 0}); // facing -x: the views must turn with it
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        cam->SetMode(static_cast<int>(c.mode));
        // Puts the camera in place at once, so no frames are needed for it to glide there.
        cam->Snap();
        glm::vec3 p = in_bus_space();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
        // The cab view looks the way the bus faces; the outside views aim at a point look_height
        // above the bus.
        if (c.mode == ChaseMode::Cab) EXPECT_GT(glm::dot(cam_node->forward(), bus->forward()), 0.999f);
        else EXPECT_GT(aim_at(bus->world_position() + glm::vec3(0, cam->look_height, 0)), 0.999f);
    }
}

TEST_F(ChaseCameraTest, NextModeGoesRoundAndTheLastModeComesBack) {
    EXPECT_EQ(cam->current(), ChaseMode::Behind);
    cam->NextMode();
    EXPECT_EQ(cam->current(), ChaseMode::Cab);
    EXPECT_EQ(cam->last_mode(), 0);
    cam->NextMode();
    cam->NextMode();
    EXPECT_EQ(cam->current(), ChaseMode::Behind);
    EXPECT_EQ(cam->last_mode(), 2);
    // Going back swaps the two: High becomes current and Behind, number 0, becomes the last mode.
    cam->ReturnToLastMode();
    EXPECT_EQ(cam->current(), ChaseMode::High);
    // Setting the mode it already has changes nothing.
    cam->SetMode(2);
    EXPECT_EQ(cam->last_mode(), 0);
    cam->SetMode(-1); // numbers wrap round the list
    EXPECT_EQ(cam->current(), ChaseMode::High);
}

TEST_F(ChaseCameraTest, HiddenForACutItComesBackInTheModeItHad) {
    cam->NextMode(); // cab, last = behind
    cam->NextMode(); // high, last = cab
    cam_node->set_active(false); // cut to the door camera
    frames(5);
    cam_node->set_active(true);
    // The mode in use when the camera was hidden counts as the last one, so this gives High and
    // not the cab view that came before it.
    cam->ReturnToLastMode();
    EXPECT_EQ(cam->current(), ChaseMode::High);
    frames(1);
    EXPECT_NEAR(in_bus_space().y, cam->high_height, 1e-3f) << "back from a cut it does not glide in";
}

TEST_F(ChaseCameraTest, TrailsAMovingBusAndCatchesUp) {
    frames(1);
    glm::vec3 start = in_bus_space();
    // A jump of 10 forwards leaves the camera up to 10 further back in the bus's space. More than
    // 5 of that must remain after one frame.
    bus->set_local_position(bus->local_position() + glm::vec3(0, 0, -10));
    frames(1);
    glm::vec3 lag = in_bus_space();
    EXPECT_GT(lag.z, start.z + 5) << "one frame after the bus jumped the camera trails it";
    // Enough frames for the remaining gap to shrink below a hundredth of a unit.
    frames(180);
    EXPECT_NEAR(in_bus_space().z, start.z, 0.01f);
    // The cab view never trails: it is part of the bus.
    cam->SetMode(static_cast<int>(ChaseMode::Cab));
    frames(1);
    // The same jump as before, but here a single frame must leave no lag.
    bus->set_local_position(bus->local_position() + glm::vec3(0, 0, -10));
    frames(1);
    EXPECT_NEAR(in_bus_space().z, cam->cab_offset.z, 1e-3f);
}

TEST_F(ChaseCameraTest, WithoutATargetItStaysPut) {
    cam->target = nullptr;
    cam_node->set_local_position({1, 2, 3});
    frames(3);
    // Compared exactly, without a tolerance: even a tiny drift over the three frames would fail.
    EXPECT_EQ(cam_node->world_position(), glm::vec3(1, 2, 3));
}

} // namespace
} // namespace test
