// Tweens of transforms on the real frame loop: end values of every kind, paths, rotation modes,
// seeded shakes, punches, and targets that are destroyed mid-tween.

#include <gtest/gtest.h>

#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::Tween;
using engine::Vector3;
namespace Tweens = engine::Tweens;

namespace {

// Compares component by component. A failure is reported at the lines in here, not at the
// caller's, so the printed values have to identify the case.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Adds a freshly reset engine and one target object to the base fixture. Time advances through
// Frames, which steps the whole engine, so time scaling and deferred destruction take part in the
// results.
class TransformTweenTest : public tween_test::TweenTest {
protected:
    // The base runs first, so errors logged while the engine is being set up are already captured.
    // The tween manager is installed after the reset and before the target is created.
    void SetUp() override {
        TweenTest::SetUp();
        engine::Engine::Reset();
        engine::TweenManager::Install();
        object = GameObject::Create("target");
        t = object->transform();
    }
    // Tweens are killed before the engine state they act on is reset. The base comes last because
    // it removes the log sink, whose lambda points into this fixture.
    void TearDown() override {
        engine::TweenManager::KillAll();
        engine::Engine::Reset();
        TweenTest::TearDown();
    }
    // Frames through the engine's loop, which drives the tweens.
    static void Frames(float dt, int count) {
        for (int i = 0; i < count; ++i) {
            engine::Engine::Step(dt);
        }
    }

    // Both pointers are borrowed: the fixture never deletes them. Once a test has destroyed the
    // object, neither may be used again.
    GameObject* object = nullptr;
    Transform* t = nullptr;
};

// Each row pairs a factory with a reader, so one loop can cover moves, scales, paths, shakes and
// punches. The single-axis rows also prove that the other components keep their values: LocalMoveX
// expects {7, 2, 1} from a start of {1, 2, 1}. The shake and the punch have to come back to where
// they began.
TEST_F(TransformTweenTest, EveryKindEndsOnItsTarget) {
    struct Case {
        const char* kind;
        std::function<Tween(Transform*)> make;
        std::function<Vector3(Transform*)> read;
        Vector3 expected;
    };
    auto pos = [](Transform* x) { return x->localPosition; };
    auto scale = [](Transform* x) { return x->localScale; };
    const Case cases[] = {
        {"LocalMove", [](Transform* x) { return Tweens::LocalMove(x, {3, 4, 5}, 0.5f); }, pos, {3, 4, 5}},
        {"LocalMoveX", [](Transform* x) { return Tweens::LocalMoveX(x, 7, 0.5f); }, pos, {7, 2, 1}},
        {"LocalMoveY", [](Transform* x) { return Tweens::LocalMoveY(x, -6, 0.5f); }, pos, {1, -6, 1}},
        {"Scale", [](Transform* x) { return Tweens::Scale(x, Vector3{2, 3, 1}, 0.5f); }, scale, {2, 3, 1}},
        {"ScaleUniform", [](Transform* x) { return Tweens::Scale(x, 0.5f, 0.5f); }, scale, {0.5f, 0.5f, 0.5f}},
        {"ScaleX", [](Transform* x) { return Tweens::ScaleX(x, 4, 0.5f); }, scale, {4, 1, 1}},
        {"ScaleY", [](Transform* x) { return Tweens::ScaleY(x, 4, 0.5f); }, scale, {1, 4, 1}},
        {"LocalPath", [](Transform* x) { return Tweens::LocalPath(x, {{5, 2, 1}, {5, 8, 1}}, 0.5f); }, pos, {5, 8, 1}},
        {"ShakePosition", [](Transform* x) { return Tweens::ShakePosition(x, 0.5f, {3, 3, 0}, 20); }, pos, {1, 2, 1}},
        {"PunchScale", [](Transform* x) { return Tweens::PunchScale(x, {0.5f, 0.5f, 0}, 0.5f, 4); }, scale, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Rows share one transform, so both properties are reset before each; otherwise a row
        // would start from the end of the one before.
        t->localPosition = {1, 2, 1};
        t->localScale = Vector3::one();
        int completions = 0;
        // OutBack overshoots its target on the way, so a correct end shows that the final value is
        // landed on exactly. The returned handle is dropped, and the tween keeps running without
        // it.
        c.make(t).SetEase(Ease::OutBack).OnComplete([&] { ++completions; });
        // Four frames reach 0.4 s and the fifth goes to 0.6 s, beyond the 0.5 s duration, so the
        // end is crossed inside a frame instead of being hit exactly.
        Frames(0.1f, 4);
        Frames(0.2f, 1);
        ExpectNear(c.read(t), c.expected);
        EXPECT_EQ(completions, 1) << c.kind;
    }
}

TEST_F(TransformTweenTest, StartIsReadAfterTheDelay) {
    t->localPosition = {0, 0, 0};
    Tweens::LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(0.25f, 1);
    t->localPosition = {4, 0, 0};  // moved while the tween waits
    Frames(0.25f, 1);
    Frames(0.5f, 1);
    // The delay ends at 0.5 s, where the start is read as 4. Half of the way from 4 to 10 gives 7;
    // a start read at creation would give 5.
    ExpectNear(t->localPosition, {7, 0, 0});
}

TEST_F(TransformTweenTest, TweensRunOnScaledTime) {
    Tweens::LocalMoveX(t, 10, 1.0f).SetEase(Ease::Linear);
    // At half speed a 0.5 s frame advances the tween by 0.25 s, a quarter of 10 units. At scale 0
    // the four frames below must not move it at all.
    engine::Time::SetTimeScale(0.5f);
    Frames(0.5f, 1);
    EXPECT_NEAR(t->localPosition.x, 2.5f, 1e-4f);
    engine::Time::SetTimeScale(0.0f);
    Frames(0.5f, 4);
    EXPECT_NEAR(t->localPosition.x, 2.5f, 1e-4f);
    // The scale is set through a static call and not held by the fixture, so it is put back to
    // normal before the test ends.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TransformTweenTest, LinearWorldPathFollowsThePointsAtConstantSpeed) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->localPosition = {100, 0, 0};
    t->SetParent(parent->transform(), false);
    t->localPosition = Vector3::zero();  // world (100, 0, 0)
    // The path begins at the transform's current world position, which is not in the list: 10
    // units along x, then 30 along y. At 40 units in 4 s it covers 10 units a second, so after 2 s
    // it is 10 units up the second leg.
    Tweens::Path(t, {{110, 0, 0}, {110, 30, 0}}, 4.0f, engine::PathType::Linear).SetEase(Ease::Linear);
    Frames(1.0f, 1);  // a quarter of 40 units
    ExpectNear(t->position(), {110, 0, 0});
    Frames(1.0f, 1);
    ExpectNear(t->position(), {110, 10, 0});
    Frames(2.0f, 1);
    ExpectNear(t->position(), {110, 30, 0});
    // The points are world positions while the parent sits at x = 100, so the local x ends at 110
    // - 100 = 10.
    ExpectNear(t->localPosition, {10, 30, 0});
}

TEST_F(TransformTweenTest, RotateModesTurnTheShortOrTheGivenWay) {
    struct Case {
        engine::RotateMode mode;
        float from;
        float to;
        float halfway;  // z in [0, 360) after half the tween
    };
    const Case cases[] = {
        {engine::RotateMode::Fast, 10, 350, 0},            // 20 degrees back through 0
        {engine::RotateMode::FastBeyond360, 10, 350, 180},  // 340 degrees forward
        {engine::RotateMode::FastBeyond360, 0, 360, 180},   // a full turn
        {engine::RotateMode::Fast, 0, 360, 0},             // nothing to turn
    };
    for (const Case& c : cases) {
        t->SetLocalEulerAngles({0, 0, c.from});
        Tweens::LocalRotate(t, {0, 0, c.to}, 1.0f, c.mode).SetEase(Ease::Linear);
        Frames(0.5f, 1);
        const float z = t->localEulerAngles().z;
        // Measures the distance around the circle, since an angle near 0 may read as just below
        // 360. With z = 359.99 and halfway 0 the plain difference is 359.99, but 360 - 359.99 =
        // 0.01 is the real error.
        EXPECT_NEAR(std::min(std::abs(z - c.halfway), 360.0f - std::abs(z - c.halfway)), 0.0f, 0.05f)
            << "from " << c.from << " to " << c.to;
        Frames(0.5f, 1);
        // Brings the target into [0, 360), so 360 is compared as 0 and 350 stays 350.
        const float end = std::fmod(c.to + 360.0f, 360.0f);
        const float zEnd = t->localEulerAngles().z;
        EXPECT_NEAR(std::min(std::abs(zEnd - end), 360.0f - std::abs(zEnd - end)), 0.0f, 0.05f);
    }
}

TEST_F(TransformTweenTest, SeededShakesRepeatExactly) {
    // Resets the pose and seeds the generator before creating the shakes, so two runs with one
    // seed draw the same numbers. The three shakes share that generator, so the order in which
    // they are created is part of the result.
    auto record = [&](std::uint32_t seed) {
        t->localPosition = Vector3::zero();
        t->localScale = Vector3::one();
        t->SetLocalEulerAngles(Vector3::zero());
        engine::Random::InitState(seed);
        Tweens::ShakePosition(t, 0.5f, {10, 10, 0}, 20, 90);
        Tweens::ShakeScale(t, 0.5f, {0.3f, 0.3f, 0}, 10, 45);
        Tweens::ShakeRotation(t, 0.5f, {0, 0, 15}, 10, 90);
        std::vector<Vector3> seen;
        // Six frames of 1/15 s reach 0.4 s, still inside the 0.5 s shakes, and store three vectors
        // each, 18 in all.
        for (int i = 0; i < 6; ++i) {
            Frames(1.0f / 15.0f, 1);
            seen.push_back(t->localPosition);
            seen.push_back(t->localScale);
            seen.push_back(t->localEulerAngles());
        }
        // Runs past the end so that the shakes are over before the next recording resets the
        // transform; a shake still running would disturb it.
        Frames(0.5f, 1);
        ExpectNear(t->localPosition, Vector3::zero());
        ExpectNear(t->localScale, Vector3::one());
        return seen;
    };
    const auto first = record(1234);
    const auto second = record(1234);
    const auto other = record(99);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared without a tolerance: one seed must repeat the motion exactly, not just closely.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) differs = differs || first[i] != other[i];
    EXPECT_TRUE(differs);
    // While shaking, the position really leaves its rest.
    EXPECT_GT(first[0].magnitude(), 0.5f);
}

TEST_F(TransformTweenTest, ADestroyedTargetStopsQuietly) {
    int completions = 0;
    int updates = 0;
    Tween move = Tweens::LocalMove(t, {5, 5, 5}, 1.0f).OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
    Tween seq = Tweens::MakeSequence().Append(Tweens::Scale(t, 2.0f, 1.0f));
    Frames(0.25f, 1);
    // Destruction is deferred to the end of the next frame, so the tween may update once more
    // after this count, but no more than once.
    const int before = updates;
    engine::Object::Destroy(object);
    Frames(0.25f, 1);  // the object goes at the end of this frame
    Frames(0.25f, 2);
    // Completing a tween whose target is gone must neither write to the transform nor run the
    // completion callback.
    move.Complete();
    EXPECT_EQ(completions, 0);
    EXPECT_LE(updates, before + 1);
    EXPECT_FALSE(move.IsActive());
    Frames(1.0f, 1);
    EXPECT_FALSE(seq.IsActive());  // the sequence itself finishes; its child stopped quietly
    EXPECT_EQ(engine::TweenManager::ActiveCount(), 0u);
}

TEST_F(TransformTweenTest, ColourTweenLinkedToAnObjectStopsWithIt) {
    engine::Color color = engine::Color::white();
    int completions = 0;
    // The lambdas touch just a local colour, so the link is the one thing that ties this endless
    // tween to the object.
    Tween fade = Tweens::To([&] { return color; }, [&](engine::Color c) { color = c; }, engine::Color(1, 1, 1, 0.2f), 2.0f)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetLink(object)
                     .OnComplete([&] { ++completions; });
    Frames(1.0f, 1);
    // Alpha runs from 1 to 0.2 in 2 s, so 1 s gives 1 - 0.4 = 0.6. At 3 s the yoyo is 1 s into its
    // way back: 0.2 + 0.4 = 0.6 again.
    EXPECT_NEAR(color.a, 0.6f, 1e-4f);
    Frames(2.0f, 1);  // back again in the second cycle
    EXPECT_NEAR(color.a, 0.6f, 1e-4f);
    engine::Object::Destroy(object);
    Frames(0.5f, 2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TransformTweenTest, NullTransformGivesAnEmptyHandle) {
    // A null target yields an empty handle and registers nothing, which the active count of 0
    // confirms.
    Tween none = Tweens::LocalMove(nullptr, {1, 1, 1}, 1.0f);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(Tweens::ShakePosition(nullptr, 1.0f, {1, 1, 1}).IsEmpty());
    EXPECT_EQ(engine::TweenManager::ActiveCount(), 0u);
}

TEST_F(TransformTweenTest, AxisSequenceMovesXAndYTogether) {
    // A move along x joined with a move along y, each with its own ease, as the animation tables
    // build their axis-wise moves.
    t->localPosition = {0, 0, 3};
    Tweens::MakeSequence()
        .Append(Tweens::LocalMoveX(t, 10, 1.0f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveY(t, 20, 1.0f).SetEase(Ease::InQuad));
    // Halfway, the linear x is 5 and the quadratic y is 0.25 * 20 = 5. Both tweens write the same
    // localPosition in one frame, so each must change its own component alone; z staying at 3
    // shows that neither overwrites the rest.
    Frames(0.5f, 1);
    ExpectNear(t->localPosition, {5, 5, 3});
    Frames(0.5f, 1);
    ExpectNear(t->localPosition, {10, 20, 3});
}

}  // namespace
