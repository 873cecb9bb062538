#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/render_subsystem.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_subsystem.h"
#include "support/engine_fixture.h"
#include "support/window_mode.h"

namespace {

using engine::Node;
using namespace engine::ui;

// A real window (the offscreen driver in CI) with the interface drawn over a grey frame.
class UiOnScreen : public test::EngineTest {
protected:
    static constexpr int width = 640;
    static constexpr int height = 360;

    void SetUp() override {
        EngineTest::SetUp();
        const engine::RunMode mode = test::window_mode(width, height, data_dir().path());
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
        // The interface finishes its frame before the renderer draws it, as the orders say.
        engine().add_subsystem(std::make_unique<UiSubsystem>(mode));
        m_render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
        if (!m_render->has_window())
            GTEST_SKIP() << "no GL context in this environment: " << m_render->error();
        Node* cam = scene().create("Camera");
        cam->add_component<engine::Camera>();
    }

    Node* place(Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
        Node* n = parent->create_child(name);
        pin_top_left(*n, pos, size);
        if (color.a > 0) n->add_component<Image>()->color = color;
        return n;
    }
    Text* label(Node* parent, const std::string& text, float size,
                TextAlign align = TextAlign::MiddleCenter) {
        Node* n = parent->create_child("Label");
        auto* t = n->add_component<Text>();
        t->text = text;
        t->font_size = size;
        t->alignment = align;
        return t;
    }
    // A HUD on the 1280x720 reference layout; the window is half that, so all is halved.
    void build_hud() {
        Node* canvas = scene().create("Canvas");
        canvas->add_component<Canvas>();
        const glm::vec4 blue{0.15f, 0.35f, 0.75f, 1}, white{1, 1, 1, 1};
        const Icon icons[] = {Icon::Pause, Icon::Cog, Icon::Bus, Icon::VolumeUp, Icon::Camera, Icon::Map};
        for (int i = 0; i < 6; ++i) {
            Node* b = place(canvas, "Button" + std::to_string(i), {40.0f + i * 140, 40}, {120, 120}, blue);
            b->add_component<Button>();
            label(b, icon_text(icons[i]), 64)->color = white;
        }
        Node* title = place(canvas, "Title", {40, 200}, {1200, 80}, {0, 0, 0, 0});
        label(title, "LEVEL 3  " + icon_text(Icon::Dollar) + " 12000", 56, TextAlign::MiddleLeft)->color =
            white;
        // The fuel bar: a slider at 60 % with a green fill.
        Node* fuel = place(canvas, "Fuel", {40, 320}, {800, 40}, {0.1f, 0.1f, 0.1f, 1});
        Node* fill = place(fuel, "Fill", {0, 0}, {0, 0}, {0.2f, 0.8f, 0.2f, 1});
        auto* slider = fuel->add_component<Slider>();
        slider->fill_rect = fill->get_component<RectTransform>();
        slider->max_value = 1740;
        slider->set_value(1044);
        // The parking bar, half full from the left; a dial filled a quarter from the top.
        Node* park = place(canvas, "Parking", {40, 420}, {800, 60}, {0, 0, 0, 0});
        place(park, "Back", {0, 0}, {800, 60}, {0.3f, 0.3f, 0.3f, 1});
        auto* bar = place(park, "Bar", {0, 0}, {800, 60}, {1, 0.6f, 0, 1})->get_component<Image>();
        bar->fill_method = FillMethod::Horizontal;
        bar->set_fill_amount(0.5f);
        auto* dial =
            place(canvas, "Dial", {960, 320}, {240, 240}, {0.9f, 0.1f, 0.1f, 1})->get_component<Image>();
        dial->fill_method = FillMethod::Radial360;
        dial->fill_origin = 2;
        dial->set_fill_amount(0.25f);
        Node* note = place(canvas, "Note", {40, 560}, {800, 120}, {0, 0, 0, 0.5f});
        label(note, icon_text(Icon::Warning) + " APPLY BRAKES AND STOP HERE", 40)->color = {1, 0.9f, 0.2f, 1};
    }

    engine::Picture shot() {
        m_render->capture_next_frame();
        frames(1);
        return *m_render->captured();
    }

    engine::RenderSubsystem* m_render = nullptr;
};

// Colours are compared in 0..1 with room for blending and sRGB rounding.
void expect_near(const glm::vec4& got, const glm::vec3& want, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(got.r, want.r, 0.06);
    EXPECT_NEAR(got.g, want.g, 0.06);
    EXPECT_NEAR(got.b, want.b, 0.06);
}

TEST_F(UiOnScreen, HudDrawsWhereItsLayoutSays) {
    build_hud();
    frames(1);
    engine::Picture image = shot();
    ASSERT_EQ(image.width, width);
    // Kept beside the test program for a person to look at.
    std::string error;
    ASSERT_TRUE(engine::save_png(image, "ui_hud.png", error)) << error;
    // Parking bar (window pixels: x 20..420, y 210..240): left half orange, right half grey.
    expect_near(image.mean(120, 225, 2), {1, 0.6f, 0}, "filled half of the parking bar");
    expect_near(image.mean(320, 225, 2), {0.3f, 0.3f, 0.3f}, "empty half of the parking bar");
    // Fuel bar (x 20..420): filled to 60 %, so green at 40 % and dark at 80 %.
    expect_near(image.mean(20 + 160, 170, 2), {0.2f, 0.8f, 0.2f}, "fuel left");
    expect_near(image.mean(20 + 320, 170, 2), {0.1f, 0.1f, 0.1f}, "fuel used");
    // The dial (x 480..600, y 160..280) filled a quarter clockwise from the top: the
    // top-right quarter is red, the other three show the sky behind.
    expect_near(image.mean(570, 190, 2), {0.9f, 0.1f, 0.1f}, "dial's filled quarter");
    for (glm::ivec2 p : {glm::ivec2(510, 190), glm::ivec2(510, 250), glm::ivec2(570, 250)}) {
        SCOPED_TRACE(testing::Message() << "dial's empty quarter at " << p.x << ", " << p.y);
        EXPECT_GT(image.mean(p.x, p.y, 2).b, 0.6f);
    }
    // Each button is blue at its edge and has a white icon glyph somewhere in its middle.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        int x0 = 20 + i * 70, y0 = 20;
        expect_near(image.mean(x0 + 4, y0 + 4, 1), {0.15f, 0.35f, 0.75f}, "button edge");
        float brightest = 0;
        for (int y = y0 + 15; y < y0 + 45; ++y)
            for (int x = x0 + 15; x < x0 + 45; ++x)
                brightest = std::max(brightest, image.mean(x, y, 0).g);
        EXPECT_GT(brightest, 0.9f);
    }
}

} // namespace
