/*
 * Checks that OpenGL ES and desktop OpenGL draw the same picture. draw_street builds the same
 * scene in a new engine for the flavour it is given, renders two frames and returns the captured
 * picture with the context's version string. The main test runs it once per flavour, one after the
 * other, and compares the results channel by channel, allowing small differences. A second test
 * covers how a flavour is read from text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_flavour.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "support/temp_dir.h"
#include "support/window_mode.h"

namespace {

using engine::gl::Flavour;

constexpr int width = 320;
constexpr int height = 240;

// When `error` is not empty, the picture and version have not been filled in.
struct Drawn {
    engine::Picture picture;
    std::string version; // the context's GL_VERSION
    std::string error;   // why no window could be had
};

// A small street: lit ground, shadow casters, a tinted glass pane and the sky behind, drawn
// on a fresh engine with a window of the given flavour.
Drawn draw_street(Flavour flavour) {
    // Declared before the engine, so the folder handed to the window's run mode is still there
    // while the engine shuts down.
    test::TempDir dir;
    Drawn out;
    engine::Engine e;
    engine::Quality::set_level(4); // shadows on: the depth texture and its compare sampler
    auto* render = e.add_subsystem(
        std::make_unique<engine::RenderSubsystem>(test::window_mode(width, height, dir.path()), false, flavour));
    if (!render->has_window()) {
        out.error = render->error();
        return out;
    }
    // The string can be asked for only with a context in place, hence after the window check. It
    // is copied because the engine goes away when this function returns.
    out.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Returns the renderer so that the caller can change more than the colour, as the glass pane
    // does with its transparency.
    auto part = [&](engine::MeshKind mesh, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
        engine::Node* n = e.scene().create(engine::to_string(mesh));
        n->set_local_position(at);
        n->set_local_scale(size);
        auto* r = n->add_component<engine::MeshRenderer>();
        r->mesh = engine::to_string(mesh);
        r->color = color;
        return r;
    };
    engine::Node* sun = e.scene().create("Sun");
    // quatLookAt expects a direction of unit length, so the vector is normalised first.
    sun->set_local_rotation(glm::quatLookAt(glm::normalize(glm::vec3(1.0f, -1.2f, -0.3f)), glm::vec3(0, 1, 0)));
    sun->add_component<engine::Light>();
    // Centred at -0.5 and 1 thick, the ground has its top at height 0. The pillar after it is 3
    // tall and centred at 1.5, so it stands exactly on that surface.
    part(engine::MeshKind::Box, {0, -0.5f, 0}, {40, 1, 40}, {0.5f, 0.7f, 0.4f, 1});
    part(engine::MeshKind::Box, {0, 1.5f, 0}, {1, 3, 1}, {0.8f, 0.8f, 0.8f, 1});
    part(engine::MeshKind::Sphere, {-2, 1, 1}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.2f, 0.2f, 1});
    part(engine::MeshKind::Capsule, {2.5f, 1, -1}, {0.6f, 0.6f, 0.6f}, {0.2f, 0.3f, 0.9f, 1});
    part(engine::MeshKind::Box, {-0.5f, 1, 3}, {2, 2, 0.1f}, {0.3f, 0.6f, 1.0f, 1})->transparency = 0.5f;
    engine::Node* cam = e.scene().create("Camera");
    cam->set_local_position({0, 5, 9});
    // The direction is target minus position: from (0, 5, 9) towards (0, 0.5, 0), which looks down
    // the street.
    cam->set_local_rotation(glm::quatLookAt(glm::normalize(glm::vec3(0, 0.5f, 0) - glm::vec3(0, 5, 9)), {0, 1, 0}));
    cam->add_component<engine::Camera>();
    e.frame(1.0 / 60.0);
    // The capture has to be requested before the frame it is meant to take, so one frame is drawn
    // first and the second one is kept.
    render->capture_next_frame();
    e.frame(1.0 / 60.0);
    out.picture = *render->captured();
    return out;
}

TEST(GlesPath, TheEsContextDrawsTheSameStreetAsDesktopGl) {
    Drawn desktop = draw_street(Flavour::Desktop);
    // A machine without desktop GL skips the test, but once desktop works, a missing ES context
    // counts as a failure.
    if (!desktop.error.empty()) GTEST_SKIP() << "no desktop GL context here: " << desktop.error;
    Drawn es = draw_street(Flavour::Es);
    ASSERT_TRUE(es.error.empty()) << "desktop GL works but OpenGL ES 3.0 does not: " << es.error;
    // rfind with position 0 looks for a match at the very start, which makes this a prefix test.
    EXPECT_EQ(es.version.rfind("OpenGL ES 3", 0), 0u) << es.version;
    EXPECT_EQ(desktop.version.find("OpenGL ES"), std::string::npos) << desktop.version;
    // Has to hold before the loop below, which uses one index for both pictures.
    ASSERT_EQ(es.picture.width, desktop.picture.width);
    ASSERT_EQ(es.picture.height, desktop.picture.height);

    // Both run the same shaders on the same rasteriser; only rounding may differ.
    int worst = 0;
    long long sum = 0, off = 0;
    for (std::size_t i = 0; i < es.picture.rgba.size(); ++i) {
        if (i % 4 == 3) continue; // alpha is what the window keeps, not what is shown
        int d = std::abs(int(es.picture.rgba[i]) - int(desktop.picture.rgba[i]));
        worst = std::max(worst, d);
        sum += d;
        // Adds 1 when the channel differs by more than 2, because the comparison converts to 0 or
        // 1.
        off += d > 2;
    }
    const double pixels = double(width) * height;
    std::printf("GLES vs desktop: largest channel difference %d, mean %.4f, %lld channels off by more than 2\n",
                worst, double(sum) / (pixels * 3), off);
    EXPECT_LE(worst, 8) << "a pixel differs by more than rounding";
    // 320 by 240 pixels with 3 channels make 230400 values, so up to 460 of them may be off by
    // more than 2.
    EXPECT_LT(double(off) / (pixels * 3), 0.002) << "too many pixels differ";
    // And the picture is a street, not two equally blank frames.
    glm::vec4 ground = es.picture.mean(width / 2, height * 3 / 4, 3);
    // The ground's colour has 0.7 green against 0.4 blue, while a black or grey frame has equal
    // channels and fails.
    EXPECT_GT(ground.g, ground.b);
}

TEST(GlesPath, TheFlavourIsReadFromTheEnvironmentName) {
    struct Case {
        const char* text;
        std::optional<Flavour> flavour;
    };
    // Names have to match exactly, so "es" is accepted but "ES" is not. Unknown or empty text
    // gives nullopt, which leaves the choice to the caller.
    const Case cases[] = {{"es", Flavour::Es},          {"gles", Flavour::Es}, {"desktop", Flavour::Desktop},
                          {"gl", Flavour::Desktop},     {"ES", std::nullopt},  {"", std::nullopt},
                          {"opengl es", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(engine::gl::parse_flavour(c.text), c.flavour) << '"' << c.text << '"';
}

} // namespace
