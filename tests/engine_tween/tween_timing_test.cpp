// Timing of single tweens: end values, delays and the start callback, loops, pause, completion and
// kill, and what callbacks may do inside the frame pass.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;
namespace Tweens = engine::Tweens;

namespace {

// The getter and setter capture `this` and share `value`, so a tween from FloatTo must not run
// after its fixture is gone, and two of them alive at once write the same float.
class TimingTest : public tween_test::TweenTest {
protected:
    // A float tween from `value`'s current content to `to`.
    Tween FloatTo(float to, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
    float value = 0.0f;
};

// Each ease runs for 0.5 s. Four steps of 0.1 s reach 0.4 s, where the tween must still be active,
// and the 0.15 s step carries it to 0.55 s.
TEST_F(TimingTest, ReachesTheEndValueExactlyWhateverTheEase) {
    const engine::AnimationCurve overshoot({{0.0f, 0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::OutBack, Ease::OutElastic, Ease::OutBounce, Ease::Flash,
                      Ease::InFlash, Ease::OutFlash}) {
        value = 2.0f;
        int completions = 0;
        Tween t = FloatTo(10.0f, 0.5f).SetEase(ease).OnComplete([&] { ++completions; });
        Step(0.1f, 4);
        EXPECT_TRUE(t.IsActive());
        EXPECT_FALSE(t.IsComplete());
        Step(0.15f);  // past the end: the value lands on the end, not beyond it
        EXPECT_FLOAT_EQ(value, 10.0f) << "ease " << static_cast<int>(ease);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_FALSE(t.IsActive());
        // More frames after the end show that the completion fires once, not once per frame.
        Step(0.1f, 3);
        EXPECT_EQ(completions, 1);
    }
    value = 0.0f;
    FloatTo(4.0f, 1.0f).SetEase(overshoot);
    Step(0.2f);
    // A linear ease would stand at 0.8 here, after 0.2 s of a 1 s tween to 4.
    EXPECT_GT(value, 0.2f * 4.0f);  // the curve's steep start shows
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 4.0f);
}

TEST_F(TimingTest, LinearValuesFollowTheClock) {
    // The rate is 4 per second, so 0.5 s gives 2 and 1.5 s gives 6.
    FloatTo(8.0f, 2.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 2.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 6.0f);
}

TEST_F(TimingTest, StartRunsAfterTheDelayAndTakesTheValueThen) {
    std::vector<float> startedAt;
    float clock = 0.0f;
    Tween t = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { startedAt.push_back(clock); });
    // The clock moves before the frame runs, so a start callback inside that frame records the
    // time at the frame's end.
    auto step = [&](float dt) {
        clock += dt;
        Step(dt);
    };
    step(0.25f);
    EXPECT_TRUE(startedAt.empty());
    EXPECT_FALSE(t.IsStarted());
    value = 5.0f;  // moved during the delay: the tween starts from here
    // The delay is used up exactly (0.25 + 0.25), so the tween starts in this frame with no play
    // time left over and the value stays at 5.
    step(0.25f);
    ASSERT_EQ(startedAt.size(), 1u);
    EXPECT_FLOAT_EQ(startedAt[0], 0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    // The part of a frame that passes the delay is play time.
    step(0.75f);
    // The tween now covers 5 to 10, not 0 to 10, because its start value was read when the delay
    // ended: 0.75 s gives 8.75.
    EXPECT_FLOAT_EQ(value, 5.0f + 5.0f * 0.75f);
    step(0.25f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(startedAt.size(), 1u);
}

TEST_F(TimingTest, LoopsRestartAndYoyo) {
    struct Case {
        int loops;
        LoopType type;
        float at;
        float expected;
        bool active;
    };
    // With Yoyo the second cycle runs backwards: at 1.25 s it is 0.25 into it, giving 0.75. An
    // even number of cycles therefore ends at 0 and an odd number at 1. An endless Yoyo at 11.25 s
    // has done 11 cycles, so the twelfth is going back, again 0.75. A loop count of 0 plays one
    // cycle.
    const Case cases[] = {
        {2, LoopType::Restart, 0.5f, 0.5f, true},  {2, LoopType::Restart, 1.5f, 0.5f, true},
        {2, LoopType::Restart, 9.0f, 1.0f, false}, {2, LoopType::Yoyo, 1.25f, 0.75f, true},
        {2, LoopType::Yoyo, 9.0f, 0.0f, false},    {3, LoopType::Yoyo, 2.25f, 0.25f, true},
        {3, LoopType::Yoyo, 9.0f, 1.0f, false},    {-1, LoopType::Restart, 10.25f, 0.25f, true},
        {-1, LoopType::Yoyo, 11.25f, 0.75f, true}, {0, LoopType::Restart, 9.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        // Tweens still running from the case before, such as the endless ones, would go on writing
        // `value`, and their completion refers to a counter that ended with its iteration.
        engine::TweenManager::KillAll();
        value = 0.0f;
        int completions = 0;
        Tween t = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        // Many small frames, then the remainder, so that cycle boundaries are crossed frame by frame.
        const int frames = static_cast<int>(c.at / 0.25f);
        Step(0.25f, frames);
        // The times in the table are multiples of 0.25, so this last step is 0 s long; it only
        // adds time for a case that falls between frames.
        Step(c.at - 0.25f * static_cast<float>(frames));
        EXPECT_NEAR(value, c.expected, 1e-4f) << "loops " << c.loops << " at " << c.at;
        EXPECT_EQ(t.IsActive(), c.active) << "loops " << c.loops << " at " << c.at;
        EXPECT_EQ(completions, c.active ? 0 : 1);
    }
}

TEST_F(TimingTest, PauseStopsTheClockIncludingTheDelay) {
    Tween t = FloatTo(4.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).Pause();
    // Three seconds pass while paused, six times the delay, yet none of it is used up.
    Step(1.0f, 3);
    EXPECT_FALSE(t.IsStarted());
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // The first 0.5 s pays the whole delay and the remaining 0.25 s is play time, so the value is
    // a quarter of 4.
    Step(0.75f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    t.Pause();
    Step(5.0f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    t.Play();
    // Only 0.25 s had been played before the pause, so this step passes the end and the value
    // stops at 4.
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 4.0f);
}

TEST_F(TimingTest, KillWithCompletionRunsTheCompletionOnce) {
    int starts = 0;
    int completions = 0;
    Tween t = FloatTo(3.0f, 1.0f).SetDelay(2.0f).OnStart([&] { ++starts; }).OnComplete([&] { ++completions; });
    Step(0.5f);
    t.Kill(true);  // still in its delay: it starts, shows its end and completes
    // The handle has already ended, so neither this call nor Complete may run the callbacks again;
    // the counts below stay at 1.
    t.Kill(true);
    t.Complete();
    Step(1.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());

    value = 0.0f;
    completions = 0;
    Tween quiet = FloatTo(3.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Step(0.5f);
    // Without the argument the tween stops where it is: halfway to 3, with no completion, and
    // IsComplete stays false.
    quiet.Kill();
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(quiet.IsComplete());
}

TEST_F(TimingTest, CompletingAnEndlessTweenEndsItsCurrentCycle) {
    int completions = 0;
    Tween t = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Step(1.5f);  // going back in the second cycle
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    // An endless tween has no last cycle to jump to, so it settles at the end of the one in
    // progress. The second Yoyo cycle runs back to the start, hence 0 and not 1.
    t.Complete();
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TimingTest, ZeroDurationCompletesOnItsFirstPass) {
    int completions = 0;
    Tween t = FloatTo(7.0f, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(value, 0.0f);  // nothing happens before the frame pass
    // A frame of no length is enough: the tween has nothing left to play once a pass reaches it.
    Step(0.0f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TimingTest, EmptyAndEndedHandlesAreHarmless) {
    Tween empty;
    // A default handle refers to no tween, so the setters must still return something that can be
    // chained, and the callback must never run.
    empty.SetDelay(1.0f).SetEase(Ease::InBack).OnComplete([] { FAIL(); }).Pause().Play();
    empty.Complete();
    empty.Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsComplete());
    EXPECT_FLOAT_EQ(empty.Duration(), 0.0f);

    Tween done = FloatTo(1.0f, 0.1f);
    Step(0.2f);
    // A completion added after the end is not called late, neither by Play nor by Kill(true) or
    // the next frame.
    done.OnComplete([] { FAIL(); }).Play();
    done.Kill(true);
    Step(0.2f);
    EXPECT_FALSE(done.IsActive());
}

TEST_F(TimingTest, CallbacksMayStartAndKillTweensInsideThePass) {
    float other = 0.0f;
    float chained = 0.0f;
    // Both handles are declared before the first tween because its completion refers to them;
    // `second` is filled in below, before any frame can run the callback.
    Tween second;
    Tween third;
    // The first tween's completion kills the second (made later) and starts a third.
    FloatTo(1.0f, 0.1f).OnComplete([&] {
        second.Kill();
        third = Tweens::To([&] { return chained; }, [&](float v) { chained = v; }, 5.0f, 0.0f);
    });
    second = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 9.0f, 0.1f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, 0.0f);    // killed before its turn in the same pass
    EXPECT_FLOAT_EQ(chained, 0.0f);  // made in the pass: it first moves in the next one
    EXPECT_TRUE(third.IsActive());
    Step(0.0f);
    EXPECT_FLOAT_EQ(chained, 5.0f);
    // The first and third have completed and the second was killed, so no tween is left behind in
    // the manager.
    EXPECT_EQ(engine::TweenManager::ActiveCount(), 0u);
}

TEST_F(TimingTest, KillInsideOwnUpdateSkipsTheCompletion) {
    int completions = 0;
    Tween t;
    // The 1 s step passes the 0.5 s end, so the completion would be due in the very frame whose
    // update kills the tween. The callback reads `t` by reference, which is why `t` is declared
    // first.
    t = FloatTo(1.0f, 0.5f).OnUpdate([&] { t.Kill(); }).OnComplete([&] { ++completions; });
    Step(1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TimingTest, CompletionMayRestartTheSameValue) {
    // A completion that starts the next tween of the same value, as chained animations do.
    int rounds = 0;
    // The lambda calls itself through this variable by reference, so the variable must outlive the
    // tweens that use it.
    std::function<void()> again;
    again = [&] {
        // Round 1 starts a tween to 2, round 2 one to 3, and round 3 starts nothing, so the value
        // rests at 3.
        if (++rounds < 3) {
            FloatTo(static_cast<float>(rounds + 1), 0.1f).OnComplete(again);
        }
    };
    FloatTo(1.0f, 0.1f).OnComplete(again);
    // Each 0.2 s frame finishes a 0.1 s tween, and its successor waits for the next frame. Three
    // frames do the work; the other two show that the chain has stopped.
    Step(0.2f, 5);
    EXPECT_EQ(rounds, 3);
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(TimingTest, AFailingCallbackIsLoggedAndThePassGoesOn) {
    float other = 0.0f;
    FloatTo(1.0f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    // Made after the throwing tween and due in the same frame, so it reaches 2 only if the
    // exception does not leave the pass.
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 2.0f, 0.1f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(other, 2.0f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(TimingTest, ALostTargetStopsTheTweenQuietly) {
    auto target = std::make_shared<int>(0);
    // The check holds a weak pointer; a shared one would keep the target alive and the tween would
    // never see it go.
    std::weak_ptr<int> weak = target;
    int completions = 0;
    Tween t = FloatTo(1.0f, 1.0f).SetAlive([weak] { return !weak.expired(); }).OnComplete([&] { ++completions; });
    Step(0.25f);
    const float before = value;
    target.reset();
    Step(0.25f);
    // Even an explicit Complete must not write the end value or run the completion once the target
    // is gone.
    t.Complete();
    EXPECT_FLOAT_EQ(value, before);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TimingTest, UpdateFromInsideACallbackIsIgnored) {
    int updates = 0;
    FloatTo(1.0f, 1.0f).OnUpdate([&] {
        ++updates;
        // If this nested call ran a pass, it would update the same tween and enter this callback
        // again; the count of 1 shows that it does not.
        engine::TweenManager::Update(0.5f);
    });
    Step(0.1f);
    EXPECT_EQ(updates, 1);
}

}  // namespace
