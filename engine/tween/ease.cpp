/*
 * Turns a time fraction into progress along a chosen curve. Each family starts from one base
 * function, the "in" form except for bounce, and the rest are mirrored from it: 1 - in(1 - t)
 * gives "out", and in_out joins two half-size copies at the middle. ease answers both ends itself
 * before it picks a curve.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr float back_c1 = 1.70158f; // about 10% overshoot
constexpr float back_c2 = back_c1 * 1.525f;
// One more than back_c1, so that the cubic in in_back comes to exactly 1 at t = 1.
constexpr float back_c3 = back_c1 + 1;

// Four parabolas that meet at height 1. At t = 2/2.75 the second gives 7.5625 * (0.5/2.75)^2 +
// 0.75 = 1, where the third takes over.
float out_bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// With in_quad, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float in_out(float t, float (*in)(float)) {
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float in_quad(float t) {
    return t * t;
}
float in_cubic(float t) {
    return t * t * t;
}
float in_back(float t) {
    return back_c3 * t * t * t - back_c1 * t * t;
}
// The 0.75 phase shift makes the sine -1 at t = 1, so the curve ends on 1. At t = 0 it gives about
// -0.0005, which ease's own answer of 0 hides.
float in_elastic(float t) {
    constexpr float c4 = glm::two_pi<float>() / 3;
    return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * c4);
}
float in_bounce(float t) {
    return 1 - out_bounce(1 - t);
}

// The in-out back overshoots on each side by its own, larger amount.
float in_back_wide(float t) {
    return (back_c2 + 1) * t * t * t - back_c2 * t * t;
}

} // namespace

float ease(Ease curve, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return in_quad(t);
    case Ease::OutQuad:
        return 1 - in_quad(1 - t);
    case Ease::InOutQuad:
        return in_out(t, in_quad);
    case Ease::InCubic:
        return in_cubic(t);
    case Ease::OutCubic:
        return 1 - in_cubic(1 - t);
    case Ease::InOutCubic:
        return in_out(t, in_cubic);
    case Ease::InBack:
        return in_back(t);
    case Ease::OutBack:
        return 1 - in_back(1 - t);
    case Ease::InOutBack:
        return in_out(t, in_back_wide);
    case Ease::InElastic:
        return in_elastic(t);
    case Ease::OutElastic:
        return 1 - in_elastic(1 - t);
    case Ease::InOutElastic:
        return in_out(t, in_elastic);
    case Ease::InBounce:
        return in_bounce(t);
    case Ease::OutBounce:
        return out_bounce(t);
    case Ease::InOutBounce:
        return in_out(t, in_bounce);
    }
    // Reached by a value outside the enum, which then moves linearly.
    return t;
}

} // namespace engine
