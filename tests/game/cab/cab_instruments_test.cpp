/*
 * Checks the cab's gauges, wipers, driver figures and spinning props by stepping a small scene and
 * reading back node rotations, texts and flags. The fixture adds physics and animation to the test
 * engine, and its two builders make either a moving body with a dial or a dashboard with two
 * needles. The speedometer, tyre and pickup tests change a value, run frames and then look at the
 * result, while the needle, wiper and driver tests call the dashboard directly and read the effect
 * at once. Speed unit, time scale and the shared dashboard instance are static, so tear-down puts
 * them back between tests.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cab/cab_instruments.h"
#include "support/engine_fixture.h"

namespace {

using engine::Node;
using game::HR_ExtraComponentHandling;

// Needles turn about z, and a clockwise swing gives a negative angle, so a reading of 50 shows as
// -50 here.
float z_angle(const Node& n) { return engine::to_euler_degrees(n.local_rotation()).z; }

class CabInstrumentsTest : public test::EngineTest {
protected:
    // The base set-up comes first because the following lines add their subsystems to its engine.
    // Setting the unit here as well as in tear-down means a test starts in km/h whatever ran
    // before it.
    void SetUp() override {
        EngineTest::SetUp();
        engine().add_subsystem(std::make_unique<engine::PhysicsWorld>());
        engine().add_subsystem(std::make_unique<engine::AnimationSubsystem>());
        engine::VehicleController::set_speed_unit(engine::SpeedUnit::Kmh);
    }
    // These statics outlive the scene. A scale of 0 left by the pause test would freeze later
    // tests, and a kept instance would refer to a dashboard of a finished scene.
    void TearDown() override {
        engine::VehicleController::set_speed_unit(engine::SpeedUnit::Kmh);
        engine::Time::set_scale(1);
        HR_ExtraComponentHandling::instance = nullptr;
        EngineTest::TearDown();
    }
    // A floating body with a dial; the dial reads it from its first start on.
    game::SpeedoMeterWorking* speedometer(engine::RigidBody*& body) {
        Node* bus = scene().create("Bus");
        bus->add_component<engine::BoxCollider>();
        body = bus->add_component<engine::RigidBody>();
        // With gravity on, falling would add to the velocity a test sets, and the expected speed
        // would no longer be that number times 3.6.
        body->use_gravity = false;
        auto* dial = bus->add_component<game::SpeedoMeterWorking>();
        dial->needleSprite = scene().create("Needle")->add_component<engine::ui::Image>();
        dial->sppedText = scene().create("SpeedText")->add_component<engine::ui::Text>();
        return dial;
    }
    HR_ExtraComponentHandling* dashboard() {
        Node* cab = scene().create("Cab");
        auto* d = cab->add_component<HR_ExtraComponentHandling>();
        d->needleSprite = scene().create("KmhNeedle");
        d->rpmNeedleSprite = scene().create("RpmNeedle");
        // The tilt about x and y is there to be preserved: a needle update that wrote a whole new
        // rotation with just z would lose the 10 and 20.
        d->rpmNeedleSprite->set_local_euler_degrees({10, 20, 0});
        return d;
    }
};

// The first frame lets the dial start before the velocity is set. One more frame is too short for
// a reading, and three further ones carry it past the interval. The body moves along negative z,
// so a positive speed also shows that the size of the velocity is used.
TEST_F(CabInstrumentsTest, TheSpeedometerReadsTheBodyTwentyTimesASecond) {
    engine::RigidBody* body = nullptr;
    auto* dial = speedometer(body);
    frames(1);
    body->set_velocity({0, 0, -13.9f}); // 50.04 km/h
    frames(1);
    EXPECT_EQ(dial->speed, 0) << "no reading before 0.05 s have passed";
    frames(3);
    EXPECT_NEAR(dial->kph, 50.04f, 0.01f);
    EXPECT_EQ(dial->speed, 50);
    EXPECT_EQ(dial->sppedText->text, "50");
    EXPECT_NEAR(z_angle(dial->needleSprite->node()), -50.04f, 0.01f);

    // Back at rest, both the text and the needle must return to zero instead of holding the last
    // reading.
    body->set_velocity({0, 0, 0});
    frames(4);
    EXPECT_EQ(dial->sppedText->text, "0");
    EXPECT_NEAR(z_angle(dial->needleSprite->node()), 0, 1e-4f);
}

// Engine speed turns its needle one degree per 50 rpm, so 900 gives -18 and 1500 gives -30. Road
// speed turns one degree per shown unit. 50 km/h is about 31.07 mph, yet -31 is expected within
// 0.001, so the needle uses the whole number.
TEST_F(CabInstrumentsTest, CabNeedlesPointAtTheControllersSpeedAndEngineSpeed) {
    struct Case {
        const char* name;
        engine::SpeedUnit unit;
        float rpm, kmh;
        float rpm_z, kmh_z;
    };
    const Case cases[] = {
        {"standstill", engine::SpeedUnit::Kmh, 0, 0, 0, 0},
        {"50 km/h", engine::SpeedUnit::Kmh, 0, 50, 0, -50},
        {"50 km/h shown in mph", engine::SpeedUnit::Mph, 0, 50, 0, -31},
        {"idle engine", engine::SpeedUnit::Kmh, 900, 0, -18, 0},
        {"reversing reads the size", engine::SpeedUnit::Kmh, 1500, -12, -30, -12},
    };
    auto* d = dashboard();
    frames(1);
    for (const Case& c : cases) {
        engine::VehicleController::set_speed_unit(c.unit);
        d->set_needles(c.rpm, c.kmh);
        EXPECT_NEAR(z_angle(*d->rpmNeedleSprite), c.rpm_z, 1e-3f) << c.name;
        EXPECT_NEAR(z_angle(*d->needleSprite), c.kmh_z, 1e-3f) << c.name;
        // The engine-speed needle keeps its own tilt.
        const glm::vec3 e = engine::to_euler_degrees(d->rpmNeedleSprite->local_rotation());
        EXPECT_NEAR(e.x, 10, 1e-3f) << c.name;
        EXPECT_NEAR(e.y, 20, 1e-3f) << c.name;
    }
}

// The two wipers start in opposite states, so a call that set both to its argument would fail at
// once. The argument reaches isWiperActive alone; the last call passes false and wiper 0 still
// goes from off to on.
TEST_F(CabInstrumentsTest, EachWiperCallFlipsEveryWiperWhateverTheArgument) {
    auto* d = dashboard();
    for (bool start : {false, true}) {
        Node* w = scene().create("Wiper");
        w->add_component<engine::Animator>()->controller = "wiper";
        d->wipers.push_back(engine::Ref<Node>(w));
        frames(1);
        w->get_component<engine::Animator>()->set_bool("wiperactive", start);
    }
    d->wipers.push_back(engine::Ref<Node>()); // an empty slot is passed over
    // Valid for slots 0 and 1 only, since the slot just added holds no node to read from.
    const auto state = [&](std::size_t i) {
        return d->wipers[i]->get_component<engine::Animator>()->get_bool("wiperactive");
    };
    d->ActivateWiper(true);
    EXPECT_TRUE(d->isWiperActive);
    EXPECT_TRUE(state(0));
    EXPECT_FALSE(state(1));
    d->ActivateWiper(true);
    EXPECT_FALSE(state(0));
    EXPECT_TRUE(state(1));
    d->ActivateWiper(false);
    EXPECT_FALSE(d->isWiperActive);
    EXPECT_TRUE(state(0));
}

TEST_F(CabInstrumentsTest, SetDriverShowsEitherThePlainFigureOrTheArms) {
    auto* d = dashboard();
    d->Driver = scene().create("Driver");
    d->hands = scene().create("Arms");
    // The third pass repeats the first, so the switch is tested in both directions and not just
    // from the initial state.
    for (bool plain : {true, false, true}) {
        d->SetDriver(plain);
        EXPECT_EQ(d->Driver->active_self(), plain);
        EXPECT_EQ(d->hands->active_self(), !plain);
    }
}

TEST_F(CabInstrumentsTest, TheSharedInstanceIsTheLastToWakeOrTheFirstFound) {
    auto* first = dashboard();
    auto* second = dashboard();
    EXPECT_EQ(HR_ExtraComponentHandling::Instance(), second);
    // Clearing the static forces a search of the scene, which finds the older dashboard. Once that
    // one is destroyed and a frame has run, the accessor must give the survivor and not a stale
    // reference.
    HR_ExtraComponentHandling::instance = nullptr;
    EXPECT_EQ(HR_ExtraComponentHandling::Instance(), first);
    engine::destroy(&first->node());
    frames(1);
    EXPECT_EQ(HR_ExtraComponentHandling::Instance(), second);
}

// Three frames at 10 and 5 degrees give 30 and 15. With the time scale at 0 the tyre goes on by
// the same step to 60, while the coin stays at 15.
TEST_F(CabInstrumentsTest, WheelsTurnAFixedStepAndThePickupStopsWhilePaused) {
    Node* tyre = scene().create("Tyre");
    tyre->add_component<game::rotateTyres>()->speed = 10;
    Node* coin = scene().create("Coin");
    coin->add_component<game::RotateCoin>()->rotationvalue = 5;
    frames(3);
    EXPECT_NEAR(engine::to_euler_degrees(tyre->local_rotation()).x, 30, 1e-3f);
    EXPECT_NEAR(z_angle(*coin), 15, 1e-3f);
    engine::Time::set_scale(0);
    frames(3);
    EXPECT_NEAR(z_angle(*coin), 15, 1e-3f);
    EXPECT_NEAR(engine::to_euler_degrees(tyre->local_rotation()).x, 60, 1e-3f);
}

} // namespace
