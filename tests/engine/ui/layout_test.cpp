/*
 * Checks where rectangles land on the screen. The first tests call RectTransform::place() on a
 * node outside a scene with a hand-made LayoutFrame as parent, so only the arithmetic of anchors,
 * pivot, size, scale and turn counts. The next ask a lone Canvas for its scale factor and for the
 * frame it hands down for a given window. The last build a tree through the UiTest fixture and
 * look nodes up in the event system's layout.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui_fixture.h"

namespace {

using engine::ui::LayoutFrame;
using engine::ui::RectTransform;

// Anchors and pivot are fractions measured from the top left, position and size are reference
// pixels, and want_min and want_max are screen pixels.
struct PlaceCase {
    const char* what;
    glm::vec2 anchor_min, anchor_max, pivot, position, size;
    glm::vec2 want_min, want_max;
};

// A 400x200 parent at (100, 50), screen scale 2: a child's reference pixels are doubled.
TEST(RectLayout, AnchorsPivotAndSizeTable) {
    LayoutFrame parent;
    parent.offset = {100, 50};
    parent.axes = glm::mat2(2.0f);
    parent.size = {400, 200};
    // A box is the span between its anchors plus size, floored at zero, and hangs by its pivot on
    // the anchor point moved by position. For the centred box the anchor point is (200,100); less
    // half the size that is (150,80), and doubling it and adding the offset gives (400,210).
    // Between stretched anchors size is a difference: -20 on a width of 400 leaves 380, a margin
    // of 10 each side.
    const PlaceCase cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {400, 210}, {600, 290}},
        {"top-left corner, pivot top-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 50},
         {120, 90},
         {220, 190}},
        {"bottom-right corner, pivot bottom-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {780, 330},
         {880, 430}},
        {"pivot moves the box, not the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 40},
         {500, 170},
         {700, 250}},
        {"stretched across the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {900, 450}},
        {"stretched with a margin of 10 each side",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {120, 70},
         {880, 430}},
        {"stretched horizontally along the bottom",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {100, 390},
         {900, 450}},
        {"left half (a fill at 0.5)", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {500, 450}},
        {"negative size clamps to nothing", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {-5, 10}, {100, 50}, {100, 70}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node n("N");
        auto* rt = n.add_component<RectTransform>();
        rt->set_anchors(c.anchor_min, c.anchor_max);
        rt->pivot = c.pivot;
        rt->anchored_position = c.position;
        rt->size = c.size;
        engine::ui::ScreenRect r = rt->place(parent, {1, 1}).rect();
        EXPECT_NEAR(r.min.x, c.want_min.x, 1e-3);
        EXPECT_NEAR(r.min.y, c.want_min.y, 1e-3);
        EXPECT_NEAR(r.max.x, c.want_max.x, 1e-3);
        EXPECT_NEAR(r.max.y, c.want_max.y, 1e-3);
    }
}

// The default anchors put the pivot at the parent's middle, (100,100), and that point must stay
// put under any scale or turn.
TEST(RectLayout, ScaleAndTurnHappenAboutThePivot) {
    LayoutFrame parent;
    parent.size = {200, 200};
    engine::Node n("Needle");
    auto* rt = n.add_component<RectTransform>();
    rt->pivot = {0.5f, 1.0f}; // the needle turns about its foot
    rt->size = {10, 80};
    // Pressed buttons shrink to 0.8 about their middle-bottom here.
    engine::ui::ScreenRect shrunk = rt->place(parent, {0.8f, 0.8f}).rect();
    EXPECT_NEAR(shrunk.max.y, 100, 1e-3);
    // The height of 80 becomes 64, and the lost 16 come off the top because the pivot lies on the
    // bottom edge.
    EXPECT_NEAR(shrunk.min.y, 100 - 64, 1e-3);
    EXPECT_NEAR(shrunk.center().x, 100, 1e-3);
    // A quarter turn counter-clockwise lays the needle down pointing left of its foot.
    LayoutFrame turned = rt->place(parent, {1, 1}, 90.0f);
    // to_screen() measures from the frame's own top left, so {5, 0} is the middle of the needle's
    // top edge: 80 above the foot before the turn, 80 to its left after it.
    glm::vec2 tip = turned.to_screen({5, 0});
    EXPECT_NEAR(tip.x, 100 - 80, 1e-3);
    EXPECT_NEAR(tip.y, 100, 1e-3);
    EXPECT_TRUE(turned.contains({60, 100}));
    EXPECT_FALSE(turned.contains({100, 60}));
}

// A scale of zero folds the rectangle onto its anchor point, (100,100), and leaves axes that
// cannot be inverted; contains() has to say no even for that very point.
TEST(RectLayout, ZeroScaleCoversNothing) {
    LayoutFrame parent;
    parent.size = {200, 200};
    engine::Node n("Gone");
    auto* rt = n.add_component<RectTransform>();
    LayoutFrame f = rt->place(parent, {0, 0});
    EXPECT_FALSE(f.contains({100, 100}));
}

struct ScaleCase {
    const char* what;
    glm::vec2 screen;
    float match;
    float want_scale;
};

TEST(CanvasScaling, ReferenceResolutionTable) {
    // A match of 0 takes the ratio of the widths, 1 that of the heights, and values between blend
    // them by powers. For 720x1280 the ratios are 0.5625 and 1.7778, whose geometric mean is 1; a
    // plain average would give 1.17.
    const ScaleCase cases[] = {
        {"the reference screen", {1280, 720}, 0.5f, 1.0f},
        {"twice as big", {2560, 1440}, 0.5f, 2.0f},
        {"half as big", {640, 360}, 0.0f, 0.5f},
        {"portrait, matching width", {720, 1280}, 0.0f, 720.0f / 1280.0f},
        {"portrait, matching height", {720, 1280}, 1.0f, 1280.0f / 720.0f},
        {"portrait, halfway (geometric mean)", {720, 1280}, 0.5f, 1.0f},
        {"wider screen matching height", {1920, 720}, 1.0f, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node n("Canvas");
        auto* canvas = n.add_component<engine::ui::Canvas>();
        // expand is on by default and picks the scale by another rule, so it has to be off for the
        // match value to count.
        canvas->expand = false;
        canvas->match_width_or_height = c.match;
        EXPECT_NEAR(canvas->scale_factor(c.screen), c.want_scale, 1e-4);
        LayoutFrame f = canvas->frame(c.screen);
        EXPECT_NEAR(f.rect().max.x, c.screen.x, 1e-2);
        EXPECT_NEAR(f.rect().max.y, c.screen.y, 1e-2);
    }
}

TEST(CanvasScaling, ExpandKeepsTheWholeReferenceOnEveryPhone) {
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 reference; // the canvas's size in reference pixels
    };
    // With expand the smaller ratio wins. For 2400x1080 the ratios are 1.875 and 1.5, so the scale
    // is 1.5 and the canvas measures 1600x720.
    const Case cases[] = {
        {{1280, 720}, 1.0f, {1280, 720}},       {{1920, 1080}, 1.5f, {1280, 720}},
        {{2400, 1080}, 1.5f, {1600, 720}},      // 20:9: room at the sides, none lost at the top
        {{1600, 720}, 1.0f, {1600, 720}},       {{2048, 1536}, 1.6f, {1280, 960}}, // 4:3: room above and below
        {{1080, 2400}, 1080.0f / 1280.0f, {1280, 2400 * 1280.0f / 1080.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        engine::Node n("Canvas");
        auto* canvas = n.add_component<engine::ui::Canvas>();
        EXPECT_NEAR(canvas->scale_factor(c.screen), c.scale, 1e-4);
        LayoutFrame f = canvas->frame(c.screen);
        EXPECT_NEAR(f.size.x, c.reference.x, 0.05);
        EXPECT_NEAR(f.size.y, c.reference.y, 0.05);
        EXPECT_GE(f.size.x, 1280 - 0.05f);
        EXPECT_GE(f.size.y, 720 - 0.05f);
    }
}

class CanvasLayout : public test::UiTest {};

// A button in the bottom-right corner of the reference layout stays in the corner, at the
// same share of the screen, whatever the window.
TEST_F(CanvasLayout, CornerButtonFollowsTheWindow) {
    engine::Node* canvas = add_canvas("Canvas");
    engine::Node* b = canvas->create_child("Pause");
    auto* rt = b->add_component<RectTransform>();
    rt->set_anchors({1, 1}, {1, 1});
    rt->pivot = {1, 1};
    rt->anchored_position = {-20, -20};
    rt->size = {128, 72};
    // All three windows are 16:9, so one ratio s serves both axes. At 1920x1080 it is 1.5: the
    // margin of 20 becomes 30, the right edge lies at 1890 and the button is 192x108.
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(640, 360)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        ui().set_screen_size(screen);
        const engine::ui::LayoutEntry* e = events().layout().find(b);
        ASSERT_NE(e, nullptr);
        float s = screen.x / 1280.0f;
        engine::ui::ScreenRect r = e->frame.rect();
        EXPECT_NEAR(r.max.x, screen.x - 20 * s, 1e-2);
        EXPECT_NEAR(r.max.y, screen.y - 20 * s, 1e-2);
        EXPECT_NEAR(r.size().x, 128 * s, 1e-2);
        EXPECT_NEAR(r.size().y, 72 * s, 1e-2);
    }
}

TEST_F(CanvasLayout, InactiveNodesAndTheirChildrenAreLeftOut) {
    engine::Node* canvas = add_canvas("Canvas");
    engine::Node* dialog = add_node(canvas, "Dialog", {0, 0}, {100, 100});
    engine::Node* inner = add_node(dialog, "Inner", {0, 0}, {10, 10});
    dialog->set_active(false);
    // The inner node's own active flag is not touched; it drops out and comes back with its
    // parent.
    EXPECT_EQ(events().layout().find(inner), nullptr);
    dialog->set_active(true);
    EXPECT_NE(events().layout().find(inner), nullptr);
    canvas->set_active(false);
    EXPECT_EQ(events().layout().find(dialog), nullptr);
}

} // namespace
