#include <gtest/gtest.h>

#include <functional>

#include <SDL.h>

#include <string>

#include "engine/render/debug_lines.h"
#include "engine/render/window.h"
#include "render_fixture.h"

namespace {

using engine::MeshKind;
using test::RenderTest;

TEST_F(RenderTest, RedBoxInFrontOfTheCameraFillsTheMiddle) {
    sun({0.3f, -1.0f, -0.4f});
    camera({0, 1, 5}, {0, 1, 0});
    part(MeshKind::Box, {0, 1, 0}, {2, 2, 2}, {1, 0, 0});
    engine::Picture image = frame();
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    glm::vec4 middle = image.mean(width / 2, height / 2, 4);
    EXPECT_GT(middle.r, 0.5f);
    EXPECT_LT(middle.g, 0.15f);
    EXPECT_LT(middle.b, 0.15f);
    // The corners show the sky, not the box.
    glm::vec4 corner = image.mean(3, 3, 2);
    EXPECT_GT(corner.b, corner.r);
}

} // namespace

namespace {

// The sun slants along +X, so a tall box throws its shadow onto the ground on its +X side.
struct ShadowScene {
    engine::Camera* camera;
    glm::ivec2 under;  // ground in the box's shadow
    glm::ivec2 beside; // open ground next to it
};

class ShadowTest : public RenderTest {
protected:
    ShadowScene build() {
        sun({1.0f, -1.2f, 0.0f});
        part(MeshKind::Box, {0, -0.5f, 0}, {40, 1, 40}, {0.5f, 0.7f, 0.4f});
        part(MeshKind::Box, {0, 1.5f, 0}, {1, 3, 1}, {0.8f, 0.8f, 0.8f});
        ShadowScene s;
        s.camera = camera({0, 8, 9}, {1.5f, 0, 0});
        s.under = pixel_of(s.camera, {1.6f, 0, 0});
        s.beside = pixel_of(s.camera, {1.6f, 0, 2.5f});
        return s;
    }
    float brightness(const engine::Picture& image, glm::ivec2 at) {
        glm::vec4 c = image.mean(at.x, at.y, 2);
        return (c.r + c.g + c.b) / 3.0f;
    }
};

TEST_F(ShadowTest, ShadowsOnlyFromQualityFourAndTheSwitchActsAtOnce) {
    ShadowScene s = build();
    struct Case {
        int level;
        bool shadowed;
    };
    // Up and down again: each switch shows in the very next frame.
    const Case cases[] = {{3, false}, {4, true}, {3, false}, {5, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.level));
        engine::Quality::set_level(c.level);
        engine::Picture image = frame();
        float under = brightness(image, s.under), beside = brightness(image, s.beside);
        EXPECT_EQ(render().stats().shadow_pass, c.shadowed);
        if (c.shadowed) {
            EXPECT_GT(beside - under, 0.15f) << "beside " << beside << ", under " << under;
        } else {
            EXPECT_NEAR(beside, under, 0.02f);
        }
    }
}

// What has stood still for a while casts into a map that is drawn again only when the sun's
// view or the set of still casters changes; what moves casts into one drawn every frame. Step
// by step, the tall box's shadow shows where the box is in the very frame it gets there.
TEST_F(ShadowTest, TheStillSceneryShadowMapIsDrawnOnlyWhenSomethingChanges) {
    ShadowScene s = build();
    engine::Quality::set_level(4);
    auto* tall = engine::LiveList<engine::MeshRenderer>::all().back();
    const glm::ivec2 moved_under = pixel_of(s.camera, {1.6f, 0, -3.0f});
    const glm::ivec2 moved_beside = pixel_of(s.camera, {1.6f, 0, -5.5f});
    for (int i = 0; i < 15; ++i) frames(1); // the parts settle into the still map
    struct Step {
        const char* what;
        std::function<void()> act;
        bool still_drawn;   ///< the still map is drawn again in that frame
        bool at_first;      ///< the shadow shows at the box's first place ...
        bool at_second;     ///< ... or at its second
    };
    const Step steps[] = {
        {"standing", [] {}, false, true, false},
        {"hidden", [&] { tall->transparency = 1.0f; }, true, false, false},
        {"shown again", [&] { tall->transparency = 0.0f; }, true, true, false},
        {"moved", [&] { tall->node().set_local_position({0, 1.5f, -3.0f}); }, true, false, true},
        {"moving on", [&] { tall->node().set_local_position({0, 1.5f, -3.01f}); }, false, false, true},
        {"the view moves", [&] { s.camera->node().set_local_position({0, 8, 19}); }, true, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const engine::Picture image = frame();
        EXPECT_EQ(render().stats().still_shadow_drawn, step.still_drawn);
        if (std::string(step.what) == "the view moves") continue; // the picture is seen from elsewhere
        const float first = brightness(image, s.beside) - brightness(image, s.under);
        const float second = brightness(image, moved_beside) - brightness(image, moved_under);
        EXPECT_EQ(first > 0.15f, step.at_first) << "first place " << first;
        EXPECT_EQ(second > 0.15f, step.at_second) << "second place " << second;
    }
}

TEST_F(ShadowTest, LightIntensityDrivesTheBrightness) {
    ShadowScene s = build();
    auto* light = engine::LiveList<engine::Light>::all().front();
    float previous = -1.0f;
    for (float intensity : {0.0f, 0.5f, 1.0f}) {
        light->intensity = intensity;
        float now = brightness(frame(), s.beside);
        EXPECT_GT(now, previous + 0.05f) << "intensity " << intensity;
        previous = now;
    }
}

struct Rgb {
    float r, g, b;
};

void expect_colour(const glm::vec4& got, Rgb want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.1f) << where;
    EXPECT_NEAR(got.g, want.g, 0.1f) << where;
    EXPECT_NEAR(got.b, want.b, 0.1f) << where;
}

TEST_F(RenderTest, CamerasDrawByDepthIntoTheirViewports) {
    // A full-screen camera on an emissive red box and a corner camera that clears to
    // green; the higher depth draws last, so it wins where the two overlap.
    auto* red = part(MeshKind::Box, {0, 0, -50}, {200, 200, 1}, {0, 0, 0});
    red->emissive = {1, 0, 0};
    engine::Camera* full = camera({0, 0, 0}, {0, 0, -1}, "Full");
    engine::Camera* corner = camera({0, 0, 0}, {0, 0, 1}, "Corner");
    corner->viewport = {0.5f, 0.5f, 0.5f, 0.5f}; // the top right quarter
    corner->clear = "color";
    corner->clear_color = {0, 1, 0};
    struct Case {
        int full_depth, corner_depth;
        Rgb top_right;
    };
    const Case cases[] = {{0, 1, {0, 1, 0}}, {2, 1, {1, 0, 0}}};
    for (const Case& c : cases) {
        full->depth = c.full_depth;
        corner->depth = c.corner_depth;
        engine::Picture image = frame();
        SCOPED_TRACE("full depth " + std::to_string(c.full_depth));
        expect_colour(image.mean(width * 3 / 4, height / 4, 3), c.top_right, "top right");
        expect_colour(image.mean(width / 4, height * 3 / 4, 3), {1, 0, 0}, "bottom left");
    }
}

TEST_F(RenderTest, WithoutAnActiveCameraTheScreenShowsTheHorizonAndSaysSo) {
    part(MeshKind::Box, {0, 0, -3}, {1, 1, 1}, {1, 0, 0});
    camera({0, 0, 0}, {0, 0, -1})->active = false;
    engine::Picture image = frame();
    frames(2);
    const glm::vec3 h = render().environment().horizon;
    expect_colour(image.mean(width / 2, height / 2, 2), {h.r, h.g, h.b}, "middle");
    EXPECT_EQ(engine::Log::count("render: no active camera draws to the screen"), 1);
}

// Off to one side of them all, every box shows the camera the same three faces.
TEST_F(RenderTest, NodesThatShareAMeshGoOutInOneCall) {
    camera({20, 5, 20}, {0, 0, 0});
    for (int i = 0; i < 60; ++i) part(MeshKind::Box, {i % 10 - 5.0f, 0, i / 10 - 3.0f}, {0.5f, 0.5f, 0.5f}, {1, 0, 0});
    for (int i = 0; i < 40; ++i) part(MeshKind::Sphere, {i % 10 - 5.0f, 2, i / 10 - 3.0f}, {0.5f, 0.5f, 0.5f}, {0, 0, 1});
    frame();
    EXPECT_EQ(render().stats().instances, 100);
    EXPECT_EQ(render().stats().draw_calls, 1 + 2); // the sky, then one call per mesh
}

// A box is drawn with only the faces that can face the eye: whichever side it is seen from,
// near or from afar, from above or below, turned and stretched, its middle shows its colour
// (the shadow tests above see boxes cast along the sun). From inside it shows nothing, as a
// closed shape with its back faces left out always has.
TEST_F(RenderTest, ABoxShowsItsColourFromEverySide) {
    engine::MeshRenderer* box = part(MeshKind::Box, {0, 0, 0}, {1.0f, 0.6f, 2.0f}, {1, 0, 0});
    box->node().set_local_euler_degrees({10, 35, 0});
    engine::Camera* eye = camera({0, 0, 5}, {0, 0, 0});
    const glm::vec3 places[] = {{0, 0, 5},   {0, 0, -5},  {5, 0, 0},  {-5, 0, 0},   {0, 5, 0.1f}, {0, -5, 0.1f},
                                {3, 3, 3},   {-3, -3, 3}, {3, -3, -3}, {-40, 30, 60}, {0.2f, 0.2f, 1.5f}};
    for (const glm::vec3& at : places) {
        SCOPED_TRACE("eye at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z));
        eye->node().set_local_position(at);
        eye->node().set_local_rotation(glm::quatLookAt(glm::normalize(-at), glm::vec3(0, 1, 0)));
        const engine::Picture image = frame();
        const glm::vec4 middle = image.mean(width / 2, height / 2, 1);
        // Red, the far one a little hazed by the fog.
        EXPECT_GT(middle.r, middle.g + 0.2f) << middle.r << " " << middle.g << " " << middle.b;
        EXPECT_GT(middle.r, middle.b + 0.2f) << middle.r << " " << middle.g << " " << middle.b;
        EXPECT_EQ(render().stats().instances, 1);
        EXPECT_LE(render().stats().triangles, 6);
    }
    eye->node().set_local_position({0.1f, 0, 0});
    const glm::vec4 inside = frame().mean(width / 2, height / 2, 1);
    EXPECT_GT(inside.g, 0.1f) << "the sky, not the box";
    EXPECT_EQ(render().stats().triangles, 0);
}

// A part's size on the screen picks its cut: near, the fine one; a few pixels wide, the
// coarse one; under a pixel, nothing at all. The same sphere at 5, 60 and 600 m.
TEST_F(RenderTest, PartsTakeTheDetailTheirSizeOnTheScreenNeeds) {
    engine::Camera* cam = camera({0, 0, 0}, {0, 0, -1});
    cam->far_clip = 1000.0f;
    part(MeshKind::Sphere, {0, 0, -5}, {1, 1, 1}, {1, 0, 0});
    part(MeshKind::Sphere, {12, 0, -60}, {1, 1, 1}, {0, 1, 0});
    part(MeshKind::Sphere, {50, 0, -600}, {1, 1, 1}, {0, 0, 1});
    engine::Picture image = frame();
    EXPECT_EQ(render().stats().instances, 2);
    EXPECT_EQ(render().stats().coarse, 1);
    EXPECT_EQ(render().stats().left_out, 1);
    // The near one is drawn where it stands, in its colour, and so is the coarse one.
    const glm::vec4 near = image.mean(pixel_of(cam, {0, 0, -5}).x, pixel_of(cam, {0, 0, -5}).y, 1);
    EXPECT_GT(near.r, 0.1f);
    EXPECT_LT(near.g, 0.05f);
    const glm::vec4 far = image.mean(pixel_of(cam, {12, 0, -60}).x, pixel_of(cam, {12, 0, -60}).y, 0);
    EXPECT_GT(far.g, 0.1f);
    EXPECT_LT(far.r, 0.05f);
}

TEST_F(RenderTest, TransparentPartsBlendOverWhatIsBehind) {
    auto* back = part(MeshKind::Box, {0, 0, -6}, {4, 4, 1}, {0, 0, 0});
    back->emissive = {1, 0, 0};
    auto* glass = part(MeshKind::Box, {0, 0, -3}, {1, 1, 0.1f}, {0, 0, 0});
    glass->emissive = {0, 0, 1};
    glass->transparency = 0.5f;
    camera({0, 0, 0}, {0, 0, -1});
    expect_colour(frame().mean(width / 2, height / 2, 2), {0.5f, 0, 0.5f}, "through the glass");
}

TEST_F(RenderTest, AnUnknownMeshIsReportedOnceAndTheRestStillDraws) {
    part(MeshKind::Box, {0, 0, -3}, {1, 1, 1}, {0, 0, 0})->emissive = {1, 0, 0};
    part(MeshKind::Box, {2, 0, -3}, {1, 1, 1}, {1, 1, 1})->mesh = "teapot";
    camera({0, 0, 0}, {0, 0, -1});
    engine::Picture image = frame();
    frames(2);
    expect_colour(image.mean(width / 2, height / 2, 2), {1, 0, 0}, "middle");
    EXPECT_EQ(engine::Log::count("render: /box#MeshRenderer: unknown mesh \"teapot\" (box, plane, cylinder, sphere, "
                                 "capsule, cone, quad or a model of assets/models); not drawn"),
              1);
}

} // namespace

namespace {

TEST_F(RenderTest, TheDebugViewDrawsSuppliedLinesWhileItIsOn) {
    camera({0, 0, 5}, {0, 0, 0});
    engine::DebugLines::set_source([](std::vector<engine::DebugSegment>& out) {
        for (int i = -5; i <= 5; ++i) out.push_back({{-3, i * 0.01f, 0}, {3, i * 0.01f, 0}, {1, 0, 1}});
    });
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    struct Case {
        bool on;
        int lines;
    };
    // Off at first; F3 turns it on and off again.
    const Case cases[] = {{false, 0}, {true, 11}, {false, 0}};
    for (const Case& c : cases) {
        if (c.on != engine::DebugLines::visible()) {
            ASSERT_TRUE(render().window()->handle(f3));
        }
        glm::vec4 middle = frame().mean(width / 2, height / 2, 1);
        EXPECT_EQ(render().stats().debug_lines, c.lines);
        EXPECT_EQ(middle.r > 0.9f && middle.g < 0.1f, c.on) << "view " << (c.on ? "on" : "off");
    }
    EXPECT_EQ(engine::Log::count("render: debug view on"), 1);
    engine::DebugLines::set_source(nullptr);
}

} // namespace

namespace {

TEST_F(RenderTest, AModelOfPartsMovesAsOne) {
    // A model: a root with a black body and a red lamp on its +X side. Turned half round
    // and moved, the lamp must show where the turned model puts it.
    engine::Node* model = scene().create("Model");
    engine::add_part(*model, "Body", MeshKind::Box, {0, 0, 0}, {2, 1, 1}, {0, 0, 0});
    engine::Node* lamp = engine::add_part(*model, "Lamp", MeshKind::Sphere, {1.5f, 0, 0}, {0.6f, 0.6f, 0.6f}, {0, 0, 0});
    lamp->get_component<engine::MeshRenderer>()->emissive = {1, 0, 0};
    engine::Camera* cam = camera({0, 0, 8}, {0, 0, 0});
    struct Case {
        glm::vec3 position;
        float yaw;
    };
    // At -90 the lamp turns towards the camera (+Z), in front of the body.
    const Case cases[] = {{{0, 0, 0}, 0}, {{0, 0, 0}, 180}, {{1, 1, 0}, -90}};
    for (const Case& c : cases) {
        model->set_local_position(c.position);
        model->set_local_euler_degrees({0, c.yaw, 0});
        engine::Picture image = frame();
        glm::ivec2 at = pixel_of(cam, lamp->world_position());
        glm::vec4 seen = image.mean(at.x, at.y, 1);
        EXPECT_GT(seen.r, 0.9f) << "yaw " << c.yaw;
        EXPECT_LT(seen.g, 0.1f) << "yaw " << c.yaw;
    }
}

} // namespace
