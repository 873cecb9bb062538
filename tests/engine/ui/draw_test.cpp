/*
 * Checks the geometry that UI widgets put into ImGui draw lists by measuring triangles, vertices
 * and colours, with no picture rendered. The first group of tests calls an image's draw directly
 * on a scratch list, with a hand-made layout frame, and compares area, bounds and centroid with
 * sums done by hand. The second group builds canvases in a scene, runs whole frames and reads
 * ImGui's own background and foreground lists. Those lists are refilled by each frame, so a change
 * to a node shows up in them after the next call to frames. Text fitting, wrapping and the icon
 * glyphs are checked against the font the UI loaded.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/ui/fonts.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Node;
using engine::ui::FillMethod;
using engine::ui::Image;
using engine::ui::LayoutFrame;

// A 200x100 rectangle at (100, 100), or a 100x100 square there for radial fills.
LayoutFrame frame_at(glm::vec2 size) {
    // The axes stay at their default here; the degenerate-frame test overwrites them to collapse
    // the frame.
    LayoutFrame f;
    f.offset = {100, 100};
    f.size = size;
    return f;
}

class Drawing : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frames(1); // an ImGui frame has run, so the shared draw data is set up
    }
    // The scratch list lives just for this call, so the corners are gathered into a Triangles
    // value before it goes. Each call starts from a new list, which lets a test draw twice and
    // compare the two results.
    test::Triangles draw(const Image& image, glm::vec2 size) {
        test::ScratchList scratch;
        engine::ui::DrawContext context;
        context.list = &scratch.list();
        image.draw(frame_at(size), context);
        return test::Triangles::of(scratch.list());
    }
};

// Origin 0 is the left edge for a horizontal fill and the bottom edge for a vertical one; origin 1
// is the opposite edge. On the 200x100 frame a quarter from the right is 50 px wide, so it spans x
// 250 to 300, and a fifth from the bottom is 20 px tall, so it spans y 180 to 200.
TEST_F(Drawing, LinearFillsCoverTheirShareFromTheirOriginTable) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        ImVec2 want_min, want_max;
    };
    const Case cases[] = {
        {"no fill draws it whole", FillMethod::None, 0, 0.3f, {100, 100}, {300, 200}},
        {"half from the left", FillMethod::Horizontal, 0, 0.5f, {100, 100}, {200, 200}},
        {"a quarter from the right", FillMethod::Horizontal, 1, 0.25f, {250, 100}, {300, 200}},
        {"a fifth from the bottom", FillMethod::Vertical, 0, 0.2f, {100, 180}, {300, 200}},
        {"a fifth from the top", FillMethod::Vertical, 1, 0.2f, {100, 100}, {300, 120}},
        {"full", FillMethod::Horizontal, 0, 1.0f, {100, 100}, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        image.fill_method = c.method;
        image.fill_origin = c.origin;
        image.set_fill_amount(c.amount);
        test::Triangles t = draw(image, {200, 100});
        // With no fill method the amount is ignored: the first case sets 0.3 and still expects the
        // full 20000 square pixels.
        float share = c.method == FillMethod::None ? 1.0f : c.amount;
        // Area and bounds are both needed. Bounds alone would miss a hole or an overlap, and area
        // alone would miss a fill growing from the wrong edge.
        EXPECT_NEAR(t.area(), 200 * 100 * share, 0.5);
        EXPECT_NEAR(t.min().x, c.want_min.x, 1e-3);
        EXPECT_NEAR(t.min().y, c.want_min.y, 1e-3);
        EXPECT_NEAR(t.max().x, c.want_max.x, 1e-3);
        EXPECT_NEAR(t.max().y, c.want_max.y, 1e-3);
    }
}

TEST_F(Drawing, EmptyFillAndClearColourDrawNothing) {
    Image image;
    image.fill_method = FillMethod::Horizontal;
    image.set_fill_amount(0);
    EXPECT_TRUE(draw(image, {200, 100}).corners.empty());
    // The amount goes back to full first, so that the clear colour is the one reason left for an
    // empty list.
    image.set_fill_amount(1);
    image.color.a = 0;
    EXPECT_TRUE(draw(image, {200, 100}).corners.empty());
}

// A rounded shape on a frame squashed past zero or with a radius past float range used to
// hand the rounding a negative or non-number radius, which the drawing code used as a table
// index (a crash found by fuzzing scene files).
TEST_F(Drawing, RoundedShapesOnDegenerateFramesDrawSafelyTable) {
    struct Case {
        const char* what;
        glm::vec2 size;
        // Multiplies both axes of the frame; 0 collapses it to a point while its size stays
        // ordinary.
        float scale;
        float corner_radius;
        float outline;
        float shadow;
    };
    const float endless = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"narrower than nothing", {-40, 60}, 1, 18, 0, 0},
        {"flatter than nothing", {200, -10}, 1, 6, 0, 4},
        {"outlined and squashed", {-40, -40}, 1, 12, 3, 0},
        {"an endless radius", {200, 100}, 1, endless, 0, 0},
        {"an endless radius on a collapsed frame", {200, 100}, 0, endless, 0, 0},
        {"an endless frame", {endless, 24}, 1, 24, 0, 0},
        {"an endless frame outlined", {endless, 24}, 1, 24, 2, 0},
        {"an endless outline", {200, 100}, 1, 12, endless, 0},
        {"an endless shadow", {200, 100}, 1, 12, 0, endless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        image.corner_radius = c.corner_radius;
        image.outline = c.outline;
        image.shadow = c.shadow;
        LayoutFrame frame = frame_at(c.size);
        // glm::mat2 of a single number puts it on the diagonal, so 1 is the identity and 0 gives
        // two zero axes.
        frame.axes = glm::mat2(c.scale);
        test::ScratchList scratch;
        engine::ui::DrawContext context;
        context.list = &scratch.list();
        image.draw(frame, context);
        // Just NaN is refused. Infinite corners are accepted, since some cases have an endless
        // size, and so is an empty list, for which this loop has nothing to check.
        for (const ImVec2& p : test::Triangles::of(scratch.list()).corners) {
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
        }
    }
    // An ordinary rounded rectangle still loses its corners: against one drawn the same way
    // with corners too small to round, 20 px corners take at least 4 * (1 - pi / 4) * 20^2
    // (the smoothed edges add to both).
    Image rounded, sharp;
    rounded.corner_radius = 20;
    sharp.corner_radius = 0.01f;
    // The formula gives 4 * 0.2146 * 400, about 343.4 square pixels, so 340 leaves a small margin
    // for arcs drawn as straight segments.
    EXPECT_GT(draw(sharp, {200, 100}).area() - draw(rounded, {200, 100}).area(), 340.0f);
}

TEST_F(Drawing, FillAmountIsKeptWithinZeroAndOne) {
    Image image;
    image.set_fill_amount(0.0f);
    // A loading bar adds 0.01 a step; the step that passes 1 stores exactly 1.
    int steps = 0;
    // The exact comparison works because the setter clamps: the sum itself need not hit 1, but the
    // first step past it is stored as 1. The cap of 1000 steps ends the loop if that clamp is ever
    // lost.
    while (image.fill_amount != 1.0f && steps < 1000) {
        image.set_fill_amount(image.fill_amount + 0.01f);
        ++steps;
    }
    EXPECT_EQ(image.fill_amount, 1.0f);
    // A hundred float additions of 0.01 may land just below 1, so one extra step is allowed.
    EXPECT_LE(steps, 101);
    image.set_fill_amount(-3);
    EXPECT_EQ(image.fill_amount, 0.0f);
}

// The square's middle is (150, 150). Each case names the sector by the region it covers.
TEST_F(Drawing, RadialFillDrawsTheRightSectorTable) {
    // Origins run counter-clockwise on screen from the bottom: 0 bottom, 1 right, 2 top, 3 left.
    // The centroid is in screen pixels and tells apart sectors of equal area, such as the four
    // quarters. For three quarters it follows from balance: the whole square's 150 equals 0.75 * c
    // + 0.25 * 125, where 125 is the missing quarter's middle, so c is 158.33, or 150 + 25 / 3.
    struct Case {
        const char* what;
        int origin;
        bool clockwise;
        float amount;
        float want_area; ///< share of the square
        ImVec2 want_centroid;
    };
    const Case cases[] = {
        // From the bottom, clockwise on screen: towards the left edge.
        // The triangle middle, bottom-middle, bottom-left.
        {"an eighth from the bottom, clockwise", 0, true, 0.125f, 0.125f, {400 / 3.0f, 550 / 3.0f}},
        {"a quarter from the bottom, clockwise", 0, true, 0.25f, 0.25f, {125, 175}},
        {"a quarter from the bottom, counter-clockwise", 0, false, 0.25f, 0.25f, {175, 175}},
        {"a quarter from the top, clockwise", 2, true, 0.25f, 0.25f, {175, 125}},
        {"a quarter from the right, clockwise", 1, true, 0.25f, 0.25f, {175, 175}},
        {"a quarter from the left, clockwise", 3, true, 0.25f, 0.25f, {125, 125}},
        {"half from the bottom, clockwise: the left half", 0, true, 0.5f, 0.5f, {125, 150}},
        {"three quarters from the top, clockwise: all but the top-left",
         2,
         true,
         0.75f,
         0.75f,
         {150 + 25.0f / 3, 150 + 25.0f / 3}},
        {"full", 0, true, 1.0f, 1.0f, {150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        image.fill_method = FillMethod::Radial360;
        image.fill_origin = c.origin;
        image.fill_clockwise = c.clockwise;
        image.set_fill_amount(c.amount);
        test::Triangles t = draw(image, {100, 100});
        EXPECT_NEAR(t.area(), c.want_area * 100 * 100, 1.0);
        EXPECT_NEAR(t.centroid().x, c.want_centroid.x, 0.05);
        EXPECT_NEAR(t.centroid().y, c.want_centroid.y, 0.05);
        EXPECT_GE(t.min().x, 100 - 1e-3);
        EXPECT_LE(t.max().y, 200 + 1e-3);
    }
}

TEST_F(Drawing, TexturesComeThroughTheResolver) {
    // The id 42 is a marker to look for in the draw commands; the scratch list is never rendered,
    // so no texture has to exist behind it.
    engine::ui::set_texture_resolver([](std::string_view name) {
        return name == "minimap" ? reinterpret_cast<ImTextureID>(std::intptr_t{42}) : ImTextureID{};
    });
    test::ScratchList scratch;
    engine::ui::DrawContext context;
    context.list = &scratch.list();
    Image image;
    image.texture = "minimap";
    image.fill_method = FillMethod::Horizontal;
    image.set_fill_amount(0.5f);
    image.draw(frame_at({200, 100}), context);
    // The resolver is shared by the whole UI, so it is cleared before the checks; otherwise later
    // tests would still resolve names through this lambda.
    engine::ui::set_texture_resolver(nullptr);
    ImDrawList& list = scratch.list();
    bool found = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // ImGui may keep a command with no elements in the buffer, and such a command draws
        // nothing, so it does not count as using the texture.
        if (cmd.ElemCount > 0 && cmd.TextureId == reinterpret_cast<ImTextureID>(std::intptr_t{42}))
            found = true;
    }
    EXPECT_TRUE(found);
    // The texture is cut, not squeezed: its coordinates stop at the fill.
    float max_u = 0;
    for (const ImDrawVert& v : list.VtxBuffer)
        max_u = std::max(max_u, v.uv.x);
    // Half the width is drawn, so u ends at 0.5. A squeezed picture would cover the same rectangle
    // but reach u = 1.
    EXPECT_FLOAT_EQ(max_u, 0.5f);
}

TEST_F(Drawing, PreserveAspectFitsTheTextureInside) {
    engine::ui::set_texture_resolver(
        [](std::string_view) { return reinterpret_cast<ImTextureID>(std::intptr_t{7}); });
    engine::ui::set_texture_size_resolver([](std::string_view) { return glm::vec2(64, 64); });
    Image image;
    image.texture = "icon";
    image.preserve_aspect = true;
    // The 64x64 texture grows by the smaller of 200 / 64 and 100 / 64, which makes it 100x100.
    // Centred in the 200 px width it leaves 50 px on each side, hence x from 150 to 250.
    test::Triangles t = draw(image, {200, 100});
    engine::ui::set_texture_resolver(nullptr);
    engine::ui::set_texture_size_resolver(nullptr);
    EXPECT_NEAR(t.min().x, 150, 1e-3);
    EXPECT_NEAR(t.max().x, 250, 1e-3);
    EXPECT_NEAR(t.area(), 100 * 100, 0.5);
}

// Whole frames: what the present turn puts in ImGui's draw data.
class CanvasDrawing : public test::UiTest {
protected:
    // Returns -1 when there is no valid draw data, so that a test expecting 0 vertices cannot pass
    // merely because no frame was drawn.
    static int vertices() {
        ImDrawData* data = ImGui::GetDrawData();
        return data && data->Valid ? data->TotalVtxCount : -1;
    }
};

TEST_F(CanvasDrawing, WidgetsUnderAnInactiveNodeDrawNothing) {
    Node* canvas = add_canvas("Canvas");
    Node* dialog = add_node(canvas, "Dialog", {0, 0}, {300, 300});
    add_node(dialog, "Panel", {0, 0}, {300, 300})->add_component<Image>();
    frames(1);
    // One plain image is a single quad of four vertices. This first count shows that the panel
    // does draw, which gives the zeros below their meaning.
    EXPECT_EQ(vertices(), 4);
    dialog->set_active(false);
    frames(1);
    EXPECT_EQ(vertices(), 0);
    // The dialog is active again before the image is disabled, so the second zero comes from the
    // component alone and not from its parent.
    dialog->set_active(true);
    dialog->get_component_in_children<Image>()->set_enabled(false);
    frames(1);
    EXPECT_EQ(vertices(), 0);
}

// A dial's needle turns with its node; a held button's image darkens.
TEST_F(CanvasDrawing, DrawingFollowsTurnsAndPressTints) {
    Node* canvas = add_canvas("Canvas");
    Node* needle = add_node(canvas, "Needle", {600, 300}, {10, 100});
    needle->get_component<engine::ui::RectTransform>()->pivot = {0.5f, 1.0f};
    needle->add_component<Image>();
    // Its foot (the pivot) stands at (600, 300). Turned 90 degrees clockwise on screen (as
    // a speed of 90 turns it), it points right from there.
    needle->set_local_euler_degrees({0, 0, -90});
    frames(1);
    test::Triangles t = test::Triangles::of(*ImGui::GetBackgroundDrawList());
    // The turn swaps the needle's sides: its 100 px length runs from x 600 to 700, and its 10 px
    // width lies half above and half below the pivot, y 295 to 305.
    EXPECT_NEAR(t.min().x, 600, 1e-2);
    EXPECT_NEAR(t.max().x, 700, 1e-2);
    EXPECT_NEAR(t.min().y, 295, 1e-2);
    EXPECT_NEAR(t.max().y, 305, 1e-2);

    engine::ui::Button* button = add_button(canvas, "Horn", {0, 0}, {50, 50});
    events().pointer_down(1, {25, 25});
    frames(1);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // The needle's quad comes first and the button's second, so vertex 4 is the button's first
    // corner. The count is asserted because the next line indexes into the buffer.
    ASSERT_EQ(list->VtxBuffer.Size, 8);
    EXPECT_EQ(list->VtxBuffer[4].col, engine::ui::pack_color(button->pressed_tint));
    events().pointer_up(1, {25, 25});
    frames(1);
    EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer[4].col, engine::ui::pack_color({1, 1, 1, 1}));
}

TEST_F(CanvasDrawing, CanvasesDrawInSortOrder) {
    // The higher canvas is created first on purpose: drawing in creation order would put red first
    // and fail. Blue, with sort order 1, must come first in the list so that red, with 3, is
    // painted over it.
    Node* high = add_canvas("High", 3);
    Node* low = add_canvas("Low", 1);
    add_node(high, "Red", {0, 0}, {10, 10})->add_component<Image>()->color = {1, 0, 0, 1};
    add_node(low, "Blue", {0, 0}, {10, 10})->add_component<Image>()->color = {0, 0, 1, 1};
    frames(1);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    ASSERT_EQ(list->VtxBuffer.Size, 8);
    EXPECT_EQ(list->VtxBuffer[0].col, engine::ui::pack_color({0, 0, 1, 1}));
    EXPECT_EQ(list->VtxBuffer[4].col, engine::ui::pack_color({1, 0, 0, 1}));
}

TEST_F(CanvasDrawing, TextIsDrawnInsideItsBoxAndAligned) {
    Node* canvas = add_canvas("Canvas");
    auto* text = add_node(canvas, "Cash", {100, 100}, {400, 100})->add_component<engine::ui::Text>();
    text->text = "12000";
    text->font_size = 40;
    struct Case {
        engine::ui::TextAlign align;
        float want_center_x, want_center_y;
    };
    // The centres are compared for the middle alignment alone; -1 marks them as unused in the two
    // corner cases, which check the distance to their own corner instead.
    const Case cases[] = {{engine::ui::TextAlign::MiddleCenter, 300, 150},
                          {engine::ui::TextAlign::UpperLeft, -1, -1},
                          {engine::ui::TextAlign::LowerRight, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        text->alignment = c.align;
        frames(1);
        test::Triangles t = test::Triangles::of(*ImGui::GetBackgroundDrawList());
        ASSERT_FALSE(t.corners.empty());
        EXPECT_GE(t.min().x, 100 - 1);
        EXPECT_GE(t.min().y, 100 - 1);
        EXPECT_LE(t.max().x, 500 + 1);
        EXPECT_LE(t.max().y, 200 + 1);
        if (c.align == engine::ui::TextAlign::MiddleCenter) {
            EXPECT_NEAR((t.min().x + t.max().x) / 2, c.want_center_x, 2);
            // The vertical tolerance is wider because digits have no descenders, so their glyphs
            // need not sit in the exact middle of the line.
            EXPECT_NEAR((t.min().y + t.max().y) / 2, c.want_center_y, 6);
        } else if (c.align == engine::ui::TextAlign::UpperLeft) {
            EXPECT_LT(t.min().x, 104);
            EXPECT_LT(t.min().y, 112);
        } else {
            EXPECT_GT(t.max().x, 496);
            EXPECT_GT(t.max().y, 188);
        }
    }
}

TEST_F(CanvasDrawing, TextScalesWithTheCanvas) {
    Node* canvas = add_canvas("Canvas");
    auto* text = add_node(canvas, "Label", {0, 0}, {600, 200})->add_component<engine::ui::Text>();
    text->text = "HORN";
    text->font_size = 40;
    frames(1);
    float small = test::Triangles::of(*ImGui::GetBackgroundDrawList()).max().x;
    ui().set_screen_size({2560, 1440});
    frames(1);
    float big = test::Triangles::of(*ImGui::GetBackgroundDrawList()).max().x;
    // The box starts at the canvas origin, so its text's right edge grows by the same factor as
    // the canvas, and the ratio of the two edges is the scale.
    EXPECT_NEAR(big / small, 2.0f, 0.1f);
}

TEST_F(CanvasDrawing, BestFitShrinksLongTextIntoItsBox) {
    engine::ui::Text text;
    text.text = "APPLY BRAKES AND STOP HERE";
    text.best_fit = true;
    text.best_fit_min = 8;
    text.best_fit_max = 60;
    frames(1);
    const ImFont* font = ui().font();
    // The result has to lie between the two best-fit limits; being below 60 shows that the text
    // really was shrunk. Measuring it again at that size, with half a pixel of slack, confirms
    // that the wrapped text fits both ways.
    float size = text.fitted_size(font, {300, 40});
    EXPECT_LT(size, 60);
    EXPECT_GE(size, 8);
    glm::vec2 m = engine::ui::measure_text(font, text.text, size, 300);
    EXPECT_LE(m.x, 300.5f);
    EXPECT_LE(m.y, 40.5f);
    // One size up no longer fits.
    glm::vec2 bigger = engine::ui::measure_text(font, text.text, size + 1, 300);
    EXPECT_TRUE(bigger.x > 300.5f || bigger.y > 40.5f);
    // Without best fit the box no longer matters and the plain font size comes back.
    text.best_fit = false;
    EXPECT_EQ(text.fitted_size(font, {300, 40}), text.font_size);
}

TEST_F(CanvasDrawing, LongTextWrapsAtTheBoxWidth) {
    frames(1);
    const ImFont* font = ui().font();
    glm::vec2 one = engine::ui::measure_text(font, "fuel", 20, 0);
    // Two and a half words of width hold two words and the space between them but not a third, so
    // four words make two lines.
    glm::vec2 wrapped = engine::ui::measure_text(font, "fuel fuel fuel fuel", 20, one.x * 2.5f);
    EXPECT_LE(wrapped.x, one.x * 2.5f);
    EXPECT_NEAR(wrapped.y, one.y * 2, 0.5);
    // A width of 0 turns wrapping off, yet line breaks in the text still count: three letters on
    // three lines.
    glm::vec2 lines = engine::ui::measure_text(font, "a\nb\nc", 20, 0);
    EXPECT_NEAR(lines.y, one.y * 3, 0.5);
}

// The immediate-mode label: screen pixels, over the canvases, only during a frame.
class LabelHook : public engine::Component {
    BUSWAY_COMPONENT(LabelHook)
public:
    void on_gui() override {
        engine::ui::label({{0, 0}, {1280, 14}}, "16.7 ms (60 fps)", 14, {0, 0, 0.5f, 1});
    }
};
BUSWAY_REGISTER(LabelHook) {}

TEST_F(CanvasDrawing, LabelDrawsOverTheCanvasesDuringTheGuiPass) {
    scene().create("Fps")->add_component<LabelHook>();
    frames(1);
    // ImGui paints the foreground list after the background list that the canvases use, so finding
    // the label here is what puts it on top.
    test::Triangles t = test::Triangles::of(*ImGui::GetForegroundDrawList());
    ASSERT_FALSE(t.corners.empty());
    EXPECT_LE(t.max().y, 15);
    EXPECT_GE(t.min().x, 0);
    EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer[0].col, engine::ui::pack_color({0, 0, 0.5f, 1}));
    // Outside a frame it is ignored rather than crashing.
    engine::ui::label({{0, 0}, {10, 10}}, "x", 10, {1, 1, 1, 1});
}

TEST_F(CanvasDrawing, IconsAreMergedIntoTheGameFont) {
    using engine::ui::Icon;
    frames(1);
    const ImFont* font = ui().font();
    for (Icon icon : {Icon::Bus, Icon::Pause, Icon::Cog, Icon::VolumeUp, Icon::Music, Icon::Bullhorn,
                      Icon::Map, Icon::Camera, Icon::Lock, Icon::Warning, Icon::Dollar, Icon::Film}) {
        SCOPED_TRACE(static_cast<unsigned>(icon));
        // The lookup without fallback returns null for a missing glyph. The ordinary lookup would
        // hand back the font's substitute glyph and hide the gap.
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(icon)), nullptr);
    }
    // An accented letter shows that merging the icons left the font's own glyphs beyond ASCII in
    // place.
    EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(0x00e9)), nullptr); // é
    // Icon text is the icon's code point as UTF-8, three bytes here, so it can go through the same
    // measuring and drawing as ordinary text.
    EXPECT_EQ(engine::ui::icon_text(Icon::Bus), "\xef\x88\x87");
    glm::vec2 icon = engine::ui::measure_text(font, engine::ui::icon_text(Icon::Pause), 20, 0);
    EXPECT_GT(icon.x, 5);
}

} // namespace
