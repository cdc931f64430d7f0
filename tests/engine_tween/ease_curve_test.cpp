/*
 * Checks easing functions and keyframed curves as plain functions of time, comparing their results
 * with values worked out by hand. The ease tests go from what the enumerated eases share, a start
 * at 0 and an end at 1, to single midpoints and the mapping from stored integers. The curve tests
 * build AnimationCurve objects from Keyframe lists and sample them on, between and outside the
 * keys. No state passes from one test to the next, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using engine::AnimationCurve;
using engine::Ease;
using engine::EvaluateEase;
using engine::Keyframe;

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Casts each integer from 0 up to InOutFlash, so an ease numbered after InOutFlash would need
    // this bound moved to be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-5f) << "ease " << i;
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-5f) << "ease " << i;
        // Out-of-range and broken times are clamped rather than extrapolated.
        EXPECT_NEAR(EvaluateEase(ease, -3.0f), 0.0f, 1e-5f) << "ease " << i;
        EXPECT_NEAR(EvaluateEase(ease, 7.0f), 1.0f, 1e-5f) << "ease " << i;
        // NaN compares false with both bounds, so a clamp has to handle it on purpose; the rule is
        // that it counts as time 0.
        EXPECT_NEAR(EvaluateEase(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f, 1e-5f) << "ease " << i;
    }
}

TEST(EaseTest, MidpointsHaveTheExpectedShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutQuad joins two half-size parabolas: 2 * 0.25^2 = 0.125 at a quarter, and 1 - 2 * 0.25^2
    // = 0.875 at three quarters. Unset still eases, with OutQuad's 0.75 at the middle.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},      {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},     {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::Flash, 0.5f, 0.5f},        {Ease::InOutFlash, 0.5f, 0.5f}, {Ease::Unset, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-4f) << "ease " << static_cast<int>(c.ease);
    }
    // In-eases lag behind the line, out-eases run ahead of it.
    EXPECT_LT(EvaluateEase(Ease::InFlash, 0.5f), 0.5f);
    EXPECT_GT(EvaluateEase(Ease::OutFlash, 0.5f), 0.5f);
    // The back family leaves [0, 1] on its way; the flash family never does.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1.0f);
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash}) {
            EXPECT_GE(EvaluateEase(e, t), -1e-6f);
            EXPECT_LE(EvaluateEase(e, t), 1.0f + 1e-6f);
        }
    }
}

TEST(EaseTest, StoredNumbersMapToEases) {
    // These numbers come from stored data, so renumbering the enum would silently change saved
    // eases. Numbers outside it, such as -1 and 999, fall back to the default.
    EXPECT_EQ(engine::EaseFromInt(32), Ease::Flash);
    EXPECT_EQ(engine::EaseFromInt(18), Ease::OutExpo);
    EXPECT_EQ(engine::EaseFromInt(-1), engine::kDefaultEase);
    EXPECT_EQ(engine::EaseFromInt(999), engine::kDefaultEase);
}

TEST(AnimationCurveTest, DefaultCurveIsTheLineFromZeroToOne) {
    const AnimationCurve curve = AnimationCurve::Linear();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(curve.Evaluate(t), t, 1e-6f);
    }
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    // Flat tangents give the smooth-step shape 3s^2 - 2s^3 between the keys.
    const AnimationCurve smooth({Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, Keyframe{2.0f, 4.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(smooth.Evaluate(1.0f), 2.0f, 1e-5f);
    // Time 0.5 in a segment 2 long gives s = 0.25, so the result is 4 * (0.1875 - 0.03125) =
    // 0.625.
    EXPECT_NEAR(smooth.Evaluate(0.5f), 4.0f * (3.0f * 0.0625f - 2.0f * 0.015625f), 1e-5f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(5.0f), 4.0f);

    // Three keys given out of order: each segment uses its own keys' tangents.
    const AnimationCurve bump({Keyframe{1.0f, 0.0f, 0.0f, 0.0f}, Keyframe{0.0f, 0.0f, 0.0f, 4.0f},
                               Keyframe{0.5f, 1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(bump.length(), 3);
    EXPECT_FLOAT_EQ(bump.keys()[1].time, 0.5f);
    EXPECT_NEAR(bump.Evaluate(0.5f), 1.0f, 1e-6f);
    // s = 0.5 in [0, 0.5]: h00*0 + h10*0.5*4 + h01*1 = 0.125*2 + 0.5.
    EXPECT_NEAR(bump.Evaluate(0.25f), 0.75f, 1e-5f);
    EXPECT_NEAR(bump.Evaluate(0.75f), 0.5f, 1e-5f);
}

TEST(AnimationCurveTest, StepsEmptyAndBrokenKeys) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent turns the segment into a step: 1 holds up to, but not including, time 1,
    // where the second key's 3 takes over.
    const AnimationCurve step({Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 3.0f, inf, 0.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    // A key with a NaN time cannot be sorted, so it is dropped and the one left sets the value at
    // any time.
    const AnimationCurve withNan({Keyframe{std::numeric_limits<float>::quiet_NaN(), 9.0f, 0.0f, 0.0f},
                                  Keyframe{0.0f, 2.0f, 0.0f, 0.0f}});
    EXPECT_EQ(withNan.length(), 1);
    EXPECT_FLOAT_EQ(withNan.Evaluate(0.5f), 2.0f);
}
