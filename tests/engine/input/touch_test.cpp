#include <gtest/gtest.h>

#include "input_fixture.h"

namespace test {
namespace {

using engine::Input;
using engine::PointerEvent;
using engine::TouchPhase;
using Kind = PointerEvent::Kind;

TEST_F(InputTest, TwoFingersKeepTheirOwnIdsPhasesAndPositions) {
    // One finger holds the throttle while the other steers.
    Input::pointer_down(7, {100, 600});
    frames(1);
    Input::pointer_down(9, {1100, 500});
    Input::pointer_move(9, {1150, 500});
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touch(7)->phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::touch(7)->began_this_frame);
    // A finger that went down this frame is still Began after moving.
    EXPECT_EQ(Input::touch(9)->phase, TouchPhase::Began);
    EXPECT_EQ(Input::touch(9)->position, glm::vec2(1150, 500));
    EXPECT_EQ(Input::touch(9)->start_position, glm::vec2(1100, 500));
    frames(1);

    Input::pointer_move(9, {1200, 480});
    Input::pointer_up(7, {101, 600});
    EXPECT_EQ(Input::touch(9)->phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touch(7)->phase, TouchPhase::Ended);
    frames(1);
    // The lifted finger is gone after its last frame; the other stays.
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].id, 9);
    EXPECT_EQ(Input::touch(7), nullptr);
}

TEST_F(InputTest, PointerEventsKeepTheirOrderForOneFrameOnly) {
    Input::pointer_down(1, {10, 10});
    Input::pointer_down(2, {20, 20});
    Input::pointer_move(1, {11, 10});
    Input::pointer_up(2, {21, 20});
    Input::pointer_move(2, {30, 30}); // after its up: no longer tracked
    Input::pointer_move(5, {1, 1});   // never went down
    const auto& events = Input::pointer_events();
    ASSERT_EQ(events.size(), 4u);
    const std::pair<Kind, long long> expected[] = {
        {Kind::Down, 1}, {Kind::Down, 2}, {Kind::Move, 1}, {Kind::Up, 2}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].first) << i;
        EXPECT_EQ(events[i].id, expected[i].second) << i;
    }
    frames(1);
    EXPECT_TRUE(Input::pointer_events().empty());
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganAndEnded) {
    Input::pointer_down(3, {5, 5});
    Input::pointer_up(3, {5, 5});
    const engine::Touch* t = Input::touch(3);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->began_this_frame);
    EXPECT_EQ(t->phase, TouchPhase::Ended);
    frames(1);
    EXPECT_TRUE(Input::touches().empty());
}

TEST_F(InputTest, AReusedFingerIdStartsAFreshTouch) {
    Input::pointer_down(4, {1, 1});
    frames(1);
    // The platform lost the lift and reports the same id going down elsewhere.
    Input::pointer_down(4, {50, 50});
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touch(4)->start_position, glm::vec2(50, 50));
    EXPECT_EQ(Input::touch(4)->phase, TouchPhase::Began);
}

TEST_F(InputTest, SdlFingersArriveInWindowPixelsAndTouchMouseCopiesAreDropped) {
    Input::set_window_size(1000, 500);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    Input::handle_event(finger);
    // SDL's mouse copy of the same touch.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    Input::handle_event(copy);
    // A real mouse click.
    SDL_Event click = copy;
    click.button.which = 0;
    click.button.x = 30;
    click.button.y = 40;
    Input::handle_event(click);
    SDL_Event right = click;
    right.button.button = SDL_BUTTON_RIGHT;
    Input::handle_event(right);

    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touch(42)->position, glm::vec2(250, 250));
    EXPECT_EQ(Input::touch(Input::mouse_pointer)->position, glm::vec2(30, 40));
    EXPECT_EQ(Input::mouse_position(), glm::vec2(30, 40));
}

} // namespace
} // namespace test
