/*
 * Tests how things standing between the chase camera and the bus are faded, first the geometry
 * alone, then the component at work. The geometry test feeds boxes to segment_meets_box and needs
 * no scene. The scene tests share a fixture that builds a small world from JSON and runs one
 * frame. They then step frames, move the crown, switch the camera mode or disable the fade, and
 * read the outcome from each renderer's transparency.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicle/chase_camera.h"
#include "game/cab/scenery_fade.h"
#include "support/engine_fixture.h"

namespace {

TEST(SegmentMeetsBox, CountsWhatTheThickLineOfSightPassesThrough) {
    // The line drops from 5 to 1.6 over 14 m, so it is 3.3 high at z 7. With the thickness of 0.6,
    // the crown centred at x 2 counts because its near side is at 0.5, while the one at x 5 starts
    // at 3.5 and does not.
    const glm::vec3 a{0, 5, 14}, b{0, 1.6f, 0};
    struct Case {
        const char* what;
        glm::vec3 centre, half;
        bool meets;
    } cases[] = {
        {"a crown right over the line", {0, 3.5f, 7}, {1.5f, 1, 1.5f}, true},
        {"a crown just beside it, within the thickness", {2.0f, 3.5f, 7}, {1.5f, 1, 1.5f}, true},
        {"a crown a lane away", {5.0f, 3.5f, 7}, {1.5f, 1, 1.5f}, false},
        {"a sign over the line, above it", {0, 9, 7}, {2, 0.5f, 0.2f}, false},
        {"behind the camera", {0, 5, 20}, {1, 1, 1}, false},
        {"beyond the bus", {0, 1.6f, -6}, {1, 1, 1}, false},
        {"the camera inside a crown", {0, 5, 14}, {1, 1, 1}, true},
        {"the road under it all", {0, 0, 7}, {4, 0.05f, 20}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::segment_meets_box(a, b, 0.6f, c.centre, c.half), c.meets) << c.what;
    // Straight down (no run along two axes): only the slab test on the third decides.
    EXPECT_TRUE(game::segment_meets_box({0, 10, 0}, {0, 0, 0}, 0, {0, 5, 0}, {0.1f, 0.1f, 0.1f}));
    // With no thickness, the box spans x 0.4 to 0.6 and the line stays at x 0, so matching heights
    // must not be enough.
    EXPECT_FALSE(game::segment_meets_box({0, 10, 0}, {0, 0, 0}, 0, {0.5f, 5, 0}, {0.1f, 0.1f, 0.1f}));
}

// A bus facing -Z, the chase camera behind it, a tree crown hanging over the line between
// them, another crown off to the side, a lamp post at the bus's nose whose arm reaches over
// the line, and a roof part of the bus itself.
constexpr const char* scene_text = R"({"nodes": [
    {"name": "Bus", "tag": "Player", "position": [0, 0, 0], "children": [
        {"name": "Roof", "position": [0, 3, 0], "scale": [2.5, 0.2, 9.6], "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Crown", "position": [0, 4.2, 8], "scale": [3, 2, 3], "components": [
        {"type": "MeshRenderer", "transparency": 0.1}]},
    {"name": "Aside", "position": [9, 4.2, 8], "scale": [3, 2, 3], "components": [{"type": "MeshRenderer"}]},
    {"name": "AheadPost", "position": [1.5, 3.5, -0.3], "scale": [6, 7, 0.6], "components": [{"type": "MeshRenderer"}]},
    {"name": "Cameras", "components": [{"type": "SceneryFade", "chaseCam": "/Cameras/Chase#ChaseCamera"}],
     "children": [{"name": "Chase", "components": [{"type": "ChaseCamera", "target": "/Bus"}]}]}
]})";

class SceneryFadeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        auto bp = engine::Blueprint::parse_scene(scene_text, "fade test scene", error);
        ASSERT_TRUE(bp) << error;
        // The built nodes are moved into the scene, which owns them from here on.
        for (auto& n : bp->build()) scene().add_root(std::move(n));
        frames(1);
    }
    // The name must belong to a node that carries a MeshRenderer itself: "Roof" works, its parent
    // "Bus" does not.
    static float transparency(const char* name) {
        return engine::Scene::find(name)->get_component<engine::MeshRenderer>()->transparency;
    }
    static game::SceneryFade& fade() {
        return *engine::Scene::find("Cameras")->get_component<game::SceneryFade>();
    }
};

TEST_F(SceneryFadeTest, WhatHangsBetweenTheCameraAndTheBusFadesAndComesBack) {
    frames(30);
    // Exact equality means the fade has to arrive at its target within the 30 frames, not merely
    // approach it.
    EXPECT_FLOAT_EQ(transparency("Crown"), fade().fade_to);
    EXPECT_FLOAT_EQ(transparency("Aside"), 0.0f);
    EXPECT_FLOAT_EQ(transparency("AheadPost"), 0.0f) << "what stands at the bus's nose stays in sight";
    EXPECT_FLOAT_EQ(transparency("Roof"), 0.0f) << "the bus itself never fades";
    EXPECT_EQ(fade().faded_count(), 1u);

    // Out of the way again: back to its own look, gradually.
    engine::Scene::find("Crown")->set_local_position({-12, 4.2f, 8});
    frames(2);
    // Two frames after the crown moves away it must still be on its way back; a restore in one
    // jump would fail here.
    EXPECT_GT(transparency("Crown"), 0.1f);
    frames(30);
    // The crown starts at 0.1 rather than 0, so resetting everything to opaque would be caught.
    EXPECT_FLOAT_EQ(transparency("Crown"), 0.1f);
    EXPECT_EQ(fade().faded_count(), 0u);
}

TEST_F(SceneryFadeTest, TheCabViewAndADisabledFadeLeaveEverythingAsItWas) {
    auto* chase = engine::Scene::find("Chase")->get_component<engine::ChaseCamera>();
    chase->SetMode(static_cast<int>(engine::ChaseMode::Cab));
    frames(30);
    EXPECT_FLOAT_EQ(transparency("Crown"), 0.1f) << "from the driver's seat nothing stands between";

    chase->SetMode(static_cast<int>(engine::ChaseMode::Behind));
    frames(30);
    // Without a crown that has really faded, the check after disabling would prove nothing.
    ASSERT_FLOAT_EQ(transparency("Crown"), fade().fade_to);
    fade().set_enabled(false);
    // No frame runs after set_enabled, so the old look must return within that call, not
    // gradually.
    EXPECT_FLOAT_EQ(transparency("Crown"), 0.1f);
}

} // namespace
