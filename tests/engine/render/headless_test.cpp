/*
 * Checks the renderer in a run without a window, and the quality levels that decide on shadows.
 * The fixture adds a RenderSubsystem with a headless run mode to the test engine, and the tests
 * then confirm that scene components still update, textures are absent and a screenshot step is
 * passed over. The quality test needs no engine, since the level is static state.
 */
#include <gtest/gtest.h>

#include "engine/core/script.h"
#include "engine/core/subsystem_registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/minimap.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/textures.h"
#include "support/engine_fixture.h"

namespace {

class HeadlessRenderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RunMode mode; // headless by default
        mode.data_dir = data_dir().path();
        render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode));
    }
    // The engine owns the subsystem; this pointer is just for looking at it.
    engine::RenderSubsystem* render = nullptr;
};

TEST_F(HeadlessRenderTest, IsANullRendererThatStillRunsTheScene) {
    EXPECT_TRUE(engine::SubsystemRegistry::has("render"));
    EXPECT_FALSE(render->has_window());
    EXPECT_EQ(render->textures(), nullptr);
    engine::Node* bus = scene().create("Bus");
    bus->add_component<engine::MeshRenderer>();
    auto* map = scene().create("Map")->add_component<engine::Minimap>();
    map->SetTarget(bus);
    bus->set_local_position({5, 0, 7});
    frames(3);
    // The map sits above its target, taking x and z from the bus and y from its own height, so a
    // bus at (5, 0, 7) puts it at (5, height, 7). This has to work although nothing is drawn.
    EXPECT_EQ(map->node().world_position(), glm::vec3(5, map->height, 7));
    // Asking for a texture by name must give the empty id here, not fail.
    EXPECT_EQ(engine::Textures::imgui_id("minimap"), ImTextureID{});
}

TEST_F(HeadlessRenderTest, AScreenshotStepIsSkippedWithALogLine) {
    std::string error;
    auto runner = engine::ScriptRunner::parse(R"([{"screenshot": "a.png"}])", "s.json", error);
    ASSERT_TRUE(runner) << error;
    auto* r = engine().add_subsystem(std::make_unique<engine::ScriptRunner>(std::move(*runner)));
    frames(2);
    EXPECT_TRUE(r->finished());
    // A skipped screenshot lets the script finish as a success, so the same script can be used
    // with or without a window.
    EXPECT_FALSE(r->failed());
    EXPECT_EQ(engine::Log::count("render: no window in this run; screenshot step \"a.png\" skipped"), 1);
    EXPECT_FALSE(std::filesystem::exists(data_dir().path() / "a.png"));
}

} // namespace

namespace {

TEST(QualityLevels, ShadowsFromFourUpAndOutOfRangeIsClamped) {
    struct Case {
        int asked, level;
        bool shadows;
        bool logged;
    };
    // Asking for 9 gives 5 and asking for -1 gives 0, each with a log line. 0 is itself a valid
    // level, so it is kept in silence, and shadows start between 3 and 4.
    const Case cases[] = {{3, 3, false, false}, {4, 4, true, false}, {5, 5, true, false},
                          {0, 0, false, false}, {9, 5, true, true},  {-1, 0, false, true}};
    for (const Case& c : cases) {
        engine::Log::clear_capture();
        engine::Quality::set_level(c.asked);
        EXPECT_EQ(engine::Quality::level(), c.level) << c.asked;
        EXPECT_EQ(engine::Quality::shadows(), c.shadows) << c.asked;
        // The shadow map has a size exactly when shadows are on, so the two can't disagree.
        EXPECT_EQ(engine::Quality::shadow_map_size() > 0, c.shadows) << c.asked;
        EXPECT_EQ(!engine::Log::captured().empty(), c.logged) << c.asked;
    }
    // The level is shared by the whole process, so it is put back for the tests that follow.
    engine::Quality::set_level(engine::Quality::default_level);
}

} // namespace
