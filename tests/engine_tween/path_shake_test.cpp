// Path sampling and the shake and punch motions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tween/Path.h"
#include "engine/tween/Shake.h"

using engine::PathCurve;
using engine::PathType;
using engine::Vector3;

namespace {

// A small seeded generator for the tests' own random numbers.
struct TestRandom {
    std::uint32_t state;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

TEST(PathTest, LinearPathMovesAtConstantSpeed) {
    const PathCurve path({{0, 0, 0}, {10, 0, 0}, {10, 30, 0}}, PathType::Linear);
    EXPECT_EQ(path.samples().size(), 21u);  // 10 samples per segment after the start point
    EXPECT_FLOAT_EQ(path.length(), 40.0f);
    EXPECT_EQ(path.Evaluate(0.125f), (Vector3{5, 0, 0}));
    EXPECT_EQ(path.Evaluate(0.25f), (Vector3{10, 0, 0}));
    EXPECT_EQ(path.Evaluate(0.5f), (Vector3{10, 10, 0}));
    EXPECT_EQ(path.Evaluate(1.0f), (Vector3{10, 30, 0}));
    EXPECT_EQ(path.Evaluate(-2.0f), (Vector3{0, 0, 0}));
    EXPECT_EQ(path.Evaluate(3.0f), (Vector3{10, 30, 0}));
}

TEST(PathTest, CatmullRomPassesThroughEveryWaypoint) {
    const std::vector<Vector3> points{{0, 0, 0}, {10, 10, 0}, {20, 0, 5}, {30, 10, 0}};
    const PathCurve path(points, PathType::CatmullRom);
    ASSERT_EQ(path.samples().size(), 31u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(path.samples()[i * 10], points[i]) << "waypoint " << i;
    }
    // The curve bends: between the first two waypoints it leaves the straight line.
    const Vector3 mid = path.samples()[5];
    EXPECT_GT(std::abs(mid.x - mid.y), 0.1f);
    // Longer than the straight polyline through the waypoints, and still ends at the last one.
    EXPECT_GT(path.length(), 3.0f * 14.1f);
    EXPECT_EQ(path.Evaluate(1.0f), points.back());
}

TEST(PathTest, DegeneratePaths) {
    EXPECT_EQ(PathCurve().Evaluate(0.5f), Vector3::zero());
    const PathCurve single({{3, 4, 5}}, PathType::CatmullRom);
    EXPECT_EQ(single.Evaluate(0.5f), (Vector3{3, 4, 5}));
    const PathCurve still({{1, 1, 1}, {1, 1, 1}}, PathType::Linear, 0);
    EXPECT_EQ(still.samples().size(), 2u);  // a resolution below 1 counts as 1
    EXPECT_EQ(still.Evaluate(0.5f), (Vector3{1, 1, 1}));
}

TEST(ShakeTest, SameRandomNumbersGiveTheSameShake) {
    TestRandom r1{42};
    TestRandom r2{42};
    TestRandom r3{43};
    const auto a = engine::MakeShakePoints(0.5f, {10, 10, 0}, 20, 90, true, std::ref(r1));
    const auto b = engine::MakeShakePoints(0.5f, {10, 10, 0}, 20, 90, true, std::ref(r2));
    const auto c = engine::MakeShakePoints(0.5f, {10, 10, 0}, 20, 90, true, std::ref(r3));
    ASSERT_EQ(a.size(), 12u);  // 20 per second for 0.5 s, between a zero at each end
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.front(), Vector3::zero());
    EXPECT_EQ(a.back(), Vector3::zero());
}

TEST(ShakeTest, StrengthLimitsTheAxesAndFadeOutShrinksTheOffsets) {
    TestRandom r{7};
    const auto z = engine::MakeShakePoints(1.0f, {0, 0, 15}, 10, 45, true, std::ref(r));
    for (std::size_t i = 1; i + 1 < z.size(); ++i) {
        EXPECT_EQ(z[i].x, 0.0f);
        EXPECT_EQ(z[i].y, 0.0f);
        EXPECT_LE(std::abs(z[i].z), 15.0f);
        EXPECT_GT(std::abs(z[i].z), 0.0f);
        if (i > 1) {
            EXPECT_LT(z[i].z * z[i - 1].z, 0.0f) << "one axis: each offset swings to the other side";
        }
    }
    EXPECT_LT(std::abs(z[z.size() - 2].z), std::abs(z[1].z));

    TestRandom q{9};
    const auto flat = engine::MakeShakePoints(1.0f, {4, 0, 0}, 5, 0, false, std::ref(q));
    for (std::size_t i = 1; i + 1 < flat.size(); ++i) {
        EXPECT_FLOAT_EQ(std::abs(flat[i].x), 4.0f);  // no randomness, no fade: full strength
    }
}

TEST(ShakeTest, BadSettingsStayBounded) {
    TestRandom r{1};
    EXPECT_EQ(engine::MakeShakePoints(-1.0f, {1, 1, 1}, -5, 500, true, std::ref(r)).size(), 3u);
    EXPECT_EQ(engine::MakeShakePoints(1e9f, {1, 1, 1}, 1000000, 90, true, std::ref(r)).size(), 1002u);
    EXPECT_EQ(engine::MakeShakePoints(1.0f, {0, 0, 0}, 10, 90, true, std::ref(r))[5], Vector3::zero());
}

TEST(ShakeTest, EvaluateShakeInterpolatesBetweenPoints) {
    const std::vector<Vector3> points{{0, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(engine::EvaluateShake(points, 0.25f), (Vector3{1, 0, 0}));
    EXPECT_EQ(engine::EvaluateShake(points, 0.5f), (Vector3{2, 0, 0}));
    EXPECT_EQ(engine::EvaluateShake(points, 1.0f), Vector3::zero());
}

TEST(PunchTest, SwingsOutAndComesToRest) {
    const Vector3 punch{0, 10, 0};
    EXPECT_EQ(engine::EvaluatePunch(punch, 3, 1.0f, 0.0f), Vector3::zero());
    EXPECT_EQ(engine::EvaluatePunch(punch, 3, 1.0f, 1.0f), Vector3::zero());
    // The first swing goes towards the punch.
    EXPECT_GT(engine::EvaluatePunch(punch, 3, 1.0f, 1.0f / 6.0f).y, 0.0f);
    // The second swing overshoots past the start, scaled by the elasticity.
    const float back = engine::EvaluatePunch(punch, 3, 1.0f, 0.5f).y;
    EXPECT_LT(back, 0.0f);
    EXPECT_FLOAT_EQ(engine::EvaluatePunch(punch, 3, 0.5f, 0.5f).y, back * 0.5f);
    EXPECT_FLOAT_EQ(engine::EvaluatePunch(punch, 3, 0.0f, 0.5f).y, 0.0f);
}

}  // namespace
