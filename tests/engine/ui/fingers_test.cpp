// Several thumbs at once, the on-screen wheel and the script's finger steps, all through
// SDL's own event queue and the input module's pump, as on a phone.

#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/ui/steering_wheel.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Input;
using engine::Node;
using engine::ScriptRunner;
using test::UiProbe;
using Lines = std::vector<std::string>;

std::vector<std::string>& journal() { return UiProbe::journal(); }

// The driving panel of a phone, on the 1280x720 reference screen:
//   Left (40,530)-(190,680), Right (210,530)-(360,680), Race (1100,490)-(1240,680),
//   Horn (1130,300)-(1240,410) and a wheel of 280 centred on (640,400).
class FingersTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // What the window's pump does: every event SDL has queued goes to the input module.
        Input::set_event_pump([] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) Input::handle_event(e);
        });
        Node* canvas = add_canvas("Canvas");
        add_button(canvas, "Left", {40, 530}, {150, 150});
        add_button(canvas, "Right", {210, 530}, {150, 150});
        add_button(canvas, "Race", {1100, 490}, {140, 190});
        add_button(canvas, "Horn", {1130, 300}, {110, 110});
        Node* w = add_node(canvas, "Wheel", {500, 260}, {280, 280});
        w->add_component<engine::ui::Image>()->color = {0, 0, 0, 0};
        wheel = w->add_component<engine::ui::SteeringWheel>();
        wheel->on_value_changed.push_back(test::bind(probe(), "Amount"));
        rim = add_node(w, "Rim", {0, 0}, {280, 280});
        rim->add_component<engine::ui::Text>();
        wheel->rim = rim;
    }
    void TearDown() override {
        Input::set_event_pump(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        UiTest::TearDown();
    }
    // Pushes a finger event into SDL's queue, in normalised screen coordinates as a
    // touch screen reports them; it is read at the next frame's start.
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / 1280.0f;
        e.tfinger.y = at.y / 720.0f;
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void down(SDL_FingerID id, glm::vec2 at) { finger(SDL_FINGERDOWN, id, at), frames(1); }
    void move(SDL_FingerID id, glm::vec2 at) { finger(SDL_FINGERMOTION, id, at), frames(1); }
    void up(SDL_FingerID id, glm::vec2 at) { finger(SDL_FINGERUP, id, at), frames(1); }
    // A point on the wheel's rim, `degrees` clockwise from three o'clock.
    static glm::vec2 on_rim(float degrees) {
        float r = glm::radians(degrees);
        return glm::vec2(640, 400) + 120.0f * glm::vec2(std::cos(r), std::sin(r));
    }
    float rim_degrees() const {
        glm::quat q = rim->local_rotation();
        return -glm::degrees(2.0f * std::atan2(q.z, q.w)); // clockwise positive, as the wheel counts
    }

    engine::ui::SteeringWheel* wheel = nullptr;
    Node* rim = nullptr;
};

TEST_F(FingersTest, ThrottleHeldWhileTheOtherThumbSteersAndAThirdSoundsTheHorn) {
    down(1, {1170, 600}); // right thumb on the throttle, and it stays there
    down(2, {115, 600});  // left thumb steers left...
    up(2, {115, 600});
    down(2, {285, 600}); // ...then right, sliding off the button before it lifts
    move(2, {500, 700});
    down(3, {1185, 355}); // a third finger on the horn
    up(3, {1185, 355});
    up(2, {500, 700});
    EXPECT_EQ(journal(), (Lines{"Pressed:Race", "Pressed:Left", "Released:Left", "Clicked:Left", "Pressed:Right",
                                "Pressed:Horn", "Released:Horn", "Clicked:Horn", "Released:Right"}))
        << "the throttle is never let go while the others come and go";
    EXPECT_TRUE(events().is_down(1));
    up(1, {1170, 600});
    EXPECT_EQ(journal().back(), "Clicked:Race");
    EXPECT_EQ(journal()[journal().size() - 2], "Released:Race");
}

TEST_F(FingersTest, TheWheelFollowsTheThumbRoundItsMiddleAndStopsAtFullLock) {
    wheel->max_angle = 270;
    struct Step {
        float at;       // where the thumb is on the rim, clockwise from three o'clock
        float turn;     // the wheel's turn after it
    };
    // Clockwise from three o'clock over the bottom, up the left and across the top: the
    // turn keeps counting past half a turn and stops at the lock, where the thumb slips
    // on the rim; from there the wheel turns back with the thumb's way back.
    const Step steps[] = {{45, 45}, {90, 90}, {180, 180}, {-90, 270}, {-45, 270},
                          {-90, 225}, {180, 135}, {90, 45}, {0, -45}, {-60, -105}};
    down(1, on_rim(0));
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "thumb at " << s.at);
        move(1, on_rim(s.at));
        EXPECT_NEAR(wheel->angle(), s.turn, 0.05f);
        EXPECT_NEAR(wheel->value(), s.turn / 270.0f, 1e-3f);
        EXPECT_NEAR(rim_degrees(), s.turn, 0.05f);
    }
    EXPECT_EQ(journal().back(), "Amount:" + std::to_string(-105.0f / 270.0f));
}

TEST_F(FingersTest, OnlyTheFirstThumbSteersAndTheWheelComesBackWhenLetGo) {
    down(1, on_rim(0));
    move(1, on_rim(45));
    move(1, on_rim(90));
    down(2, on_rim(180)); // a second finger on the wheel is ignored
    move(2, on_rim(135));
    EXPECT_NEAR(wheel->angle(), 90, 0.05f);
    up(1, on_rim(90));
    // Back to straight at 540 degrees a second: 90 degrees in a sixth of a second.
    frames(9);
    EXPECT_NEAR(wheel->angle(), 0.0f, 0.05f);
    EXPECT_NEAR(wheel->value(), 0.0f, 1e-6f);
    EXPECT_EQ(journal().back(), "Amount:" + std::to_string(0.0f));
    // Still held by the second finger, which now steers nothing: it was not the first.
    move(2, on_rim(90));
    EXPECT_EQ(wheel->angle(), 0.0f);
}

TEST_F(FingersTest, AThumbLandingInTheMiddleTakesHoldOnceItLeavesIt) {
    down(1, {640, 400});
    move(1, {641, 401}); // still in the middle: no angle to follow
    EXPECT_EQ(wheel->angle(), 0.0f);
    move(1, on_rim(0));  // takes hold here, without a jump
    EXPECT_EQ(wheel->angle(), 0.0f);
    move(1, on_rim(30));
    EXPECT_NEAR(wheel->angle(), 30, 0.05f);
    // Hiding the wheel lets go of the bus at once.
    wheel->node().set_active(false);
    EXPECT_EQ(wheel->angle(), 0.0f);
}

class FingerSteps : public FingersTest {
protected:
    std::string run(const std::string& text) {
        std::string error;
        auto script = ScriptRunner::parse(text, "fingers.json", error);
        if (!script) return "parse: " + error;
        ScriptRunner* runner = engine().add_subsystem(std::make_unique<ScriptRunner>(std::move(*script)));
        for (int i = 0; i < 40 && !runner->finished() && !runner->failed(); ++i) frames(1);
        frames(1); // the last step's event arrives with the next frame
        return runner->failed() ? runner->failure() : runner->finished() ? "" : "did not finish";
    }
};

TEST_F(FingerSteps, AScriptDrivesWithThumbsByPositionOrByWidget) {
    EXPECT_EQ(run(R"([
        {"finger_down": 1, "at": "/Canvas/Race"},
        {"frames": 2},
        {"finger_down": 2, "x": 115, "y": 600},
        {"finger_move": 2, "x": 285, "y": 600},
        {"finger_up": 2},
        {"finger_down": 3, "at": "/Canvas/Horn"},
        {"finger_up": 3, "at": "/Canvas/Horn"},
        {"finger_up": 1}
    ])"), "");
    EXPECT_EQ(journal(), (Lines{"Pressed:Race", "Pressed:Left", "Released:Left", "Pressed:Horn", "Released:Horn",
                                "Clicked:Horn", "Released:Race", "Clicked:Race"}));
    EXPECT_EQ(Input::touches().size(), 0u);
}

TEST_F(FingerSteps, MistakesNameTheStep) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"finger_down": "one", "x": 1, "y": 2}])", "needs a finger id"},
        {R"([{"finger_down": -1, "x": 1, "y": 2}])", "needs a finger id"},
        {R"([{"finger_down": 1, "x": 1}])", "needs \"y\" in window pixels"},
        {R"([{"finger_move": 1}])", "needs \"x\" in window pixels"},
        {R"([{"finger_down": 1, "at": "Canvas/Race"}])", "\"at\" needs a node path"},
        {R"([{"finger_down": 1, "at": "/Canvas/Race", "x": 3}])", "not both"},
        {R"([{"finger_up": 4}])", "finger 4 is not down"},
        {R"([{"finger_move": 4, "x": 1, "y": 1}])", "finger 4 is not down"},
        {R"([{"finger_down": 1, "x": 1, "y": 1}, {"finger_down": 1, "x": 5, "y": 5}])", "finger 1 is already down"},
        {R"([{"finger_down": 2, "at": "/Canvas/Nowhere"}])", "\"/Canvas/Nowhere\" is not an active node"},
    };
    for (const Case& c : cases) {
        std::string failure = run(c.script);
        EXPECT_NE(failure.find(c.error), std::string::npos) << c.script << "\n  gave: " << failure;
        // A fresh engine for the next script: the failed runner stays where it stopped.
        TearDown();
        SetUp();
    }
}

} // namespace
