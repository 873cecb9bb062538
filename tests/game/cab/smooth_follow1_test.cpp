/*
 * Runs a follow camera in a small parsed scene and checks how it picks a target and trails it. The
 * scene tests call load(), which builds the nodes and steps one frame, then set target or call
 * CamBtn() and step more frames before they read the camera back. A request waits in cameraSwitch
 * until a frame with a target uses it up. The heading test needs no scene and calls lerp_angle
 * directly.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/blueprint.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/cab/smooth_follow1.h"
#include "support/engine_fixture.h"

namespace {

using game::SmoothFollow1;

// A follow camera with three points to switch between; the test chooses its target.
constexpr const char* scene_text = R"({"nodes": [
    {"name": "A", "position": [0, 0, 0]},
    {"name": "B", "position": [20, 0, 0]},
    {"name": "C", "position": [0, 0, 30]},
    {"name": "Follow", "position": [3, 4, 5], "components": [
        {"type": "SmoothFollow1", "cameraSwitchView": ["/A", "/B", "/C"]}]}
]})";

class SmoothFollow1Test : public test::EngineTest {
protected:
    // The returned reference points into the scene, so it is good only until the next
    // scene().clear().
    SmoothFollow1& load() {
        std::string error;
        auto bp = engine::Blueprint::parse_scene(scene_text, "follow test scene", error);
        EXPECT_TRUE(bp) << error;
        for (auto& n : bp->build())
            scene().add_root(std::move(n));
        frames(1);
        return *engine::Scene::find("Follow")->get_component<SmoothFollow1>();
    }
    static engine::Node* named(const char* name) { return engine::Scene::find(name); }
};

TEST_F(SmoothFollow1Test, WithoutATargetNothingMovesAndASwitchWaits) {
    SmoothFollow1& f = load();
    f.CamBtn();
    // CamBtn() only records the request. With no target the ten frames leave it pending: the flag
    // stays true and the view index stays 0.
    frames(10);
    EXPECT_EQ(f.node().world_position(), glm::vec3(3, 4, 5));
    EXPECT_TRUE(f.cameraSwitch);
    EXPECT_EQ(f.Switch, 0);
    EXPECT_FALSE(f.target);
}

TEST_F(SmoothFollow1Test, EachSwitchRequestMovesToTheNextViewAndWrapsAround) {
    struct Case {
        std::vector<const char*> views;
        std::vector<const char*> targets; // after each request
    };
    const Case cases[] = {
        {{"A"}, {"A", "A"}}, // one view keeps it
        {{"A", "B"}, {"B", "A", "B"}},
        {{"A", "B", "C"}, {"B", "C", "A", "B"}},
        {{}, {"B", "B"}}, // no views: the target stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.views.size()) + " views");
        // Without this the nodes of the previous case would stay beside new ones of the same
        // names, and lookups by name would be ambiguous.
        scene().clear();
        SmoothFollow1& f = load();
        f.cameraSwitchView.clear();
        for (const char* v : c.views)
            f.cameraSwitchView.emplace_back(named(v));
        // B is the target that the case without views must keep. The other cases replace it with
        // their first view, so that target and view index 0 agree before the first request.
        f.target = named("B");
        if (!c.views.empty()) f.target = named(c.views.front());
        for (const char* expected : c.targets) {
            // With three views and A as the start, four requests give B, C, A, B: after index 2
            // the next one is 0 again.
            f.CamBtn();
            frames(1);
            EXPECT_FALSE(f.cameraSwitch);
            ASSERT_TRUE(f.target);
            EXPECT_EQ(f.target->name(), expected);
        }
    }
}

TEST_F(SmoothFollow1Test, SettlesBehindAndAboveTheTargetLookingAtIt) {
    SmoothFollow1& f = load();
    engine::Node* bus = named("B");
    bus->set_local_euler_degrees({0, 90, 0}); // facing -X
    bus->set_local_position({20, 1, 0});
    f.target = bus;
    // The camera eases towards its place, so it gets many frames to settle and is then compared
    // with a tolerance.
    frames(600);
    const glm::vec3 cam = f.node().world_position();
    // Behind a bus facing -X is +X.
    EXPECT_NEAR(cam.x, 20 + f.distance, 0.05f);
    EXPECT_NEAR(cam.y, 1 + f.height, 0.05f);
    EXPECT_NEAR(cam.z, 0, 0.05f);
    const glm::vec3 to_bus = glm::normalize(bus->world_position() - cam);
    // For unit vectors the dot product is the cosine of the angle between them; 0.9999 allows
    // about 0.8 degrees.
    EXPECT_GT(glm::dot(f.node().forward(), to_bus), 0.9999f);
}

TEST_F(SmoothFollow1Test, HeadingEasesAlongTheShorterArc) {
    struct Case {
        float from, to, t, expected;
    };
    // From 170 to -170 the short way is +20 degrees through 180, so half of it is 180. From 10 to
    // 350 it is -20, so half is 0. A t of 2 or -1 is clamped to the end or the start.
    const Case cases[] = {
        {170, -170, 0.5f, 180}, {10, 350, 0.5f, 0},    {0, 90, 2.0f, 90},
        {0, 90, -1.0f, 0},      {-90, 90, 0.25f, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        const float got = game::lerp_angle(c.from, c.to, c.t);
        // Compares modulo a full turn, so that -180 passes for 180 and 360 for 0.
        EXPECT_NEAR(std::remainder(got - c.expected, 360.0f), 0.0f, 1e-3f);
    }
}

} // namespace
