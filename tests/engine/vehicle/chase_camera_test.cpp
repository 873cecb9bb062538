#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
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
    bus->set_local_euler_degrees({0, 90, 0}); // facing -x: the views must turn with it
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        cam->SetMode(static_cast<int>(c.mode));
        cam->Snap();
        glm::vec3 p = in_bus_space();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
        if (c.mode == ChaseMode::Cab) EXPECT_GT(glm::dot(cam_node->forward(), bus->forward()), 0.999f);
        // The trailing views look a little ahead of the bus, down the road it drives on.
        else EXPECT_GT(aim_at(bus->world_position() + bus->forward() * cam->look_ahead + glm::vec3(0, cam->look_height, 0)),
                       0.999f);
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

TEST_F(ChaseCameraTest, StaysBehindAMovingBusAndSwingsRoundWithItsTurns) {
    frames(1);
    glm::vec3 start = in_bus_space();
    // Driving on: the camera keeps its place behind at once, it does not fall back.
    bus->set_local_position(bus->local_position() + glm::vec3(0, 0, -1));
    frames(1);
    EXPECT_NEAR(in_bus_space().z, start.z, 0.5f);
    // A sharp turn: a frame later the view has begun to swing, and soon it is behind again.
    bus->set_local_euler_degrees({0, 90, 0});
    frames(1);
    glm::vec3 swinging = in_bus_space();
    EXPECT_GT(std::abs(swinging.x), 0.5f) << "it does not jump round with the bus";
    frames(45);
    EXPECT_NEAR(in_bus_space().x, 0.0f, 0.5f) << "three quarters of a second later it is behind the bus again";
    EXPECT_NEAR(in_bus_space().z, start.z, 0.5f);
    // The cab view never trails: it is part of the bus.
    cam->SetMode(static_cast<int>(ChaseMode::Cab));
    frames(1);
    bus->set_local_position(bus->local_position() + glm::vec3(0, 0, -10));
    frames(1);
    EXPECT_NEAR(in_bus_space().z, cam->cab_offset.z, 1e-3f);
}

TEST_F(ChaseCameraTest, AKnockShakesItAndItSettles) {
    frames(1);
    glm::vec3 still = cam_node->world_position();
    cam->Shake(0.3f);
    float most = 0;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        most = std::max(most, glm::length(cam_node->world_position() - still));
    }
    EXPECT_GT(most, 0.05f);
    EXPECT_LT(most, 0.5f) << "a little shake, not a jolt";
    frames(60);
    EXPECT_LT(glm::length(cam_node->world_position() - still), 0.01f);
}

TEST_F(ChaseCameraTest, WithoutATargetItStaysPut) {
    cam->target = nullptr;
    cam_node->set_local_position({1, 2, 3});
    frames(3);
    // Compared exactly, without a tolerance: even a tiny drift over the three frames would fail.
    EXPECT_EQ(cam_node->world_position(), glm::vec3(1, 2, 3));
}

// A wall behind the bus: the camera comes in before it, and the bus's own body never
// pulls it in.
class ChaseCameraWalls : public ChaseCameraTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        bus = scene().create("Bus");
        bus->set_local_position({0, 0, 0});
        auto* body = bus->add_component<engine::BoxCollider>();
        body->size = {2.5f, 3.0f, 11.0f};
        body->center = {0, 1.5f, 0};
        cam_node = scene().create("Camera");
        cam = cam_node->add_component<ChaseCamera>();
        cam->target = bus;
        frames(2);
    }
};

TEST_F(ChaseCameraWalls, ComesInFrontOfAWallAndGoesBackWhenItIsGone) {
    EXPECT_NEAR(in_bus_space().z, cam->behind_distance, 1e-3f) << "the bus's own body does not pull it in";
    engine::Node* wall = scene().create("Wall");
    wall->set_local_position({0, 3, 9});
    wall->add_component<engine::BoxCollider>()->size = {20, 6, 0.5f};
    frames(2);
    float z = in_bus_space().z;
    EXPECT_LT(z, 8.75f) << "in front of the wall";
    EXPECT_GT(z, 5.0f) << "not in the bus's lap";
    glm::vec3 eye = cam_node->world_position();
    EXPECT_FALSE(engine::Physics::first_solid_between(eye, bus->world_position() + glm::vec3(0, 1.5f, 0), bus))
        << "nothing solid between the camera and the bus";
    engine::destroy(wall);
    frames(2);
    EXPECT_NEAR(in_bus_space().z, cam->behind_distance, 1e-3f);
}

} // namespace
} // namespace test
