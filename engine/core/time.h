#pragma once

#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
    double scale = 1.0;
    double delta = 0.0;
    double real_delta = 0.0;
    double time = 0.0;
    double real_time = 0.0;
    double step_accumulator = 0.0;
    std::uint64_t frame = 0;
    bool in_physics_step = false;
};
} // namespace detail

/// Game and real time of the running engine. Game time is real time multiplied by the
/// scale; frame hooks, physics steps, delayed calls and routine waits follow game time.
class Time {
public:
    /// The length of one physics step, in game seconds.
    static constexpr double fixed_delta = 0.02;
    /// A real frame longer than this (a hitch, a debugger stop) counts as this long.
    static constexpr double max_real_delta = 1.0 / 3.0;

    static float scale() { return static_cast<float>(s.scale); }
    /// 0 freezes the game (no physics steps, no waits run out); 2 runs it twice as fast.
    static void set_scale(float scale) { s.scale = scale < 0 ? 0 : scale; }

    /// Game seconds of this frame, or of one physics step inside a physics-step hook.
    static float delta() { return static_cast<float>(s.in_physics_step ? fixed_delta : s.delta); }
    static float real_delta() { return static_cast<float>(s.real_delta); }
    /// Game seconds since the engine started (at the start of this frame's timers).
    static double time() { return s.time; }
    static double real_time() { return s.real_time; }
    static std::uint64_t frame_count() { return s.frame; }
    static bool in_physics_step() { return s.in_physics_step; }

    /// The main loop's side: starts a frame of `real_dt` seconds and returns how many
    /// physics steps are due in it.
    static int begin_frame(double real_dt);
    static void set_in_physics_step(bool on) { s.in_physics_step = on; }
    static void reset();

private:
    using State = detail::TimeState;
    static inline State s{};
};

} // namespace engine
