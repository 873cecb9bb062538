/*
 * Runs the bus-driving script against the driving scene, then judges the run by the script
 * runner's state, the logged speed lines and where the bus ended up. The scene is loaded before
 * the script is added, and frames then run until the script asks to quit or the frame limit is
 * reached. Input state is cleared on both sides of the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

namespace test {
namespace {

const std::filesystem::path source_dir = std::filesystem::path(BUSWAY_ASSETS_DIR).parent_path();

// The drive script from the tools folder, in the small driving scene: a bus from standstill
// to 30 km/h on the Up key and back to rest under Space, all through its input component.
class DriveScript : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::reset();
    }
    void TearDown() override {
        engine::Input::reset();
        EngineTest::TearDown();
    }
};

TEST_F(DriveScript, TheBusGoesToThirtyAndBackToRestOnTheKeys) {
    engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
    engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    ASSERT_TRUE(engine().scenes().load_file_now(source_dir / "tests/engine/vehicle/drive_scene.json"));
    std::string error;
    auto script = engine::ScriptRunner::load(source_dir / "tools/scripts/drive_bus.json", error);
    // The assertion has to stop the test on a failed load, because the next line dereferences the
    // script and moves from it.
    ASSERT_TRUE(script) << error;
    engine::ScriptRunner* runner = engine().add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*script)));
    // The cap of 3600 frames keeps a stuck script from looping for ever; the finished() check
    // below then tells a completed run from one that ran out.
    for (int i = 0; i < 60 * 60 && !engine().quit_requested(); ++i) frames(1);

    EXPECT_TRUE(runner->finished());
    EXPECT_FALSE(runner->failed()) << runner->failure();
    // The count must be exactly one, so a line logged twice, say by crossing 10 km/h again while
    // slowing, fails as well.
    EXPECT_EQ(engine::Log::count("vehicle: Bus reached 10 km/h"), 1);
    EXPECT_EQ(engine::Log::count("vehicle: Bus reached 30 km/h"), 1);
    EXPECT_EQ(engine::Log::count("vehicle: Bus at rest"), 1);
    engine::Node* bus = engine::Scene::find("Bus");
    ASSERT_TRUE(bus);
    EXPECT_LT(bus->world_position().z, 30.0f) << "it drove forward, down -z";
    EXPECT_NEAR(bus->get_component<engine::VehicleController>()->speed_kmh(), 0.0f, 0.5f);
}

} // namespace
} // namespace test
