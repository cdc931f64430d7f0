// The curve-driven clip speed: durations from a distance, the clip's speed following the curve,
// the completion, and the playbacks that cannot run (no clip player, a flat curve).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animation.h"
#include "engine/store/PlayerPrefs.h"
#include "home/AnimationSpeed.h"

namespace {

// Checks a component that drives a clip's speed along a curve so that the clip covers a given
// distance. The tests build a wheel, derive a duration from the clip's speed and the distance,
// and, where playback matters, step the engine at 60 frames a second and count completions. Wheels
// are left to the engine reset after the test, so a looped test can have several alive at once.
class AnimationSpeedTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::OpenInMemory(); }
    void TearDown() override { engine::Engine::Reset(); }
    // A wheel that turns 18 degrees a second at speed 1 under a curve-driven speed.
    AnimationSpeed* MakeWheel(const engine::AnimationCurve& curve, bool withClip = true) {
        engine::GameObject* wheel = engine::GameObject::Create("Wheel");
        if (withClip) {
            auto clip = std::make_shared<engine::AnimationClip>("UIAddStepDraw_Idleslow");
            clip->wrapMode = engine::WrapMode::Loop;
            // 360 degrees over 20 seconds is the 18 degrees a second that the tests pass in as the
            // speed; change either and the turned distance no longer matches.
            clip->SetCurve("", "localEulerAngles.z", engine::ClipCurve::Linear(0, 0, 20, -360));
            auto* a = wheel->AddComponent<engine::Animation>();
            // The wheel must stand still until Play, or the angle read at completion would include
            // earlier turning.
            a->playAutomatically = false;
            a->AddClip(clip, clip->name());
            a->clip = clip;
        }
        auto* speed = wheel->AddComponent<AnimationSpeed>();
        speed->curve = curve;
        return speed;
    }
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so 2.5 seconds is 150 steps even
        // if the product lands just below.
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) engine::Engine::Step(1.0f / 60.0f);
    }
};

// The duration is the distance over speed times the curve's integral: the linear curve integrates
// to 0.5, so 540 / (18 * 0.5) = 60, and the constant one gives 720 / 18 = 40.
TEST_F(AnimationSpeedTest, DurationsFromADistance) {
    struct Case {
        const char* name;
        engine::AnimationCurve curve;
        float speed, area, duration;
    } cases[] = {
        {"linear curve, 540 at 18", engine::AnimationCurve::Linear(), 18, 540, 60},
        {"constant 1", engine::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}), 18, 720, 40},
    };
    for (const Case& c : cases) {
        AnimationSpeed* s = MakeWheel(c.curve);
        EXPECT_NEAR(s->SetDurationByArea(c.speed, c.area).Duration(), c.duration, 1e-3f) << c.name;
    }
}

TEST_F(AnimationSpeedTest, TheClipTurnsTheDistanceAndCompletesOnce) {
    AnimationSpeed* s = MakeWheel(engine::AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}));
    int completions = 0;
    float turned = 0.0f;
    s->SetDurationByArea(18, 90)
        .OnAllComplete([&] {
            ++completions;
            // The angle runs downwards, so a quarter turn reads as -90 or 270; both become 270
            // here, and 360 - 270 = 90.
            turned = 360.0f - std::fmod(s->transform()->localEulerAngles().z + 360.0f, 360.0f);
        })
        .Play("UIAddStepDraw_Idleslow");
    EXPECT_NEAR(s->Duration(), 5.0f, 1e-4f);
    Run(2.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(s->Playing());
    // This brings the total to 5.5 seconds, past the 5-second end, so a second completion in the
    // extra half second would also be caught.
    Run(3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s->Playing());
    EXPECT_NEAR(turned, 90.0f, 1.0f) << "the clip turned the distance when the playback completed";
}

TEST_F(AnimationSpeedTest, PlaybacksThatCannotRunCompleteAtOnce) {
    struct Case {
        const char* name;
        engine::AnimationCurve curve;
        bool clip;
    } cases[] = {
        {"a single key integrates to 0", engine::AnimationCurve({{0, 1, 0, 0}}), true},
        {"a negative integral", engine::AnimationCurve({{0, -1, 0, 0}, {1, -1, 0, 0}}), true},
        {"no clip player", engine::AnimationCurve::Linear(), false},
    };
    for (const Case& c : cases) {
        AnimationSpeed* s = MakeWheel(c.curve, c.clip);
        int completions = 0;
        // The callback is attached before Play because these playbacks may complete inside that
        // call.
        s->SetDurationByArea(18, 540).OnAllComplete([&] { ++completions; }).Play();
        Run(0.1f);
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_FALSE(s->Playing()) << c.name;
    }
}

}  // namespace
