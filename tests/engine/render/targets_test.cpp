#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/minimap.h"
#include "engine/render/textures.h"
#include "render_fixture.h"

namespace {

using engine::MeshKind;
using test::RenderTest;

TEST_F(RenderTest, ACameraWithATargetDrawsIntoThatTextureAndNotTheScreen) {
    part(MeshKind::Box, {0, 0, -4}, {2, 2, 1}, {0, 0, 0})->emissive = {1, 0, 0};
    engine::Camera* screen = camera({0, 0, 0}, {0, 0, 1}, "Screen"); // looks away from the box
    engine::Camera* map = camera({0, 0, 0}, {0, 0, -1}, "Map");
    map->target = "map";
    map->target_width = 64;
    map->target_height = 48;
    // The name has no texture until a frame has rendered the camera, so this lookup has to come
    // before frame().
    EXPECT_EQ(engine::Textures::imgui_id("map"), ImTextureID{});
    engine::Picture shown = frame();

    EXPECT_NE(engine::Textures::imgui_id("map"), ImTextureID{});
    engine::Picture drawn = render().read_target("map");
    ASSERT_EQ(drawn.width, 64);
    ASSERT_EQ(drawn.height, 48);
    // (32, 24) is the middle of the 64x48 target, where the box straight ahead of the map camera
    // lands.
    glm::vec4 middle = drawn.mean(32, 24, 3);
    EXPECT_GT(middle.r, 0.9f);
    EXPECT_LT(middle.g, 0.1f);
    // The screen's camera looks the other way: no red there.
    EXPECT_LT(shown.mean(width / 2, height / 2, 3).r, 0.9f);
    (void)screen;
}

class MinimapTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it builds the scene.
        if (IsSkipped()) return;
        // The ground is 1 thick and centred at y = -0.5, so its top lies at 0. Its red of 0.3
        // stays well apart from the marker's.
        part(MeshKind::Box, {0, -0.5f, 0}, {400, 1, 400}, {0.3f, 0.6f, 0.3f});
        bus = scene().create("Bus");
        marker = part(MeshKind::Box, {0, 1, 0}, {3, 2, 3}, {0, 0, 0});
        marker->emissive = {1, 0, 0};
        map = scene().create("MiniMap")->add_component<engine::Minimap>();
        map->size = 20.0f;
        map->resolution = 64;
        map->SetTarget(bus);
        camera({0, 50, 50}, {0, 0, 0});
    }
    engine::Node* bus = nullptr;
    engine::MeshRenderer* marker = nullptr;
    engine::Minimap* map = nullptr;
};

TEST_F(MinimapTest, FollowsItsTargetWithTheHeadingUp) {
    // Wherever the bus goes and whichever way it faces, a marker 10 m ahead of it shows
    // straight above the middle of the map.
    struct Case {
        glm::vec3 position;
        float yaw_degrees;
    };
    const Case cases[] = {{{0, 0, 0}, 0}, {{30, 0, -12}, 90}, {{-25, 0, 40}, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw_degrees));
        bus->set_local_position(c.position);
        bus->set_local_euler_degrees({0, c.yaw_degrees, 0});
        // Placed along the bus's own forward direction, the marker turns with the yaw. A map that
        // kept one fixed direction up would show it elsewhere at 90 and 200 degrees.
        marker->node().set_local_position(c.position + bus->forward() * 10.0f + glm::vec3(0, 1, 0));
        frame();
        EXPECT_NEAR(glm::distance(map->node().world_position(), c.position + glm::vec3(0, map->height, 0)), 0.0f, 1e-3f);
        engine::Picture drawn = render().read_target("minimap");
        ASSERT_EQ(drawn.width, 64);
        // 10 m of a 20 m half-width is a quarter of the map above the middle.
        glm::vec4 ahead = drawn.mean(32, 16, 1);
        // Row 48 mirrors row 16 about the middle, so a map turned the wrong way round would show
        // its red here.
        glm::vec4 behind = drawn.mean(32, 48, 1);
        EXPECT_GT(ahead.r, 0.9f);
        EXPECT_LT(behind.r, 0.5f);
    }
    EXPECT_NE(engine::Textures::imgui_id("minimap"), ImTextureID{});
}

// The map is drawn again only when what it shows would slide by a couple of texels (64
// texels over 40 m: about 1.25 m, or a turn of under a degree at its corners), or when it
// has kept its picture for six frames; meanwhile it keeps the last one.
TEST_F(MinimapTest, KeepsItsPictureWhileTheBusHasBarelyMoved) {
    struct Case {
        const char* what;
        glm::vec3 step;     ///< the bus's move each frame
        float turn_degrees; ///< and its turn
        int kept;           ///< frames of the next five that keep the picture
    };
    const Case cases[] = {{"standing", {0, 0, 0}, 0.0f, 5},
                          {"creeping", {0.1f, 0, 0}, 0.0f, 5},
                          {"driving", {0, 0, -2.0f}, 0.0f, 0},
                          {"turning", {0, 0, 0}, 3.0f, 0}};
    float origin = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        origin += 100.0f;
        bus->set_local_position({origin, 0, 0});
        bus->set_local_euler_degrees({0, 0, 0});
        frame(); // drawn: the bus has jumped
        EXPECT_EQ(render().stats().kept_views, 0);
        int kept = 0;
        for (int i = 1; i <= 5; ++i) {
            bus->set_local_position(glm::vec3(origin, 0, 0) + c.step * static_cast<float>(i));
            bus->set_local_euler_degrees({0, c.turn_degrees * static_cast<float>(i), 0});
            frame();
            kept += render().stats().kept_views;
        }
        EXPECT_EQ(kept, c.kept);
        if (c.kept < 5) continue;
        // The sixth frame draws it again however still the bus stands.
        frame();
        EXPECT_EQ(render().stats().kept_views, 0);
    }
}

// A kept picture is the one last drawn: a marker that turns green shows red on the map until
// the map is drawn again.
TEST_F(MinimapTest, AKeptPictureIsTheLastOneDrawn) {
    frame();
    marker->emissive = {0, 1, 0};
    frame();
    EXPECT_EQ(render().stats().kept_views, 1);
    EXPECT_GT(render().read_target("minimap").mean(32, 32, 1).r, 0.9f);
    for (int i = 0; i < 5; ++i) frame();
    const glm::vec4 now = render().read_target("minimap").mean(32, 32, 1);
    EXPECT_GT(now.g, 0.9f);
    EXPECT_LT(now.r, 0.1f);
}

TEST_F(MinimapTest, HoldsStillWithoutATarget) {
    frame();
    glm::vec3 before = map->node().world_position();
    map->SetTarget(nullptr);
    // The bus moves only after it is no longer the target, so a map that still followed it would
    // shift by 100.
    bus->set_local_position({100, 0, 0});
    frame();
    EXPECT_EQ(map->node().world_position(), before);
}

} // namespace

namespace {

TEST_F(RenderTest, PicturesLoadUnderTheirNames) {
    engine::Picture icon;
    icon.width = icon.height = 4;
    icon.rgba.assign(4 * 4 * 4, 200);
    auto file = data_dir().path() / "icon.png";
    std::string error;
    ASSERT_TRUE(engine::save_png(icon, file, error)) << error;

    EXPECT_TRUE(engine::Textures::load_file("icon", file));
    EXPECT_NE(engine::Textures::imgui_id("icon"), ImTextureID{});
    // A failed load returns false, leaves the name without a texture and logs the path with the
    // reason.
    EXPECT_FALSE(engine::Textures::load_file("missing", data_dir().path() / "nothing.png"));
    EXPECT_EQ(engine::Textures::imgui_id("missing"), ImTextureID{});
    EXPECT_TRUE(engine::Log::contains("render: texture \"missing\": cannot read " +
                                      (data_dir().path() / "nothing.png").string() + ": can't fopen"));
}

} // namespace
