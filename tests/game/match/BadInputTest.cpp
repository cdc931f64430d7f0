// Bad input before and during a level: each case gives its one error line and its safe
// default, and a stage that cannot be played keeps the player's heart.

#include "tests/game/support/GameTestSupport.h"
#include "match/MatchSettings.h"

namespace {

// Feeds bad values in at different depths and checks both the number of log lines and the value
// left behind. The unplayable stages go through a whole driven run, while the other cases call the
// settings, the stored counter or the controller directly. Each log capture lives in its own
// scope, so counts start afresh, and a controller is unloaded before the next is made.
class BadInputTest : public gametest::LevelTest {};

TEST_F(BadInputTest, AStageThatCannotBePlayedIsRefusedAndKeepsTheHeart) {
    struct Case {
        const char* name;
        // A builder rather than a finished stage, so that each stage is made after the SetUp call
        // in the loop.
        std::function<StageData()> stage;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"binding refuses the stage",
         [] {
             StageData s = FullStage(4);
             s.ColorCount = 9;
             return s;
         },
         "Load stage:4 error!"},
        {"no move even after the reshuffle, before the first move",
         [] {
             // In one row of three cells a swap only reorders the same pieces, so no order of
             // unlike pieces can line up three.
             StageData s = boardtest::StageFromRows(boardtest::Rows(1, "..."), 4);
             s.ColorCount = 3;
             s.ColorWeight.target = {1, 2, 3};
             return s;
         },
         "Load stage:4 error!no move after the reshuffle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once before the body, so it must bear repeating without
        // a TearDown between. The capture starts after it, which keeps set-up lines out of the
        // count.
        SetUp();
        const boardtest::CapturedLog log;
        const StageData s = c.stage();
        const gametest::Driven d = gametest::Drive(s, "auto\n", gametest::Seeded(3));
        EXPECT_EQ(d.raw.exitCode, 2) << d.raw.error;
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(HeartManager::hearts, 5);
        // Passes when the key is absent as well as when it holds 0.
        EXPECT_FALSE(DB::HasKey("SameStageFailCount") && DB::GetInt("SameStageFailCount") != 0);
        EXPECT_EQ(FindEvent("stage_failed"), nullptr);
    }
}

TEST_F(BadInputTest, BadSettingsAndStoredCountersReadAsSafeValues) {
    {
        const boardtest::CapturedLog log;
        MatchConfig config;
        config.MoveTime = -1.0f;
        config.StepRewardInterval = -0.5f;
        MatchSettings::Sanitize(config);
        EXPECT_EQ(config.MoveTime, 0.0f);
        EXPECT_EQ(config.StepRewardInterval, 0.0f);
        EXPECT_EQ(log.Errors(), 2);
    }
    {
        const boardtest::CapturedLog log;
        // Stored before Start, since the level must both read it as 0 and write the 0 back.
        DB::SetInt("SameStageFailCount", -3);
        ASSERT_TRUE(Start(FullStage(1)));
        EXPECT_EQ(logic->SameStageFailCount(), 0);
        EXPECT_EQ(DB::GetInt("SameStageFailCount"), 0);
        EXPECT_EQ(log.Count("SameStageFailCount"), 1);
        logic->UnloadGame();
        // The next block makes its own controller, which would stay unregistered while this one is
        // still the instance.
        logic.reset();
    }
    {
        const boardtest::CapturedLog log;
        auto config = std::make_unique<MatchConfig>();
        config->bombCoinConfig = {{GameElements::Bomb, 2}, {GameElements::Box, 3}};
        // Installed before the controller is made, because the line is expected straight after
        // construction, with no level started.
        MatchConfig::SetInstance(std::move(config));
        GameLogic controller;
        EXPECT_EQ(log.Count("bombCoinConfig element"), 1);
        controller.UnloadGame();
        MatchConfig::SetInstance(nullptr);
    }
}

TEST_F(BadInputTest, ASecondControllerStaysUnregistered) {
    GameLogic first;
    // Opened after the first controller, so only the second one's line is counted.
    const boardtest::CapturedLog log;
    GameLogic second;
    EXPECT_EQ(GameLogic::Instance(), &first);
    EXPECT_FALSE(second.Registered());
    EXPECT_EQ(log.Count("重复的GameLogic实例"), 1);
    first.UnloadGame();
}

}  // namespace
