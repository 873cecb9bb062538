/*
 * Drives a slider and a toggle with pointer events and direct calls, then checks their state, the
 * parts they control and the changes they raise. Pointer input goes through the event system,
 * which finds the widget under the point and hands it the press, drag or release. Changes arrive
 * at the probe through bindings and are read back from its shared journal.
 */
#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace {

using engine::Node;
using engine::ui::RectTransform;
using engine::ui::Slider;
using test::UiProbe;
using Lines = std::vector<std::string>;

std::vector<std::string>& journal() {
    return UiProbe::journal();
}

// A 0..10 slider 200 pixels wide at (100, 100), with a fill and a handle.
class SliderTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Node* canvas = add_canvas("Canvas");
        Node* n = add_node(canvas, "Tilt", {100, 100}, {200, 20});
        n->add_component<engine::ui::Image>();
        // The zero size does not matter: the slider lays the fill out from its value.
        Node* fill = add_node(n, "Fill", {0, 0}, {0, 0});
        fill->add_component<engine::ui::Image>();
        Node* handle = add_node(n, "Handle", {0, 0}, {10, 30});
        // With a centred pivot the handle's middle, not its corner, marks the value.
        handle->get_component<RectTransform>()->pivot = {0.5f, 0.5f};
        slider = n->add_component<Slider>();
        slider->max_value = 10;
        slider->fill_rect = fill->get_component<RectTransform>();
        slider->handle_rect = handle->get_component<RectTransform>();
        // Two bindings cover an operation that takes the new value and one that takes nothing.
        // They run in the order they were added, so each change journals an Amount line followed
        // by Plain.
        slider->on_value_changed.push_back(test::bind(probe(), "Amount"));
        slider->on_value_changed.push_back(test::bind(probe(), "Plain"));
    }
    // Looks the node up in the current layout. The path must name a node that has been laid out,
    // since neither lookup is checked for null.
    engine::ui::ScreenRect rect_of(const char* path) {
        return events().layout().find(scene().find_path(path))->frame.rect();
    }
    Slider* slider = nullptr;
};

TEST_F(SliderTest, DraggingSetsTheValueAndRaisesTheChange) {
    // The bar starts at x 100 and is 200 wide, so x 150 gives (150 - 100) / 200 * 10 = 2.5.
    events().pointer_down(1, {150, 110}); // a quarter of the way
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    events().pointer_move(1, {250, 200}); // three quarters; off the bar vertically still drags
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    events().pointer_move(1, {900, 110}); // past the end: held at the maximum
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    events().pointer_move(1, {950, 110}); // no change, no event
    events().pointer_up(1, {950, 110});
    EXPECT_EQ(journal(),
              (Lines{"Amount:2.500000", "Plain", "Amount:7.500000", "Plain", "Amount:10.000000", "Plain"}));
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    // A quarter of the 200 pixel bar is 50, which puts both the fill's right edge and the handle's
    // centre at x 150. The handle's y of 110 is the middle of the 20 pixel bar.
    slider->set_value(2.5f);
    engine::ui::ScreenRect fill = rect_of("/Canvas/Tilt/Fill");
    engine::ui::ScreenRect handle = rect_of("/Canvas/Tilt/Handle");
    EXPECT_NEAR(fill.min.x, 100, 1e-3);
    EXPECT_NEAR(fill.max.x, 150, 1e-3);
    EXPECT_NEAR(fill.size().y, 20, 1e-3);
    EXPECT_NEAR(handle.center().x, 150, 1e-3);
    EXPECT_NEAR(handle.center().y, 110, 1e-3);
}

TEST_F(SliderTest, ValueStaysInsideTheBoundsTable) {
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float set, want;
    };
    // Rounding and clamping must agree: between 0.5 and 2.5 the only whole numbers are 1 and 2, so
    // a request for 0.5 has to end at 1 rather than at the fractional bound.
    const Case cases[] = {
        {"inside", 0, 10, false, 3.25f, 3.25f},
        {"below", 0, 10, false, -4, 0},
        {"above", 0, 10, false, 11, 10},
        {"whole numbers round", 0, 10, true, 3.6f, 4},
        {"whole numbers inside fractional bounds", 0.5f, 2.5f, true, 0.5f, 1},
        {"not a number goes to the minimum", 1, 2, false, std::nanf(""), 1},
        {"a fuel bar counting down stops at its minimum", 0, 1740, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bounds are written straight to the fields here, unlike set_range in the next test,
        // so it is set_value that has to bring the value inside them.
        slider->min_value = c.min;
        slider->max_value = c.max;
        slider->whole_numbers = c.whole;
        slider->set_value(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.want);
    }
}

TEST_F(SliderTest, NarrowingTheRangePullsTheValueIn) {
    slider->set_value(8);
    // Drops the lines raised by setting 8, leaving only what the narrower range causes.
    journal().clear();
    slider->set_range(0, 5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(journal(), (Lines{"Amount:5.000000", "Plain"}));
    // The silent setter must add nothing to the two lines already there.
    slider->set_value_without_notify(1);
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(SliderTest, VerticalSliderGrowsUpwards) {
    slider->direction = engine::ui::SliderDirection::BottomToTop;
    // The bar now covers y 100 to 300. Screen y grows downwards, so y 250 is 50 of 200 pixels
    // above the bottom: a quarter, or 2.5.
    slider->node().get_component<RectTransform>()->size = {20, 200};
    events().pointer_down(1, {110, 250}); // a quarter from the bottom
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    engine::ui::ScreenRect fill = rect_of("/Canvas/Tilt/Fill");
    EXPECT_NEAR(fill.min.y, 250, 1e-3);
    EXPECT_NEAR(fill.max.y, 300, 1e-3);
}

TEST_F(SliderTest, NonInteractableSliderIgnoresThePointer) {
    slider->interactable = false;
    // The same press sets 2.5 on an interactable slider.
    events().pointer_down(1, {150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(journal().empty());
}

class ToggleTest : public test::UiTest {};

TEST_F(ToggleTest, ClickFlipsItAndRaisesTheNewState) {
    Node* canvas = add_canvas("Canvas");
    Node* n = add_node(canvas, "Sound", {0, 0}, {50, 50});
    n->add_component<engine::ui::Image>();
    // The mark covers the whole toggle, so every click in this test lands on the mark first.
    Node* mark = add_node(n, "Check", {0, 0}, {50, 50});
    auto* toggle = n->add_component<engine::ui::Toggle>();
    toggle->checkmark = mark->add_component<engine::ui::Image>();
    toggle->on_value_changed.push_back(test::bind(probe(), "Switch"));
    toggle->on_wake(); // the checkmark now follows the (off) state
    EXPECT_FALSE(toggle->checkmark->enabled());
    // Clicks on the checkmark reach the toggle underneath it.
    for (int i = 0; i < 2; ++i) {
        events().pointer_down(1, {25, 25});
        events().pointer_up(1, {25, 25});
        if (i == 0) {
            EXPECT_TRUE(toggle->checkmark->enabled());
        }
    }
    EXPECT_FALSE(toggle->is_on);
    EXPECT_FALSE(toggle->checkmark->enabled());
    // A release off the toggle is no click.
    events().pointer_down(1, {25, 25});
    events().pointer_up(1, {300, 300});
    // Turning it on silently updates the mark but not the journal. The list below therefore holds
    // just the two clicks, and a flip from the stray release would show up as a third line.
    toggle->set_is_on_without_notify(true);
    EXPECT_TRUE(toggle->checkmark->enabled());
    EXPECT_EQ(journal(), (Lines{"Switch:on", "Switch:off"}));
}

} // namespace
