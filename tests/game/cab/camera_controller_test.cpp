/*
 * Drives the camera controller through button presses, door cuts and passenger shots, and checks
 * which view is active and what the follow camera trails. A scene is parsed from text, its nodes
 * are moved into the test scene, and the controller is given the bus before the first frame runs.
 * Tests then call the controller, mostly run a frame, and look nodes up again by name. The camera
 * positions are the children of "campos", and their order there is the numbering that camnum uses.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/camera_controller.h"
#include "support/engine_fixture.h"

namespace {

using engine::ChaseCamera;
using game::CameraController;

// A bus with the three camera positions, the chase rig on it, a hidden follow camera and
// the controller, which takes the bus's positions when the test says so.
constexpr const char* scene_text = R"({"nodes": [
    {"name": "Bus", "children": [
        {"name": "campos", "children": [
            {"name": "DoorCamera", "active": false},
            {"name": "FixedView", "active": false},
            {"name": "FollowHigh", "position": [0, 6, 8]}]}]},
    {"name": "Plain"},
    {"name": "Chase", "components": [{"type": "ChaseCamera", "target": "/Bus"}]},
    {"name": "Follow", "active": false, "components": [{"type": "SmoothFollow1"}]},
    {"name": "Cameras", "components": [
        {"type": "CameraController", "smooth": "/Follow#SmoothFollow1", "chaseCam": "/Chase#ChaseCamera"}]}
]})";

class CameraControllerTest : public test::EngineTest {
protected:
    // Adds a complete set of nodes on each call, so a test that loads more than once must clear
    // the scene first. Stderr output is turned off, but messages are still captured, which the
    // tests on warnings rely on.
    CameraController& load() {
        engine::Log::set_stderr(false);
        std::string error;
        auto bp = engine::Blueprint::parse_scene(scene_text, "camera test scene", error);
        EXPECT_TRUE(bp) << error;
        for (auto& n : bp->build())
            scene().add_root(std::move(n));
        CameraController& c = *root("Cameras")->get_component<CameraController>();
        // Handing over the bus comes before the first frame, so the controller already has its
        // positions when that frame runs.
        c.SetDefaultCam(root("Bus"));
        frames(1);
        return c;
    }
    // Returns the first root with that name, or null. Inactive roots are found too, which matters
    // because "Follow" starts out inactive.
    engine::Node* root(const std::string& name) {
        for (std::size_t i = 0; i < scene().root_count(); ++i)
            if (scene().root(i)->name() == name) return scene().root(i);
        return nullptr;
    }
    // Index 0 is DoorCamera, 1 is FixedView and 2 is FollowHigh, following their order in the
    // scene text.
    engine::Node* position(std::size_t i) { return root("Bus")->find_child("campos")->child(i); }
    game::SmoothFollow1& follow() { return *root("Follow")->get_component<game::SmoothFollow1>(); }
    ChaseCamera& chase() { return *root("Chase")->get_component<ChaseCamera>(); }
};

TEST_F(CameraControllerTest, TheCameraButtonStepsThroughTheFixedViewAndTheFollowPoints) {
    CameraController& c = load();
    struct Step {
        int camnum;
        bool fixed_view, follow;
        int target; // the follow camera's camera position, -1 for none yet
    };
    // camnum starts at 0, so four presses give 1, 2, 0 and 1, wrapping after the third position.
    // In the last step the fixed view is back, and the follow camera, though inactive, keeps
    // position 0 as its target.
    const Step steps[] = {
        {1, true, false, -1}, {2, false, true, 2}, {0, false, true, 0}, {1, true, false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE("position " + std::to_string(s.camnum));
        c.CamBtnClick();
        frames(1);
        EXPECT_EQ(c.camnum, s.camnum);
        EXPECT_EQ(position(1)->active_self(), s.fixed_view);
        EXPECT_EQ(root("Follow")->active_self(), s.follow);
        if (s.target >= 0) {
            EXPECT_EQ(follow().target.get(), position(static_cast<std::size_t>(s.target)));
            EXPECT_EQ(follow().distance, 7);
            EXPECT_EQ(follow().height, 3);
        } else {
            EXPECT_FALSE(follow().target);
        }
    }
    // The follow camera really trails its point, 7 behind and 3 above.
    c.CamBtnClick();
    // The camera closes in on its place gradually, so it gets 300 frames before its position is
    // compared. The point is at height 6, so the camera should settle near 9.
    frames(300);
    const glm::vec3 point = position(2)->world_position();
    EXPECT_NEAR(root("Follow")->world_position().y, point.y + 3, 0.05f);
    // The distance of 7 is measured on the ground plane alone; the 3 of height is left out of it.
    EXPECT_NEAR(
        glm::distance(glm::vec2(root("Follow")->world_position().x, root("Follow")->world_position().z),
                      glm::vec2(point.x, point.z)),
        7, 0.05f);
}

TEST_F(CameraControllerTest, TheDoorCutReturnsToTheChaseModeFromBeforeIt) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // Lookups by name return the first match, so nodes of the previous pass would be found
        // instead of the new ones.
        scene().clear();
        CameraController& c = load();
        // Setting a different mode first makes the next call a real change, and it leaves an older
        // mode behind that would show if the cut restored the wrong one.
        chase().SetMode(mode == 0 ? 2 : 0);
        chase().SetMode(mode);
        // One press moves camnum off 0, so the last check can tell a kept position from one reset
        // to its start.
        c.CamBtnClick();
        const int camnum = c.camnum;

        c.SetDoorCam();
        frames(1);
        EXPECT_FALSE(root("Chase")->active_self());
        EXPECT_TRUE(position(0)->active_self());
        // A mode change while the rig is out of sight does not outlast the cut.
        chase().NextMode();

        c.ResetCamPosition();
        frames(1);
        EXPECT_TRUE(root("Chase")->active_self());
        EXPECT_FALSE(position(0)->active_self());
        EXPECT_EQ(chase().mode, mode);
        EXPECT_EQ(c.camnum, camnum);
    }
}

TEST_F(CameraControllerTest, ABusWithoutCameraPositionsLeavesTheButtonIdle) {
    CameraController& c = load();
    // Loading may log too; clearing the capture makes the counts below cover just the calls of
    // this test.
    engine::Log::clear_capture();
    c.SetDefaultCam(root("Plain"));
    EXPECT_EQ(engine::Log::count("CameraController: the bus /Plain has no \"campos\" child"), 1);
    // Without positions, the button must not advance camnum, and the door cut must not switch off
    // the chase rig, since there is no door camera to take its place.
    c.CamBtnClick();
    c.SetDoorCam();
    c.ResetCamPosition();
    EXPECT_EQ(c.camnum, 0);
    EXPECT_TRUE(root("Chase")->active_self());
    // A missing bus has its own message, separate from the one for a bus that lacks the positions.
    c.SetDefaultCam(nullptr);
    EXPECT_EQ(engine::Log::count(
                  "CameraController: SetDefaultCam was given no bus; the camera positions stay as they were"),
              1);
}

TEST_F(CameraControllerTest, PassengerShotsAndButtonFeedback) {
    CameraController& c = load();
    // The plain node has no camera positions, which shows that a passenger shot follows the given
    // node itself.
    c.CamPosForPassengers(root("Plain"));
    EXPECT_EQ(follow().target.get(), root("Plain"));
    c.cambtnpressed(root("Plain"));
    // Pressing shrinks the button to 0.8 and releasing sets it back to exactly 1, so repeated
    // presses cannot make it drift.
    EXPECT_EQ(root("Plain")->local_scale(), glm::vec3(0.8f));
    c.cambtnUnpressed(root("Plain"));
    EXPECT_EQ(root("Plain")->local_scale(), glm::vec3(1.0f));
}

} // namespace
