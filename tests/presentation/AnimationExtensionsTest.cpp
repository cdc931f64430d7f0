/*
 * Exercises delayed plays, their start and completion actions, and the posing of clips on an
 * engine::Animation through the static AnimationExtensions. Each test gets a fresh object with the
 * clips "pop" and "shake", which move it along x at one unit per second, so its position shows the
 * clip time. Frame steps the engine first and then runs the Update pass, where delayed starts and
 * completions are handled. Registered plays and loaded bundles are static state, which is why
 * SetUp clears both.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "framework/bundles/GameBundleManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "tests/presentation/PresentationTestSupport.h"

namespace {

using presentation_test::CapturedLog;

constexpr float kFrame = 1.0f / 60.0f;

// The curve runs from 0 to length over length seconds, so x equals the clip's time: 0.25 s into
// "pop" gives x = 0.25. This lets the tests read the pose from X().
std::shared_ptr<engine::AnimationClip> MoveClip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->SetCurve("", "localPosition.x", engine::ClipCurve::Linear(0.0f, 0.0f, length, length));
    clip->length = length;
    return clip;
}

class AnimationExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        GameBundleManager::ResetForTests();
        AnimationExtensions::ResetForTests();
        object = engine::GameObject::Create("Layer");
        anim = object->AddComponent<engine::Animation>();
        // Nothing but the test's own calls should move the object.
        anim->playAutomatically = false;
        anim->AddClip(MoveClip("pop", 0.5f), "pop");
        anim->AddClip(MoveClip("shake", 0.4f), "shake");
    }
    void TearDown() override {
        // The registered plays are dropped while the components they were made for still exist;
        // the engine reset then removes the scene.
        AnimationExtensions::ResetForTests();
        AnimationExtensions::Uninstall();
        engine::Engine::Reset();
    }
    // One frame: the engine step, then the pass the kernel runs per frame.
    void Frame() {
        engine::Engine::Step(kFrame);
        AnimationExtensions::Update();
        ++frames;
    }
    // The half-frame margin counts a frame as reached when summed steps fall just short of the
    // target through rounding. Time stops at the frame nearest to the target and does not run one
    // frame over.
    void FramesUntil(float time) {
        while (engine::Time::time() + kFrame * 0.5f < time) Frame();
    }
    float X() const { return object->transform()->localPosition.x; }

    engine::GameObject* object = nullptr;
    engine::Animation* anim = nullptr;
    // Counts frames so that loops waiting for an event fail after 500 and do not hang.
    int frames = 0;
};

TEST_F(AnimationExtensionsTest, DelayedPlayStartsAtItsTimeAndCompletesTheFrameAfterItsLength) {
    // Moves the time off 0, so the start time is shown to count from the call and not from the
    // engine's start.
    Frame();
    const float t0 = engine::Time::time();
    float startedAt = -1.0f, completedAt = -1.0f;
    auto item = AnimationExtensions::CustomPlay(anim, "pop");
    EXPECT_FLOAT_EQ(item->Duration(), 0.5f);
    item->SetDelay(1.0f)
        .OnStart([&] { startedAt = engine::Time::time(); })
        .OnComplete([&] { completedAt = engine::Time::time(); })
        .Start();
    EXPECT_FALSE(anim->enabled());  // its own clip does not run during the delay
    EXPECT_FALSE(item->IsPlaying());
    EXPECT_FLOAT_EQ(item->GetStartTime(), t0 + 1.0f);

    // The start comes on the first frame at or after the start time.
    float before = engine::Time::time();
    while (startedAt < 0.0f) {
        before = engine::Time::time();
        Frame();
        ASSERT_LT(frames, 500);
    }
    EXPECT_LT(before, t0 + 1.0f);
    EXPECT_GE(startedAt, t0 + 1.0f);
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(anim->IsPlaying("pop"));

    // The length is reached on one frame, the completion runs on the next.
    while (engine::Time::time() < item->GetCompleteTime()) {
        Frame();
        ASSERT_LT(frames, 500);
    }
    EXPECT_LT(completedAt, 0.0f);
    // On the frame that reaches the length the play has already left the register, but its
    // completion action has not run yet; it follows in the next pass.
    EXPECT_EQ(AnimationExtensions::RegisteredCount(), 0u);
    const float reached = engine::Time::time();
    Frame();
    EXPECT_FLOAT_EQ(completedAt, reached + kFrame);
    Frame();
    EXPECT_FLOAT_EQ(completedAt, reached + kFrame);  // once only
}

TEST_F(AnimationExtensionsTest, PlayWithoutDelayStartsAtOnce) {
    int started = 0, completed = 0;
    AnimationExtensions::CustomPlay(anim, "pop")->OnStart([&] { ++started; }).OnComplete([&] { ++completed; }).Start();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(anim->IsPlaying("pop"));
    // 0.5 s for the clip plus room for the extra frame before the completion.
    FramesUntil(0.7f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    // The object keeps the clip's last pose after the end.
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
}

TEST_F(AnimationExtensionsTest, ASecondPlayOrAClearedPlayDropsTheActionsButNotTheClip) {
    int firstDone = 0, secondDone = 0;
    AnimationExtensions::CustomPlay(anim, "pop")->OnComplete([&] { ++firstDone; }).Start();
    Frame();
    // A component holds one registered play, so this replaces the first one, whose completion
    // action is lost.
    AnimationExtensions::CustomPlay(anim, "shake")->OnComplete([&] { ++secondDone; }).Start();
    EXPECT_EQ(AnimationExtensions::RegisteredCount(), 1u);
    FramesUntil(1.0f);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);

    int cleared = 0;
    AnimationExtensions::CustomPlay(anim, "pop")->OnStart([&] { ++cleared; }).SetDelay(0.0f).Start();
    AnimationExtensions::CustomPlay(anim, "pop")->OnComplete([&] { ++cleared; }).Start();
    AnimationExtensions::ClearPlayCallback(anim);
    EXPECT_EQ(AnimationExtensions::RegisteredCount(), 0u);
    // A play without delay runs its start action inside Start, so the counter may already have
    // moved. Zeroing it leaves only what happens after ClearPlayCallback.
    cleared = 0;
    Frame();
    EXPECT_TRUE(anim->IsPlaying("pop"));  // the clip itself goes on
    FramesUntil(2.0f);
    EXPECT_EQ(cleared, 0);
}

TEST_F(AnimationExtensionsTest, ADestroyedObjectStillCompletesOnALaterFrame) {
    int completed = 0;
    AnimationExtensions::CustomPlay(anim, "pop")->OnComplete([&] { ++completed; }).Start();
    Frame();
    // "pop" lasts 0.5 s and only a few frames run here, so the completion below comes from the
    // object being gone and not from the clip reaching its end.
    engine::Object::Destroy(object);
    Frame();  // the object goes at the end of this frame; the pass sees it gone next frame
    Frame();
    Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(AnimationExtensions::RegisteredCount(), 0u);
}

TEST_F(AnimationExtensionsTest, ActionsThatRestartPlaysOrThrowKeepThePassWhole) {
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* otherAnim = other->AddComponent<engine::Animation>();
    otherAnim->AddClip(MoveClip("pop", 0.2f), "pop");
    CapturedLog log;
    int loops = 0, otherDone = 0;
    // The action starts a new play on the same component from within its own completion, which
    // changes the register during the pass. Completions 1 and 2 restart the clip and the third
    // stops, about 3 x 0.4 = 1.2 s in all. It captures itself by reference, so it has to outlive
    // the plays.
    std::function<void()> again = [&] {
        if (++loops < 3) AnimationExtensions::CustomPlay(anim, "shake")->OnComplete(again).Start();
    };
    AnimationExtensions::CustomPlay(anim, "shake")->OnComplete(again).Start();
    AnimationExtensions::CustomPlay(otherAnim, "pop")
        ->OnStart([] { throw std::runtime_error("bad start"); })
        .OnComplete([&] { ++otherDone; })
        .SetDelay(0.1f)
        .Start();
    FramesUntil(2.0f);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(otherDone, 1);
    EXPECT_EQ(log.Count("bad start"), 1);
    EXPECT_EQ(AnimationExtensions::RegisteredCount(), 0u);
}

TEST_F(AnimationExtensionsTest, MissingComponentOrClip) {
    // A missing component is an error, both here and in the item's own constructor, whereas a
    // missing clip further down is only logged.
    EXPECT_THROW(AnimationExtensions::CustomPlay(nullptr, "pop"), std::invalid_argument);
    try {
        AnimationExtensions::AnimationItem item(nullptr, "pop", 1.0f);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "anim is null!");
    }

    CapturedLog log;
    int completed = 0;
    auto item = AnimationExtensions::CustomPlay(anim, "ghost");
    EXPECT_EQ(log.Count("not found ghost"), 1);
    EXPECT_FLOAT_EQ(item->Duration(), 0.0f);
    // A play of a missing clip has length 0. It can still be started and completes within two
    // frames, so callers that wait for the completion go on.
    item->OnComplete([&] { ++completed; }).Start();
    Frame();
    Frame();
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimationExtensionsTest, ClipsMissingOnTheComponentComeFromTheLoadedBundles) {
    engine::BundleWriter w("fx/anims");
    w.Add("fx/spin.anim", R"({"length": 0.25, "curves": [{"property": "localScale.x", "keys": [[0, 1], [0.25, 2]]}]})");
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(bundle);
    GameBundleManager::RegisterLoadedBundle("fx/anims", bundle, std::string(32, '0'), false);

    // The component has no "spin", so the clip is taken from the registered bundle and added to
    // the component, where GetClip then finds it.
    auto item = AnimationExtensions::CustomPlay(anim, "spin");
    EXPECT_FLOAT_EQ(item->Duration(), 0.25f);
    EXPECT_NE(anim->GetClip("spin"), nullptr);
    item->Start();
    FramesUntil(0.5f);
    EXPECT_NEAR(object->transform()->localScale.x, 2.0f, 1e-4f);
}

TEST_F(AnimationExtensionsTest, PosingAtATimeAFrameTheStartAndTheEnd) {
    CapturedLog log;
    // Posing applies the clip at the given time without starting it, so the next frame leaves the
    // object where it is.
    AnimationExtensions::SetToTime(anim, "pop", 0.25f);
    EXPECT_NEAR(X(), 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(AnimationExtensions::GetTime(anim, "pop"), 0.25f);
    Frame();
    EXPECT_NEAR(X(), 0.25f, 1e-4f);  // posed, not playing

    // Frame numbers count at 60 per second: 12 / 60 = 0.2 s, and 30 / 60 = 0.5 s further down.
    AnimationExtensions::SetToFrame(anim, "pop", 12);
    EXPECT_NEAR(X(), 0.2f, 1e-4f);
    EXPECT_EQ(log.Count("shorter than frame time"), 0);
    AnimationExtensions::SetToFrame(anim, "shake", 30);  // 0.5 s on a clip of 0.4 s
    EXPECT_EQ(log.Count("Current Clip's length is shorter than frame time!"), 1);
    // The time past the clip's end is logged but not clamped: it stays 0.5 on a clip of 0.4 s.
    EXPECT_FLOAT_EQ(AnimationExtensions::GetTime(anim, "shake"), 0.5f);

    AnimationExtensions::SetToEnd(anim, "pop");
    EXPECT_NEAR(X(), 0.5f, 1e-4f);

    // Empty names and clips the component lacks change nothing.
    AnimationExtensions::SetToTime(anim, "", 0.1f);
    AnimationExtensions::SetToTime(anim, "ghost", 0.1f);
    AnimationExtensions::ResetAnimation(anim, "ghost");
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(AnimationExtensions::GetTime(anim, "ghost"), 0.0f);
    EXPECT_FLOAT_EQ(AnimationExtensions::GetTime(anim, ""), 0.0f);

    // The default clip has that name: the first frame is posed.
    anim->clip = anim->GetClip("pop");
    AnimationExtensions::ResetAnimation(anim, "pop");
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    EXPECT_EQ(anim->clip, anim->GetClip("pop"));
}

TEST_F(AnimationExtensionsTest, ResettingAClipOtherThanTheDefaultNeedsItInTheBundles) {
    CapturedLog log;
    auto defaultClip = anim->GetClip("shake");
    anim->clip = defaultClip;
    // Moves the object away from the first frame, so a reset that works can be told from one that
    // does nothing.
    AnimationExtensions::SetToEnd(anim, "pop");
    // The component does have "pop", but as it is not the default clip it is looked up in the
    // loaded bundles. With none there, the reset logs the name and leaves pose and default clip
    // alone.
    AnimationExtensions::ResetAnimation(anim, "pop");
    EXPECT_EQ(log.Count("Can't find <Animation> name pop"), 1);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    EXPECT_EQ(anim->clip, defaultClip);

    engine::BundleWriter w("fx/anims");
    w.Add("fx/pop.anim", R"({"length": 0.5, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.5, 0.5]]}]})");
    GameBundleManager::RegisterLoadedBundle("fx/anims", engine::AssetBundle::LoadFromMemory(w.Build()),
                                            std::string(32, '0'), false);
    // Now the bundle supplies the clip and the first frame is posed. The default clip has to be
    // the same afterwards, or later default plays would run "pop".
    AnimationExtensions::ResetAnimation(anim, "pop");
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    EXPECT_EQ(anim->clip, defaultClip);  // put back
}

TEST_F(AnimationExtensionsTest, SyncPlayTimePutsTheCurrentClipAtTheGameTime) {
    // A null component is accepted and does nothing.
    AnimationExtensions::SyncPlayTime(nullptr);
    anim->clip = anim->GetClip("pop");
    // 0.3 s stays inside the 0.5 s of "pop", so the state's time can equal the engine time without
    // passing the clip's end.
    FramesUntil(0.3f);
    AnimationExtensions::SyncPlayTime(anim);
    EXPECT_FLOAT_EQ(anim->GetState("pop")->time, engine::Time::time());
}

}  // namespace
