/*
 * Resizes a window while the engine runs and checks that anchored widgets keep their place and
 * that hit testing follows them. SetUp builds a camera and a canvas with one button in the corner
 * and one in the middle. The test then resizes, runs frames so that the layout catches up, and
 * compares the laid-out rectangles with the canvas's own scale factor.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/camera.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"
#include "support/engine_fixture.h"
#include "support/window_mode.h"

namespace {

using engine::Node;
using namespace engine::ui;

// A real window whose size changes while the game runs: a player dragging its corner,
// a phone turned or a split screen.
class WindowResize : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const engine::RunMode mode = test::window_mode(1280, 720, data_dir().path());
        engine().add_subsystem(std::make_unique<engine::InputSubsystem>());
        m_ui = engine().add_subsystem(std::make_unique<UiSubsystem>(mode));
        m_render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
        // Skipping returns from SetUp at once and gtest then leaves out the test body, so the null
        // button pointers are never used.
        if (!m_render->has_window()) GTEST_SKIP() << "no GL context in this environment: " << m_render->error();
        scene().create("Camera")->add_component<engine::Camera>();
        Node* canvas = scene().create("Canvas");
        canvas->add_component<Canvas>();
        // Pinned to the bottom-right corner, 20 reference pixels in, like the pedals.
        m_corner = button(canvas, "Corner", {1, 1}, {-20, -20});
        m_middle = button(canvas, "Middle", {0.5f, 0.5f}, {0, 0});
        // Gives the buttons a first layout, which the test reads before its first resize.
        frames(1);
    }

    Node* button(Node* canvas, const char* name, glm::vec2 anchor, glm::vec2 at) {
        Node* n = canvas->create_child(name);
        auto* r = n->add_component<RectTransform>();
        // With both anchors and the pivot on the same point, the position is the offset between
        // that point of the button and that point of the canvas. For {1, 1} and {-20, -20} on a
        // 1280x720 layout, the button covers x 1160 to 1260 and y 600 to 700.
        r->anchor_min = r->anchor_max = r->pivot = anchor;
        r->anchored_position = at;
        r->size = {100, 100};
        n->add_component<Image>();
        n->add_component<Button>();
        return n;
    }

    /// The node's rectangle on the screen now: top-left and bottom-right corners in pixels.
    std::pair<glm::vec2, glm::vec2> on_screen(Node* n) {
        const LayoutEntry* e = m_ui->events().layout().find(n);
        EXPECT_NE(e, nullptr);
        // EXPECT_NE records the failure but does not stop, so the null entry must be caught before
        // it is read.
        if (!e) return {};
        return {e->frame.to_screen({0, 0}), e->frame.to_screen(e->frame.size)};
    }

    UiSubsystem* m_ui = nullptr;
    engine::RenderSubsystem* m_render = nullptr;
    Node* m_corner = nullptr;
    Node* m_middle = nullptr;
};

TEST_F(WindowResize, WidgetsKeepTheirPlaceAndAnswerTheirNewSpot) {
    struct Size {
        int width, height;
    };
    // The sizes cover a wider shape than the starting one, a narrower one, and the return to the
    // start.
    for (Size size : {Size{2400, 1080}, Size{800, 600}, Size{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Must be read before the resize: it is the old spot that is probed at the end.
        const glm::vec2 before_corner = on_screen(m_corner).second;
        m_render->window()->resize(size.width, size.height);
        frames(2);
        const glm::vec2 screen{static_cast<float>(size.width), static_cast<float>(size.height)};
        ASSERT_EQ(m_ui->screen_size(), screen);
        // Asking the canvas for the scale keeps its scaling rule out of this test. At a scale of
        // 1.5, for example, the 20 pixel margin would be 30 window pixels and the button 150
        // across.
        const float scale = scene().find("Canvas")->get_component<Canvas>()->scale_factor(screen);
        // Still 20 reference pixels in from the new corner, and still 100 across.
        auto [top_left, bottom_right] = on_screen(m_corner);
        EXPECT_NEAR(bottom_right.x, screen.x - 20 * scale, 0.5f);
        EXPECT_NEAR(bottom_right.y, screen.y - 20 * scale, 0.5f);
        EXPECT_NEAR(bottom_right.x - top_left.x, 100 * scale, 0.5f);
        auto [mid_tl, mid_br] = on_screen(m_middle);
        EXPECT_NEAR((mid_tl.x + mid_br.x) / 2, screen.x / 2, 0.5f);
        EXPECT_NEAR((mid_tl.y + mid_br.y) / 2, screen.y / 2, 0.5f);
        // A tap lands where the button is drawn now, not where it was.
        EXPECT_EQ(m_ui->events().probe((top_left + bottom_right) * 0.5f).node.get(), m_corner);
        // After a small move the old spot may still lie on the button, so it is probed only when
        // the corner has gone more than half a button's width.
        if (glm::distance(before_corner, bottom_right) > 50 * scale) {
            // Steps 5 reference pixels inwards from the old corner, to probe a point inside the
            // old button rather than on its edge.
            EXPECT_NE(m_ui->events().probe(before_corner - glm::vec2(5 * scale)).node.get(), m_corner);
        }
    }
}

} // namespace
