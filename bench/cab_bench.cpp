// What the cab driver's arms cost a frame: the hands' steering step (wheel, grips, open
// flags) and the IK pass that pins both hands, on the real cab model.

#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/anim/anim_subsystem.h"
#include "engine/anim/hand_ik.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "game/cab/hands.h"

namespace {

void BM_DriverArmsStepAndIk(benchmark::State& state) {
    engine::Log::set_stderr(false);
    engine::Engine eng;
    eng.add_subsystem(std::make_unique<engine::AnimationSubsystem>());
    engine::Node* cab = engine::Templates::instantiate("DriverCab");
    if (!cab) {
        state.SkipWithError("the cab model did not load");
        return;
    }
    engine::Node* arms = cab->find_child("Arms");
    auto* h = arms->get_component<game::hands>();
    auto* ik = arms->get_component<engine::HandIK>();
    eng.frame(1.0 / 60.0);
    int i = 0;
    for (auto _ : state) {
        // Sweep the whole lock so every re-grip branch is paid for.
        const float axis = std::sin(static_cast<float>(i++) * 0.05f);
        h->steer(axis);
        h->on_ik_pass();
        ik->solve();
        engine::Log::clear_capture();
    }
    state.SetLabel("steering step + both hands' IK, axis swept -1..1");
}
BENCHMARK(BM_DriverArmsStepAndIk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
