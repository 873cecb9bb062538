/*
 * Checks ease(curve, t): its ends, its clamping outside 0 to 1, known values along the way, how
 * far the curves overshoot, and the conversion between curves and names. The tests share no state.
 * Those that must hold for the whole enum loop over every_curve(), the others over tables of
 * chosen curves.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/tween/ease.h"

using engine::Ease;
using engine::ease;

namespace {

// Builds the curves by casting each index of the name list, which relies on the enum's values
// running from 0 without gaps.
std::vector<Ease> every_curve() {
    std::vector<Ease> out;
    for (std::size_t i = 0; i < engine::EnumNames<Ease>::list.size(); ++i)
        out.push_back(static_cast<Ease>(i));
    return out;
}

} // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease curve : every_curve()) {
        SCOPED_TRACE(engine::enum_name(curve));
        EXPECT_EQ(ease(curve, 0), 0.0f);
        EXPECT_EQ(ease(curve, 1), 1.0f);
        EXPECT_EQ(ease(curve, -0.5f), 0.0f);
        EXPECT_EQ(ease(curve, 1.5f), 1.0f);
        // The ends are reached smoothly, not by a jump the clamping hides.
        EXPECT_NEAR(ease(curve, 1e-4f), 0, 0.01f);
        EXPECT_NEAR(ease(curve, 1 - 1e-4f), 1, 0.01f);
        // Samples both sides of the middle, where an in-out curve joins its two halves, so that a
        // mismatch between them shows up as a step.
        EXPECT_NEAR(ease(curve, 0.5f - 1e-4f), ease(curve, 0.5f + 1e-4f), 0.01f);
    }
}

TEST(Ease, CurvesHaveTheirShapes) {
    struct Case {
        Ease curve;
        float t;
        float expected;
    };
    // The values follow from the powers. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75
    // it is 1 - 0.125 = 0.875. InOutCubic at 0.25 is 4 * 0.25 cubed = 0.0625.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, // the first landing
        {Ease::InOutBack, 0.5f, 0.5f},      {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::enum_name(c.curve) << " at " << c.t);
        EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, OvershootingCurvesGoPastTheirEnds) {
    struct Case {
        Ease curve;
        float lowest, highest; // over the whole way, roughly
    };
    const Case cases[] = {
        {Ease::InBack, -0.1f, 1.0f},                                    // backwards first
        {Ease::OutBack, 0.0f, 1.1f},                                    // past the end, then back
        {Ease::InOutBack, -0.1f, 1.1f},                                 // both
        {Ease::OutElastic, 0.0f, 1.37f},                                // springs past the end
        {Ease::InElastic, -0.37f, 1.0f}, {Ease::OutBounce, 0.0f, 1.0f}, // bounces stay inside
        {Ease::InQuad, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enum_name(c.curve));
        // Both start at the opposite end of the range, so the samples themselves set them. The
        // loop includes t = 0 and t = 1, so lo ends at 0 or below and hi at 1 or above.
        float lo = 1, hi = 0;
        for (int i = 0; i <= 1000; ++i) {
            float v = ease(c.curve, i / 1000.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_NEAR(lo, c.lowest, 0.01f);
        EXPECT_NEAR(hi, c.highest, 0.01f);
    }
    // The way back comes first: in-back is below its start for the first third.
    EXPECT_LT(ease(Ease::InBack, 0.1f), 0);
    EXPECT_LT(ease(Ease::InBack, 0.3f), 0);
    EXPECT_GT(ease(Ease::InBack, 0.7f), 0);
}

TEST(Ease, NamesRoundTrip) {
    for (Ease curve : every_curve()) {
        SCOPED_TRACE(engine::enum_name(curve));
        EXPECT_EQ(engine::enum_from_name<Ease>(engine::enum_name(curve)), curve);
    }
    // A misspelt or empty name gives no value at all rather than falling back to some curve.
    EXPECT_FALSE(engine::enum_from_name<Ease>("in_bak"));
    EXPECT_FALSE(engine::enum_from_name<Ease>(""));
}
