// The champion league on the packaged content: the pool of "ChampionLeagueLevelConfig" over the
// released stage files (48 is a time-reward stage), the round rewards of "ChampionLeagueConfig",
// a fixed clock and a player past the last stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "engine/core/Random.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/championleague/ChampionLeagueLevelConfig.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "level/StageServices.h"
#include "match/GameLogic.h"
#include "shell/MapPopManager.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using League = ChampionLeagueManager;

// Plays league levels by draw and settlement without starting a match, then compares the manager's
// answers with the values stored under the "champion_" keys. Enter builds a fresh manager that
// reloads its state from the store, so a second call stands for a restart, and Win moves the
// league on by one level, one cup and one step of the round counter. That counter makes boxes due,
// GetPersonalRewards pays them, and the last box starts the round over. Stage source,
// configuration and pop queue are process-wide, so the fixture sets them up before a league exists
// and clears them once it is gone.
int Money() { return static_cast<int>(LocalUser::Current()->Money); }

// The path comes from a build definition and points into the source tree, so an edit to the
// shipped files can change what these tests see.
std::filesystem::path Bundles() { return std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "bundles"; }

class ChampionLeagueTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The stage source must be current before a league is entered, because the pool is checked
        // against the stage files it provides.
        StageServices::SetCurrent(&services);
        ChampionLeagueLevelConfig::Reset();
        UseConfig(test_support::ReadFile(Bundles() / "datas/gamedatas/ChampionLeagueConfig.json"));
        rewards = std::make_unique<GameRewardManager>();
        points = std::make_unique<AchievementPointManager>();
        // A fixed seed makes the order in which stages are drawn the same in each run.
        engine::Random::InitState(7);
        SetLocalNow(DateTime::FromParts(2026, 12, 30, 10, 0, 0));
        ModuleSwitch::Instance()->ChampionLeague = {"ChampionLeague", true};
        // The league is open to a player who has finished the released stages; setting this to
        // false and detecting again is how the tests close it.
        LocalUser::Current()->FinishAllStage = true;
        MapPopManager::Reset();
    }
    void TearDown() override {
        // The league is destroyed before the reward and point managers it pays through, and before
        // the configuration and stage source it reads.
        league.reset();
        points.reset();
        rewards.reset();
        MapPopManager::Reset();
        ChampionLeagueConfig::SetInstance(nullptr);
        ChampionLeagueLevelConfig::Reset();
        StageServices::SetCurrent(nullptr);
        offers::betweenGrantAndMark = {};
        ProfileTest::TearDown();
    }
    // ASSERT_TRUE needs a function returning void. On a parse error it leaves just this helper, so
    // the earlier configuration stays installed and the calling test runs on, already marked as
    // failed.
    static void UseConfig(const std::string& text) {
        auto record = std::make_unique<ChampionLeagueConfig>();
        std::string error;
        ASSERT_TRUE(engine::ParseRecord(text, *record, &error)) << error;
        ChampionLeagueConfig::SetInstance(std::move(record));
    }
    // A league made and loaded as a map entry does it.
    League& Enter() {
        // Without this reset the assignment below would build the new league while the old one
        // still lives. It also ends the life of references returned by earlier calls, so a test
        // must use the new one.
        league.reset();
        league = std::make_unique<League>();
        league->DetectActive();
        league->InitData();
        return *league;
    }
    // Plays one league level to a win: the play button's draw, then the win's settlement.
    int Win() {
        // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(league->ResetStage());
        // Has to be read before the settlement, which sets the drawn stage back to 0.
        const int drawn = league->CurRealStageNum();
        league->OnStageFinish();
        return drawn;
    }
    static bool Queued() { return MapPopManager::IsRegistered(League::kPopName); }

    // Held by the fixture because StageServices keeps a plain pointer to it; TearDown withdraws
    // that pointer before the member is destroyed.
    FolderStageServices services{Bundles().string()};
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<AchievementPointManager> points;
    std::unique_ptr<League> league;
};

TEST_F(ChampionLeagueTest, TheDifficultyFollowsTheLeagueLevelEveryFifteen) {
    League& l = Enter();
    // Levels 5 and 12 of a round are hard (1) and level 9 is hardest (2). The pattern repeats
    // after 15, so 20 matches 5, 24 matches 9, 27 matches 12 and 30 matches 15.
    const std::pair<int, int> cases[] = {{1, 0}, {4, 0}, {5, 1}, {6, 0}, {8, 0}, {9, 2}, {10, 0}, {11, 0}, {12, 1},
                                         {14, 0}, {15, 0}, {20, 1}, {24, 2}, {27, 1}, {30, 0}};
    for (const auto& [stage, difficulty] : cases) {
        l.CurrentStage(stage);
        EXPECT_EQ(l.GetChampionDifficuty(), difficulty) << "league level " << stage;
    }
}

// The stage window asks the level's difficulty before a level exists: the league's, not the
// drawn stage file's, while the league runs.
TEST_F(ChampionLeagueTest, TheLevelDifficultyIsTheLeaguesWhileItRuns) {
    League& l = Enter();
    ASSERT_EQ(GameLogic::Instance(), nullptr);
    l.CurrentStage(9);
    ASSERT_TRUE(l.ResetStage());
    EXPECT_EQ(GameLogic::GetStageDifficuty(), StageData::StageDifficuty::SuperHard);
    // The league level changes without a new draw, so the change from SuperHard to Normal can come
    // from the level alone.
    l.CurrentStage(10);
    EXPECT_EQ(GameLogic::GetStageDifficuty(), StageData::StageDifficuty::Normal);
}

TEST_F(ChampionLeagueTest, ARoundOfFifteenWinsDrawsThePoolMakesBoxesDueAndQueuesTheWindowAtTheEnd) {
    League& l = Enter();
    ASSERT_TRUE(l.IsActive());
    ASSERT_GE(l.LeagueStages().size(), 10u);
    std::set<int> drawn;
    drawn.insert(Win());
    // One win moves the level from 1 to 2, adds a cup and a round step, and clears the drawn stage
    // so that the next play draws again.
    EXPECT_EQ(DB::GetInt("champion_current_stage"), 2);
    EXPECT_EQ(DB::GetInt("champion_cup_count"), 1);
    EXPECT_EQ(DB::GetInt("champion_personal_round_stage"), 1);
    EXPECT_EQ(DB::GetInt("champion_real_stage"), 0);
    for (int win = 2; win <= 15; ++win) {
        drawn.insert(Win());
        // Starts from zeros for each win, so what is compared is what this call filled in: 0 is
        // not due and 1 is due.
        std::array<int, 3> states{};
        l.NeedSendPersonalRewards(states);
        if (win == 3) {
            EXPECT_EQ(states, (std::array<int, 3>{1, 0, 0}));
        }
        if (win == 9) {
            EXPECT_EQ(states, (std::array<int, 3>{1, 1, 0}));
        }
        // Boxes fall due after wins 3 and 9 as well, but the window is queued only once the
        // fifteenth win completes the round.
        EXPECT_EQ(Queued(), win == 15) << "after win " << win;
    }
    EXPECT_EQ(l.hadPersonalRewards, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(l.CupCount(), 15);
    // The time-reward stage 48 is in the pool but never played; a cycle plays each stage once.
    EXPECT_EQ(drawn.count(48), 0u);
    EXPECT_FALSE(drawn.count(0));
    // The last level played was 15; the league itself has already moved on to 16.
    EXPECT_EQ(GlobalVars::CurStageNum, 15) << "the level number, not the stage file's";
}

TEST_F(ChampionLeagueTest, ALostLevelReplaysTheSameStageFileAcrossARestart) {
    League& l = Enter();
    ASSERT_TRUE(l.ResetStage());
    const int first = l.CurRealStageNum();
    ASSERT_NE(first, 0);
    ASSERT_TRUE(GlobalVars::CurStageData);
    EXPECT_EQ(GlobalVars::CurStageData->StageNum, first);
    EXPECT_EQ(DB::GetInt("champion_real_stage"), first);
    // No win was settled in between, so the stored draw is used again instead of a new one.
    ASSERT_TRUE(l.ResetStage());
    EXPECT_EQ(l.CurRealStageNum(), first);
    Enter();
    // Goes through the member, because Enter has destroyed the league that l refers to.
    ASSERT_TRUE(league->ResetStage());
    EXPECT_EQ(league->CurRealStageNum(), first);
    EXPECT_EQ(league->CurrentStage(), 1);
}

// Swaps the pool asset in a temporary folder and enters the league anew for each case. A pool that
// yields nothing makes ResetStage return false and leaves the drawn stage at 0.
TEST_F(ChampionLeagueTest, APoolWithoutAPlayableStageOpensNothingAndEndsTheDraw) {
    struct Case {
        const char* name;
        const char* text;  // null: no asset
        const char* error;
    };
    const Case cases[] = {
        {"no asset", nullptr, "is missing"},
        {"not JSON", "{not json", "cannot be read"},
        {"no stages", R"({"LevelData": []})", "lists no stage"},
        {"only the time-reward stage and a missing file", R"({"LevelData": [{"Stage": 48}, {"Stage": 999}]})",
         "no stage of ChampionLeagueLevelConfig can be played"},
    };
    test_support::TempDir dir{"league-pool"};
    // Creates "datas" too, which must exist before the stage folder can be copied into it.
    std::filesystem::create_directories(dir.Path() / "datas" / "gamedatas");
    std::filesystem::copy(Bundles() / "datas" / "stage", dir.Path() / "datas" / "stage");
    FolderStageServices folder{dir.Path().string()};
    StageServices::SetCurrent(&folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = dir.Path() / "datas" / "gamedatas" / "championleaguelevelconfig.json";
        // Clears away the previous case's asset, so a case without text really has none; removing
        // an absent file is no error.
        std::filesystem::remove(asset);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the league reads it.
        if (c.text) std::ofstream(asset) << c.text;
        // Drops the pool loaded for the previous case; otherwise the new asset would not be read.
        ChampionLeagueLevelConfig::Reset();
        const boardtest::CapturedLog log;
        League& l = Enter();
        EXPECT_FALSE(l.ResetStage());
        // Entering the league and asking for a stage both depend on the pool, yet the problem is
        // logged a single time.
        EXPECT_EQ(log.Count(c.error), 1);
        EXPECT_EQ(l.CurRealStageNum(), 0);
    }
}

TEST_F(ChampionLeagueTest, ATappedBoxPaysItselfAndTheLastBoxPaysEveryDueRewardAndRestartsTheRound) {
    League& l = Enter();
    for (int win = 1; win <= 15; ++win) Win();
    const int money = Money();
    std::vector<std::string> batches;
    // Records the owner of each batch as it reaches its mark, which shows both how many batches
    // ran and in what order.
    offers::betweenGrantAndMark = [&batches](std::string_view owner) { batches.emplace_back(owner); };
    l.GetPersonalRewards(0, false);
    EXPECT_EQ(Money(), money + 30);
    // A collected box changes from 1 to 2, while the other two stay due.
    EXPECT_EQ(DB::GetIntArray("champion_personal_rewards"), (std::vector<int>{2, 1, 1}));
    // The last box takes rewards 1 and 2 together, with reward 1's five points.
    l.GetPersonalRewards(2, false);
    // Box 0 paid 30 before; the last box adds 60 and 120, so the total gain is 210.
    EXPECT_EQ(Money(), money + 30 + 60 + 120);
    EXPECT_EQ(l.masterPoint, 5);
    EXPECT_EQ(points->waittingShowPoint[AchievementPointManager::AchievementType::PassStage], 5);
    EXPECT_EQ(DB::GetIntArray("champion_personal_rewards"), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(DB::GetInt("champion_personal_round_stage"), 0);
    // The points' own batch runs inside the league's, so the outer one commits them too.
    EXPECT_EQ(batches, (std::vector<std::string>{"ChampionLeagueManager", "AchievementPointManager", "ChampionLeagueManager"}));
    // Nothing left to collect changes nothing and opens no batch; an unknown box is one line.
    const boardtest::CapturedLog log;
    l.GetPersonalRewards(2, false);
    l.GetPersonalRewards(5, false);
    EXPECT_EQ(batches.size(), 3u);
    EXPECT_EQ(log.Count("personal reward 5 does not exist"), 1);
    // Starts at -1 so that the check for 0 proves the call writes the points even for an unknown
    // box.
    int pts = -1;
    EXPECT_TRUE(l.GetEnableReward(7, false, pts).empty());
    EXPECT_EQ(pts, 0);
}

TEST_F(ChampionLeagueTest, ARoundCounterMovedPastARoundStageNeverMakesItDue) {
    League& l = Enter();
    // Level 4 is past the first box at 3, yet nothing falls due: a box becomes due by a win that
    // lands exactly on its level. From 8 a win reaches 9 and makes the second box due, leaving the
    // first at 0.
    l.PersonalRoundStage(4);
    std::array<int, 3> states{};
    EXPECT_FALSE(l.NeedSendPersonalRewards(states));
    l.PersonalRoundStage(8);
    Win();
    EXPECT_EQ(l.hadPersonalRewards, (std::array<int, 3>{0, 1, 0}));
}

TEST_F(ChampionLeagueTest, APlayerWhoLeftIsPaidWithinTheKeepDaysElseTheLeagueResetsKeepingTheCups) {
    struct Case {
        const char* name;
        DateTime now;
        int popDay;
        bool kept;
    };
    const Case cases[] = {
        {"shown 7 days ago", DateTime::FromParts(2026, 6, 10), DateTime::FromParts(2026, 6, 3).DayOfYear(), true},
        {"shown 8 days ago", DateTime::FromParts(2026, 6, 11), DateTime::FromParts(2026, 6, 3).DayOfYear(), false},
        {"shown last December", DateTime::FromParts(2027, 1, 3), DateTime::FromParts(2026, 12, 20).DayOfYear(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window queued by the previous case would otherwise be counted for this one.
        MapPopManager::Reset();
        DB::DeleteAll();
        SetLocalNow(c.now);
        DB::SetInt("champion_current_stage", 16);
        DB::SetInt("champion_cup_count", 15);
        // The second reward is already collected (2), so the later payment is 30 + 120 = 150,
        // without its 60.
        DB::SetIntArray("champion_personal_rewards", {1, 2, 1});
        DB::SetInt("championTips_PopDay", c.popDay);
        // Closes the league before it is entered, so entering has to choose between keeping the
        // unpaid rewards and resetting. From June 3, seven days later still keeps them and eight
        // days later does not.
        LocalUser::Current()->FinishAllStage = false;
        League& l = Enter();
        EXPECT_FALSE(l.IsActive());
        EXPECT_EQ(Queued(), c.kept);
        EXPECT_EQ(l.CurrentStage(), c.kept ? 16 : 1);
        // A reset removes the stored rewards and returns to level 1, while the cup count survives
        // in both outcomes.
        EXPECT_EQ(DB::HasKey("champion_personal_rewards"), c.kept);
        EXPECT_EQ(l.CupCount(), 15);
        if (!c.kept) continue;
        // The window's first box pays all that is due at once, then the league starts over.
        const int money = Money();
        l.GetPersonalRewards(-1, true);
        EXPECT_EQ(Money(), money + 30 + 120);
        EXPECT_EQ(l.CurrentStage(), 1);
        EXPECT_FALSE(DB::HasKey("champion_current_stage"));
        EXPECT_EQ(DB::GetInt("champion_cup_count"), 15);
    }
}

TEST_F(ChampionLeagueTest, StoredValuesOutOfRangeReadAsTheNearestSoundOne) {
    DB::SetInt("champion_current_stage", 0);
    // One value above the range, one below it and the third absent: 5 becomes 2, -1 becomes 0 and
    // the missing entry reads as 0.
    DB::SetIntArray("champion_personal_rewards", {5, -1});
    // Capturing has to begin before Enter, because the stored values are read and reported while
    // the league loads.
    const boardtest::CapturedLog log;
    League& l = Enter();
    EXPECT_EQ(l.CurrentStage(), 1);
    EXPECT_EQ(l.hadPersonalRewards, (std::array<int, 3>{2, 0, 0}));
    EXPECT_EQ(log.Count("champion_current_stage holds 0"), 1);
    EXPECT_EQ(log.Count("champion_personal_rewards[0] holds 5"), 1);
    EXPECT_EQ(log.Count("champion_personal_rewards[1] holds -1"), 1);
}

TEST_F(ChampionLeagueTest, AConfigurationOfTheWrongShapeKeepsTheLeagueInactive) {
    struct Case {
        const char* text;
        const char* error;  // empty: usable
    };
    // The last case shows that the levels need not be 3, 9 and 15: three positive pass levels such
    // as 1, 2 and 4 are accepted.
    const Case cases[] = {
        {R"({"personalRewards": [{"passLevel": 3}, {"passLevel": 9}]})", "fewer than three"},
        {R"({"personalRewards": [{"passLevel": 3}, {"passLevel": 9}, {"passLevel": 0}]})", "passLevel is 0"},
        {R"({"personalRewards": [{"passLevel": 1}, {"passLevel": 2}, {"passLevel": 4}]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Must come before Enter, whose detection judges the configuration.
        UseConfig(c.text);
        const boardtest::CapturedLog log;
        League& l = Enter();
        const bool usable = std::string(c.error).empty();
        EXPECT_EQ(l.IsActive(), usable);
        if (!usable) {
            EXPECT_EQ(log.Count(c.error), 1);
        }
    }
}

TEST_F(ChampionLeagueTest, TheTipsPopOnceADayAndNotAfterTheWindowWasShown) {
    League& l = Enter();
    EXPECT_TRUE(l.NeedPopChampionTips());
    // Notes today as the day the window was shown, which silences the tips until the clock reaches
    // another day.
    l.SetPopDay();
    EXPECT_FALSE(l.NeedPopChampionTips());
    AdvanceSeconds(24 * 3600);
    EXPECT_TRUE(l.NeedPopChampionTips());
    LocalUser::Current()->FinishAllStage = false;
    // The tips were due just before this, so the refusal that follows comes from the league having
    // closed.
    l.DetectActive();
    EXPECT_FALSE(l.NeedPopChampionTips());
}

}  // namespace
