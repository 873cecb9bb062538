#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/light_pool.h"
#include "engine/render/time_of_day.h"
#include "render_fixture.h"

namespace {

using engine::DayTime;
using engine::Environment;
using engine::lighting_for;
using engine::MeshKind;
using test::RenderTest;

float luma(glm::vec3 c) { return glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f)); }

// -- what each hour does to the scene's daylight ---------------------------------------

TEST(Lighting, EachHourLightsTheSceneItsOwnWay) {
    const Environment scene;
    const glm::vec3 day_sun = glm::normalize(glm::vec3(0.4f, -1.0f, -0.5f));
    const auto day = lighting_for(scene, day_sun, DayTime::Day, 0.0f);
    const auto evening = lighting_for(scene, day_sun, DayTime::Evening, 0.0f);
    const auto night = lighting_for(scene, day_sun, DayTime::Night, 0.0f);

    // By day the scene is drawn as its file says, under its own sun.
    EXPECT_EQ(day.environment.sky, scene.sky);
    EXPECT_NEAR(glm::dot(day.to_sun, -day_sun), 1.0f, 1e-5f);
    EXPECT_EQ(day.lamps, 0.0f);
    EXPECT_FALSE(day.ground_lights);
    EXPECT_TRUE(day.sun_shadows);

    // At dusk the sun keeps its bearing but stands low, and shadows grow long.
    EXPECT_NEAR(std::asin(evening.to_sun.y), glm::radians(11.0f), 1e-3f);
    const glm::vec2 bearing = glm::normalize(glm::vec2(-day_sun.x, -day_sun.z));
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(evening.to_sun.x, evening.to_sun.z)), bearing), 1.0f, 1e-4f);
    EXPECT_TRUE(evening.sun_shadows);
    EXPECT_GT(evening.environment.horizon.r, evening.environment.horizon.b) << "a warm horizon";
    EXPECT_GT(evening.lamps, 0.0f);
    EXPECT_LT(evening.lamps, 1.0f);

    // At night the sky is dark, the lamps light the ground, and the moon casts no shadow map;
    // but the fill light is kept so that the street reads.
    EXPECT_LT(luma(night.environment.sky), 0.25f * luma(scene.sky));
    EXPECT_EQ(night.lamps, 1.0f);
    EXPECT_TRUE(night.ground_lights);
    EXPECT_FALSE(night.sun_shadows);
    EXPECT_GT(luma(night.ambient_sky), 0.3f);
    EXPECT_LT(luma(night.sun_tint), 0.5f);
    EXPECT_GT(night.to_sun.y, 0.0f) << "the moon is above the horizon";
    // Fog takes the colour of the horizon it fades into.
    EXPECT_EQ(night.environment.fog_color, night.environment.horizon);
}

TEST(Lighting, RainGreysTheSkyAtEveryHour) {
    const Environment scene;
    for (DayTime hour : {DayTime::Day, DayTime::Evening, DayTime::Night}) {
        SCOPED_TRACE(engine::day_time_name(hour));
        const auto dry = lighting_for(scene, {0, -1, 0}, hour, 0.0f);
        const auto wet = lighting_for(scene, {0, -1, 0}, hour, 1.0f);
        EXPECT_EQ(wet.wetness, 1.0f);
        auto spread = [](glm::vec3 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
        EXPECT_LT(spread(wet.environment.horizon), spread(dry.environment.horizon));
        EXPECT_LE(luma(wet.environment.sky), luma(dry.environment.sky) + 1e-4f);
    }
    EXPECT_EQ(lighting_for(scene, {0, -1, 0}, DayTime::Day, 3.0f).wetness, 1.0f) << "clamped";
}

TEST(Lighting, HourNamesReadBothWays) {
    for (DayTime hour : {DayTime::Day, DayTime::Evening, DayTime::Night})
        EXPECT_EQ(engine::day_time_from(engine::day_time_name(hour)), hour);
    for (const char* bad : {"", "Night", "dusk", "noon "}) EXPECT_FALSE(engine::day_time_from(bad)) << bad;
}

// -- what a player sees ---------------------------------------------------------------

// A wide grey square of road seen from above and behind, as the chase camera sees it.
class NightTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        sun({0.3f, -1.0f, -0.4f});
        part(MeshKind::Box, {0, -0.5f, 0}, {80, 1, 80}, {0.5f, 0.5f, 0.5f});
        m_camera = camera({0, 9, 14}, {0, 0, -6});
    }
    engine::TimeOfDay* hour(const char* time) {
        auto* t = scene().create("Hour")->add_component<engine::TimeOfDay>();
        t->time = time;
        return t;
    }
    engine::GroundLight* lamp(glm::vec3 at) {
        engine::Node* n = scene().create("Lamp");
        n->set_local_position(at);
        return n->add_component<engine::GroundLight>();
    }
    float brightness(const engine::Picture& image, glm::vec3 world) {
        glm::ivec2 p = pixel_of(m_camera, world);
        return luma(glm::vec3(image.mean(p.x, p.y, 2)));
    }
    engine::Camera* m_camera = nullptr;
};

TEST_F(NightTest, AStreetLightLightsTheRoadAroundItAtNightOnly) {
    lamp({0, 0, 0})->radius = 6.0f;
    const engine::Picture day = frame();
    hour("night");
    const engine::Picture night = frame();
    EXPECT_EQ(render().stats().ground_lights, 1);
    const float under = brightness(night, {0, 0, 0});
    const float edge = brightness(night, {0, 0, -4.5f});
    const float away = brightness(night, {0, 0, -12});
    // Brightest under the lamp, fading to its edge, and the night outside it.
    EXPECT_GT(under, edge + 0.05f);
    EXPECT_GT(edge, away + 0.01f);
    EXPECT_GT(under, 2.0f * away);
    // The night outside the pool is darker than the day, yet not black: the road still reads.
    EXPECT_LT(away, 0.6f * brightness(day, {0, 0, -12}));
    EXPECT_GT(away, 0.04f);
    // By day the lamp's pool is not drawn.
    EXPECT_NEAR(brightness(day, {0, 0, 0}), brightness(day, {0, 0, -12}), 0.03f);
}

TEST_F(NightTest, HeadlightsLightTheRoadAheadAndNotBehind) {
    hour("night");
    engine::GroundLight* beam = lamp({0, 0, 2});
    beam->length = 14.0f;
    beam->width = 6.0f; // along the node's -Z: towards -Z from z = 2
    const engine::Picture image = frame();
    const float ahead = brightness(image, {0, 0, -3});
    const float behind = brightness(image, {0, 0, 6});
    const float beside = brightness(image, {6, 0, -3});
    EXPECT_GT(ahead, behind + 0.08f);
    EXPECT_GT(ahead, beside + 0.08f);
    // Turned round, the beam lights the other way.
    beam->node().set_local_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    beam->node().set_local_position({0, 0, -2});
    const engine::Picture turned = frame();
    EXPECT_GT(brightness(turned, {0, 0, 6}), brightness(turned, {0, 0, -8}) + 0.08f);
}

TEST_F(NightTest, AnUnknownHourIsLitAsDayAndSaidOnce) {
    const float day = brightness(frame(), {0, 0, -6});
    engine::TimeOfDay* t = hour("midnight");
    frames(3);
    EXPECT_NEAR(brightness(frame(), {0, 0, -6}), day, 0.02f);
    int said = 0;
    for (const auto& line : engine::Log::captured())
        said += line.text.find("\"midnight\" is not day, evening or night; lit as day") != std::string::npos;
    EXPECT_EQ(said, 1);
    engine::Log::clear_capture();
    t->SetTime("night");
    EXPECT_LT(brightness(frame(), {0, 0, -6}), 0.6f * day);
}

TEST_F(NightTest, RainDarkensTheRoadAndGivesItASheen) {
    // An asphalt road across a lawn: the rain darkens the road at the foot of the view and
    // gives it the sky's sheen where the camera looks along it.
    part(MeshKind::Box, {0, 0.01f, -20}, {8, 0.02f, 80}, {1, 1, 1})->material = "asphalt";
    engine::Wetness* ground = scene().create("Weather")->add_component<engine::Wetness>();
    const engine::Picture dry = frame();
    ground->wetness = 1.0f;
    const engine::Picture wet = frame();
    EXPECT_LT(brightness(wet, {0, 0, 2}), 0.85f * brightness(dry, {0, 0, 2})) << "darker underfoot";
    // Far down the road, at a grazing angle, the sky's sheen lifts it back.
    const float near_ratio = brightness(wet, {0, 0, 2}) / brightness(dry, {0, 0, 2});
    const float far_ratio = brightness(wet, {0, 0, -45}) / brightness(dry, {0, 0, -45});
    EXPECT_GT(far_ratio, near_ratio + 0.05f);
}

TEST_F(NightTest, SomeWindowsAreLitAtNightAndNoneByDay) {
    // A wide plastered block facing the camera: by day its panes are dark glass; at night a
    // share of them glow warm, not all and not none.
    auto* wall = part(MeshKind::Box, {0, 9, -8}, {36, 18, 4}, {1, 1, 1});
    wall->material = "facade_house";
    m_camera->node().set_local_position({0, 9, 20});
    m_camera->node().set_local_rotation(glm::quatLookAt(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
    auto warm_pixels = [](const engine::Picture& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const glm::u8vec4 p = image.at(x, y);
                n += p.r > 150 && p.r > p.b + 60;
            }
        return n;
    };
    const int by_day = warm_pixels(frame());
    hour("night");
    const int at_night = warm_pixels(frame());
    EXPECT_EQ(by_day, 0);
    // Panes take about a fifth of the wall; from a tenth to nine tenths of them lit.
    const int wall_pixels = width * height * 3 / 4;
    EXPECT_GT(at_night, wall_pixels / 100);
    EXPECT_LT(at_night, wall_pixels / 4);
}

} // namespace
