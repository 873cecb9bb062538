/*
 * Drives a bus through the driving scene on a real renderer, then captures one frame per
 * chase-camera mode and judges it by its share of yellow pixels. Throttle and steering are written
 * straight to the bus's input component and stay set, so the bus keeps moving while the camera
 * modes are tried in turn. Each mode gets some frames to take effect before its picture is
 * requested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/picture.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_input.h"
#include "support/engine_fixture.h"
#include "support/window_mode.h"

namespace test {
namespace {

// The macro must not end in a slash: parent_path would then drop only the slash and leave the
// assets folder itself.
const std::filesystem::path source_dir = std::filesystem::path(BUSWAY_ASSETS_DIR).parent_path();

/// The share of pixels that show the bus's yellow paint.
float yellow_share(const engine::Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            glm::u8vec4 c = p.at(x, y);
            // The sum c.b + 80 is done in int, so it can't wrap at 255. Paint of (200, 160, 30)
            // counts; (125, 100, 50) passes the first three tests but fails the last, since 125 is
            // not above 130.
            n += c.r > 120 && c.g > 90 && c.b < 60 && c.r > c.b + 80;
        }
    return static_cast<float>(n) / static_cast<float>(p.width * p.height);
}

class ChaseView : public EngineTest {};

// The bus driven round a bend in the driving scene, seen through each chase-camera mode on
// a real renderer. Set BUSWAY_SHOT_DIR to keep the pictures.
TEST_F(ChaseView, ModesShowTheBusOnScreen) {
    engine::Quality::set_level(engine::Quality::default_level);
    const engine::RunMode mode = test::window_mode(480, 270, data_dir().path());
    auto* render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
    // GTEST_SKIP returns from the test body, so nothing below runs without a window to draw in.
    if (!render->has_window()) GTEST_SKIP() << "no GL context in this environment: " << render->error();
    engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    ASSERT_TRUE(engine().scenes().load_file_now(source_dir / "tests/engine/vehicle/drive_scene.json"));
    engine::Node* bus = engine::Scene::find("Bus");
    auto* cam = engine::Scene::find("Camera")->get_component<engine::ChaseCamera>();
    ASSERT_TRUE(bus && cam);
    auto* input = bus->get_component<engine::VehicleInput>();
    input->forward_throttle = 1;
    // The straight run comes first so that the bus has speed when the steering is applied; a
    // standing bus would not go round a bend.
    frames(240, 0.02);
    input->steering = 0.6f;
    frames(40, 0.02);

    // A least share of 0 can't fail, so for the cab the upper bound does the work: in a 480 by 270
    // picture, 0.02 is 2592 pixels.
    struct Case {
        engine::ChaseMode mode;
        const char* file;
        float least_yellow, most_yellow;
    } cases[] = {
        {engine::ChaseMode::Behind, "chase_behind.png", 0.03f, 0.6f},
        {engine::ChaseMode::Cab, "chase_cab.png", 0.0f, 0.02f}, // inside the bus: the road ahead
        {engine::ChaseMode::High, "chase_high.png", 0.002f, 0.2f},
    };
    const char* keep = std::getenv("BUSWAY_SHOT_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        cam->SetMode(static_cast<int>(c.mode));
        frames(20, 0.02);
        // The request has to come before the frame it applies to; the single frame that follows
        // fills captured().
        render->capture_next_frame();
        frames(1, 0.02);
        ASSERT_TRUE(render->captured());
        const engine::Picture& shot = *render->captured();
        float share = yellow_share(shot);
        EXPECT_GE(share, c.least_yellow);
        EXPECT_LE(share, c.most_yellow);
        if (keep) {
            std::string error;
            EXPECT_TRUE(engine::save_png(shot, std::filesystem::path(keep) / c.file, error)) << error;
        }
    }
    engine::Input::reset();
}

} // namespace
} // namespace test
