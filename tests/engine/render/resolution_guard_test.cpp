#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/resolution_guard.h"
#include "engine/render/textures.h"
#include "render_fixture.h"

namespace {

using engine::ResolutionGuard;

constexpr double ms = 0.001;

/// Feeds `windows` whole judging windows of frames that each take `seconds`.
void feed(ResolutionGuard& guard, double seconds, int windows) {
    for (int i = 0; i < windows * ResolutionGuard::window; ++i) guard.frame(seconds);
}

struct Phase {
    double frame_ms;
    int windows;
};

struct GuardCase {
    const char* what;
    std::vector<Phase> phases;
    std::size_t step_after;
};

TEST(ResolutionGuard, StepsDownWhenBehindAndBackUpWhenThereIsRoom) {
    const GuardCase cases[] = {
        {"frames inside the budget keep the full size", {{12, 20}}, 0},
        {"just under the budget is not behind", {{16.5, 20}}, 0},
        {"one window behind lowers one step", {{25, 1}}, 1},
        {"behind for long goes down to the smallest step and stays", {{40, 12}}, 4},
        {"room at the next size up is needed for four windows in a row", {{25, 2}, {5, 3}}, 2},
        {"four roomy windows raise one step", {{25, 2}, {5, 4}}, 1},
        {"enough room for long climbs back to full size", {{40, 6}, {3, 40}}, 0},
        // 12 ms at 85% would be about 16.6 ms at full size: no room to spare, so it holds
        // rather than swinging up and straight down again.
        {"a frame that would only just fit one step up holds", {{25, 1}, {12, 20}}, 1},
        {"a slow window in between starts the count of roomy ones again",
         {{25, 1}, {5, 3}, {14, 1}, {5, 3}}, 1},
    };
    for (const GuardCase& c : cases) {
        ResolutionGuard guard;
        for (const Phase& p : c.phases) feed(guard, p.frame_ms * ms, p.windows);
        EXPECT_EQ(guard.step(), c.step_after) << c.what;
        EXPECT_FLOAT_EQ(guard.scale(), ResolutionGuard::steps[c.step_after]) << c.what;
    }
}

TEST(ResolutionGuard, JudgesTheTypicalFrameNotTheOddOne) {
    ResolutionGuard guard;
    // A few hitches in each window (a save, a sound loading) over smooth frames.
    for (int w = 0; w < 10; ++w) {
        for (int i = 0; i < ResolutionGuard::window; ++i) guard.frame(i % 10 == 0 ? 0.2 : 0.010);
    }
    EXPECT_EQ(guard.step(), 0u);
    // Stalls past a quarter second (a scene load) and nonsense readings are left out
    // entirely: they neither lower the size nor count toward a window.
    ResolutionGuard stalled;
    for (double bad : {0.5, 3.0, -0.01, std::numeric_limits<double>::quiet_NaN()}) {
        for (int i = 0; i < 2 * ResolutionGuard::window; ++i) EXPECT_FALSE(stalled.frame(bad));
    }
    EXPECT_EQ(stalled.step(), 0u);
    for (int i = 0; i < ResolutionGuard::window - 1; ++i) EXPECT_FALSE(stalled.frame(0.03));
    EXPECT_TRUE(stalled.frame(0.03)) << "the window closes on its 30th real frame";
}

TEST(ResolutionGuard, ChangesAreLoggedOnceEach) {
    engine::Log::clear_capture();
    ResolutionGuard guard;
    feed(guard, 25 * ms, 2);
    feed(guard, 5 * ms, 4);
    EXPECT_EQ(engine::Log::count("render: frames take 25 ms; drawing the scene at 85% size"), 1);
    EXPECT_EQ(engine::Log::count("render: frames take 25 ms; drawing the scene at 70% size"), 1);
    EXPECT_EQ(engine::Log::count("render: frames have room again; drawing the scene at 85% size"), 1);
}

TEST(ResolutionGuard, SwitchedOffDrawsFullSizeWhateverTheFrames) {
    ResolutionGuard guard;
    feed(guard, 40 * ms, 3);
    ASSERT_EQ(guard.step(), 3u);
    EXPECT_EQ(guard.scaled(1280), 768);
    guard.set_enabled(false);
    EXPECT_FLOAT_EQ(guard.scale(), 1.0f);
    feed(guard, 40 * ms, 5);
    EXPECT_FLOAT_EQ(guard.scale(), 1.0f);
    EXPECT_EQ(guard.scaled(1280), 1280);
    // Back on, it starts again from full size and its own fresh measurements.
    guard.set_enabled(true);
    EXPECT_EQ(guard.step(), 0u);
    feed(guard, 40 * ms, 1);
    EXPECT_EQ(guard.step(), 1u);
}

TEST(ResolutionGuard, ScaledSizesNeverReachZero) {
    ResolutionGuard guard;
    feed(guard, 40 * ms, 10);
    EXPECT_EQ(guard.scaled(1080), 540);
    EXPECT_EQ(guard.scaled(1), 1);
    EXPECT_EQ(guard.scaled(0), 1);
}

using test::RenderTest;

TEST_F(RenderTest, ALoweredSizeDrawsTheSceneSmallAndStretchesItOverTheScreen) {
    // Red on the left half of the view, green on the right.
    part(engine::MeshKind::Box, {-1.5f, 0, -4}, {3, 4, 1}, {0, 0, 0})->emissive = {1, 0, 0};
    part(engine::MeshKind::Box, {1.5f, 0, -4}, {3, 4, 1}, {0, 0, 0})->emissive = {0, 1, 0};
    camera({0, 0, 0}, {0, 0, -1});
    engine::Picture full = frame();
    EXPECT_EQ(render().read_target("scene").width, 0) << "no smaller target while at full size";

    engine::ResolutionGuard& guard = render().resolution_guard();
    guard.set_enabled(true);
    feed(guard, 40 * ms, 4);
    ASSERT_EQ(guard.step(), 4u);
    engine::Picture half = frame();
    engine::Picture drawn = render().read_target("scene");
    EXPECT_EQ(drawn.width, width / 2);
    EXPECT_EQ(drawn.height, height / 2);
    ASSERT_EQ(half.width, width);
    ASSERT_EQ(half.height, height);
    // The same picture in the same place, only softer.
    for (glm::ivec2 at : {glm::ivec2{width / 4, height / 2}, glm::ivec2{3 * width / 4, height / 2}}) {
        const glm::vec4 a = full.mean(at.x, at.y, 3);
        const glm::vec4 b = half.mean(at.x, at.y, 3);
        EXPECT_NEAR(a.r, b.r, 0.05f) << at.x;
        EXPECT_NEAR(a.g, b.g, 0.05f) << at.x;
    }
    EXPECT_GT(half.mean(width / 4, height / 2, 3).r, 0.9f);
    EXPECT_GT(half.mean(3 * width / 4, height / 2, 3).g, 0.9f);
}

} // namespace
