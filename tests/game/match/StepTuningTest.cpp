// Step tuning: the dynamic table's offset and loss bonus, the vanguard cut, the league scaling,
// and broken tables and counters.

#include <filesystem>
#include <fstream>

#include "tests/game/support/GameTestSupport.h"
#include "board/StageStepTables.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the step tuning against small JSON tables written to a temporary folder and counters kept
// in an in-memory preference store. A test writes its table and sets the counters first, then
// creates the manager and asks for a step count, since both are inputs to the result. The
// folder-based services are installed as the current ones for the length of a test and removed in
// TearDown, because they are a member that dies with the fixture. dir is declared before services,
// which is built from its path.
class StepTuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        // The folders must exist before Write runs: an ofstream does not create directories, and a
        // failed open would go unnoticed here.
        std::filesystem::create_directories(dir.Path() / "datas" / "gamedatas");
        StageServices::SetCurrent(&services);
    }
    void TearDown() override { StageServices::SetCurrent(nullptr); }
    void Write(const std::string& asset, const std::string& text) {
        std::ofstream(dir.Path() / "datas" / "gamedatas" / (asset + ".json")) << text;
    }
    // Spreads a total over ten counters so that their sum is exact, with the remainder going to
    // the first. A total of 30 gives ten 3s; 25 would give one 7 and nine 2s.
    static void StoreTenWins(int total) {
        std::vector<int> counts(10, total / 10);
        counts[0] += total % 10;
        DB::SetIntArray("BeforeTenStageOpenCount", counts);
    }

    test_support::TempDir dir{"step-tuning"};
    FolderStageServices services{dir.Path().string()};
};

constexpr const char* kTable = R"({"StageSteps":[
  {"stage":40,"step":25,"lowerDifficulty":1.2,"upperDifficulty":2.5,"lowestStep":22},
  {"stage":5,"step":25,"lowerDifficulty":1.2,"upperDifficulty":2.5,"lowestStep":22}]})";

TEST_F(StepTuningTest, TheDynamicStepFollowsTheTrendAndTheLosses) {
    Write("stagestepconfig_1", kTable);
    struct Case {
        const char* name;
        int lastOffset;
        int tenWinsTotal;  // -1: nine wins only
        int stage;
        int fails;
        int steps;
        int storedOffset;
    };
    // At stage 40 the base is 25. A total of 30 averages 3.0, above the upper bound 2.5, and the
    // offset stays at its limit: 25 + 4 = 29, or 31 with the loss bonus. An average of 2.0 lies
    // between 1.2 and 2.5 and changes nothing. An average of 1.0 is below 1.2, but 25 - 4 = 21 is
    // lifted to lowestStep 22. Stage 5 keeps its offset of 3 despite the high average, giving 28.
    const std::vector<Case> cases = {
        {"many attempts raise the offset, bounded at 4", 4, 30, 40, 0, 29, 4},
        {"nine losses in a row add two steps", 4, 30, 40, 9, 31, 4},
        {"three losses add nothing", 0, 20, 40, 3, 25, 0},
        {"few attempts lower it, bounded at -4", -4, 10, 40, 0, 22, -4},
        {"a stage up to 10 keeps the stored offset", 3, 30, 5, 0, 28, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives each pass of the loop, so it is emptied to keep one case's offset and
        // counters from reaching the next.
        DB::DeleteAll();
        DB::SetInt("LastDynStepCount", c.lastOffset);
        DB::SetInt("DynStepCount", c.lastOffset);
        if (c.tenWinsTotal >= 0) StoreTenWins(c.tenWinsTotal);
        DynFixStageDifManager tables;
        tables.LoadConfig({1});
        EXPECT_EQ(tables.GetDynFixStageStep(c.stage, 1, c.fails), c.steps);
        EXPECT_EQ(DB::GetInt("DynStepCount"), c.storedOffset);
    }
}

TEST_F(StepTuningTest, FewerThanTenWinsGiveNoTrendWithItsLine) {
    DB::SetIntArray("BeforeTenStageOpenCount", std::vector<int>(9, 5));
    DynFixStageDifManager tables;
    const boardtest::CapturedLog log;
    EXPECT_EQ(tables.GetDynStepCount(2.5f, 1.2f), 0);
    // The 9 at the end of the expected text is the number of stored wins, one short of the ten a
    // trend needs.
    EXPECT_EQ(log.Count("当前累计不足10关9"), 1);
}

TEST_F(StepTuningTest, VanguardAndLeagueSteps) {
    Write("stagelevelconfig", R"({"StageLevels":[{"Stage":7,"Level":1.5},{"Stage":8,"Level":4.0}]})");
    DynamicStage vanguard;
    // The cut depends on the stage's Level in the table: 1.5 takes four steps off 24, while 4.0
    // takes off only one.
    EXPECT_EQ(vanguard.GetVanguardUserStep(7, 24, false, false, 1), 20);
    EXPECT_EQ(vanguard.GetVanguardUserStep(8, 24, false, false, 1), 23);
    EXPECT_EQ(vanguard.GetVanguardUserStep(8, 24, true, false, 1), 24);   // first day
    EXPECT_EQ(vanguard.GetVanguardUserStep(8, 24, false, false, 0), 24);  // A/B flag off
    EXPECT_EQ(vanguard.GetVanguardUserStep(9, 24, false, false, 1), 24);  // no entry
    EXPECT_EQ(DynamicStage::GetLeagueStep(stagedata::StageDifficuty::Hard, 30, 27), 29);
    for (int league : {15, 16, 19, 23}) {
        EXPECT_EQ(DynamicStage::GetLeagueStep(stagedata::StageDifficuty::Normal, 30, league), 30) << league;
    }
}

TEST_F(StepTuningTest, BrokenTablesAndCountersGiveTheirLineAndASafeValue) {
    struct Case {
        const char* name;
        std::string table;
        std::function<void()> store;
        int steps;
        const char* line;
    };
    // Table faults and a stage without an entry yield 0 steps, whereas a bad counter is ignored
    // and leaves the table's base of 25. An empty line means that no message is checked for that
    // case.
    const std::vector<Case> cases = {
        {"a table that does not parse", "{not json", [] {}, 0, "does not parse"},
        {"an entry with a negative field", R"({"StageSteps":[{"stage":5,"step":-3}]})", [] {}, 0, "negative field"},
        {"a stage without an entry", R"({"StageSteps":[{"stage":6,"step":30}]})", [] {}, 0, ""},
        {"a stored offset outside -4..4", kTable, [] { DB::SetInt("DynStepCount", 9); }, 25, "DynStepCount"},
        {"a negative stored open count", kTable, [] { DB::SetInt("CurStageFirstStepCount", -2); }, 25,
         "CurStageFirstStepCount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB::DeleteAll();
        Write("stagestepconfig_1", c.table);
        c.store();
        // The log is captured before LoadConfig, so a message is counted whether it comes from
        // loading or from the lookup, and it has to appear exactly once over both.
        const boardtest::CapturedLog log;
        DynFixStageDifManager tables;
        tables.LoadConfig({1});
        EXPECT_EQ(tables.GetDynFixStageStep(5, 1, 1), c.steps);
        if (*c.line) {
            EXPECT_EQ(log.Count(c.line), 1);
        }
    }
    // A stored attempt list that is not one reads as empty and is written back.
    DB::SetString("BeforeTenStageOpenCount", "3|x|-1");
    const boardtest::CapturedLog log;
    DynFixStageDifManager tables;
    EXPECT_TRUE(tables.BeforeTenOpenCount().empty());
    EXPECT_GE(log.Errors(), 1);
}

}  // namespace
