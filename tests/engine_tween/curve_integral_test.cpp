// The closed-form integral of an animation curve, checked against the curves whose area is known
// and against a fine numeric sum of the curve's own evaluation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

double NumericArea(const AnimationCurve& c) {
    const float t0 = c.keys().front().time, t1 = c.keys().back().time;
    const int n = 20000;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const float t = t0 + (t1 - t0) * (static_cast<float>(i) + 0.5f) / n;
        sum += c.Evaluate(t);
    }
    return sum * (t1 - t0) / n;
}

TEST(CurveIntegral, KnownAreas) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        AnimationCurve curve;
        float area;
    } cases[] = {
        {"linear 0..1", AnimationCurve::Linear(), 0.5f},
        {"constant 1", AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}), 1.0f},
        {"constant 2 over 3 s", AnimationCurve({{0, 2, 0, 0}, {3, 2, 0, 0}}), 6.0f},
        {"a step holds its first value", AnimationCurve({{0, 2, 0, inf}, {1, 5, 0, 0}}), 2.0f},
        {"one key", AnimationCurve({{0, 3, 0, 0}}), 0.0f},
        {"no keys", AnimationCurve(), 0.0f},
        {"below zero", AnimationCurve({{0, -1, 0, 0}, {1, -1, 0, 0}}), -1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.DefiniteIntegral(), c.area, 1e-5f) << c.name;
}

TEST(CurveIntegral, MatchesTheEvaluatedCurve) {
    // An ease-in-out hump, as a wheel's speed curve is drawn: up from 0, held, back to 0.
    const AnimationCurve hump({{0, 0, 0, 3}, {0.3f, 1, 0.5f, 0.5f}, {0.8f, 0.9f, -1, -1}, {1, 0, -4, 0}});
    EXPECT_NEAR(hump.DefiniteIntegral(), NumericArea(hump), 1e-4);
    EXPECT_GT(hump.DefiniteIntegral(), 0.0f);
}

}  // namespace
