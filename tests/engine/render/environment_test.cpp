/*
 * Checks the scene's environment block, from JSON text to pixels. One test writes a whole scene
 * file, loads it through the scene manager, draws a frame and compares the colour at two points
 * with what the fog should give. The others call Environment::from_json directly to see that wrong
 * values are logged and leave defaults in place, and that fog without a colour borrows the
 * horizon's.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/scene_manager.h"
#include "engine/render/environment.h"
#include "render_fixture.h"

namespace {

using test::RenderTest;

// A scene file with orange fog from 5 m to 20 m, an emissive grey box near the camera
// and one far beyond the fog.
constexpr const char* foggy_scene = R"({
  "name": "foggy",
  "environment": { "sky": [0.2, 0.4, 0.9], "horizon": [0.6, 0.7, 0.9],
                   "fog": { "color": [0.9, 0.5, 0.1], "start": 5, "end": 20 } },
  "nodes": [
    { "name": "Camera", "components": [ { "type": "Camera", "far": 500 } ] },
    { "name": "Near", "position": [-1.5, 0, -3], "components": [
        { "type": "MeshRenderer", "mesh": "box", "color": [0, 0, 0, 1], "emissive": [0.5, 0.5, 0.5] } ] },
    { "name": "Far", "position": [3, 0, -60], "scale": [20, 20, 1], "components": [
        { "type": "MeshRenderer", "mesh": "box", "color": [0, 0, 0, 1], "emissive": [0.5, 0.5, 0.5] } ] }
  ]
})";

TEST_F(RenderTest, DistanceFogTakesTheSceneFilesColour) {
    auto file = data_dir().path() / "foggy.json";
    // The temporary stream closes at the end of this statement, so the scene is fully written
    // before it is loaded.
    std::ofstream(file) << foggy_scene;
    ASSERT_TRUE(engine().scenes().load_file_now(file));
    engine::Camera* cam = scene().find_path("/Camera")->get_component<engine::Camera>();
    engine::Picture image = frame();
    struct Case {
        const char* what;
        glm::vec3 point;
        glm::vec3 colour;
    };
    // Both points lie on the front faces: the near box is centred at z -3 and its face is at -2.5,
    // about 2.9 m from the origin and short of the fog's start at 5. The far face at -59.5 is well
    // past the end at 20, so pure fog colour is expected there. The boxes have a black base colour
    // and glow at 0.5, so the near one should show plain grey whatever the light.
    const Case cases[] = {{"near box, before the fog", {-1.5f, 0, -2.5f}, {0.5f, 0.5f, 0.5f}},
                          {"far box, past the fog's end", {3, 0, -59.5f}, {0.9f, 0.5f, 0.1f}}};
    for (const Case& c : cases) {
        glm::ivec2 at = pixel_of(cam, c.point);
        glm::vec4 got = image.mean(at.x, at.y, 1);
        // A tolerance of 0.02 is about 5 steps out of 255, enough for rounding but far less than
        // the gap between grey and orange.
        EXPECT_NEAR(got.r, c.colour.r, 0.02f) << c.what;
        EXPECT_NEAR(got.g, c.colour.g, 0.02f) << c.what;
        EXPECT_NEAR(got.b, c.colour.b, 0.02f) << c.what;
    }
}

TEST(Environment, BadValuesAreReportedAndTheDefaultsKept) {
    const engine::Environment defaults;
    struct Case {
        const char* block;
        const char* error; // the logged line, or "" for none
    };
    // In the row with start 50 and end 10 both values are valid numbers, and it is the pair that
    // is refused. Turning fog off with false is a proper setting and must log nothing.
    const Case cases[] = {
        {R"({"sky": [1, 0]})", "render: environment \"sky\" needs three numbers [r, g, b], found [1,0]"},
        {R"({"ambient": "bright"})", "render: environment \"ambient\" needs a number, found \"bright\""},
        {R"({"fog": {"start": "near"}})", "render: environment \"fog.start\" needs a number, found \"near\""},
        {R"({"fog": 3})", "render: environment \"fog\" needs an object or false, found 3"},
        {R"({"fog": {"start": 50, "end": 10}})",
         "render: environment fog ends (10.000000) before it starts (50.000000); fog is off"},
        {R"({"fog": false})", ""},
    };
    for (const Case& c : cases) {
        // Without this the count of one could be met by a line from an earlier case.
        engine::Log::clear_capture();
        engine::Environment e = engine::Environment::from_json(nlohmann::json::parse(c.block));
        if (*c.error) EXPECT_EQ(engine::Log::count(c.error), 1) << c.block;
        else EXPECT_TRUE(engine::Log::captured().empty()) << c.block;
        // Checked in the fog rows too, where a fault in one part of the block must not disturb the
        // rest.
        EXPECT_EQ(e.sky, defaults.sky) << c.block;
        EXPECT_EQ(e.ambient, defaults.ambient) << c.block;
    }
}

TEST(Environment, FogWithoutAColourTakesTheHorizon) {
    auto e = engine::Environment::from_json(nlohmann::json::parse(R"({"horizon": [0.1, 0.2, 0.3], "fog": {"end": 90}})"));
    EXPECT_EQ(e.fog_color, glm::vec3(0.1f, 0.2f, 0.3f));
    // Giving a fog object is enough to turn fog on; no separate switch is needed.
    EXPECT_TRUE(e.fog);
    EXPECT_EQ(e.fog_end, 90.0f);
}

} // namespace
