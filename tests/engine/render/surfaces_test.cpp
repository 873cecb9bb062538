#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/surfaces.h"
#include "render_fixture.h"

namespace {

using engine::MeshKind;
using test::RenderTest;

TEST(Surfaces, NamesFindTheirMaterialsAndEveryLayerIsWhole) {
    const struct {
        const char* name;
        bool found;
        engine::SurfaceMapping mapping;
    } cases[] = {{"asphalt", true, engine::SurfaceMapping::World},
                 {"facade_brick", true, engine::SurfaceMapping::Facade},
                 {"water", true, engine::SurfaceMapping::Water},
                 {"Asphalt", false, {}},
                 {"", false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = engine::Surfaces::find(c.name);
        ASSERT_EQ(m.has_value(), c.found);
        if (!m) continue;
        EXPECT_EQ(m->mapping, c.mapping);
        EXPECT_LT(m->layer, engine::Surfaces::layer_count());
        EXPECT_LT(m->roof_layer, engine::Surfaces::layer_count());
    }
    for (int i = 0; i < engine::Surfaces::layer_count(); ++i)
        EXPECT_EQ(engine::Surfaces::layer(i).size(), static_cast<std::size_t>(engine::Surfaces::size * engine::Surfaces::size * 4));
}

// A block of flats 18 m wide and 12 m tall seen square-on from across the street: the
// facade lays storeys of glass windows on the walls, which keep the part's own colour.
TEST_F(RenderTest, AFacadeShowsWindowsOnWallsOfThePartsColour) {
    sun({0.2f, -1.0f, -0.6f});
    engine::MeshRenderer* block = part(MeshKind::Box, {0, 6, 0}, {18, 12, 8}, {1.0f, 0.2f, 0.2f});
    block->material = "facade_house";
    engine::Camera* eye = camera({0, 6, 22}, {0, 6, 0});
    engine::Picture image = frame();
    // The second storey (3 to 6 m up) of the first of five 3.6 m bays: its window's middle
    // 1.6 m above the storey's floor, in the middle of the bay; the wall by the corner.
    const float bay = 18.0f / 5.0f, height = 3.0f + 1.6f;
    const glm::ivec2 pane = pixel_of(eye, {-9.0f + bay * 0.5f, height, 4.0f});
    const glm::ivec2 wall = pixel_of(eye, {-9.0f + 0.25f, height, 4.0f});
    const glm::vec4 glass = image.mean(pane.x, pane.y, 1), plaster = image.mean(wall.x, wall.y, 1);
    EXPECT_GT(plaster.r, plaster.b + 0.2f) << "the wall takes the part's red";
    EXPECT_GT(glass.b, glass.r) << "the window is glass, not wall";
}

TEST_F(RenderTest, AnUnknownMaterialIsReportedOnceAndThePartDrawsFlat) {
    engine::MeshRenderer* box = part(MeshKind::Box, {0, 0, -3}, {1, 1, 1}, {0, 1, 0});
    box->material = "marble";
    camera({0, 0, 0}, {0, 0, -1});
    sun({0, 0, -1});
    engine::Picture image = frame();
    frames(1);
    const glm::vec4 middle = image.mean(width / 2, height / 2, 2);
    EXPECT_GT(middle.g, middle.r + 0.3f);
    EXPECT_EQ(engine::Log::count(std::string("render: /box#MeshRenderer: unknown material \"marble\" (") +
                                 engine::Surfaces::names() + "); drawn in its flat colour"),
              1);
}

// A sheet of water keeps its own colour (it reads no picture) and its surface moves: the
// same view a second and a half later differs along the sheet.
TEST_F(RenderTest, WaterKeepsItsColourAndRipplesWithTime) {
    sun({0.3f, -0.8f, -0.5f});
    engine::MeshRenderer* sheet = part(engine::MeshKind::Plane, {0, 0, 0}, {30, 1, 30}, {0.15f, 0.35f, 0.6f});
    sheet->material = "water";
    engine::Camera* eye = camera({0, 2.5f, 10}, {0, 0, -4});
    std::vector<glm::ivec2> spots;
    for (int i = 0; i < 8; ++i) spots.push_back(pixel_of(eye, {-6.0f + 1.7f * i, 0, -2.0f - 0.9f * i}));
    const engine::Picture before = frame();
    frames(90);
    const engine::Picture after = frame();
    float moved = 0;
    for (const glm::ivec2& at : spots) {
        const glm::vec4 a = before.mean(at.x, at.y, 1), b = after.mean(at.x, at.y, 1);
        EXPECT_GT(a.b, a.r + 0.15f) << "the water's own blue at " << at.x << "," << at.y;
        moved += glm::length(glm::vec3(a - b));
    }
    EXPECT_GT(moved / static_cast<float>(spots.size()), 0.01f) << "the surface stands still";
}

// A contact shadow darkens the ground under its middle where no shadow map is drawn, and
// steps aside for the shadow map from quality 4 up.
TEST_F(RenderTest, AContactShadowStandsInForTheShadowMapOnly) {
    sun({0.0f, -1.0f, -0.2f});
    part(engine::MeshKind::Box, {0, -0.5f, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f})->cast_shadows = false;
    engine::MeshRenderer* blob = part(engine::MeshKind::Plane, {0, 0.02f, 0}, {3, 1, 3}, {0, 0, 0});
    blob->material = "contact_shadow";
    blob->transparency = 0.4f;
    blob->cast_shadows = false;
    engine::Camera* eye = camera({0, 6, 4}, {0, 0, 0});
    const glm::ivec2 under = pixel_of(eye, {0, 0, 0}), edge = pixel_of(eye, {1.45f, 0, 0}),
                     open = pixel_of(eye, {4, 0, 0});
    const struct {
        int level;
        bool drawn;
    } cases[] = {{3, true}, {4, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.level));
        engine::Quality::set_level(c.level);
        engine::Picture image = frame();
        const float u = image.mean(under.x, under.y, 1).r, e = image.mean(edge.x, edge.y, 1).r,
                    o = image.mean(open.x, open.y, 1).r;
        if (c.drawn) {
            EXPECT_LT(u, o - 0.15f) << "under " << u << ", open " << o;
            EXPECT_GT(e, u + 0.05f) << "it fades to its edge: " << e;
        } else {
            EXPECT_NEAR(u, o, 0.03f);
        }
    }
}

} // namespace
