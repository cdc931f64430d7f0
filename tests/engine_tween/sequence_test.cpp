// Sequences: append and join placement, callbacks, delay, loops, and what they refuse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
namespace Tweens = engine::Tweens;

namespace {

// Three floats serve as tween targets. The test framework builds a new fixture object for each
// test, so they start at 0 each time.
class SequenceTest : public tween_test::TweenTest {
protected:
    // Both lambdas hold the target by reference, so the float must outlive the tween. The members
    // do, as the base TearDown kills all tweens before the fixture is destroyed. Linear ease keeps
    // expected values proportional to time.
    Tween Linear(float& target, float to, float duration) {
        return Tweens::To([&target] { return target; }, [&target](float v) { target = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
};

TEST_F(SequenceTest, AppendRunsAfterAndJoinRunsAlongside) {
    std::vector<std::string> events;
    // Timeline: a runs from 0 to 1 s, b is appended at 1 to 2 s, and c joins at b's start and runs
    // from 1 to 1.5 s. The joined child is shorter than b, so the total stays 2 s.
    Sequence seq = Tweens::MakeSequence()
                       .Append(Linear(a, 1.0f, 1.0f).OnComplete([&] { events.push_back("a"); }))
                       .Append(Linear(b, 2.0f, 1.0f).OnStart([&] { events.push_back("b start"); }))
                       .Join(Linear(c, 4.0f, 0.5f).OnComplete([&] { events.push_back("c"); }));
    seq.OnComplete([&] { events.push_back("sequence"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    // Now at 1.25 s: b is a quarter through, 0.25 * 2 = 0.5, and c is half through, 0.5 * 4 = 2.
    Step(0.75f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 2.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_FLOAT_EQ(c, 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b start", "c", "sequence"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ChildrenOfOneValueHandOverInOrderEvenInOneBigStep) {
    // Two moves of the same value: the second starts from where the first ended.
    Sequence seq = Tweens::MakeSequence().Append(Linear(a, 10.0f, 1.0f)).Append(Linear(a, 20.0f, 1.0f));
    // One step passes both ends, at 1 s and 2 s. Both children write the same float, so they must
    // be applied in timeline order; with the first applied last, a would end at 10.
    Step(5.0f);
    EXPECT_FLOAT_EQ(a, 20.0f);
    EXPECT_TRUE(seq.IsComplete());
}

TEST_F(SequenceTest, DelayAndStartOfTheSequence) {
    int starts = 0;
    Sequence seq = Tweens::MakeSequence().Append(Linear(a, 1.0f, 1.0f));
    seq.SetDelay(1.0f).OnStart([&] { ++starts; });
    Step(0.5f);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(a, 0.0f);
    // 1.25 s have passed and the delay takes 1 s of them. The remaining 0.25 s is carried into the
    // timeline instead of being lost with the frame that ends the delay.
    Step(0.75f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(a, 0.25f);
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildren) {
    Sequence seq = Tweens::MakeSequence().Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 1.0f, 1.0f));
    // One cycle lasts 2 s, so starting the second must also put b back to 0 although its own turn
    // has not come again.
    seq.SetLoops(2, LoopType::Restart);
    Step(0.5f, 5);  // 2.5 s: second cycle, half-way through its first child
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Step(2.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Sequence seq = Tweens::MakeSequence().Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 1.0f, 1.0f));
    seq.SetLoops(2, LoopType::Yoyo);
    // The way back mirrors the timeline: 2.5 s maps to 4 - 2.5 = 1.5 s, and 3.5 s below maps to
    // 0.5 s.
    Step(0.5f, 5);  // 2.5 s: going back, half-way through the second child
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Step(0.5f, 2);  // 3.5 s
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_TRUE(seq.IsComplete());
}

TEST_F(SequenceTest, KillWithCompletionFinishesEveryChild) {
    int completions = 0;
    Sequence seq = Tweens::MakeSequence().Append(Linear(a, 1.0f, 1.0f)).Join(Linear(b, 2.0f, 3.0f));
    seq.OnComplete([&] { ++completions; });
    Step(0.5f);
    seq.Kill(true);
    // The second call finds the sequence already finished, so the completion callback must not run
    // again.
    seq.Kill(true);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, NestedTweensAreDrivenOnlyByTheirSequence) {
    Tween child = Linear(a, 1.0f, 1.0f);
    Sequence seq = Tweens::MakeSequence().Append(child);
    EXPECT_TRUE(child.IsNested());
    // Calls on a nested child's handle have no effect: if the kill, pause or delay took hold, a
    // would not reach 0.5 after half a second.
    child.Kill();
    child.Pause();
    child.SetDelay(5.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_TRUE(child.IsActive());
    seq.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(engine::TweenManager::ActiveCount(), 0u);
}

TEST_F(SequenceTest, RefusesTweensItCannotPlace) {
    Tween started = Linear(a, 1.0f, 1.0f);
    Step(0.1f);
    Tween killed = Linear(b, 1.0f, 1.0f);
    killed.Kill();
    Tween other = Linear(c, 1.0f, 1.0f);
    Sequence first = Tweens::MakeSequence().Append(other);
    // Four refusals, one logged error each: a tween already running, a killed one, one owned by
    // another sequence, and an empty handle. None of them adds to the duration.
    Sequence seq = Tweens::MakeSequence().Append(started).Append(killed).Join(other).Append(Tween());
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_FLOAT_EQ(seq.Duration(), 0.0f);
    Step(0.1f);
    // Once started, a sequence takes nothing more.
    seq.Append(Linear(b, 1.0f, 1.0f));
    first.Append(Linear(b, 1.0f, 1.0f));
    EXPECT_EQ(errors.size(), 6u);
}

TEST_F(SequenceTest, EndlessChildPlaysOneCycle) {
    // An endless child would leave the sequence without an end, so it is cut to one cycle and an
    // error is logged.
    Sequence seq = Tweens::MakeSequence().Append(Linear(a, 1.0f, 1.0f).SetLoops(-1));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    Step(2.0f);
    EXPECT_FALSE(seq.IsActive());
}

}  // namespace
