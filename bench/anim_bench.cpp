// What animated figures cost a frame: passengers walking through their state machine, and
// drivers with both hands pinned by IK, on the real engine.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/animator.h"
#include "engine/anim/hand_ik.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// The argument is the number of figures. All setup sits before the timed loop, so an iteration is
// one whole engine frame, not one figure.
void BM_PassengersFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Log::set_stderr(false);
    engine::Engine eng;
    eng.add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    for (int i = 0; i < count; ++i) {
        engine::Node* n = engine::HumanoidRig::build();
        if (!n) return state.SkipWithError("the figure's template did not build");
        n->set_local_position(glm::vec3(static_cast<float>(i), 0, 0));
        auto* a = n->get_component<engine::Animator>();
        // Both flags are written for every figure so that exactly one is true: with 10 figures, 0,
        // 2, 4, 6 and 8 idle and the other five walk. The label's halves rely on an even count.
        a->set_bool("isidle", i % 2 == 0);
        a->set_bool("iswalk", i % 2 == 1);
    }
    // Run untimed, so the work of starting the new components stays out of the figures.
    eng.frame(1.0 / 60.0);
    for (auto _ : state)
        eng.frame(1.0 / 60.0);
    state.SetLabel(std::to_string(count) + " figures, half idle, half walking");
}
// Two crowd sizes show how the frame's cost grows; divide by the count for a cost per figure.
BENCHMARK(BM_PassengersFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_DriverHandsFrame(benchmark::State& state) {
    engine::Log::set_stderr(false);
    engine::Engine eng;
    eng.add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    engine::Node* n = engine::HumanoidRig::build();
    if (!n) return state.SkipWithError("the figure's template did not build");
    // Set before the first frame, so no frame runs under another controller.
    n->get_component<engine::Animator>()->controller = "driver";
    auto* ik = n->get_component<engine::HandIK>();
    for (engine::Hand h : {engine::Hand::Left, engine::Hand::Right}) {
        // Mirrors one set of numbers across x = 0: the goals land at x = -0.18 and 0.18, the hints
        // at -0.5 and 0.5.
        float side = h == engine::Hand::Left ? -1.0f : 1.0f;
        ik->set_goal_position(h, {0.18f * side, 1.05f, -0.4f});
        ik->set_position_weight(h, 1);
        ik->set_rotation_weight(h, 1);
        ik->set_hint_position(h, {0.5f * side, 0.8f, 0});
        ik->set_hint_weight(h, 1);
    }
    eng.frame(1.0 / 60.0);
    for (auto _ : state)
        eng.frame(1.0 / 60.0);
    state.SetLabel("one seated driver, both hands on goals");
}
BENCHMARK(BM_DriverHandsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
