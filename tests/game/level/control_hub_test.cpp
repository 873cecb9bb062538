/*
 * Presses the buttons of a control hub in a scene of three nodes and checks what is recorded,
 * logged and shown. load() builds the scene, steps a frame and empties the log capture; the tests
 * then alternate presses with run_seconds(), because a reverse hold and a reset end only as frames
 * pass. Results are read from the hub's own fields, the bus's rigid body and the button's texture.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "game/level/control_hub.h"
#include "support/engine_fixture.h"

namespace {

using game::controlHub;

constexpr const char* scene_text = R"({"nodes": [
    {"name": "Bus", "tag": "Player", "components": [{"type": "RigidBody", "mass": 12000}]},
    {"name": "ReverseButton", "components": [{"type": "Image", "texture": "reverse_up"}]},
    {"name": "Hub", "components": [{"type": "controlHub", "reverseImageButton": "/ReverseButton#Image",
        "downImage": "reverse_down", "upImage": "reverse_up"}]}
]})";

class ControlHubTest : public test::EngineTest {
protected:
    // The capture is emptied last, after the first frame, so that lines logged during start-up are
    // not counted against a press.
    controlHub& load() {
        engine::Log::set_stderr(false);
        std::string error;
        auto bp = engine::Blueprint::parse_scene(scene_text, "hub test scene", error);
        EXPECT_TRUE(bp) << error;
        for (auto& n : bp->build())
            scene().add_root(std::move(n));
        frames(1);
        engine::Log::clear_capture();
        return *engine::Scene::find("Hub")->get_component<controlHub>();
    }
    // Adding 0.5 before the cast rounds to the nearest frame; a plain cast would drop one whenever
    // the division lands just under a whole number.
    void run_seconds(double s) { frames(static_cast<int>(s / frame_time + 0.5)); }
    // Finds the bus by node name and not by tag, so it still works in the test that takes the
    // Player tag away.
    static engine::RigidBody& bus() {
        return *engine::Scene::find("Bus")->get_component<engine::RigidBody>();
    }
    static const std::string& picture() {
        return engine::Scene::find("ReverseButton")->get_component<engine::ui::Image>()->texture;
    }
};

TEST_F(ControlHubTest, StartsReadyAndRecordsWhatItsButtonsSend) {
    controlHub& hub = load();
    EXPECT_TRUE(hub.is_resetBike);
    EXPECT_FALSE(hub.imageSwap);
    struct Case {
        std::function<void(controlHub&)> press;
        std::function<bool(const controlHub&)> recorded;
        const char* line; // logged by the press, or null
    };
    // The cases share one hub, so what a press records stays set for those after it; each case
    // therefore reads a different field.
    const Case cases[] = {
        {[](controlHub& h) { h.acceleration(0.75f); },
         [](const controlHub& h) { return h.Vertical == 0.75f; }, "butonPressed rCE"},
        {[](controlHub& h) { h.takeTurn(-1); }, [](const controlHub& h) { return h.Horizontal == -1; },
         "butonPressed"},
        {[](controlHub& h) { h.rearBrake(true); }, [](const controlHub& h) { return h.rearBrakeOn; },
         nullptr},
        {[](controlHub& h) { h.jumpButton(); }, [](const controlHub& h) { return h.isJump; }, nullptr},
    };
    for (const Case& c : cases) {
        // Leaves only this press's output in the capture, so its size can be compared with exactly
        // one line or none.
        engine::Log::clear_capture();
        c.press(hub);
        EXPECT_TRUE(c.recorded(hub)) << (c.line ? c.line : "");
        EXPECT_EQ(engine::Log::captured().size(), c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_EQ(engine::Log::captured().back().text, c.line);
        }
    }
}

TEST_F(ControlHubTest, ReverseHoldsThePlayersBusForOneAndAHalfSecondsAndSwapsThePicture) {
    controlHub& hub = load();
    // Starts true so that the drop to false at the press can be seen. The flag returns to true
    // when the hold ends.
    hub.reverse = true;
    hub.reverseButton();
    EXPECT_TRUE(bus().is_kinematic);
    EXPECT_FALSE(hub.reverse);
    EXPECT_EQ(picture(), "reverse_down");

    // The two checks, at 1.4 and 1.6 seconds, enclose the hold's end at 1.5 without depending on
    // the exact frame.
    run_seconds(1.4);
    EXPECT_TRUE(bus().is_kinematic);
    run_seconds(0.2);
    EXPECT_FALSE(bus().is_kinematic);
    EXPECT_TRUE(hub.reverse);

    // The second press shows the other face, and a press during a hold holds on from it.
    hub.reverseButton();
    EXPECT_EQ(picture(), "reverse_up");
    run_seconds(1.0);
    hub.reverseButton();
    EXPECT_EQ(picture(), "reverse_down");
    run_seconds(1.0);
    // Two seconds have passed since the earlier press but only one since the latest, so the bus is
    // still held only if the second press restarted the time. After 0.6 more it is 1.6 seconds
    // past the latest press and free.
    EXPECT_TRUE(bus().is_kinematic);
    run_seconds(0.6);
    EXPECT_FALSE(bus().is_kinematic);
}

TEST_F(ControlHubTest, ReverseWithoutAPlayerBusStillTogglesAndAResetLastsAMoment) {
    controlHub& hub = load();
    // With no node tagged Player there is no bus to hold, but the reverse flag must still come
    // back on after the usual time.
    engine::Scene::find("Bus")->set_tag("Untagged");
    hub.reverseButton();
    run_seconds(1.6);
    EXPECT_FALSE(bus().is_kinematic);
    EXPECT_TRUE(hub.reverse);

    hub.bikeReset(true);
    EXPECT_TRUE(hub.restartBike);
    EXPECT_EQ(engine::Log::count("reset button"), 1);
    // The reset flag is still up after 0.1 seconds and down after 0.2, so it ends somewhere
    // between the two.
    run_seconds(0.1);
    EXPECT_TRUE(hub.restartBike);
    run_seconds(0.1);
    EXPECT_FALSE(hub.restartBike);
}

} // namespace
