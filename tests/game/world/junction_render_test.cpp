#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/picture.h"
#include "engine/render/quality.h"
#include "engine/render/render_subsystem.h"
#include "game/state/door_events.h"
#include "game/world/passenger_controller.h"
#include "world_fixture.h"
#include "support/window_mode.h"

namespace {

using engine::Node;
using nlohmann::json;

/// A junction as a player meets it, drawn by the real renderer: the lights of the first
/// approach green, cars waiting at the red ones, passengers at the kerb and one on its way.
class JunctionRender : public test::WorldTest {
protected:
    static constexpr int width = 640;
    static constexpr int height = 360;

    void SetUp() override {
        WorldTest::SetUp();
        // The quality level is global, so it is set to the default before the renderer is created
        // and the picture does not depend on what ran earlier.
        engine::Quality::set_level(engine::Quality::default_level);
        const engine::RunMode mode = test::window_mode(width, height, data_dir().path());
        m_render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
        // Skipping in SetUp() keeps the test body from running, so the body can use the renderer
        // without checking for a window.
        if (!m_render->has_window()) GTEST_SKIP() << "no GL context here: " << m_render->error();
    }

    // Projects a world point to a pixel of the captured picture. Dividing by w gives -1 to 1 on
    // both axes; y is flipped because picture rows count downwards, so the centre (0, 0) becomes
    // (320, 180) and the top edge becomes row 0. The point must lie in front of the camera, and
    // the result is not clamped to the picture.
    glm::ivec2 pixel_of(engine::Camera* camera, const glm::vec3& world) {
        engine::View v = camera->make_view(width, height);
        glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * width), static_cast<int>((0.5f - ndc.y * 0.5f) * height)};
    }

    engine::RenderSubsystem* m_render = nullptr;
};

// A flat grey slab: no mesh is named, so the renderer's default shape is stretched to the given
// size.
json road(const std::string& name, glm::vec3 at, glm::vec3 size) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"scale", {size.x, size.y, size.z}},
            {"components", {{{"type", "MeshRenderer"}, {"color", {0.22, 0.22, 0.24, 1}}, {"cast_shadows", false}}}}};
}

// Builds a car that drives from its own position to the first point of its route and there asks
// its own checkSignals component about the given pole. The event target is made from the name, so
// the car must be a root node and its name unique in the scene.
json car_on(const std::string& name, const std::string& route, const std::string& pole, glm::vec3 at, float yaw) {
    // The nesting of braces matters: nlohmann turns a list of string-keyed pairs into an object
    // and other lists into arrays. The extra pair around the event makes it an array with one
    // entry.
    return {{"template", "TrafficCar"},
            {"name", name},
            {"position", {at.x, at.y, at.z}},
            {"rotation", {0, yaw, 0}},
            {"overrides",
             {{"#PathMover",
               {{"path", route},
                {"loop", false},
                {"snap_to_start", false},
                {"events",
                 {{{"index", 0}, {"target", "/" + name + "#checkSignals"}, {"call", "CheckSig"}, {"arg", pole}}}}}}}}};
}

/// Two roads crossing under the sun, with a four-way junction whose first green lasts a minute.
json crossroads() {
    return json::array({
        {{"name", "Sun"}, {"rotation", {-50, 30, 0}}, {"components", {{{"type", "Light"}}}}},
        {{"name", "Grass"}, {"scale", {120, 1, 120}},
         {"components", {{{"type", "MeshRenderer"}, {"mesh", "plane"}, {"color", {0.38, 0.5, 0.32, 1}}}}}},
        road("RoadNS", {0, 0.01f, 0}, {10, 0.02f, 120}),
        road("RoadEW", {0, 0.01f, 0}, {120, 0.02f, 10}),
        {{"template", "JunctionFourWay"}, {"name", "J"},
         {"overrides", {{"#ChowkSignalManager", {{"greenLightDelay", 60}}}}}},
    });
}

TEST_F(JunctionRender, LightsCarsAndPassengersShowAsThePlayerSeesThem) {
    json nodes = crossroads();
    for (json n : json::array({
        // East approach: heading -X in its right-hand lane (z < 0), waiting before the line.
        {{"name", "EastIn"}, {"children", {{{"name", "Line"}, {"position", {11, 0, -2.5}}},
                                           {{"name", "Beyond"}, {"position", {-60, 0, -2.5}}}}}},
        car_on("CarE1", "/EastIn", "/J/Pole1", {30, 0, -2.5f}, 90),
        car_on("CarE2", "/EastIn", "/J/Pole1", {45, 0, -2.5f}, 90),
        // South approach: green, driving through.
        {{"name", "SouthIn"}, {"children", {{{"name", "Line"}, {"position", {2.5, 0, 11}}},
                                            {{"name", "Beyond"}, {"position", {2.5, 0, -60}}}}}},
        car_on("CarS", "/SouthIn", "/J/Pole0", {2.5f, 0, 24}, 0),
        // Passengers at the south-west kerb; one walks toward the crossing.
        {{"name", "WalkPath"}, {"children", {{{"name", "A"}, {"position", {-6.5, 0, 14}}},
                                             {{"name", "B"}, {"position", {-6.5, 0, 7}}},
                                             {{"name", "C"}, {"position", {-6.5, 0, 6}}}}}},
         }))
        nodes.push_back(n);
    for (int i = 0; i < 3; ++i)
        nodes.push_back({{"template", "PathPassenger"},
                         {"name", "Waiting" + std::to_string(i)},
                         {"position", {-7.5 - 0.8 * i, 0, 12 + 0.9 * i}},
                         {"rotation", {0, 90, 0}}});
    nodes.push_back({{"template", "PathPassenger"},
                     {"name", "Walker"},
                     {"position", {-6.5, 0, 14}},
                     {"overrides", {{"#PathMover", {{"path", "/WalkPath"}}}, {"#PassengerController", {{"ActiveNow", true}}}}}});
    load(nodes);
    // The bus, waiting on the west approach with its shell drawn.
    Node* b = bus({-20, 1.6f, 2.5f});
    b->set_local_euler_degrees({0, -90, 0});
    Node* shell = b->create_child("Shell");
    shell->set_local_scale({2.5f, 3.0f, 10.0f});
    shell->add_component<engine::MeshRenderer>()->color = {0.95f, 0.72f, 0.1f, 1};

    Node* cam = scene().create("Camera");
    glm::vec3 eye(26, 16, 30), target(0, 1, 0);
    cam->set_local_position(eye);
    cam->set_local_rotation(glm::quatLookAt(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    auto* camera = cam->add_component<engine::Camera>();

    frames(2);
    game::DoorEvents::door.raise(true);
    frames(480);

    m_render->capture_next_frame();
    frames(1);
    engine::Picture image = *m_render->captured();
    if (const char* dir = std::getenv("BUSWAY_WORLD_SHOTS")) {
        std::string error;
        EXPECT_TRUE(engine::save_png(image, std::filesystem::path(dir) / "junction.png", error)) << error;
    }

    // The first approach's green lamp is lit and the second's red one; cars stand at the red.
    auto colour_at = [&](const std::string& lamp) {
        glm::ivec2 p = pixel_of(camera, at(lamp)->world_position());
        return glm::vec3(image.mean(p.x, p.y, 1));
    };
    glm::vec3 green = colour_at("/J/Pole0/Green");
    glm::vec3 red = colour_at("/J/Pole1/Red");
    EXPECT_GT(green.g, green.r + 0.2f) << "pole 0's green lamp";
    EXPECT_GT(red.r, red.g + 0.2f) << "pole 1's red lamp";
    EXPECT_GT(at("/CarE1")->world_position().x, 11.0f - 0.8f) << "the first car waits at its line";
    EXPECT_GT(at("/CarE2")->world_position().x, at("/CarE1")->world_position().x + 4.2f) << "the second queues behind";
    EXPECT_LT(at("/CarS")->world_position().z, -10.0f) << "the car with the green has gone through";
    EXPECT_LT(at("/Walker")->world_position().z, 13.0f);
}

// The bus's own head is the one that shows it a lamp: coming up to a four-way junction
// behind the bus, as the chase camera does, the heads of the other approaches (seen from the
// side or from behind) show no light, so only the head at the bus's stop line reads.
TEST_F(JunctionRender, ComingUpToTheJunctionOnlyTheBussOwnHeadShowsALamp) {
    // A long first green: the bus's approach (pole 0) green, the three others red.
    load(crossroads());
    struct View {
        const char* name;
        glm::vec3 eye;
    } views[] = {
        {"well back", {2.2f, 5.0f, 40.0f}},
        {"the bus's nose at the stop line", {2.2f, 5.0f, 27.0f}},
    };
    Node* cam = scene().create("Camera");
    auto* camera = cam->add_component<engine::Camera>();
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        const glm::vec3 target(2.2f, 1.5f, -5.0f);
        cam->set_local_position(v.eye);
        cam->set_local_rotation(glm::quatLookAt(glm::normalize(target - v.eye), glm::vec3(0, 1, 0)));
        frames(2);
        m_render->capture_next_frame();
        frames(1);
        engine::Picture image = *m_render->captured();
        auto lit = [&](const std::string& lamp) {
            glm::ivec2 p = pixel_of(camera, at(lamp)->world_position());
            glm::vec3 c(image.mean(p.x, p.y, 1));
            return std::max(c.r - c.g, c.g - c.r) > 0.3f;
        };
        EXPECT_TRUE(lit("/J/Pole0/Green")) << "the bus's own head";
        for (const char* other : {"/J/Pole1/Red", "/J/Pole2/Red", "/J/Pole3/Red"})
            EXPECT_FALSE(lit(other)) << other << " shows its light to the bus";
    }
}

} // namespace
