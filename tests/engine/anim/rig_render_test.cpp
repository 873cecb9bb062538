// The rig as a player sees it: four figures idling, walking, seated and getting up,
// drawn by the real renderer. Set BUSWAY_ANIM_SHOTS to a folder to keep the pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/hand_ik.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_subsystem.h"
#include "support/window_mode.h"

namespace {

using engine::Animator;
using engine::Node;

constexpr int width = 960;
constexpr int height = 540;

class RigRenderTest : public test::AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        const engine::RunMode mode = test::window_mode(width, height, data_dir().path());
        // Added after the animation subsystem, as the registry orders them in the game:
        // hand IK lands before anything is drawn.
        m_render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
        if (!m_render->has_window()) GTEST_SKIP() << "no GL context here: " << m_render->error();

        Node* sun = scene().create("Sun");
        sun->set_local_rotation(glm::quatLookAt(glm::normalize(glm::vec3(-0.4f, -1.0f, -0.6f)), glm::vec3(0, 1, 0)));
        sun->add_component<engine::Light>();
        Node* ground = scene().create("Ground");
        ground->set_local_scale({20, 1, 20});
        auto* g = ground->add_component<engine::MeshRenderer>();
        g->mesh = "plane";
        g->color = {0.45f, 0.5f, 0.42f, 1};
    }

    void look(const glm::vec3& from, const glm::vec3& at) {
        Node* n = scene().create("Camera");
        n->set_local_position(from);
        n->set_local_rotation(glm::quatLookAt(glm::normalize(at - from), glm::vec3(0, 1, 0)));
        n->add_component<engine::Camera>();
    }

    /// A figure at `x`, turned `yaw` degrees, with a seat behind it when asked.
    Animator* figure(float x, float yaw, bool seat) {
        Node* n = engine::HumanoidRig::build();
        n->set_local_position({x, 0, 0});
        n->set_local_euler_degrees({0, yaw, 0});
        if (seat) {
            Node* s = n->create_child("Seat");
            s->set_local_position({0, 0.21f, 0.16f});
            s->set_local_scale({0.46f, 0.42f, 0.42f});
            auto* r = s->add_component<engine::MeshRenderer>();
            r->color = {0.55f, 0.25f, 0.2f, 1};
        }
        return n->get_component<Animator>();
    }

    engine::Picture shot(const char* name) {
        m_render->capture_next_frame();
        frames(1);
        engine::Picture image = *m_render->captured();
        if (const char* dir = std::getenv("BUSWAY_ANIM_SHOTS")) {
            std::string error;
            EXPECT_TRUE(engine::save_png(image, std::filesystem::path(dir) / name, error)) << error;
        }
        return image;
    }

    /// The highest row in columns x0..x1 whose pixel differs from the sky at the left edge.
    static int top_row(const engine::Picture& image, int x0, int x1) {
        for (int y = 0; y < image.height; ++y) {
            glm::vec4 sky = glm::vec4(image.at(1, y)) / 255.0f;
            for (int x = x0; x <= x1; ++x) {
                glm::vec4 p = glm::vec4(image.at(x, y)) / 255.0f;
                if (glm::distance(glm::vec3(p), glm::vec3(sky)) > 0.12f) return y;
            }
        }
        return image.height;
    }

    engine::RenderSubsystem* m_render = nullptr;
};

TEST_F(RigRenderTest, FourPosesReadAsIdleWalkingSeatedAndGettingUp) {
    const float distance = 4.4f;
    look({0, 1.2f, distance}, {0, 0.8f, 0});
    const float xs[] = {-2.1f, -0.7f, 0.7f, 2.1f};
    Animator* idle = figure(xs[0], 150, false);
    Animator* walk = figure(xs[1], 110, false);
    Animator* sit = figure(xs[2], 120, true);
    Animator* rise = figure(xs[3], 110, true);
    walk->set_bool("isidle", false);
    walk->set_bool("iswalk", true);
    for (Animator* a : {sit, rise}) {
        a->set_bool("isidle", false);
        a->set_bool("issit", true);
    }
    frames(84); // the walk at full stride; the seated two are down
    rise->set_bool("issit", false);
    rise->set_bool("isstand", true);
    frames(36); // halfway up
    engine::Picture image = shot("rig_poses.png");
    ASSERT_EQ(idle->current_state_name(), "Idle");
    ASSERT_EQ(rise->current_state_name(), "StandUp");

    // Where each figure's head is on screen: the seated one sits well lower, the one getting
    // up is on its way, the walker stands as tall as the idler.
    // The view's width at the figures: 60 degrees of vertical field, 16:9.
    const float across = 2.0f * distance * std::tan(glm::radians(30.0f)) * width / height;
    auto column = [&](float x) { return static_cast<int>((0.5f + x / across) * width); };
    int tops[4];
    for (int i = 0; i < 4; ++i) tops[i] = top_row(image, column(xs[i]) - 40, column(xs[i]) + 40);
    EXPECT_LT(tops[0], height / 3) << "a standing figure's head is in the upper third";
    EXPECT_NEAR(tops[1], tops[0], 12);
    EXPECT_GT(tops[2], tops[0] + 40) << "seated";
    EXPECT_GT(tops[3], tops[0] + 10) << "not up yet";
    EXPECT_LT(tops[3], tops[2] - 10) << "but rising";
}

TEST_F(RigRenderTest, TheDriverHoldsTheWheel) {
    look({1.4f, 1.3f, -1.6f}, {0, 0.9f, -0.3f});
    Animator* driver = figure(0, 0, true);
    driver->controller = "driver";
    Node* wheel = scene().create("Wheel");
    wheel->set_local_position({0, 1.05f, -0.45f});
    wheel->set_local_euler_degrees({60, 0, 0});
    wheel->set_local_scale({0.42f, 0.03f, 0.42f});
    wheel->add_component<engine::MeshRenderer>()->mesh = "cylinder";
    auto* ik = driver->get_component<engine::HandIK>();
    for (engine::Hand h : {engine::Hand::Left, engine::Hand::Right}) {
        float side = h == engine::Hand::Left ? -1.0f : 1.0f;
        ik->set_goal_position(h, {0.19f * side, 1.1f, -0.42f});
        ik->set_goal_rotation(h, engine::euler_degrees({-60, 0, 90 * side}));
        ik->set_position_weight(h, 1);
        ik->set_rotation_weight(h, 1);
        ik->set_hint_position(h, {0.6f * side, 0.7f, 0.1f});
        ik->set_hint_weight(h, 1);
    }
    frames(30);
    shot("rig_driver.png");
    Node* hand = driver->node().find_path(engine::HumanoidRig::right_hand);
    EXPECT_LT(glm::distance(hand->world_position(), glm::vec3(0.19f, 1.1f, -0.42f)), 0.01f);
}

} // namespace
