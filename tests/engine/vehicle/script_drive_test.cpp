#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/physics/physics_world.h"
#include "support/engine_fixture.h"

namespace {

std::string read(const std::string& name) {
    std::ifstream in(std::string(FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptedDrive : public test::EngineTest {};

// The scene file and the script are what a level designer writes: the bus is driven only
// through its input component's operations, and the script waits for the speed lines.
TEST_F(ScriptedDrive, BusFromStandstillToThirtyAndBackToRest) {
    engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
    std::string error;
    auto scene_file = engine::Blueprint::parse_scene(read("bus_road.json"), "bus_road.json", error);
    ASSERT_TRUE(scene_file) << error;
    for (auto& n : scene_file->build())
        scene().add_root(std::move(n));
    auto script = engine::ScriptRunner::parse(read("drive_to_30.json"), "drive_to_30.json", error);
    ASSERT_TRUE(script) << error;
    auto* runner = engine().add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*script)));

    int n = 0;
    while (!engine().quit_requested() && n < 60 * 60)
        frames(1), ++n;
    ASSERT_TRUE(runner->finished()) << runner->failure();
    EXPECT_EQ(engine().exit_code(), 0) << runner->failure();
    for (const char* line : {"vehicle: Bus at 10 km/h", "vehicle: Bus at 20 km/h", "vehicle: Bus at 30 km/h",
                             "vehicle: Bus at rest"}) {
        EXPECT_EQ(engine::Log::count(line), 1) << line;
    }
}

} // namespace
