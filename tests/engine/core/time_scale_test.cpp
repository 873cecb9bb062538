#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace {

using engine::Routine;
using engine::Time;

/// Counts everything the clock drives: physics steps, a delayed call, a repeating call,
/// a routine that waits game seconds and one that waits frames.
class Pacer : public engine::Component {
    BUSWAY_COMPONENT(Pacer)
public:
    int steps = 0;
    int once = 0;
    std::uint64_t once_frame = 0;
    int repeats = 0;
    int waits = 0;
    int next_frames = 0;
    bool step_delta_ok = true;
    float frame_delta = -1;
    float real_delta = -1;

    void on_physics_step() override {
        ++steps;
        if (Time::delta() != static_cast<float>(Time::fixed_delta)) step_delta_ok = false;
    }
    void on_frame() override {
        frame_delta = Time::delta();
        real_delta = Time::real_delta();
    }
    void Once() {
        ++once;
        once_frame = Time::frame_count();
    }
    void Repeat() { ++repeats; }
    Routine Waits(double every) {
        for (;;) {
            co_await engine::wait_seconds(every);
            ++waits;
        }
    }
    Routine Frames() {
        for (;;) {
            co_await engine::next_frame();
            ++next_frames;
        }
    }
};

BUSWAY_REGISTER(Pacer) {
    type.op("Once", &Pacer::Once).op("Repeat", &Pacer::Repeat);
}

class TimeScale : public test::EngineTest {
protected:
    Pacer* pacer() {
        Pacer* p = scene().create("Clock")->add_component<Pacer>();
        p->call_later("Once", 0.5);
        p->call_repeating("Repeat", 0.1, 0.1);
        p->start_routine(p->Waits(0.2));
        p->start_routine(p->Frames());
        return p;
    }
};

struct ScaleCase {
    const char* name;
    float scale;
    int steps;                ///< physics steps in one real second
    std::uint64_t once_frame; ///< the frame a call 0.5 game seconds away runs in (0: never)
    int repeats;              ///< a call every 0.1 game seconds
    int waits;                ///< a routine waiting 0.2 game seconds at a time
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << "scale " << c.scale;
}

// One real second is 60 frames of 1/60 s. Half speed is there because its game frame
// (1/120 s) is shorter than a physics step: steps must build up across frames.
const ScaleCase k_scales[] = {
    {"Frozen", 0.0f, 0, 0, 0, 0},
    {"Half", 0.5f, 25, 60, 5, 2},
    {"Normal", 1.0f, 50, 30, 10, 5},
    {"Double", 2.0f, 100, 15, 20, 10},
};

class EachScale : public TimeScale, public testing::WithParamInterface<ScaleCase> {};

TEST_P(EachScale, StepsCallsAndWaitsFollowGameTime) {
    const ScaleCase& c = GetParam();
    Time::set_scale(c.scale);
    Pacer* p = pacer();
    frames(60);

    EXPECT_EQ(p->steps, c.steps);
    EXPECT_TRUE(p->step_delta_ok) << "a physics step is 0.02 game seconds at every scale";
    EXPECT_EQ(p->once, c.once_frame ? 1 : 0);
    EXPECT_EQ(p->once_frame, c.once_frame);
    EXPECT_EQ(p->is_calling("Once"), c.once_frame == 0);
    EXPECT_EQ(p->repeats, c.repeats);
    EXPECT_EQ(p->waits, c.waits);
    EXPECT_EQ(p->next_frames, 60) << "waiting for the next frame does not depend on the scale";
    EXPECT_FLOAT_EQ(p->frame_delta, c.scale / 60.0f);
    EXPECT_FLOAT_EQ(p->real_delta, 1.0f / 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Scales, EachScale, testing::ValuesIn(k_scales),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST_F(TimeScale, PauseHoldsWaitsWithTheTimeTheyHadLeft) {
    Pacer* p = pacer();
    frames(15); // 0.25 s of the 0.5 s call gone, one 0.2 s wait done
    ASSERT_EQ(p->waits, 1);
    Time::set_scale(0);
    frames(600);
    EXPECT_EQ(p->once, 0);
    EXPECT_TRUE(p->is_calling("Once"));
    EXPECT_EQ(p->waits, 1);
    EXPECT_EQ(p->steps, 12);
    Time::set_scale(1);
    frames(14);
    EXPECT_EQ(p->once, 0) << "a pause must not count as waiting";
    frames(1);
    EXPECT_EQ(p->once, 1);
    EXPECT_EQ(p->waits, 2);
}

TEST_F(TimeScale, AHitchCountsAsAThirdOfASecondAtMost) {
    // A debugger stop or a slow load must not make the next frame run seconds of steps.
    Time::set_scale(2);
    Pacer* p = pacer();
    frames(1, 5.0);
    EXPECT_FLOAT_EQ(p->real_delta, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(p->frame_delta, 2.0f / 3.0f);
    EXPECT_EQ(p->steps, 33);
    EXPECT_EQ(p->once, 1) << "waits still count the game time that passed";
}

TEST_F(TimeScale, NegativeScaleFreezesLikeZero) {
    Time::set_scale(-1);
    EXPECT_EQ(Time::scale(), 0.0f);
    Pacer* p = pacer();
    frames(60);
    EXPECT_EQ(p->steps, 0);
    EXPECT_EQ(Time::time(), 0.0);
}

} // namespace
