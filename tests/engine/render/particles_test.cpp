/*
 * Checks the particle emitter in two ways. The ParticlesTest cases mostly step an emitter by hand
 * at a fixed 1/60 s and inspect its particle list, so positions, ages and counts can be bounded
 * exactly. Two of them run engine frames instead, to cover game time and logging, and the last
 * case compares rendered pictures taken before and after a fire is lit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "render_fixture.h"

namespace {

using test::RenderTest;

class ParticlesTest : public test::EngineTest {
protected:
    // The node stands away from the origin, so bounds on world positions also prove that particles
    // follow it. It is named after the kind, which is where "/smoke" in the logged path comes
    // from.
    engine::ParticleEmitter* emitter(const char* kind) {
        engine::Node* n = scene().create(kind);
        n->set_local_position({10, 5, -3});
        auto* e = n->add_component<engine::ParticleEmitter>();
        e->kind = kind;
        return e;
    }
};

TEST_F(ParticlesTest, RainFallsThroughItsBoxAndNoFurther) {
    auto* rain = emitter("rain");
    rain->area = {8, 6, 8};
    for (int i = 0; i < 120; ++i) rain->simulate(1.0f / 60.0f);
    ASSERT_FALSE(rain->particles().empty());
    for (const auto& p : rain->particles()) {
        EXPECT_LT(p.velocity.y, 0.0f);
        // The box is centred on the node: 8 wide around x = 10 allows 6 to 14, and 6 tall around y
        // = 5 allows 2 to 8.
        EXPECT_LE(std::abs(p.position.x - 10), 4.0f);
        EXPECT_LE(std::abs(p.position.z + 3), 4.0f);
        EXPECT_GE(p.position.y, 5 - 3.0f - 0.3f); // the bottom of the box, give or take a step
        EXPECT_LE(p.position.y, 5 + 3.0f);
    }
}

TEST_F(ParticlesTest, FireRisesFadesAndDies) {
    auto* fire = emitter("fire");
    fire->rate = 50;
    fire->lifetime = 1.0f;
    fire->speed = 2.0f;
    fire->size = 0.5f;
    fire->color = {1, 1, 1, 1};
    for (int i = 0; i < 30; ++i) fire->simulate(1.0f / 60.0f);
    ASSERT_FALSE(fire->particles().empty());
    // Half a second has passed and a particle lives for one, so none has died yet and the front
    // one is among the first emitted.
    const engine::Particle& oldest = fire->particles().front();
    EXPECT_GT(oldest.position.y, 5.0f);
    engine::Particle fresh = oldest, old = oldest;
    fresh.age = 0;
    old.age = oldest.lifetime * 0.9f;
    EXPECT_GT(fire->color_of(fresh).a, fire->color_of(old).a);
    EXPECT_GT(fire->size_of(fresh), fire->size_of(old));

    fire->SetEmitting(false);
    // 70 steps are about 1.17 s, longer than the 1 s lifetime, so even the last particle emitted
    // has to expire.
    for (int i = 0; i < 70; ++i) fire->simulate(1.0f / 60.0f);
    EXPECT_TRUE(fire->particles().empty());
}

TEST_F(ParticlesTest, CountIsCappedAndARunRepeats) {
    auto run = [&](const char* name) {
        auto* rain = emitter("rain");
        rain->node().set_name(name);
        // About 1667 particles are due per step, so the cap of 500 is what limits the count.
        rain->rate = 100000;
        rain->max_particles = 500;
        for (int i = 0; i < 10; ++i) rain->simulate(1.0f / 60.0f);
        return rain->particles();
    };
    auto first = run("a"), second = run("b");
    ASSERT_EQ(first.size(), 500u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, second[i].position);
}

// Rates a scene file may hold that no weather needs: the emitter fills up to its cap (or
// stays empty for a rate that is no number) and the frame goes on.
TEST_F(ParticlesTest, AnyRateGivesAtMostTheCapWithinTheFrame) {
    // Infinity counts as no number and gives 0, while the huge but finite 1e30 fills to the cap.
    const struct {
        float rate;
        std::size_t after;
    } cases[] = {{1e30f, 500}, {std::numeric_limits<float>::infinity(), 0}, {std::nanf(""), 0}, {-50.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto* rain = emitter("rain");
        rain->rate = c.rate;
        rain->max_particles = 500;
        for (int i = 0; i < 3; ++i) rain->simulate(1.0f / 60.0f);
        EXPECT_EQ(rain->particles().size(), c.after);
    }
}

TEST_F(ParticlesTest, PausedGameTimeHoldsThemStill) {
    auto* rain = emitter("rain");
    frames(10);
    // A copy, since the live list would only be compared with itself.
    auto before = rain->particles();
    ASSERT_FALSE(before.empty());
    engine::Time::set_scale(0);
    frames(10);
    ASSERT_EQ(rain->particles().size(), before.size());
    EXPECT_EQ(rain->particles().front().position, before.front().position);
    engine::Time::set_scale(1);
}

TEST_F(ParticlesTest, AnUnknownKindIsReportedOnce) {
    auto* smoke = emitter("smoke");
    frames(3);
    EXPECT_TRUE(smoke->particles().empty());
    EXPECT_EQ(engine::Log::count("render: /smoke#ParticleEmitter: unknown kind \"smoke\" (rain or fire)"), 1);
}

TEST_F(RenderTest, FireGlowsOnScreen) {
    // A dark wall behind, so the glow shows.
    part(engine::MeshKind::Box, {0, 0, -3}, {20, 20, 1}, {0.05f, 0.05f, 0.05f});
    camera({0, 0.5f, 4}, {0, 0.5f, 0});
    engine::Picture dark_before = frame();
    auto* fire = scene().create("Fire")->add_component<engine::ParticleEmitter>();
    fire->kind = "fire";
    fire->rate = 200;
    fire->size = 0.6f;
    fire->speed = 1.5f;
    fire->color = {1, 1, 1, 1};
    frames(30);
    engine::Picture lit = frame();
    EXPECT_GT(render().stats().particles, 0);
    glm::vec4 before = dark_before.mean(width / 2, height / 2, 6), after = lit.mean(width / 2, height / 2, 6);
    EXPECT_GT(after.r - before.r, 0.05f);
    // The wall is grey and the fire's colour is set to white, so the extra red over blue comes
    // from the fire kind's own tint.
    EXPECT_GT(after.r - after.b, before.r - before.b);
}

} // namespace
