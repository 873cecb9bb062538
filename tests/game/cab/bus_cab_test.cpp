// The cab view on a real bus: the camera button steps into it through the bus's camera
// positions, the chase camera then sits at the driver's eye and keeps it through a station
// cut, and the panel's cab buttons reach the cab of the bus being driven.

#include <memory>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/cab_controls.h"
#include "game/cab/cab_instruments.h"
#include "game/cab/camera_controller.h"
#include "game/cab/smooth_follow1.h"
#include "support/engine_fixture.h"

namespace {

using engine::ChaseCamera;
using engine::ChaseMode;
using engine::Node;

// Sets up two idle buses, a chase camera, a follow camera, the camera controller and the cab
// panel, wired together by hand. A test has to call drive() before it clicks a button, as that
// activates a bus and hands its camera positions to the controller.
class BusCabTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::set_stderr(false);
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
        scene().create("Ground")->add_component<engine::PlaneCollider>();
        for (const char* name : {"Bus", "Coach"}) {
            Node* bus = engine::Templates::instantiate(name);
            ASSERT_NE(bus, nullptr) << name;
            bus->set_active(false);
            // The first letter picks the place: Bus at x = 0, Coach at x = 20, so the two never
            // overlap and their cab eyes are far apart.
            bus->set_local_position({name[0] == 'B' ? 0.0f : 20.0f, 0.05f, 0});
            buses.push_back(bus);
        }
        Node* rig = scene().create("Chase");
        chase = rig->add_component<ChaseCamera>();
        Node* follow = scene().create("Follow");
        smooth = follow->add_component<game::SmoothFollow1>();
        follow->set_active(false);
        Node* cams = scene().create("Cameras");
        controller = cams->add_component<game::CameraController>();
        controller->chaseCam = chase;
        controller->smooth = smooth;
        panel = scene().create("Panel")->add_component<game::CabControls>();
    }
    void TearDown() override {
        // The instance is static and outlives the scene, so it is cleared here; otherwise the next
        // test could start with a pointer to a bus that is gone.
        game::HR_ExtraComponentHandling::instance = nullptr;
        EngineTest::TearDown();
    }
    /// Drives `bus` as the placement does: active, followed, its camera positions taken.
    void drive(Node* bus) {
        bus->set_active(true);
        chase->target = bus;
        controller->SetDefaultCam(bus);
        frames(2);
    }
    // Child 1 of campos is the cab position, the same index the first click on the camera button
    // reaches from position 0.
    Node* eye(Node* bus) { return bus->find_path("campos")->child(1); }

    std::vector<Node*> buses;
    ChaseCamera* chase = nullptr;
    game::SmoothFollow1* smooth = nullptr;
    game::CameraController* controller = nullptr;
    game::CabControls* panel = nullptr;
};

TEST_F(BusCabTest, TheCameraButtonReachesTheCabAndLeavesItForTheLastMode) {
    Node* bus = buses[0];
    drive(bus);
    // A mode chosen on purpose before entering the cab, so that the last check can tell a restored
    // mode from a default one.
    chase->SetMode(static_cast<int>(ChaseMode::High));
    frames(1);

    controller->CamBtnClick(); // position 1: the cab
    frames(1);
    ASSERT_EQ(chase->current(), ChaseMode::Cab);
    EXPECT_LT(glm::distance(chase->node().world_position(), eye(bus)->world_position()), 1e-3f);
    // A forward y below -0.2 is a view tilted down by more than about 11.5 degrees; the dot
    // product above 0.85 keeps it within about 32 degrees of the bus's heading.
    EXPECT_LT(chase->node().forward().y, -0.2f) << "the cab view should look down at the wheel";
    EXPECT_GT(glm::dot(chase->node().forward(), bus->forward()), 0.85f);

    // A station cut and back keeps the cab view, and it rides along with the bus.
    controller->SetDoorCam();
    // The door view gets a frame of its own, so the reset really comes back from a cut.
    frames(1);
    controller->ResetCamPosition();
    // The bus moves about 12 m after the reset but before the next frame, so a camera that kept
    // the eye's old position would fail the distance check.
    bus->set_local_position({3, 0.05f, -12});
    frames(1);
    EXPECT_EQ(chase->current(), ChaseMode::Cab);
    EXPECT_LT(glm::distance(chase->node().world_position(), eye(bus)->world_position()), 1e-2f);

    controller->CamBtnClick(); // position 2: the follow camera, the cab view hidden
    frames(1);
    EXPECT_FALSE(eye(bus)->active_self());
    EXPECT_EQ(chase->current(), ChaseMode::High);
}

TEST_F(BusCabTest, AnotherBusGetsItsOwnCabEye) {
    drive(buses[0]);
    controller->CamBtnClick();
    frames(1);
    // The clicks go through positions 2 and 3 and back to 0.
    controller->CamBtnClick();
    controller->CamBtnClick();
    controller->CamBtnClick(); // round to position 0, the cab hidden again
    frames(1);
    EXPECT_NE(chase->current(), ChaseMode::Cab);

    buses[0]->set_active(false);
    drive(buses[1]);
    // Counting from 0 makes the next click land on position 1, the cab, whatever the first bus
    // left behind.
    controller->camnum = 0;
    controller->CamBtnClick();
    frames(1);
    ASSERT_EQ(chase->current(), ChaseMode::Cab);
    // The first bus's eye is about 20 m away, so a camera still tied to it cannot pass.
    EXPECT_LT(glm::distance(chase->node().world_position(), eye(buses[1])->world_position()), 1e-3f);
}

TEST_F(BusCabTest, ThePanelsCabButtonsWorkTheDrivenBusCab) {
    // The second bus is driven, so a panel that simply took the first bus made would fail.
    drive(buses[1]);
    Node* cab = buses[1]->find_child("DriverCab");
    auto* dash = cab->get_component<game::HR_ExtraComponentHandling>();
    ASSERT_EQ(game::HR_ExtraComponentHandling::Instance(), dash);

    panel->ActivateWiper(true);
    for (const auto& wiper : dash->wipers)
        EXPECT_TRUE(wiper->get_component<engine::Animator>()->get_bool("wiperactive"));
    // The other bus's cab, never driven, is left alone.
    const Node* idle = buses[0]->find_path("DriverCab/WiperLeft");
    EXPECT_FALSE(idle->get_component<engine::Animator>()->get_bool("wiperactive"));
    // The call toggles: the same argument that started the wipers now stops them.
    panel->ActivateWiper(true);
    for (const auto& wiper : dash->wipers)
        EXPECT_FALSE(wiper->get_component<engine::Animator>()->get_bool("wiperactive"));

    // Driver and arms swap places, so exactly one of the two shows after either call.
    panel->SetDriver(true);
    EXPECT_TRUE(cab->find_child("Driver")->active_self());
    EXPECT_FALSE(cab->find_child("Arms")->active_self());
    panel->SetDriver(false);
    EXPECT_FALSE(cab->find_child("Driver")->active_self());
    EXPECT_TRUE(cab->find_child("Arms")->active_self());
}

TEST_F(BusCabTest, TheWipersRunWhileItRains) {
    drive(buses[0]);
    auto* dash = buses[0]->find_child("DriverCab")->get_component<game::HR_ExtraComponentHandling>();
    auto running = [&] {
        return dash->wipers.front()->get_component<engine::Animator>()->get_bool("wiperactive");
    };
    Node* rain = scene().create("Rain");
    rain->set_active(false);
    panel->rain = rain;
    struct Case {
        bool on_before; ///< the player had switched them on before the rain
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.on_before ? "switched on before" : "off before");
        // As ActivateWiper toggles, it is called only when the wipers are not yet in the state the
        // case wants. The second case starts with them off, left so by the first, and needs the
        // call.
        if (c.on_before != running()) panel->ActivateWiper(true);
        frames(1);
        rain->set_active(true);
        frames(1);
        EXPECT_TRUE(running());
        rain->set_active(false);
        frames(1);
        // The end of the rain stops the wipers in both cases, even when the player had them
        // running before it began.
        EXPECT_FALSE(running());
    }
}

} // namespace
