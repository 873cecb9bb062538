// The cab as the player sees it from the driver's seat: the dashboard model with the arms
// on the wheel. Set BUSWAY_CAB_SHOTS to a folder to keep the pictures.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/picture.h"
#include "engine/render/render_subsystem.h"
#include "game/cab/cab_instruments.h"
#include "game/cab/hands.h"
#include "support/engine_fixture.h"
#include "support/window_mode.h"

namespace {

using engine::Node;

// Builds the cab from its template instead of by hand, so these tests also depend on the child
// names and target references stored in that template.
class CabViewTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    }
    // The virtual axis and the shared dashboard are static, so a test that ends at full lock would
    // otherwise hand its steering to the next one.
    void TearDown() override {
        engine::Input::set_virtual_axis("Horizontal", 0);
        game::HR_ExtraComponentHandling::instance = nullptr;
        EngineTest::TearDown();
    }
    // A failed load is reported with the latest captured log line. ASSERT cannot be used in a
    // function that returns a value, so null can come back and callers must check it before going
    // on.
    Node* cab() {
        Node* n = engine::Templates::instantiate("DriverCab");
        EXPECT_NE(n, nullptr) << (engine::Log::captured().empty() ? std::string("no log") : engine::Log::captured().back().text);
        return n;
    }
    // How far each hand of the arms figure is from its main target.
    static std::pair<float, float> reach(Node& cab) {
        // Nothing is checked for null on the way: the cab needs an "Arms" child carrying the hands
        // component, both hand bones and both main targets.
        Node* arms = cab.find_child("Arms");
        auto* h = arms->get_component<game::hands>();
        const float l = glm::distance(arms->find_path(engine::HumanoidRig::left_hand)->world_position(),
                                      h->leftIkTarget->world_position());
        const float r = glm::distance(arms->find_path(engine::HumanoidRig::right_hand)->world_position(),
                                      h->rightIkTarget->world_position());
        return {l, r};
    }
};

TEST_F(CabViewTest, BothHandsStayOnTheWheelFromFullLockToFullLock) {
    Node* c = cab();
    ASSERT_NE(c, nullptr);
    // The list runs from straight to one lock, then jumps to the other side, so the hands must
    // also cope with a sudden change from 1.0 to -0.3.
    for (float axis : {0.0f, 0.3f, 0.6f, 1.0f, -0.3f, -0.6f, -1.0f}) {
        engine::Input::set_virtual_axis("Horizontal", axis);
        // Two frames are needed because a hand resting on grip 5 takes over that grip's adjusted
        // pose one frame late.
        frames(2);
        const auto [l, r] = reach(*c);
        EXPECT_LT(l, 0.01f) << "left hand at axis " << axis;
        EXPECT_LT(r, 0.01f) << "right hand at axis " << axis;
    }
    // The plain figure takes over and back.
    auto* dash = c->get_component<game::HR_ExtraComponentHandling>();
    dash->SetDriver(true);
    EXPECT_TRUE(c->find_child("Driver")->active_self());
    EXPECT_FALSE(c->find_child("Arms")->active_self());
}

TEST_F(CabViewTest, TheCabViewAtFullLockIsDrawn) {
    const engine::RunMode mode = test::window_mode(960, 540, data_dir().path());
    auto* render = engine().add_subsystem(std::make_unique<engine::RenderSubsystem>(mode, false));
    // A machine that cannot open a GL context skips the test, with the renderer's own message,
    // instead of failing it.
    if (!render->has_window()) GTEST_SKIP() << "no GL context here: " << render->error();

    Node* sun = scene().create("Sun");
    sun->set_local_rotation(glm::quatLookAt(glm::normalize(glm::vec3(-0.3f, -1.0f, -0.5f)), glm::vec3(0, 1, 0)));
    sun->add_component<engine::Light>();
    Node* c = cab();
    ASSERT_NE(c, nullptr);
    Node* eye = scene().create("Eye");
    // The eye looks 0.5 down over 0.57 forward, about 41 degrees below level, which points the
    // view down at the wheel area.
    const glm::vec3 from{0.0f, 1.3f, 0.12f}, at{0.0f, 0.8f, -0.45f};
    eye->set_local_position(from);
    eye->set_local_rotation(glm::quatLookAt(glm::normalize(at - from), glm::vec3(0, 1, 0)));
    eye->add_component<engine::Camera>();

    for (auto [axis, name] : {std::pair{1.0f, "cab_full_right.png"}, std::pair{-1.0f, "cab_full_left.png"},
                              std::pair{0.0f, "cab_straight.png"}}) {
        engine::Input::set_virtual_axis("Horizontal", axis);
        // The pose settles first; the capture is then requested before the frame that is to be
        // drawn, and the picture is read after it.
        frames(3);
        render->capture_next_frame();
        frames(1);
        const engine::Picture image = *render->captured();
        EXPECT_EQ(image.width, 960);
        // Without the variable the picture is checked for its width and dropped. With it, a failed
        // save counts as a test failure.
        if (const char* dir = std::getenv("BUSWAY_CAB_SHOTS")) {
            std::string error;
            EXPECT_TRUE(engine::save_png(image, std::filesystem::path(dir) / name, error)) << error;
        }
    }
}

} // namespace
