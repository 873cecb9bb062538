/*
 * Runs the game's own controllers from the real assets folder and checks the states and poses that
 * gameplay relies on. A test puts an animator on a fresh node, runs a frame so that it starts,
 * sets parameters as the game would, and compares the node after a number of frames. Frames are a
 * sixtieth of a second, so 60 of them make one second.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/time_of_day.h"

namespace {

using engine::Animator;
using engine::Node;

// The controllers the game's scenes name, from the real assets folder.
class GameControllersTest : public test::AnimTest {
protected:
    // Sets the pose and the controller name before any frame runs. `m_node` is replaced by each
    // call, and `yaw` reads it, so call this first.
    Animator* prop(const char* controller, glm::vec3 euler = glm::vec3(0.0f)) {
        m_node = scene().create(controller);
        m_node->set_local_euler_degrees(euler);
        auto* a = m_node->add_component<Animator>();
        a->controller = controller;
        return a;
    }
    float yaw() const { return m_node->local_euler_degrees().y; }
    Node* m_node = nullptr;
};

TEST_F(GameControllersTest, EveryControllerReads) {
    for (const char* name : {"passenger", "driver", "door", "fuel_panel", "wiper", "effects", "day_light"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(engine::AnimatorController::load(name), nullptr);
    }
    EXPECT_TRUE(engine::Log::captured().empty());
}

TEST_F(GameControllersTest, DoorsSwingFromWhereTheSceneHungThem) {
    // The swing is added to the scene's own angle: 30 - 85 gives -55 degrees when open, and
    // closing must return to 30, not to 0.
    Animator* door = prop("door", {0, 30, 0});
    frames(1);
    EXPECT_NEAR(yaw(), 30.0f, 1e-3);
    // Opening: "doorclose" off, then "dooropen" on.
    door->set_bool("doorclose", false);
    door->set_bool("dooropen", true);
    frames(60);
    EXPECT_EQ(door->current_state_name(), "Open");
    EXPECT_NEAR(yaw(), 30.0f - 85.0f, 1e-3);
    door->set_bool("dooropen", false);
    door->set_bool("doorclose", true);
    frames(60);
    EXPECT_EQ(door->current_state_name(), "Closed");
    EXPECT_NEAR(yaw(), 30.0f, 1e-3);
}

TEST_F(GameControllersTest, TheFuelPanelsStateLengthCoversItsAnimation) {
    Animator* panel = prop("fuel_panel");
    frames(1);
    EXPECT_EQ(m_node->local_scale().y, 0.0f) << "hidden until the pump";
    panel->set_bool("open", true);
    // No frame runs between the set and this read: the transition is taken at once, so a caller
    // can wait for the length of the state just entered.
    float wait = panel->current_state_length(0);
    EXPECT_FLOAT_EQ(wait, 0.6f);
    // 0.6 s is 36 frames; the extra one covers rounding in the cast.
    frames(static_cast<int>(wait * 60) + 1);
    EXPECT_EQ(panel->current_state_name(), "Shown");
    EXPECT_EQ(m_node->local_scale(), glm::vec3(1.0f));

    panel->set_bool("open", false);
    panel->set_bool("close", true);
    EXPECT_FLOAT_EQ(panel->current_state_length(0), 0.6f);
    frames(40);
    EXPECT_EQ(panel->current_state_name(), "Hidden");
    // The next pump sets "open" again while "close" is still on.
    panel->set_bool("open", true);
    EXPECT_EQ(panel->current_state_name(), "Opening");
}

TEST_F(GameControllersTest, RainDimsTheSunAndWetsTheGroundAndDryWeatherBringsBothBack) {
    Node* sun = scene().create("directionalLight");
    auto* light = sun->add_component<engine::Light>();
    // Shares the sun's node with the light, so a single animator drives both components.
    auto* ground = sun->add_component<engine::Wetness>();
    auto* a = sun->add_component<Animator>();
    a->controller = "day_light";
    frames(1);
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);
    EXPECT_FLOAT_EQ(ground->wetness, 0.0f);
    a->set_bool("islight", false);
    a->set_bool("isdim", true);
    frames(120);
    EXPECT_FLOAT_EQ(light->intensity, 0.35f);
    EXPECT_FLOAT_EQ(ground->wetness, 1.0f);
    a->set_bool("islight", true);
    a->set_bool("isdim", false);
    // At 0.75 s both values must be under way but unfinished; the 60 frames that follow bring the
    // total to 1.75 s, when both have arrived.
    frames(45);
    EXPECT_GT(light->intensity, 0.4f);
    EXPECT_LT(light->intensity, 1.0f) << "a gradual change";
    EXPECT_GT(ground->wetness, 0.0f) << "the road dries as the sky clears, not at once";
    EXPECT_LT(ground->wetness, 1.0f);
    frames(60);
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);
    EXPECT_FLOAT_EQ(ground->wetness, 0.0f);
    EXPECT_TRUE(engine::Log::captured().empty());
}

TEST_F(GameControllersTest, FlippingEveryWiperTwiceParksThemAgain) {
    // A tilt of 10 degrees makes the parked angle differ from zero, so returning to zero would
    // fail.
    Animator* wiper = prop("wiper", {0, 0, 10});
    frames(1);
    auto flip = [&] { wiper->set_bool("wiperactive", !wiper->get_bool("wiperactive")); };
    flip();
    frames(45);
    EXPECT_EQ(wiper->current_state_name(), "Wiping");
    EXPECT_LT(m_node->local_euler_degrees().z, -30.0f);
    flip();
    frames(60);
    EXPECT_EQ(wiper->current_state_name(), "Parked");
    EXPECT_NEAR(m_node->local_euler_degrees().z, 10.0f, 1e-3);
}

TEST_F(GameControllersTest, TheCashEffectPlaysOnceAndEndsAtFullSize) {
    Node* dollar = scene().create("dollar");
    auto* fx = dollar->add_component<engine::ClipPlayer>();
    fx->clips = "effects";
    fx->clip = "CashPop";
    EXPECT_TRUE(fx->play());
    frames(30);
    EXPECT_TRUE(fx->is_playing());
    // Still playing at 30 frames and over by 65, which puts the clip's length between about 0.5
    // and 1.1 s.
    frames(35);
    EXPECT_FALSE(fx->is_playing());
    EXPECT_NEAR(dollar->local_scale().x, 1.0f, 1e-5);
}

} // namespace
