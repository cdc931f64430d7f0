#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/kernel/FlowManager.h"

namespace {

using Priority = FlowManager::ContextPriority;

// Drives a manager frame by frame and records what its actions do, each entry prefixed with
// the frame it happened in.
class FlowManagerTest : public ::testing::Test {
protected:
    FlowManager manager{"TestFlowManager"};
    std::vector<std::string> events;
    std::vector<std::string> lines;
    int frame = 0;

    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { engine::Log::SetSink({}); }

    void Note(const std::string& what) { events.push_back(std::to_string(frame) + " " + what); }
    void Frame() {
        ++frame;
        manager.Update();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A flow whose start and completion are recorded; with `instant` its start action signals
    // the end of its work at once.
    FlowManager::Flow& Charge(const std::string& name, bool instant = false) {
        return manager.Charge(name)
            .Then([this, name, instant] {
                Note("start " + name);
                if (instant) manager.GoToNextFlow();
            })
            .OnComplete([this, name] { Note("done " + name); });
    }
    std::function<void()> ContextDone(const std::string& name) {
        return [this, name] { Note("context " + name); };
    }
    template <class F>
    static std::string ThrownBy(F&& f) {
        try {
            f();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "(nothing thrown)";
    }
};

TEST_F(FlowManagerTest, ParallelFlowsFormOneStepEndedByOneSignalEach) {
    manager.Begin("Build", Priority::Normal, ContextDone("Build"));
    Charge("A").TagParallel("pair");
    Charge("B");
    Charge("C").TagParallel("pair");
    manager.End();

    Frame();  // the first step is chosen
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_TRUE(events.empty());
    Frame();  // its start actions run
    EXPECT_EQ(events, (std::vector<std::string>{"2 start A", "2 start C"}));
    manager.GoToNextFlow();
    Frames(2);
    EXPECT_EQ(events.size(), 2u);  // one signal of two: the step goes on
    manager.GoToNextFlow();
    Frames(2);  // completions and the next step's choice, then its start
    manager.GoToNextFlow();
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"2 start A", "2 start C", "5 done A", "5 done C", "6 start B",
                                                "7 done B", "7 context Build"}));
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(manager.ContextState(), FlowManager::FlowContextState::Complete);
}

TEST_F(FlowManagerTest, HudEffectPullsParallelFlowsForwardAndSkipsFailedConditions) {
    const std::string tag = "HUD小动画";
    manager.Begin("HUD_Effect", Priority::Normal, ContextDone("HUD_Effect"));
    Charge("GameResource", true);
    Charge("BattlePass", true).TagParallel(tag);
    Charge("BattlePassPop", true);
    Charge("PiggyBankAdd", true).TagParallel(tag);
    Charge("PiggyBankFull", true).TagParallel(tag).If([] { return false; });
    Charge("RaceStageChange", true).TagParallel(tag);
    Charge("RaceRankChange", true).TagParallel(tag).If([] { return true; });
    Charge("HudFtue", true).If([] { return false; });
    Charge("PopWindow", true);
    manager.End();
    Frames(20);

    // Steps start two frames apart; a step's flows start in the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "2 start GameResource", "3 done GameResource", "4 start BattlePass",
                          "4 start PiggyBankAdd", "4 start RaceStageChange", "4 start RaceRankChange",
                          "5 done BattlePass", "5 done PiggyBankAdd", "5 done RaceStageChange",
                          "5 done RaceRankChange", "6 start BattlePassPop", "7 done BattlePassPop",
                          "8 start PopWindow", "9 done PopWindow", "9 context HUD_Effect"}));
}

TEST_F(FlowManagerTest, AContextWhoseFlowsAreAllSkippedCompletesAtOnce) {
    manager.Begin("Nothing", Priority::Normal, ContextDone("Nothing"));
    Charge("A").If([] { return false; });
    Charge("B").If([] { return false; });
    manager.End();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"1 context Nothing"}));
    EXPECT_FALSE(manager.IsRunning());

    // A context ended after the last one completed: chosen in the next frame, started in the one after.
    manager.Begin("Later", Priority::Normal, ContextDone("Later"));
    Charge("L", true);
    manager.End();
    Frame();
    EXPECT_EQ(events.size(), 1u);
    Frame();
    EXPECT_EQ(events.back(), "3 start L");
}

TEST_F(FlowManagerTest, NormalContextsWaitTheirTurn) {
    manager.Begin("First", Priority::Normal, ContextDone("First"));
    Charge("A");
    manager.End();
    Frames(2);
    manager.Begin("Second", Priority::Normal, ContextDone("Second"));
    Charge("B", true);
    manager.End();
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"2 start A"}));
    manager.GoToNextFlow();
    Frames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"2 start A", "6 done A", "6 context First", "8 start B",
                                                "9 done B", "9 context Second"}));
}

TEST_F(FlowManagerTest, AHighContextPreemptsAOneFlowStepWithoutItsCompletion) {
    manager.Begin("Normal", Priority::Normal, ContextDone("Normal"));
    Charge("A");
    Charge("B", true);
    manager.End();
    Frames(2);  // A has started

    manager.Begin("Urgent", Priority::High, ContextDone("Urgent"));
    Charge("X", true);
    manager.End();
    manager.GoToNextFlow();  // A's late signal: it must not start B ahead of the urgent context
    Frames(8);
    EXPECT_EQ(events, (std::vector<std::string>{"2 start A", "4 start X", "5 done X", "5 context Urgent",
                                                "7 start B", "8 done B", "8 context Normal"}));
}

TEST_F(FlowManagerTest, AHighContextEndsAWholeParallelStepSoNoFlowStartsTwice) {
    manager.Begin("Normal", Priority::Normal, ContextDone("Normal"));
    Charge("A").TagParallel("p");
    Charge("B").TagParallel("p");
    Charge("C", true);
    manager.End();
    Frames(2);               // A and B have started
    manager.GoToNextFlow();  // one of the two signals

    manager.Begin("Urgent", Priority::High, ContextDone("Urgent"));
    Charge("X", true);
    manager.End();
    ASSERT_NO_THROW(Frames(8));
    EXPECT_EQ(events,
              (std::vector<std::string>{"2 start A", "2 start B", "4 start X", "5 done X", "5 context Urgent",
                                        "7 start C", "8 done C", "8 context Normal"}));
    bool logged = false;
    for (const auto& line : lines) logged |= line.find("context Normal is pre-empted") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(FlowManagerTest, AStepChosenButNotStartedWaitsThroughAPreemption) {
    manager.Begin("Normal", Priority::Normal, ContextDone("Normal"));
    Charge("A", true);
    manager.End();
    Frame();  // A is chosen; its start action has not run

    manager.Begin("Urgent", Priority::High, ContextDone("Urgent"));
    Charge("X", true);
    manager.End();
    Frames(8);
    EXPECT_EQ(events, (std::vector<std::string>{"3 start X", "4 done X", "4 context Urgent", "6 start A",
                                                "7 done A", "7 context Normal"}));
}

TEST_F(FlowManagerTest, PauseIgnoresSignalsAndResumeCountsOne) {
    manager.Begin("Pop", Priority::Normal, ContextDone("Pop"));
    Charge("Window");
    manager.End();
    Frames(2);

    manager.Pause("Other");  // another name changes nothing
    manager.Pause("Pop");
    manager.GoToNextFlow();
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"2 start Window"}));

    EXPECT_FALSE(manager.Resume("Other"));
    EXPECT_TRUE(manager.Resume("Pop"));
    EXPECT_FALSE(manager.Resume("Pop"));  // no longer paused
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"2 start Window", "6 done Window", "6 context Pop"}));
}

TEST_F(FlowManagerTest, InterruptStopsTheStepUntilAHighContextArrives) {
    bool stop = false;
    manager.Begin("Long", Priority::Normal, ContextDone("Long"));
    manager.InterruptWhen([&] { return stop; });
    Charge("A").OnInterrupt([this] { Note("interrupted A"); });
    Charge("B", true);
    manager.End();
    Frames(2);
    stop = true;
    Frames(3);
    EXPECT_EQ(manager.ContextState(), FlowManager::FlowContextState::Interrupt);
    EXPECT_FALSE(manager.IsRunning());

    // The interrupted context continues with its remaining flows once chosen again; the interrupt
    // action of A never runs because A gets no further tick.
    manager.Begin("Rescue", Priority::High, ContextDone("Rescue"));
    Charge("R", true);
    manager.End();
    Frames(8);
    EXPECT_EQ(events, (std::vector<std::string>{"2 start A", "7 start R", "8 done R", "8 context Rescue",
                                                "10 start B", "11 done B", "11 context Long"}));
}

TEST_F(FlowManagerTest, MisuseThrowsTheFixedMessages) {
    EXPECT_EQ(ThrownBy([&] { manager.Charge("A"); }), "调用Begin后才能Charge");
    EXPECT_EQ(ThrownBy([&] { manager.InterruptWhen([] { return false; }); }), " 尚未调用Begin()!");
    EXPECT_EQ(ThrownBy([&] { manager.End(); }), "调用流程应为Begin()--->Charge()---->End()");

    manager.Begin("Open", Priority::Normal);
    EXPECT_EQ(ThrownBy([&] { manager.End(); }), "调用流程应为Begin()--->Charge()---->End()");
    EXPECT_EQ(ThrownBy([&] { manager.Begin("Second", Priority::Normal); }), "Open 尚未调用End()!");
    EXPECT_EQ(ThrownBy([&] { manager.Charge("S").TagSwitch("case").TagParallel("p"); }),
              "S 已经被标记为 Switch Flow!");
    EXPECT_EQ(ThrownBy([&] { manager.Charge("P").TagParallel("p").TagSwitch("case"); }),
              "P 已经被标记为 Parallel Flow!");

    // The failed calls left the open context as it was.
    ASSERT_NO_THROW(manager.End());

    // A flow that is no longer new when its step comes would be started twice.
    FlowManager other("Other");
    other.Begin("Again", Priority::Normal);
    other.Charge("Twice").ChangeState(FlowManager::FlowState::Start);
    other.End();
    EXPECT_EQ(ThrownBy([&] { other.Update(); }), "重复执行的Flow!");
}

TEST_F(FlowManagerTest, FlowStatesGuardPlaying) {
    manager.Begin("States", Priority::Normal);
    FlowManager::Flow& flow = manager.Charge("F");
    flow.Complete();
    flow.ChangeState(FlowManager::FlowState::Playing);
    EXPECT_EQ(flow.State(), FlowManager::FlowState::Complete);
    flow.Interrupt();
    flow.ChangeState(FlowManager::FlowState::Playing);
    EXPECT_EQ(flow.State(), FlowManager::FlowState::Interrupt);
    flow.ChangeState(FlowManager::FlowState::None);
    flow.ChangeState(FlowManager::FlowState::Playing);
    EXPECT_EQ(flow.State(), FlowManager::FlowState::Playing);
}

}  // namespace
