// Binding a stage to the board: refusals, the step count and its overrides, the seed, the
// per-element tables, copies that keep the stage record untouched, the write-back, and the
// cell queries the other rules build on.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "BoardTestSupport.h"
#include "board/GameUitil.h"
#include "level/StageJson.h"

namespace {

using boardtest::BoardTest;
using boardtest::PutLayer;
using boardtest::StageFromRows;
using E = GameElements;

// ---- Refusals ----

TEST_F(BoardTest, RefusesAMissingOrInvalidStageAndKeepsTheBoundOne) {
    // A good stage is bound first as number 3, so each refusal below has a bound board to leave
    // alone. Its cells are kept in before to compare with after every attempt.
    StageData good = StageFromRows({"111", "111"}, 3);
    BindStage(good);
    const auto before = board->GridDatas;

    // Each entry spoils one thing in an otherwise good stage, so a failure points at the single
    // rule named by what.
    struct Broken {
        const char* what;
        std::function<void(StageData&)> spoil;
    };
    // Cell indices run from 0 to 98, since the last cell (8, 10) is 98. The entries at 200, -4,
    // 120 and 150 lie well outside, and the glass box at 99 is the first index past the end.
    const Broken cases[] = {
        {"three collect targets", [](StageData& s) { s.CollectTargets.resize(3); }},
        {"eight drop counts", [](StageData& s) { s.dropCount.resize(8); }},
        {"a cell of five layers", [](StageData& s) { s.Datas.target(0, 0)->Grids.resize(5); }},
        {"a layer past the tenth", [](StageData& s) { s.ElementLayerIndex[7] = 11; }},
        {"a short element table", [](StageData& s) { s.ElementLayerIndex.resize(40); }},
        {"a portal off the board", [](StageData& s) { s.PortalMap.target.Add(200, {}); }},
        {"a drop rule off the board", [](StageData& s) { s.dropData.target.Add(-4, {}); }},
        {"a path leaving the board",
         [](StageData& s) {
             // The path is assigned before toGrid is set, so the write lands on a path that
             // exists. Its target of 120 is past the last index, 98.
             s.Datas.target(0, 0)->Path = StageData::PathData{};
             s.Datas.target(0, 0)->Path->toGrid = 120;
         }},
        {"a basket key off the board", [](StageData& s) { s.BlueBaskets.target.Add(150, {}); }},
        {"a glass box off the board", [](StageData& s) { s.GlassBoxes.push_back(99); }},
        {"no colours", [](StageData& s) { s.ColorCount = 0; }},
        {"a colour past the sixth", [](StageData& s) { s.ColorWeight.target.push_back(9); }},
        {"an element outside the catalogue",
         [](StageData& s) { s.Datas.target(1, 0)->Grids[6].element = static_cast<GameElements>(70); }},
        {"a machine off the board",
         [](StageData& s) {
             // The anchor (8, 10) is itself the last cell of the board. A machine covers two cells
             // each way, so this one would need x 9 and y 11.
             StageData::Machine m;
             m.point = {8, 10};
             s.Machines.Records().push_back(m);
         }},
        {"no board cell",
         [](StageData& s) {
             // Every cell is reset to its default, which leaves a stage with valid tables but
             // nothing to play on.
             for (auto& cell : s.Datas.values) cell = StageData::DataItem{};
         }},
    };
    // Each case starts from a fresh stage numbered 9, so one case's damage cannot leak into the
    // next. StageNum still being 3 afterwards shows that nothing of the refused stage was taken,
    // not even its number.
    for (const Broken& c : cases) {
        StageData bad = StageFromRows({"111", "111"}, 9);
        c.spoil(bad);
        // The capture is made inside the loop, so the expected count is one error line for each
        // refusal, not a running total.
        boardtest::CapturedLog log;
        EXPECT_FALSE(board->RefreshStageData(&bad, 5)) << c.what;
        EXPECT_EQ(log.Errors(), 1) << c.what;
        EXPECT_EQ(board->StageNum, 3) << c.what;
        EXPECT_TRUE(boardtest::SameCells(*board, before)) << c.what;
    }
    // A null stage goes the same way as a broken one: a false result and one error line.
    boardtest::CapturedLog log;
    EXPECT_FALSE(board->RefreshStageData(nullptr, 5));
    EXPECT_EQ(log.Errors(), 1);
}

// ---- Tables, seed and steps ----

TEST_F(BoardTest, FileLayersAndScoresAreTakenOnlyWhenTheyAreUsable) {
    // A layer of zero or below counts as not given and falls back to the element's default, 6 for
    // the box and 4 for the ice. The 8 and the 10 are taken as written, 10 being the highest layer
    // accepted. Scores work alike: the box's 0 becomes 15, while the ice keeps 500.
    StageData s = StageFromRows({"1"});
    s.ElementLayerIndex[ToInt(E::Box)] = 0;
    s.ElementLayerIndex[ToInt(E::Ice)] = -3;
    s.ElementLayerIndex[ToInt(E::Egg)] = 8;
    s.ElementLayerIndex[ToInt(E::Cage)] = 10;
    s.ElementFlyBombScore[ToInt(E::Box)] = 0;
    s.ElementFlyBombScore[ToInt(E::Ice)] = 500;
    BindStage(s);
    EXPECT_EQ(board->GetElementLayerIndex(E::Box), 6);
    EXPECT_EQ(board->GetElementLayerIndex(E::Ice), 4);
    EXPECT_EQ(board->GetElementLayerIndex(E::Egg), 8);
    EXPECT_EQ(board->GetElementLayerIndex(E::Cage), 10);
    // An element value outside the catalogue gives layer 0 instead of an entry read past the end
    // of the table.
    EXPECT_EQ(board->GetElementLayerIndex(static_cast<GameElements>(90)), 0);
    EXPECT_EQ(board->GetElementFlyBombScore(E::Box), 15);
    EXPECT_EQ(board->GetElementFlyBombScore(E::Ice), 500);
    EXPECT_EQ(board->GetElementFlyBombScore(E::NeonBox), 200);
    // A stage that moves the egg off the block layer makes it a grid element.
    EXPECT_TRUE(GameRule::IsGridElement(E::Egg, board.get()));
    // Being a grid element is not enough to be swapped: the moved egg still cannot be exchanged.
    EXPECT_FALSE(GameRule::ExchangeAble(E::Egg, board.get()));
    EXPECT_FALSE(GameRule::IsGridElement(E::Block, board.get()));
    EXPECT_EQ(GameUitil::GetElementTemplateName(E::Egg), "GridTemplate");
}

// A positive seed from the caller wins over the file's: with 77 in the file, -1 gives 77 and 5
// gives 5. The generator's own seed is checked beside Seed because the two part ways once neither
// source has one.
TEST_F(BoardTest, SeedComesFromTheCallerTheFileOrTheLevelTime) {
    StageData s = StageFromRows({"1"});
    s.Seed = 77;
    BindStage(s, -1);
    EXPECT_EQ(board->Seed, 77);
    EXPECT_EQ(board->m_gameRandom.GetSeed(), 77);
    BindStage(s, 5);
    EXPECT_EQ(board->Seed, 5);
    EXPECT_EQ(board->m_gameRandom.GetSeed(), 5);

    // With no seed from file or caller, Seed stays 0 and the generator is seeded from the level
    // time, cut to whole seconds and counted in milliseconds: 3.7 becomes 3, then 3000.
    s.Seed = 0;
    host.levelTime = 3.7f;
    BindStage(s, -1);
    EXPECT_EQ(board->Seed, 0);
    EXPECT_EQ(board->m_gameRandom.GetSeed(), 3000);
    // Half a second is cut to 0 whole seconds, so the generator's seed is 0 here.
    host.levelTime = 0.5f;
    BindStage(s, 0);
    EXPECT_EQ(board->m_gameRandom.GetSeed(), 0);
}

TEST_F(BoardTest, TheSameSeedGivesTheSameBoard) {
    // The first row fills all nine columns, so every column is in use and the column order holds
    // nine entries.
    const StageData s = StageFromRows({"111111111", "111111111", "1111", "1"});
    GameArea other(&host);
    other.Init();
    ASSERT_TRUE(board->RefreshStageData(&s, 4242));
    board->ClearArea();
    const std::vector<int> columns = board->m_randomColunms;
    // This draw is taken after the board is set up, so an equal draw on the other board also shows
    // that both used up the same number of random values on the way.
    const int next = board->m_gameRandom.Next();
    ASSERT_TRUE(other.RefreshStageData(&s, 4242));
    other.ClearArea();
    EXPECT_EQ(other.m_randomColunms, columns);
    EXPECT_EQ(other.m_gameRandom.Next(), next);
    // The order is a shuffle of the used columns, one draw per column.
    std::vector<int> sorted = columns;
    // Sorting a copy removes the order but keeps the content: a column lost or listed twice would
    // show against 0 to 8.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // A bare generator with the same seed skips nine draws, and its tenth must be the board's next
    // one. An extra draw added anywhere in binding or ClearArea would shift the sequence and fail
    // here.
    GameRandom replay(4242);
    for (int i = 0; i < 9; ++i) replay.Next();
    EXPECT_EQ(replay.Next(), next);
}

// Step tuning whose answers the test sets. The league and vanguard answers are worked out from the
// total they are handed, +100 and -3, so the board's final count shows which total reached them.
class FakeTuning : public StageStepTuning {
public:
    int fixed = 0;
    int dynamic = 0;
    bool vanguard = false;
    int dynamicCalls = 0;
    int GetFixStageStep(int, int) override { return fixed; }
    // Calls are counted so a test can tell that the dynamic value was asked for even when it was
    // not used.
    int GetDynFixStageStep(int, int) override {
        ++dynamicCalls;
        return dynamic;
    }
    // The board takes the vanguard count only when this is true. With it false, the file's 20
    // steps stay 20, though GetVanguardUserStep would answer 17.
    bool IsOpenUser() override { return vanguard; }
    int GetLeagueStep(stagedata::StageDifficuty, int total) override { return total + 100; }
    int GetVanguardUserStep(int, int total) override { return total - 3; }
};

TEST_F(BoardTest, StepCountOverridesApplyInOrder) {
    struct Case {
        const char* name;
        int stage;
        int fileSteps;
        std::function<void(FakeTuning&, StandaloneBoardHost&)> setUp;
        int steps;
    };
    // The last field of a row is the count the board must end with. The league row gives 20 + 100
    // = 120 and the vanguard row 20 - 3 = 17.
    const Case cases[] = {
        {"file steps", 5, 20, [](FakeTuning&, StandaloneBoardHost&) {}, 20},
        {"fixed entry", 5, 20, [](FakeTuning& t, StandaloneBoardHost&) { t.fixed = 30; }, 30},
        {"fixed entry ignored while editing",
         5, 20,
         [](FakeTuning& t, StandaloneBoardHost& h) {
             // The entry of 30 is there, yet the file's 20 stands: edit mode shuts the fixed entry
             // out.
             t.fixed = 30;
             h.stepContext.editStageMode = true;
         },
         20},
        {"dynamic value needs its switch", 5, 20, [](FakeTuning& t, StandaloneBoardHost&) { t.dynamic = 12; }, 20},
        {"dynamic value",
         5, 20,
         [](FakeTuning& t, StandaloneBoardHost& h) {
             // Both values are set and 12 wins over 30, so the dynamic value is applied over the
             // fixed one. The row above shows that it does nothing without the switch.
             t.fixed = 30;
             t.dynamic = 12;
             h.stepContext.dynFixStageStepOn = true;
         },
         12},
        {"league", 5, 20, [](FakeTuning&, StandaloneBoardHost& h) { h.mode = GameMode::League; }, 120},
        {"vanguard player", 5, 20, [](FakeTuning& t, StandaloneBoardHost&) { t.vanguard = true; }, 17},
        {"project 109 high-value player past stage 30",
         31, 25,
         [](FakeTuning&, StandaloneBoardHost& h) {
             // Stage 31 is the first one past the limit, and the player loses two steps: 25
             // becomes 23.
             h.stepContext.projectCode = 109;
             h.stepContext.highValueUser = true;
         },
         23},
        {"project 109 at stage 30",
         30, 25,
         [](FakeTuning&, StandaloneBoardHost& h) {
             // The same player one stage earlier keeps all 25, so the limit itself is not
             // included.
             h.stepContext.projectCode = 109;
             h.stepContext.highValueUser = true;
         },
         25},
        {"project 109 with nine steps",
         31, 9,
         [](FakeTuning&, StandaloneBoardHost& h) {
             // The stage is past 30, so the low step count alone prevents the cut, and 9 stays 9.
             h.stepContext.projectCode = 109;
             h.stepContext.highValueUser = true;
         },
         9},
        {"project 113 English group 1",
         5, 20,
         [](FakeTuning&, StandaloneBoardHost& h) {
             // Project, running test, English and group 1 all hold here, and the stage gains one
             // step: 20 becomes 21. The two rows below each change one of these and get nothing.
             h.stepContext.projectCode = 113;
             h.stepContext.adsAddStepTestRunning = true;
             h.stepContext.systemLanguageEnglish = true;
             h.stepContext.adsAddStepTestGroup = 1;
         },
         21},
        {"project 113 English group 2",
         5, 20,
         [](FakeTuning&, StandaloneBoardHost& h) {
             // Only the group differs from the row above.
             h.stepContext.projectCode = 113;
             h.stepContext.adsAddStepTestRunning = true;
             h.stepContext.systemLanguageEnglish = true;
             h.stepContext.adsAddStepTestGroup = 2;
         },
         20},
        {"project 113 other language",
         5, 20,
         [](FakeTuning&, StandaloneBoardHost& h) {
             // The language flag keeps the value it got from the reset in the loop, so being in
             // group 1 is not enough.
             h.stepContext.projectCode = 113;
             h.stepContext.adsAddStepTestRunning = true;
             h.stepContext.adsAddStepTestGroup = 1;
         },
         20},
    };
    for (const Case& c : cases) {
        FakeTuning tuning;
        // The board reads its tuning through this registration, so it must be in place before
        // BindStage works out the steps.
        StageStepTuning::SetCurrent(&tuning);
        // The host belongs to the fixture and keeps what an earlier row set, such as the league
        // mode. Mode and context are reset before setUp so that a row sees its own settings only.
        host.mode = GameMode::Normal;
        host.stepContext = {};
        c.setUp(tuning, host);
        StageData s = StageFromRows({"1"}, c.stage);
        s.TotalStep = c.fileSteps;
        BindStage(s);
        EXPECT_EQ(board->TotalStep, c.steps) << c.name;
        EXPECT_EQ(board->LeftSteps(), c.steps) << c.name;
        // The dynamic value is asked for exactly once per binding, whichever override decides the
        // count.
        EXPECT_EQ(tuning.dynamicCalls, 1) << c.name;
        // The tuning lives for one pass of the loop, so its registration is taken back before the
        // object goes. The checks above are EXPECTs, which do not return early, so a failed one
        // still gets here.
        StageStepTuning::SetCurrent(nullptr);
    }
}

// Records the step counts sent out while it lives, in order of arrival. The listener holds this
// object's address, so the object must stay where it was built.
struct StepMessages {
    std::vector<int> values;
    StepMessages() {
        MessageCenter::AddListener("ON_STEPS_CHANGE",
                                   MessageCenter::Message(this, "steps", [this](const MessageCenter::Values& v) {
                                       // The cast needs exactly an int: a step count sent as
                                       // another type would throw here, and so would a message
                                       // without values.
                                       values.push_back(std::any_cast<int>(v.at(0)));
                                   }));
    }
    // The listener writes into values, so it is removed before that vector is destroyed. Removal
    // names the same message, owner and key as the registration; the empty callback is only there
    // to fill the argument.
    ~StepMessages() {
        MessageCenter::RemoveListener("ON_STEPS_CHANGE",
                                      MessageCenter::Message(this, "steps", [](const MessageCenter::Values&) {}));
    }
};

TEST_F(BoardTest, StepsAreCountedAndBroadcastOnNormalStagesOnly) {
    StepMessages messages;
    FakeTuning tuning;
    tuning.fixed = 40;
    StageStepTuning::SetCurrent(&tuning);
    StageData s = StageFromRows({"1"});
    s.TotalStep = 20;
    BindStage(s);
    // Binding sends one message, and it carries the tuned 40, not the file's 20 first.
    EXPECT_EQ(messages.values, std::vector<int>{40});
    // Given a number, LeftSteps sets the steps left and sends them out. A stage check is asked for
    // at 0, not at 3.
    board->LeftSteps(3);
    EXPECT_EQ(host.needCheckStageCount, 0);
    board->LeftSteps(0);
    EXPECT_EQ(host.needCheckStageCount, 1);
    EXPECT_EQ(messages.values, (std::vector<int>{40, 3, 0}));

    // The same record is bound again as a time-reward stage, with the tuning and the listener
    // still in place, so any change in behaviour comes from the stage type.
    s.Type = stagedata::StageType::TimeReward;
    s.StageDuration = 60;
    BindStage(s);
    EXPECT_EQ(board->TotalStep, 20);  // no tuning on a time-reward stage
    EXPECT_EQ(tuning.dynamicCalls, 1);
    // On this type, reaching 0 neither asks for a stage check nor sends a message, so both counts
    // stay where the normal stage left them.
    board->LeftSteps(0);
    EXPECT_EQ(host.needCheckStageCount, 1);
    EXPECT_EQ(messages.values.size(), 3u);
}

// ---- Copies and write-back ----

StageData RichStage() {
    // One stage holding many kinds of record that binding must copy, for the copy and write-back
    // tests below. Those tests name its cells by coordinates, so moving an element here means
    // changing them too.
    StageData s = StageFromRows({"........", "........", "........", "........"}, 12);
    PutLayer(s, 0, 0, E::Ice, 2);
    PutLayer(s, 5, 3, E::Box, 3, TBlockColor::Color4);
    PutLayer(s, 6, 3, E::Curtain);
    StageData::PathData path;
    // In a path, -1 stands for no cell. A cell without any source is where the path starts, and
    // this one leads on to (0, 1).
    path.fromGrids = {-1, -1, -1, -1};
    path.toGrid = Position::ToInt(0, 1);
    s.Datas.target(0, 0)->Path = path;
    StageData::PathData end;
    // The other end: it is fed from (0, 0) and leads nowhere, which makes it the path's end.
    end.fromGrids = {Position::ToInt(0, 0), -1, -1, -1};
    end.toGrid = -1;
    s.Datas.target(0, 1)->Path = end;
    StageData::Machine machine;
    machine.point = {2, 1};
    machine.hp = 3;
    s.Machines.Records().push_back(machine);
    StageData::BandTape tape;
    tape.point = {4, 0};
    tape.growDir = TDirection::EDir_Right;
    // The length counts the cells beyond the anchor: from (4, 0) to the right, 2 reaches (6, 0).
    tape.coverLength = 2;
    s.BandTapes.Records().push_back(tape);
    StageData::DropData drop;
    drop.specialDropConfigs.emplace_back(2, E::Bomb, 1);
    drop.colorWeight = {1, 2};
    s.dropData.target.Add(Position::ToInt(1, 0), drop);
    s.dropCount[0] = {E::Bomb, 3};
    // The glass box is entered twice, in the stage's list and as a layer of its cell.
    s.GlassBoxes = {Position::ToInt(7, 2)};
    PutLayer(s, 7, 2, E::GlassBox);
    s.IceCages.target.Add(Position::ToInt(3, 3), {E::Block, 2, TBlockColor::Color3});
    s.FukubukuroDatas.target.Add(Position::ToInt(1, 3), StageData::FukubukuroData(std::vector<int>{1, 2, 3, 4, 5}));
    return s;
}

TEST_F(BoardTest, BindingCopiesCellsPathsAndRecords) {
    const StageData s = RichStage();
    BindStage(s);
    EXPECT_EQ(board->m_dropPathStarts, std::vector<Position>{Position(0, 0)});
    EXPECT_EQ(board->m_dropPathEnds, std::vector<Position>{Position(0, 1)});
    // A machine is one record with one anchor, but binding marks every cell it covers: from (2, 1)
    // it reaches (3, 2).
    EXPECT_TRUE(board->HasGridElement(2, 1, E::Machine));
    EXPECT_TRUE(board->HasGridElement(3, 2, E::Machine));
    EXPECT_TRUE(board->HasGridElement(6, 0, E::BandTape));
    EXPECT_EQ(board->GetGridElementColor(5, 3, E::Box), TBlockColor::Color4);
    EXPECT_EQ(board->GetElementDropCount(E::Bomb), 2);

    // Play changes the board's copies only: a retry binds the record as it was.
    board->GridDatas[0][0]->Path->DropOffset = 3.0f;
    board->GridDatas[0][0]->Path->CurFromIndex = 2;
    board->GridDatas[0][0]->Path->DropType = StageData::PathDropType::Path;
    board->Machines.Records()[0].hp = 1;
    board->DropData.TryGetValue(Position::ToInt(1, 0))->specialDropConfigs[0].dropCount = 2;
    board->ClearLayer(0, 0, E::Ice);
    board->CollectTargets[0].currentNum = 5;
    // The stage record still has its own values although the board's path and machine were
    // changed, so the two share no data.
    EXPECT_EQ(s.Datas.target(0, 0)->Path->DropOffset, 0.0f);
    EXPECT_EQ(s.Machines.Records()[0].hp, 3);

    // Clearing drops the cells altogether, so what the next binding shows can only come from the
    // record.
    board->ClearLogic();
    EXPECT_FALSE(board->HasGridDatas(0, 0, false));
    BindStage(s);
    EXPECT_EQ(board->GridDatas[0][0]->Path->DropOffset, 0.0f);
    EXPECT_EQ(board->GridDatas[0][0]->Path->CurFromIndex, 0);
    EXPECT_EQ(board->GridDatas[0][0]->Path->DropType, StageData::PathDropType::None);
    EXPECT_EQ(board->Machines.Records()[0].hp, 3);
    EXPECT_EQ(board->DropData.TryGetValue(Position::ToInt(1, 0))->specialDropConfigs[0].dropCount, 0);
    EXPECT_TRUE(board->HasGridElement(0, 0, E::Ice));
    EXPECT_EQ(board->CollectTargets[0].currentNum, 0);
}

TEST_F(BoardTest, WriteBackGivesTheRecordThatWasBound) {
    const StageData s = RichStage();
    // With -1 the seed comes from the stage, so the one written back is the stage's own.
    BindStage(s, -1);
    // The write-back goes into a copy of the stage, so a field it does not touch compares equal
    // here. The empty record further down covers that gap.
    StageData out = s;
    board->ConvertDataToStage(out);
    // The element tables come back resolved (every 0 of the file is the element's default) and
    // the cells carry the placed obstacles; the cells are checked by binding them again below.
    StageData expected = s;
    expected.Datas = out.Datas;
    for (int e = 0; e < StageLayout::ElementCount; ++e) {
        expected.ElementLayerIndex[static_cast<std::size_t>(e)] = ElementTable::GetElementLayer(static_cast<E>(e));
        expected.ElementFlyBombScore[static_cast<std::size_t>(e)] = GameRule::FlyBombScroe(static_cast<E>(e));
    }
    // Both records are compared as JSON text, so one comparison covers every field the writer puts
    // out.
    const std::string written = StageJson::Write(out);
    const std::string bound = StageJson::Write(expected);
    // This form of mismatch stops at the end of the shorter text. Both iterators must be at their
    // ends, or a text that is merely the beginning of the other would pass.
    const auto diff = std::mismatch(written.begin(), written.end(), bound.begin(), bound.end());
    EXPECT_TRUE(diff.first == written.end() && diff.second == bound.end())
        << "first difference: " << std::string(diff.first, std::min(diff.first + 80, written.end())) << " vs "
        << std::string(diff.second, std::min(diff.second + 80, bound.end()));

    // This record starts with nothing from the stage, so all that the second board needs has to
    // come from the write-back.
    StageData fresh(0);
    board->ConvertDataToStage(fresh);
    GameArea other(&host);
    other.Init();
    // Binding with -1 takes the seed from the record, so the seed check below fails if the
    // write-back left it out.
    ASSERT_TRUE(other.RefreshStageData(&fresh, -1));
    EXPECT_TRUE(boardtest::SameCells(other, board->GridDatas));
    EXPECT_EQ(other.Seed, board->Seed);
    EXPECT_EQ(other.ElementLayerIndex, board->ElementLayerIndex);
}

TEST_F(BoardTest, TheShippedStagesBind) {
    const std::filesystem::path dir = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/datas/stage";
    for (int n = 1; n <= 20; ++n) {
        std::ifstream in(dir / ("stage" + std::to_string(n) + "_1.json"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        StageData s(0);
        std::string error;
        // The test stops at the first stage that cannot be read, naming its number and the
        // reader's message, instead of binding a half-filled record.
        ASSERT_TRUE(StageJson::Read(text.str(), s, &error)) << n << ": " << error;
        s.Init();
        ASSERT_TRUE(board->RefreshStageData(&s, -1)) << n;
        EXPECT_EQ(board->StageNum, n);
        EXPECT_GE(board->BlockLayer(), 1);
        // A start past the end would mean that the stage has no playable area.
        EXPECT_LE(BoardArea::BlockXStart, BoardArea::BlockXEnd) << n;
        // Stage 1 has its bounds checked exactly. Columns 1 to 7 and rows 2 to 8 keep clear of the
        // edges of the 9 by 11 board, so bounds that simply spanned the whole board would fail.
        if (n == 1) {
            EXPECT_EQ(BoardArea::BlockXStart, 1);
            EXPECT_EQ(BoardArea::BlockXEnd, 7);
            EXPECT_EQ(BoardArea::BlockYStart, 2);
            EXPECT_EQ(BoardArea::BlockYEnd, 8);
        }
    }
}

// ---- Layers and cell queries ----

TEST_F(BoardTest, UsedLayerRangeFollowsTheLayers) {
    StageData s = StageFromRows({"..."});
    BindStage(s);
    // Pieces stand in the block layer, so the range always holds it.
    EXPECT_EQ(GameArea::MaxLayer, 5);
    EXPECT_EQ(GameArea::MinLayer, 5);
    EXPECT_EQ(board->GetElementPriority(0, 0, 10, 1, true), E::None);

    // Ice is in layer 4 and the curtain in layer 10, so the range grows from the block layer
    // alone, 5 to 5, to 4 to 10.
    PutLayer(s, 0, 0, E::Ice);
    PutLayer(s, 1, 0, E::Curtain);
    BindStage(s);
    EXPECT_EQ(GameArea::MaxLayer, 10);
    EXPECT_EQ(GameArea::MinLayer, 4);
    // Taking the curtain away leaves the range too wide until the refresh. That only costs a look
    // at empty layers, while a range too narrow would hide elements, which is why the write
    // further down widens it at once.
    board->ClearLayer(1, 0, E::Curtain);
    EXPECT_TRUE(board->m_needRefreshLayer);
    EXPECT_EQ(GameArea::MaxLayer, 10);  // only marked
    board->RefreshMaxMinLayer();
    EXPECT_EQ(GameArea::MaxLayer, 5);
    EXPECT_FALSE(board->m_needRefreshLayer);
    board->SetLayer(2, 0, E::Foam, 1, TBlockColor::None);
    EXPECT_EQ(GameArea::MaxLayer, 8);  // widened at once
}

TEST_F(BoardTest, LayerWritesDuringPlayRefreshTheCellSnapshot) {
    StageData s = StageFromRows({"..", ".."});
    s.Machines.Records().push_back(StageData::Machine{});  // placed while binding: no refresh
    BindStage(s);
    EXPECT_TRUE(host.snapshotRefreshes.empty());
    // In play, each write refreshes its own cell, so the host's list holds the two cells in the
    // order of the calls.
    board->SetLayer(0, 0, E::Ice, 1, TBlockColor::None);
    board->ClearLayer(1, 0, E::Machine);
    EXPECT_EQ(host.snapshotRefreshes, (std::vector<Position>{{0, 0}, {1, 0}}));
    // A write to a missing cell is refused with an error line, never a crash.
    boardtest::CapturedLog log;
    // The stage is two by two: (5, 5) is on the board but has no cell, and (-1, 3) is off the
    // board. Each write leaves one error line.
    board->SetLayer(5, 5, E::Ice, 1, TBlockColor::None);
    board->ClearLayer(-1, 3, E::Ice);
    EXPECT_EQ(log.Errors(), 2);
}

TEST_F(BoardTest, CellQueriesTolerateAnyCoordinates) {
    StageData s = StageFromRows({".."});
    BindStage(s);
    // The positions cover each way a cell can be missing: a negative x, x one past 8, y one past
    // 10, a place on the board without a cell, and the marker for no position.
    for (const Position& p : {Position(-1, 0), Position(9, 0), Position(0, 11), Position(3, 3), kUnAvailablePos}) {
        EXPECT_FALSE(board->HasGridDatas(p.x, p.y, false));
        EXPECT_FALSE(board->HasGridElement(p.x, p.y, E::Block));
        EXPECT_EQ(board->GetGridElementColor(p.x, p.y, E::Box), TBlockColor::None);
        EXPECT_EQ(board->GetElementPriority(p.x, p.y, 10, 1, false), E::None);
        EXPECT_EQ(board->GetBlock(p), nullptr);
        EXPECT_EQ(board->GetBigElement(p.x, p.y), E::None);
        EXPECT_FALSE(board->ValidateGridMoveAbleState(p.x, p.y));
        EXPECT_FALSE(board->CheckGridExchangeAble(p.x, p.y));
        EXPECT_EQ(board->GetBlockColor(p), TBlockColor::None);
        EXPECT_EQ(board->GetGridElementHp(p.x, p.y, E::Ice, true), 0);
        EXPECT_FALSE(board->ValidateMatch3(p).reslut);
    }
    EXPECT_EQ(board->GetGamePos(-1), Position::UnAvailablePos);
    EXPECT_EQ(board->GetGamePos(99), Position::UnAvailablePos);
    EXPECT_EQ(board->GetGamePos(98), Position(8, 10));
    EXPECT_EQ(board->GetGamePos(9, 0), Position::UnAvailablePos);
    // GetGamePos checks the range only: (4, 7) has no cell on this stage and is still returned.
    EXPECT_EQ(board->GetGamePos(4, 7), Position(4, 7));
    // An empty cell exists but holds nothing.
    EXPECT_TRUE(board->HasGridDatas(0, 0, false));
    // The last argument asks for a cell that holds something; with false, as above, it is enough
    // that the cell exists.
    EXPECT_FALSE(board->HasGridDatas(0, 0, true));
}

TEST_F(BoardTest, TopElementSkipsWhatCannotBeHitNow) {
    // Each of the five cells sets up one case: hat over piece, fruit over ice, spent box with a
    // dying piece, rocket over egg, and a plain piece.
    StageData s = StageFromRows({"....."});
    PutLayer(s, 0, 0, E::Hat);
    PutLayer(s, 1, 0, E::Ice);
    PutLayer(s, 2, 0, E::Box, 0);  // a spent box
    StageData::Rocket rocket;
    rocket.point = {3, 0};
    rocket.dir = TDirection::EDir_Right;
    rocket.color = TBlockColor::Color2;
    rocket.count = 3;
    s.Rockets.Records().push_back(rocket);
    BindStage(s);
    Place({"1.1E1"});
    PlacePiece(1, 0, E::Fruit, TBlockColor::None);
    // The spent box alone would let the piece under it answer, so that piece is marked as being
    // destroyed and the cell has nothing left to hit.
    board->GetBlock(2, 0)->m_state = BlockState::Destorying;

    EXPECT_EQ(board->GetElementPriority(0, 0, 10, 1, false), E::Hat);
    // A closed hat is passed over in the search for a target, and the piece under it answers. With
    // the last argument true, the query returns the topmost element whether or not it can be hit.
    board->hasHatClosed = true;
    EXPECT_EQ(board->GetElementPriority(0, 0, 10, 1, false), E::Block);
    EXPECT_EQ(board->GetElementPriority(0, 0, 10, 1, true), E::Hat);
    // A fruit is never a hit target; the ice under it is.
    EXPECT_EQ(board->GetElementPriority(1, 0, 10, 1, false), E::Ice);
    // A spent obstacle and a piece on its way out give nothing.
    EXPECT_EQ(board->GetElementPriority(2, 0, 10, 1, false), E::None);
    // A rocket takes no hits; what stands under it does.
    EXPECT_EQ(board->GetElementPriority(3, 0, 10, 1, false), E::Egg);
    EXPECT_EQ(board->GetElementPriority(3, 0, 10, 1, true), E::Rocket);
    EXPECT_EQ(board->GetElementPriority(4, 0, 10, 1, false), E::Block);
    // The layer bounds are inclusive and clamped to the used range.
    EXPECT_EQ(board->GetElementPriority(1, 0, 3, 1, false), E::None);
    // Ice is in layer 4, so a search from 3 down to 1 misses it and one from 4 to 4 finds it.
    EXPECT_EQ(board->GetElementPriority(1, 0, 4, 4, false), E::Ice);
    EXPECT_EQ(board->GetElementPriority(0, 0, 99, -5, true), E::Hat);
}

TEST_F(BoardTest, HpAndAnchorOfAnElementAtACell) {
    StageData s = StageFromRows({"....", "....", "...."});
    StageData::Machine machine;
    machine.point = {0, 0};
    machine.hp = 3;
    s.Machines.Records().push_back(machine);
    StageData::JuiceBox juice;
    juice.point = {2, 0};
    juice.hp = 6;
    s.JuiceBoxs.Records().push_back(juice);
    StageData::BandTape tape;
    tape.point = {0, 2};
    tape.growDir = TDirection::EDir_Right;
    tape.coverLength = 3;
    s.BandTapes.Records().push_back(tape);
    PutLayer(s, 3, 1, E::Hat);
    BindStage(s);

    // The query is made at the corner opposite the anchor: any covered cell must lead to the one
    // record, its 3 hits and its anchor (0, 0).
    EXPECT_EQ(board->GetGridElementHp(1, 1, E::Machine, true), 3);
    EXPECT_EQ(board->GetVaildPosition(1, 1, E::Machine, true), Position(0, 0));
    EXPECT_EQ(board->GetGridElementHp(3, 1, E::JuiceBox, true), 7);  // the shut door is one more hit
    EXPECT_EQ(board->GetVaildPosition(3, 1, E::JuiceBox, true), Position(3, 1));  // hit per cell
    EXPECT_EQ(board->GetVaildPosition(3, 1, E::JuiceBox, false), Position(2, 0));  // drawn at the anchor
    // A tape takes as many hits as cells it covers beyond the anchor, here 3.
    EXPECT_EQ(board->GetGridElementHp(2, 2, E::BandTape, true), 3);
    EXPECT_EQ(board->GetVaildPosition(3, 2, E::BandTape, true), Position(0, 2));
    EXPECT_EQ(board->GetGridElementHp(3, 1, E::Hat, true), GameRule::MAX_HP);
    // The machine spans columns 0 and 1, so at (3, 0) the lookup finds no record. It answers with
    // 0 hits and the cell that was asked about.
    EXPECT_EQ(board->GetGridElementHp(3, 0, E::Machine, true), 0);  // no record covers it
    EXPECT_EQ(board->GetVaildPosition(3, 0, E::Machine, true), Position(3, 0));
    EXPECT_EQ(board->GetVaildPosition(1, 1, E::Ice, true), Position(1, 1));
    EXPECT_EQ(board->GetBigElement(1, 0), E::Machine);
    // A tape spreads over several cells too, yet it does not count as a big element, even at its
    // anchor.
    EXPECT_EQ(board->GetBigElement(0, 2), E::None);
}

TEST_F(BoardTest, CollectTargetLookupByElementAndColour) {
    StageData s = StageFromRows({"."});
    // Slot 0 is emptied first, so nothing the helper may have put there mixes with the target set
    // below.
    s.CollectTargets[0] = {};
    s.CollectTargets[0].target = E::Block;
    s.CollectTargets[0].color = TBlockColor::Color3;
    s.CollectTargets[0].targetNum = 5;
    s.CollectTargets[1].target = E::Box;
    s.CollectTargets[1].color = TBlockColor::Color1;
    s.CollectTargets[1].targetNum = 5;
    s.CollectTargets[2].target = E::Box;
    s.CollectTargets[2].targetNum = 5;
    s.CollectTargets[3].target = E::Ice;
    s.CollectTargets[3].color = TBlockColor::Color2;
    s.CollectTargets[3].targetNum = 5;
    BindStage(s);
    // For pieces the colour must match exactly: Color3 finds slot 0, and Color1 finds no target.
    EXPECT_EQ(board->GetCollectTargetIndex(E::Block, TBlockColor::Color3), 0);
    EXPECT_EQ(board->GetCollectTargetIndex(E::Block, TBlockColor::Color1), -1);
    EXPECT_EQ(board->GetCollectTargetIndex(E::Box, TBlockColor::Color5), 1);  // any colour
    // A box without a colour passes over the coloured target in slot 1 and takes the colourless
    // one in slot 2.
    EXPECT_EQ(board->GetCollectTargetIndex(E::Box, TBlockColor::None), 2);
    EXPECT_EQ(board->GetCollectTargetIndex(E::Ice, TBlockColor::Color6), 3);  // colour plays no part
    EXPECT_EQ(board->GetCollectTargetIndex(E::Egg, TBlockColor::None), -1);
}

TEST_F(BoardTest, StageEndAndClearing) {
    BindRows({"12"});
    // Finishing the stage empties the board's colour weights and locks the host's top bar.
    board->OnStageFinished();
    EXPECT_TRUE(board->ColorWeight.empty());
    EXPECT_TRUE(host.topBarLocked);
    // A leftover entry stands for a cell still being worked on, and ClearLogic has to drop it
    // along with the cells.
    board->m_processingGrid.push_back(3);
    EXPECT_TRUE(board->IsProcessingGrid());
    board->ClearLogic();
    EXPECT_FALSE(board->IsProcessingGrid());
    for (int x = 0; x < GameArea::kCountX; ++x) {
        for (int y = 0; y < GameArea::kCountY; ++y) EXPECT_FALSE(board->HasGridDatas(x, y, false));
    }
    // A board that goes away gives its pieces back and stops being the board in play.
    const int free = GameArea::PooledBlockCount();
    board.reset();
    // The row "12" made two pieces. The pool was counted after ClearLogic, so these two come back
    // when the board is destroyed, not when it is cleared.
    EXPECT_EQ(GameArea::PooledBlockCount(), free + 2);
    EXPECT_EQ(GameArea::Current(), nullptr);
}

}  // namespace
