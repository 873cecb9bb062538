#include "engine/core/time.h"

#include <algorithm>

namespace engine {

int Time::begin_frame(double real_dt) {
    real_dt = std::clamp(real_dt, 0.0, max_real_delta);
    ++s.frame;
    s.real_delta = real_dt;
    s.real_time += real_dt;
    s.delta = real_dt * s.scale;
    s.time += s.delta;
    s.step_accumulator += s.delta;
    // A tiny tolerance keeps 50 steps in one game second despite rounding.
    constexpr double tolerance = 1e-9;
    int steps = 0;
    while (s.step_accumulator + tolerance >= fixed_delta) {
        s.step_accumulator -= fixed_delta;
        ++steps;
    }
    return steps;
}

void Time::reset() { s = State{}; }

} // namespace engine
