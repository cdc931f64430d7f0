// The clock of a time-reward stage: it runs only from the top bar's start button, stands still
// while paused (as the shop window pauses it), and its end leads to the end of the level. And
// the developer switches, which only a develop run honours.

#include "tests/game/support/GameTestSupport.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"

namespace {

class TimeRewardTest : public gametest::LevelTest {
protected:
    StageData TimeStage(int seconds) {
        StageData s = FullStage(1);
        s.Type = StageData::StageType::TimeReward;
        s.StageDuration = seconds;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST_F(TimeRewardTest, TheClockRunsFromTheStartButtonAndStandsStillWhilePaused) {
    ASSERT_TRUE(Start(TimeStage(2)));
    Frames(60);
    EXPECT_FLOAT_EQ(logic->GetTimeStageDuration(), 2.0f) << "no clock before the start button";
    EXPECT_FALSE(logic->IsStartTimeReward);
    logic->PauseRewardTime();
    logic->ResumeRewardTime();
    EXPECT_FALSE(logic->IsTimeRewardPlaying) << "a pause and resume do not start the clock";

    ASSERT_TRUE(UIGameTop::PressStart());
    EXPECT_TRUE(logic->IsTimeRewardPlaying);
    EXPECT_TRUE(logic->IsStartTimeReward);
    Frames(30);
    EXPECT_NEAR(logic->GetTimeStageDuration(), 1.5f, 0.02f);

    logic->PauseRewardTime();
    EXPECT_FALSE(logic->IsTimeRewardPlaying);
    Frames(120);
    EXPECT_NEAR(logic->GetTimeStageDuration(), 1.5f, 0.02f) << "a pause stops the clock";
    logic->ResumeRewardTime();
    EXPECT_TRUE(logic->IsTimeRewardPlaying);

    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_RewardTimeEnd ||
                                         Flow() == TGameFlow::EGameState_End ||
                                         Flow() == TGameFlow::EGameState_WaittingUserAction; },
                         200));
    EXPECT_FLOAT_EQ(logic->GetTimeStageDuration(), 0.0f);
    EXPECT_FALSE(logic->IsTimeRewardPlaying);
    // Time up: a resume can no longer restart the clock, and the level ends as a win.
    logic->PauseRewardTime();
    logic->ResumeRewardTime();
    EXPECT_FALSE(logic->IsTimeRewardPlaying);
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
}

TEST_F(TimeRewardTest, AStepStageIgnoresTheClockCalls) {
    ASSERT_TRUE(Start(FullStage(1)));
    logic->StartRewardGame();
    EXPECT_FALSE(logic->IsTimeRewardPlaying);
    EXPECT_FALSE(logic->IsStartTimeReward);
    logic->ResumeRewardTime();
    EXPECT_FALSE(logic->IsTimeRewardPlaying);
}

// The developer switches change results, so a release run must leave them alone.
class DebugSwitchTest : public gametest::LevelTest {
protected:
    void TearDown() override {
        App::UseDevelopOption(false);
        gametest::LevelTest::TearDown();
    }
    // Plays stage 1 with both switches on: the goal counts as reached at the first check, and
    // the skip window presses itself.
    void PlayWithSwitches(bool develop) {
        App::UseDevelopOption(develop);
        debug.AutoPass = true;
        debug.AutoTest = true;
        ASSERT_EQ(DebugSwitch::Instance(), &debug);
        ASSERT_TRUE(Start(FullStage(1)));
        // The retry takes the auto-pass mode from the switch as it clears the level.
        ASSERT_TRUE(logic->RetryInPlace());
        Frame();
        Board().LeftSteps(10);
        logic->CheckStageFinish();
        RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction || HasBonus(); }, 600);
    }
    bool HasBonus() const { return logic->GetGameFlow() == TGameFlow::EGameState_EndStepRewarding; }
    DebugSwitch debug;
};

TEST_F(DebugSwitchTest, ADevelopRunPassesTheLevelAndSkipsTheBonus) {
    PlayWithSwitches(true);
    EXPECT_TRUE(logic->AutoPassing());
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
    EXPECT_TRUE(logic->QuickEnding()) << "the skip window pressed its own button";
    for (const StageData::CollectItem& t : Board().CollectTargets) {
        if (t.target != GameElements::None) {
            EXPECT_EQ(t.currentNum, t.targetNum);
        }
    }
}

TEST_F(DebugSwitchTest, AReleaseRunIgnoresTheSwitches) {
    PlayWithSwitches(false);
    EXPECT_FALSE(logic->AutoPassing());
    EXPECT_FALSE(GameLogic::DebugAutoPass());
    EXPECT_FALSE(GameLogic::DebugAutoTest());
    EXPECT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::None);
    EXPECT_EQ(Flow(), TGameFlow::EGameState_Playing);
    EXPECT_FALSE(logic->QuickEnding());
}

}  // namespace
