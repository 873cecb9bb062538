/*
 * Drives the event system's pointer calls against three overlapping buttons and checks what the
 * buttons report. probe() tells which widget a point belongs to, while pointer_down, pointer_move
 * and pointer_up follow one finger by its id. The buttons' bindings write to the journal kept by
 * UiProbe, and the tests compare its contents, order included: a press, its release, then a click
 * if the lift earned one. The last test sends fingers through the Input module instead, where
 * running a frame delivers them.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Node;
using engine::ui::Button;
using test::UiProbe;

std::vector<std::string>& journal() {
    return UiProbe::journal();
}
using Lines = std::vector<std::string>;

// Two overlapping buttons on one canvas and a third on a canvas drawn above it:
//   Back   (100,100)-(300,300)
//   Front  (200,200)-(400,400), a later sibling, so drawn over Back
//   Top    (350,350)-(450,450) on the canvas with the higher sort order
class HitTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The higher canvas is made first: sort order, not creation, decides.
        Node* over = add_canvas("Over", 5);
        Node* canvas = add_canvas("Canvas", 0);
        back = add_button(canvas, "Back", {100, 100}, {200, 200});
        front = add_button(canvas, "Front", {200, 200}, {200, 200});
        top = add_button(over, "Top", {350, 350}, {100, 100});
    }
    // Gives "-" both when nothing lies under the point and when something covers it but no widget
    // takes the pointer.
    std::string hit_name(glm::vec2 at) {
        engine::ui::PointerHit hit = events().probe(at);
        return hit.widget ? hit.widget->node().name() : "-";
    }

public:
    // Public because the table's lambdas reach these through a HitTest&. They are written inside a
    // class derived from HitTest, and C++ refuses protected access through a reference to the
    // base.
    Button* back = nullptr;
    Button* front = nullptr;
    Button* top = nullptr;
};

TEST_F(HitTest, TopmostActiveWidgetTable) {
    struct Case {
        const char* what;
        std::function<void(HitTest&)> change;
        glm::vec2 at;
        const char* want;
    };
    // (250,250) lies in both Back and Front, and (375,375) in both Front and Top, so each change
    // shows whether the upper one answers, blocks or lets the pointer through.
    const Case cases[] = {
        {"alone", nullptr, {150, 150}, "Back"},
        {"the later sibling is on top", nullptr, {250, 250}, "Front"},
        {"the higher canvas is on top", nullptr, {375, 375}, "Top"},
        {"outside everything", nullptr, {600, 600}, "-"},
        {"edge pixel belongs to the widget", nullptr, {100, 100}, "Back"},
        {"an inactive widget lets the pointer through",
         [](HitTest& t) { t.front->node().set_active(false); },
         {250, 250},
         "Back"},
        {"a widget under an inactive parent gets nothing",
         [](HitTest& t) { t.top->node().parent()->set_active(false); },
         {375, 375},
         "Front"},
        {"a non-interactable button covers what is under it and takes nothing",
         [](HitTest& t) { t.front->interactable = false; },
         {250, 250},
         "-"},
        {"a disabled button component: its image still covers",
         [](HitTest& t) { t.front->set_enabled(false); },
         {250, 250},
         "-"},
        {"an image that is not a raycast target lets the pointer through",
         [](HitTest& t) {
             t.front->set_enabled(false);
             // Both steps are needed: with just the button disabled its image would still cover
             // Back, as the row before shows.
             t.front->get_component<engine::ui::Image>()->raycast_target = false;
         },
         {250, 250},
         "Back"},
        {"raising the sort order of the lower canvas puts it on top",
         [](HitTest& t) { t.back->node().parent()->get_component<engine::ui::Canvas>()->sort_order = 9; },
         {375, 375},
         "Front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each row first tears that down, and the
        // framework's own TearDown matches the last SetUp. The change must come after SetUp, which
        // makes new buttons and replaces the three pointers.
        TearDown();
        SetUp();
        if (c.change) c.change(*this);
        EXPECT_EQ(hit_name(c.at), c.want);
    }
}

TEST_F(HitTest, TextOnAButtonDoesNotHideIt) {
    Node* label = add_node(&front->node(), "Label", {0, 0}, {200, 200});
    label->add_component<engine::ui::Text>()->text = "GO";
    EXPECT_EQ(hit_name({250, 250}), "Front");
}

TEST_F(HitTest, ClickOnAnIconInsideAButtonGoesToTheButton) {
    // The icon covers (110,110)-(150,150), so the finger at (120,120) lands on it; having no
    // widget of its own, it leaves the press to the button it sits in.
    Node* icon = add_node(&back->node(), "Icon", {10, 10}, {40, 40});
    icon->add_component<engine::ui::Image>();
    events().pointer_down(1, {120, 120});
    events().pointer_up(1, {120, 120});
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Released:Back", "Clicked:Back"}));
}

class Pointers : public HitTest {};

TEST_F(Pointers, TwoFingersAtOnceEachGetTheirOwnPairs) {
    events().pointer_down(7, {150, 150}); // throttle
    events().pointer_down(8, {375, 375}); // steering
    events().pointer_move(8, {380, 380});
    events().pointer_up(8, {380, 380});
    events().pointer_up(7, {150, 150});
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Pressed:Top", "Released:Top", "Clicked:Top", "Released:Back",
                                "Clicked:Back"}));
}

TEST_F(Pointers, SlidingOffReleasesWithoutAClick) {
    events().pointer_down(3, {150, 150});
    events().pointer_move(3, {700, 700});
    // Passing over another button on the way does not press it.
    events().pointer_move(3, {250, 250});
    // The lift is inside Back's rectangle too, but Front is on top there and was not pressed, so
    // neither may report a click.
    events().pointer_up(3, {250, 250});
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Released:Back"}));
}

TEST_F(Pointers, SlidingOnDoesNotPressOrClick) {
    events().pointer_down(3, {700, 700});
    events().pointer_move(3, {150, 150});
    events().pointer_up(3, {150, 150});
    EXPECT_TRUE(journal().empty());
}

TEST_F(Pointers, TwoFingersOnOneButtonPressAndReleaseTwice) {
    events().pointer_down(1, {120, 120});
    events().pointer_down(2, {130, 130});
    EXPECT_TRUE(back->held());
    events().pointer_up(1, {120, 120});
    // One finger is still down, so the button has to keep track of each finger and not just clear
    // a flag at the first lift.
    EXPECT_TRUE(back->held());
    events().pointer_up(2, {130, 130});
    EXPECT_FALSE(back->held());
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Pressed:Back", "Released:Back", "Clicked:Back",
                                "Released:Back", "Clicked:Back"}));
}

TEST_F(Pointers, HidingAHeldButtonReleasesItAtOnce) {
    events().pointer_down(1, {120, 120});
    // Hiding the canvas is enough, and no frame is run: the release comes from set_active()
    // itself, and without a click.
    back->node().parent()->set_active(false);
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Released:Back"}));
    // The finger lifting later sends nothing more.
    events().pointer_up(1, {120, 120});
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(Pointers, ButtonTurnedNonInteractableWhileHeldStillReleasesButDoesNotClick) {
    events().pointer_down(1, {120, 120});
    // The flag counts again at the lift: it takes away the click, but the release still comes so
    // that the press has its pair.
    back->interactable = false;
    events().pointer_up(1, {120, 120});
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Released:Back"}));
}

TEST_F(Pointers, ALostUpIsMadeGoodBeforeTheNextDown) {
    events().pointer_down(1, {120, 120});
    // The same id goes down twice with no up between. The first press is closed with a release and
    // no click before Front gets its own.
    events().pointer_down(1, {250, 250});
    events().pointer_up(1, {250, 250});
    EXPECT_EQ(journal(),
              (Lines{"Pressed:Back", "Released:Back", "Pressed:Front", "Released:Front", "Clicked:Front"}));
}

TEST_F(Pointers, BindingsGetTheirBoundArgumentsOrTheButton) {
    Node* other = scene().create("Other");
    engine::OpCall named = test::bind(probe(), "Clicked");
    // A binding with a node argument passes that node; one without gets the button, which is where
    // "Clicked:Back" in the other tests comes from.
    named.node_arg = other;
    back->on_click = {test::bind(probe(), "Plain"), named};
    events().pointer_down(1, {120, 120});
    events().pointer_up(1, {120, 120});
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Released:Back", "Plain", "Clicked:Other"}));
}

TEST_F(Pointers, AClickThatHidesItsOwnDialogIsSafe) {
    // The first binding hides the button while its click list is still running. The second must
    // run all the same, and hiding must not send another release.
    back->on_click = {test::bind(probe(), "Hide"), test::bind(probe(), "Plain")};
    events().pointer_down(1, {120, 120});
    events().pointer_up(1, {120, 120});
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Released:Back", "Hide:Back", "Plain"}));
    EXPECT_FALSE(back->node().active_self());
}

TEST_F(Pointers, PressedButtonIsTinted) {
    frames(1);
    EXPECT_EQ(back->tint(), back->normal_tint);
    events().pointer_down(1, {120, 120});
    EXPECT_EQ(back->tint(), back->pressed_tint);
    events().pointer_up(1, {120, 120});
    // The finger is lifted first, so the disabled tint is checked on a button that is no longer
    // pressed.
    back->interactable = false;
    EXPECT_EQ(back->tint(), back->disabled_tint);
}

} // namespace

namespace {

// The player's pointers arrive through the input module, one frame's events at a time.
TEST_F(Pointers, FingersFromTheInputModuleReachTheWidgets) {
    engine::Input::pointer_down(11, {150, 150});
    engine::Input::pointer_down(12, {375, 375});
    frames(1);
    EXPECT_EQ(journal(), (Lines{"Pressed:Back", "Pressed:Top"}));
    engine::Input::pointer_move(12, {700, 700});
    // The move and the lift arrive in one frame and must be taken in order: finger 12 lifts off
    // Top, so Top is released without a click.
    engine::Input::pointer_up(12, {700, 700});
    frames(1);
    engine::Input::pointer_up(11, {150, 150});
    frames(2);
    EXPECT_EQ(journal(),
              (Lines{"Pressed:Back", "Pressed:Top", "Released:Top", "Released:Back", "Clicked:Back"}));
}

} // namespace
