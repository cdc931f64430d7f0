/*
 * Drives Timer by hand, without real waiting, to pin how its clocks, its queue of delayed calls,
 * its stopwatch and its ticker slots behave. Timer::Tick moves the clocks and then works the
 * queue, while Timer::Update works the queue with the clocks standing still, so a test can
 * separate "due" from "polled". Clocks and queue are static and outlive a test, which is why the
 * fixture resets them before and after each one. Frame lengths are mostly binary fractions such as
 * 0.25, so sums are exact and floats can be compared for equality.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/tools/time/Timer.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    std::vector<std::string> errors;

    void SetUp() override {
        Reset();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    // The sink captures this fixture, so it has to be replaced before the fixture is destroyed.
    void TearDown() override {
        Reset();
        engine::Log::SetSink({});
    }
    static void Reset() {
        Timer::ClearDelayTask();
        Timer::ResetClocks();
    }
    static void Frame(float delta) { Timer::Tick(delta); }
};

TEST_F(TimerTest, TickAdvancesBothClocksBeforeItWorksTheQueue) {
    std::vector<float> seen;
    // Due at 0.1 and run by the 0.25 tick. The values it copies are already the new ones, which
    // proves that the clocks move before the queue is worked.
    Timer::AddDelayFunc(0.1f, [&] {
        seen = {Timer::s_currentGameTime, Timer::s_deltaGameTime, Timer::s_currentTime, Timer::s_deltaTime};
    });
    Timer::Tick(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    Timer::Tick(0.5f);
    EXPECT_EQ(Timer::s_currentGameTime, 0.75f);
    EXPECT_EQ(Timer::s_currentTime, 0.75f);
    EXPECT_EQ(Timer::s_deltaGameTime, 0.5f);
    EXPECT_EQ(Timer::s_deltaTime, 0.5f);

    // A bad frame length moves no clock; the queue is still worked.
    int polls = 0;
    // Holds on its second poll. Three bad ticks follow, so a final count of 2 shows both that a
    // bad tick still polls and that the finished entry has left.
    Timer::AddIntervalFunc([&] { return ++polls == 2; });
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Timer::Tick(bad);
        EXPECT_EQ(Timer::s_currentGameTime, 0.75f);
        EXPECT_EQ(Timer::s_currentTime, 0.75f);
        // The delta is set to 0 for a bad frame; it does not keep the 0.5 of the last good one.
        EXPECT_EQ(Timer::s_deltaTime, 0.0f);
    }
    EXPECT_EQ(polls, 2);

    Timer::ResetClocks();
    EXPECT_EQ(Timer::GetGameTimeSinceStartUp(), 0.0f);
    EXPECT_EQ(Timer::GetSysTimeSinceStartUp(), 0.2f);
}

TEST_F(TimerTest, ClocksStartStillAndTheSystemClockReadsAFifthUntilItMoves) {
    EXPECT_EQ(Timer::GetGameTimeSinceStartUp(), 0.0f);
    EXPECT_EQ(Timer::GetSysTimeSinceStartUp(), 0.2f);
    EXPECT_EQ(Timer::millisecondNow(), 0);
    Frame(0.5f);
    EXPECT_EQ(Timer::GetSysTimeSinceStartUp(), 0.5f);
    EXPECT_EQ(Timer::millisecondNow(), 500);
}

TEST_F(TimerTest, DelaysRunInTheFirstPassPastTheirDueTime) {
    std::vector<std::string> ran;
    Timer::AddDelayFunc(0.0f, [&] { ran.push_back("zero"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"zero"}));  // inside the call

    Timer::AddDelayFunc(0.0001f, [&] { ran.push_back("short"); });
    Timer::AddDelayFunc(-1.0f, [&] { ran.push_back("negative"); });
    Timer::AddDelayFunc(1.0f, [&] { ran.push_back("second"); });
    Timer::Update();  // the clock has not moved: only the negative delay is due
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "negative"}));

    Frame(0.25f);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "negative", "short"}));
    // 0.25 + 0.75 is exactly 1.0, the due time, and the comparison is strict, so the call waits
    // for the next frame.
    Frame(0.75f);  // exactly at the due time of "second": not yet strictly past it
    EXPECT_EQ(ran.size(), 3u);
    Frame(0.25f);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "negative", "short", "second"}));
    Frame(5.0f);
    EXPECT_EQ(ran.size(), 4u);  // each ran once and left the queue
}

// The queue does not merge entries with the same delay and callable. The second frame would raise
// the count above 2 if either entry had stayed behind.
TEST_F(TimerTest, EqualCallsBothRunAndBothLeave) {
    int runs = 0;
    auto action = [&] { ++runs; };
    Timer::AddDelayFunc(0.5f, action);
    Timer::AddDelayFunc(0.5f, action);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(runs, 2);
}

TEST_F(TimerTest, ConditionsArePolledOncePerPassUntilTheyHold) {
    int evaluations = 0;
    Timer::AddIntervalFunc([&] { return ++evaluations == 5; });
    // Eight passes but five evaluations: the entry leaves the queue once its condition has
    // returned true.
    for (int i = 0; i < 8; ++i) Timer::Update();
    EXPECT_EQ(evaluations, 5);

    bool ready = false;
    int runs = 0;
    Timer::AddDelayFunc([&] { return ready; }, [&] { ++runs; });
    Timer::Update();
    EXPECT_EQ(runs, 0);
    ready = true;
    Timer::Update();
    Timer::Update();
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, CallsQueuedDuringAPassAreVisitedInThatPass) {
    std::vector<std::string> ran;
    Timer::AddDelayFunc([] { return true; },
                        [&] {
                            ran.push_back("first");
                            Timer::AddDelayFunc([] { return true; }, [&] { ran.push_back("condition"); });
                            // Visited in the same pass too, but Update leaves the clock at 0,
                            // short of the due time 0.001. It runs only after the frame of 0.01.
                            Timer::AddDelayFunc(0.001f, [&] { ran.push_back("timed"); });
                        });
    Timer::Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "condition"}));
    Frame(0.01f);
    EXPECT_EQ(ran.back(), "timed");
}

TEST_F(TimerTest, ClearingInsideAPassEndsIt) {
    std::vector<std::string> ran;
    Timer::AddDelayFunc([] { return true; },
                        [&] {
                            ran.push_back("clear");
                            Timer::ClearDelayTask();
                            // The action still uses its capture after the clear, so the queue must
                            // keep the running callable alive. Unlike a call queued in an ordinary
                            // pass, this one waits for the next Update, because the clear has
                            // ended the current pass.
                            Timer::AddDelayFunc([] { return true; }, [&] { ran.push_back("after"); });
                        });
    Timer::AddDelayFunc([] { return true; }, [&] { ran.push_back("dropped"); });
    Timer::Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"clear"}));
    Timer::Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"clear", "after"}));
}

TEST_F(TimerTest, AThrowingActionEndsThePassAndNothingThatRanRunsAgain) {
    std::vector<std::string> ran;
    Timer::AddDelayFunc([] { return true; }, [&] { ran.push_back("before"); });
    Timer::AddDelayFunc([] { return true; },
                        [&] {
                            ran.push_back("throws");
                            throw std::runtime_error("action failed");
                        });
    Timer::AddDelayFunc([] { return true; }, [&] { ran.push_back("later"); });
    // The exception reaches the caller of Update. By then "before" and "throws" must have left the
    // queue, while "later" stays in it for the next pass.
    EXPECT_THROW(Timer::Update(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "throws"}));
    Timer::Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "throws", "later"}));
}

TEST_F(TimerTest, StopwatchMeasuresTheGameClock) {
    Timer watch;
    // GetState is true while the watch is not running: before Play and again after Stop.
    EXPECT_TRUE(watch.GetState());
    watch.Play();
    EXPECT_FALSE(watch.GetState());
    Frame(1.5f);
    EXPECT_EQ(watch.GetTime(), 1500);
    // Adjust adds milliseconds to the reading: 1500 + 200 = 1700.
    watch.Adjust(200);
    EXPECT_EQ(watch.GetTime(), 1700);
    watch.Stop();
    EXPECT_TRUE(watch.GetState());
}

TEST_F(TimerTest, TickerSlotsOutsideTheRangeAreRefused) {
    std::vector<std::string> info;
    // Takes the place of the fixture's sink so that lines of other levels are kept as well; errors
    // still go to the fixture's list.
    engine::Log::SetSink([&](engine::LogLevel level, const std::string& line) {
        (level == engine::LogLevel::Error ? errors : info).push_back(line);
    });
    Timer::StartTicker(3);
    Timer::LogTick(3, "load");
    Timer::StartTicker(100);
    Timer::LogTick(-1, "bad");
    ASSERT_EQ(info.size(), 1u);
    // rfind with position 0 tests for a prefix; the measured time after it varies and is not
    // compared.
    EXPECT_EQ(info[0].rfind("LogTick: load takes ", 0), 0u);
    // One error for slot 100 and one for slot -1.
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
