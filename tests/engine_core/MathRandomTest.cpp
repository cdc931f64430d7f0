// The engine's random generator (pinned sequences), the geometry types and the event type.

#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestSupport.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

using engine::Color;
using engine::Event;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Random;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace coretest {
namespace {

// These numbers are the generator's contract: the same on every machine and every build. A change
// here changes every replay that draws from the engine's generator.
TEST(RandomTest, SeededSequencesArePinned) {
    Random::InitState(42);
    // The state after seeding is pinned apart from the outputs, so a failure shows whether the
    // seeding or the stepping has changed.
    EXPECT_EQ(Random::state(), (Random::State{803958421u, 3184996902u, 2993090819u, 686809907u}));
    const std::uint32_t raw[] = {0x5c04bf7du, 0x5846f0d9u, 0xdd2dfc3bu, 0x8a8c6ad6u};
    for (std::uint32_t expected : raw) EXPECT_EQ(Random::NextUInt(), expected);

    Random::InitState(7);
    std::vector<int> ints;
    // The upper bound of an int range is excluded, so these values lie in 0 to 9.
    for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 10));
    EXPECT_EQ(ints, (std::vector<int>{8, 9, 8, 5, 5, 4, 2, 3}));

    Random::InitState(9);
    std::vector<int> signedInts;
    for (int i = 0; i < 6; ++i) signedInts.push_back(Random::Range(-5, 5));
    EXPECT_EQ(signedInts, (std::vector<int>{4, -4, 3, -1, 1, 3}));
    Random::InitState(9);
    std::vector<int> reversed;
    // With the same seed the draws are the same, but the offset is taken down from the first
    // bound: an offset of 9 gives -5 + 9 = 4 above and 5 - 9 = -4 here, so the list is the earlier
    // one negated.
    for (int i = 0; i < 6; ++i) reversed.push_back(Random::Range(5, -5));  // in (-5, 5]
    EXPECT_EQ(reversed, (std::vector<int>{-4, 4, -3, 1, -1, -3}));

    Random::InitState(123);
    // Hexadecimal literals state the floats bit for bit, so the comparison needs no tolerance.
    EXPECT_EQ(Random::value(), 0x1.a917b4p-2f);
    EXPECT_EQ(Random::value(), 0x1.d0bec4p-3f);
    EXPECT_EQ(Random::value(), 0x1.6e9cbap-1f);
}

TEST(RandomTest, StateRoundTripsAndEdgesHold) {
    Random::InitState(5);
    Random::NextUInt();
    // Saved after one draw, so a state in mid-sequence is tested and not just a fresh seed. The
    // replay must draw in the same order, since both calls advance the one generator.
    const Random::State saved = Random::state();
    const float a = Random::Range(-1.0f, 1.0f);
    const int b = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), a);
    EXPECT_EQ(Random::Range(0, 1000), b);

    // An empty range gives back its bound, although the upper int bound is otherwise excluded.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_TRUE(v >= -2 && v < 3) << v;
        const float f = Random::value();
        // Unlike the int range, value() may return its upper end, 1.
        ASSERT_TRUE(f >= 0.0f && f <= 1.0f) << f;
    }
    // The full int range spans 2^32 values and must not overflow.
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(INT32_MIN, INT32_MAX);
        // Only the excluded upper bound is checked, because no int lies below INT32_MIN.
        ASSERT_LT(v, INT32_MAX);
    }

    std::vector<std::string> errors;
    // The sink refers to a local vector, so it has to be removed before the test returns.
    engine::Log::SetSink([&](engine::LogLevel, const std::string& l) { errors.push_back(l); });
    Random::InitState(0);
    const Random::State zeroSeed = Random::state();
    // Moves the state away from zeroSeed; otherwise the equality below would hold even if the
    // refused state had left the generator untouched.
    Random::InitState(1);
    Random::SetState({0, 0, 0, 0});  // cannot advance: refused, reseeded with 0
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Random::state(), zeroSeed);
    EXPECT_NE(Random::NextUInt(), 0u);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 90}, {30, 45, 60}, {10, 200, 300}, {89, 10, 0}, {270, 0, 45}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(engine::ToString(e));
        const Quaternion q = Quaternion::Euler(e);
        // Rotations are compared, not angles, because different angle triples can describe the
        // same rotation. The cases with x at 89 and 270 lie near or at the pole, where y and z
        // turn about the same axis.
        EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q);
    }
    EXPECT_EQ(Quaternion::Euler(0, 0, 90).eulerAngles(), (Vector3{0, 0, 90}));
    // x before y: right stays put under x and then turns to back under y (the other order
    // would give up).
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    EXPECT_EQ(q * Vector3::right(), Vector3::back());
    EXPECT_EQ(q * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 0, 90), 0.5f),
              Quaternion::Euler(0, 0, 45));
}

TEST(MathTest, MatricesInvertAndTransform) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    EXPECT_EQ(m * m.inverse(), Matrix4x4::identity());
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 3 * 4 = 24.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
    const Vector3 p{5, -1, 2};
    EXPECT_EQ(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // A scale of 0 on y leaves nothing to invert; the result is the zero matrix, not infinities.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());  // singular
    // A vector has no position, so the translation is ignored; as a point it would become {2, 3,
    // 4}.
    EXPECT_EQ(Matrix4x4::Translate({1, 2, 3}).MultiplyVector({1, 1, 1}), Vector3::one());
    const Matrix4x4 ortho = Matrix4x4::Ortho(0, 100, 0, 50, -1, 1);
    EXPECT_EQ(ortho.MultiplyPoint({100, 50, 0}), (Vector3{1, 1, 0}));
    EXPECT_EQ(ortho.MultiplyPoint({0, 0, 0}), (Vector3{-1, -1, 0}));
}

TEST(MathTest, ScalarAndVectorHelpers) {
    EXPECT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_EQ(Mathf::Repeat(5, 0), 0);  // no division by zero
    EXPECT_EQ(Mathf::PingPong(4, 3), 2);
    // 10 - 350 = -340, which wraps to the short way round, +20.
    EXPECT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // Half of that short way is added to the start, 350 + 10, and the result is not wrapped back
    // to 0.
    EXPECT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // half to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10), (Vector2{3, 4}));
    // The distance is 5, so a step of 2.5 goes halfway; the step of 10 above stops at the target.
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), (Vector2{1.5f, 2}));
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    // Red is the highest byte and alpha the lowest; 0.5 * 255 = 127.5 rounds up to 0x80.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToRGBA32(), 0xFF8000FFu);
    EXPECT_EQ(Color::FromBytes(255, 0, 0), Color::red());
    const Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles that
    // merely touch, as at x = 10 below, do not overlap.
    EXPECT_FALSE(r.Contains({10, 5}));
    EXPECT_TRUE((Rect{10, 5, -10, -5}).Contains({5, 2}));  // negative size
    EXPECT_TRUE(r.Overlaps({9, 4, 5, 5}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
}

TEST(EventTest, ListenersMayChangeTheListWhileItIsInvoked) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the listeners, which capture them by reference and read them only during
    // Invoke, after AddListener has filled them in.
    Event<int>::ListenerId second = 0, self = 0;
    e.AddListener([&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.RemoveListener(second);
        e.AddListener([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = e.AddListener([&](int) { calls.push_back("second"); });
    self = e.AddListener([&](int v) {
        calls.push_back("self" + std::to_string(v));
        e.RemoveListener(self);
    });
    // An empty function is refused with id 0 and does not count as a listener.
    EXPECT_EQ(e.AddListener(nullptr), 0u);
    e.Invoke(1);
    // second is removed before its turn and is not called, while the listener added during the
    // call waits for the next Invoke.
    EXPECT_EQ(calls, (Lines{"first1", "self1"}));
    EXPECT_EQ(e.listenerCount(), 2);
    // The copy has a list of its own. Its first listener still changes e, not the copy, so the
    // copy's pass is unaffected.
    Event<int> copy = e;
    calls.clear();
    copy.Invoke(2);
    EXPECT_EQ(calls, (Lines{"first2", "added2"}));
    EXPECT_FALSE(e.RemoveListener(second));
    e.RemoveAllListeners();
    EXPECT_EQ(e.listenerCount(), 0);
}

}  // namespace
}  // namespace coretest
