// The shape every obstacle record and container shares, against a recording board.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/ObstacleHost.h"
#include "level/StageData.h"

namespace {

// A 9 x 11 board whose holes are listed, recording every call as text.
class RecordingHost : public ObstacleHost {
public:
    std::vector<std::string> calls;
    std::set<int> holes;
    int collectIndex = -1;
    std::function<void()> pendingArrival;

    bool HasGridDatas(int x, int y, bool) override {
        return Position(x, y).IsAvailable() && holes.count(Position::ToInt(x, y)) == 0;
    }
    void SetLayer(int x, int y, GameElements e, int hp, TBlockColor) override {
        calls.push_back("set " + Position(x, y).ToString() + " " + std::string(ElementName(e)) + " " + std::to_string(hp));
    }
    void ClearLayer(int x, int y, GameElements e) override {
        calls.push_back("clear " + Position(x, y).ToString() + " " + std::string(ElementName(e)));
    }
    void SetLayerHp(int x, int y, GameElements e, int hp) override {
        calls.push_back("layerhp " + Position(x, y).ToString() + " " + std::string(ElementName(e)) + " " + std::to_string(hp));
    }
    int GetCollectTargetIndex(GameElements, TBlockColor) override { return collectIndex; }
    bool AddCollect(int x, int y, GameElements e, TBlockColor, float delay, std::function<void()>) override {
        calls.push_back("collect " + Position(x, y).ToString() + " " + std::string(ElementName(e)) + " " +
                        std::to_string(static_cast<int>(delay)));
        return true;
    }
    void ProcessGridSprites(int x, int y) override { calls.push_back("redraw " + Position(x, y).ToString()); }
    void OnAddCollectEnd(int index) override { calls.push_back("collectend " + std::to_string(index)); }
    void RefreshCollectTarget(int index, bool arrived) override {
        calls.push_back("topbar " + std::to_string(index) + (arrived ? " arrived" : ""));
    }
    void PlayEatEffect(GameElements e, const Position& anchor) override {
        calls.push_back("effect " + std::string(ElementName(e)) + " " + anchor.ToString());
    }
    void PlayCollectEffect(GameElements e, const Position& anchor, int index, std::function<void()> onArrive) override {
        calls.push_back("fly " + std::string(ElementName(e)) + " " + anchor.ToString() + " " + std::to_string(index));
        pendingArrival = std::move(onArrive);
    }
};

class ObstacleFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ObstacleHost::SetCurrent(&host); }
    void TearDown() override { ObstacleHost::SetCurrent(nullptr); }

    static StageData::Machine MachineAt(int x, int y, int hp) {
        StageData::Machine m;
        m.point = {x, y};
        m.hp = hp;
        return m;
    }

    RecordingHost host;
};

TEST_F(ObstacleFrameTest, PlacingWalksColumnsOuterRowsInnerAndSkipsHoles) {
    StageData::ListMachine list;
    list.Records().push_back(MachineAt(3, 4, 4));
    StageData::FourFlower flower;
    flower.point = {0, 0};
    flower.hp = 3;
    StageData::ListFourFlower flowers;
    flowers.Records().push_back(flower);
    host.holes = {Position::ToInt(4, 5)};

    list.InitData();
    flowers.InitData();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set (3,4) Machine 1", "set (3,5) Machine 1", "set (4,4) Machine 1",
                                                    "set (0,0) FourFlower 3"}));
}

TEST_F(ObstacleFrameTest, HitRuleCountsOnlyTheLastHitAndKeepsTheRecordUntilTheEnd) {
    StageData::ListMachine list;
    list.Records().push_back(MachineAt(2, 2, 2));

    list.EatBlockStart(3, 3);  // any cell of the square reaches the record
    EXPECT_EQ(list.machines()[0].hp, 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"redraw (2,2)"});
    list.EatBlockEnd(3, 3);  // hp above 0: stays
    EXPECT_EQ(list.Count(), 1);

    host.calls.clear();
    list.EatBlockStart(2, 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"collect (2,2) Machine -1", "effect Machine (2,2)",
                                                    "layerhp (2,2) Machine 0", "redraw (2,2)"}));
    EXPECT_EQ(list.Count(), 1);
    host.calls.clear();
    list.EatBlockStart(2, 2);  // spent: ignored
    EXPECT_TRUE(host.calls.empty());

    list.EatBlockEnd(2, 2);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(host.calls.size(), 4u);  // the four footprint cells cleared
    EXPECT_EQ(host.calls.front(), "clear (2,2) Machine");

    host.calls.clear();
    list.EatBlockStart(5, 5);  // no record covers the cell
    list.EatBlockEnd(5, 5);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ObstacleFrameTest, EarlierRecordTakesSharedCellsAndLookupsFollowTheKind) {
    StageData::ListMachine list;
    list.Records().push_back(MachineAt(1, 1, 4));
    list.Records().push_back(MachineAt(2, 2, 4));
    EXPECT_EQ(list.GetBlock(2, 2), &list.machines()[0]);
    EXPECT_EQ(list.GetBlock(3, 3), &list.machines()[1]);
    EXPECT_EQ(list.GetBlock(0, 0), nullptr);

    // A line covers coverLength + 1 cells; GetBlock answers at the anchor only.
    StageData::ListBandTape tapes;
    StageData::BandTape tape;
    tape.point = {1, 5};
    tape.growDir = TDirection::EDir_Right;
    tape.coverLength = 2;
    tapes.Records().push_back(tape);
    EXPECT_EQ(tapes.GetBlock(1, 5), &tapes.bandTypes()[0]);
    EXPECT_EQ(tapes.GetBlock(3, 5), nullptr);
    EXPECT_EQ(tapes.GetOrginalBlock(3, 5), &tapes.bandTypes()[0]);
    EXPECT_EQ(tapes.GetOrginalBlock(4, 5), nullptr);
    EXPECT_EQ(tapes.bandTypes()[0].GetAllCoverPos(), (std::vector<Position>{{1, 5}, {2, 5}, {3, 5}}));

    StageData::Rocket up;
    up.point = {4, 4};
    up.dir = TDirection::EDir_Up;
    EXPECT_TRUE(up.InRange(4, 5));
    up.dir = TDirection::EDir_Left;
    EXPECT_TRUE(up.InRange(5, 4));
    EXPECT_FALSE(up.InRange(4, 5));

    StageData::ListTreasureMap maps;
    maps.Records().emplace_back().needCollectCount = 2;
    maps.Records().emplace_back().needCollectCount = 5;
    EXPECT_EQ(maps.GetBlock(8, 10)->needCollectCount, 2);
    EXPECT_FALSE(maps.InRange(0, 0));

    StageData::DictBlueBasket baskets;
    StageData::BlueBasket basket;
    basket.point = {0, 1};
    baskets.target.Add(9, basket);
    EXPECT_NE(baskets.GetBlock(0, 1), nullptr);
    EXPECT_EQ(baskets.GetBlock(9, 0), nullptr);  // index 9 too, but off the board
}

TEST_F(ObstacleFrameTest, CopiesAreIndependentAndStartFromTheStoredHp) {
    StageData::ListMachine stage;
    stage.Records().push_back(MachineAt(0, 0, 3));

    // Binding twice starts from the file's hp both times.
    for (int round = 0; round < 2; ++round) {
        StageData::ListMachine board(stage, kFreshCopy);
        board.EatBlockStart(0, 0);
        EXPECT_EQ(board.machines()[0].hp, 2);
    }
    EXPECT_EQ(stage.machines()[0].hp, 3);

    StageData::Machine mine = MachineAt(5, 5, 4);
    StageData::ListMachine board;
    host.calls.clear();
    board.AddBlock(mine);
    mine.hp = 1;
    EXPECT_EQ(board.machines()[0].hp, 4);
    EXPECT_EQ(host.calls.back(), "redraw (5,5)");

    // Soft sweets copied for a board are new big pieces, whatever the source holds.
    StageData::SoftSweetsData sweet;
    sweet.position = {1, 1};
    sweet.hp = 1;
    sweet.MaxHp = 1;
    const StageData::SoftSweetsData copy(sweet, kFreshCopy);
    EXPECT_EQ(copy.hp, 4);
    EXPECT_TRUE(copy.InRange(2, 2));

    board.ClearBlocks();
    EXPECT_EQ(board.Count(), 0);
}

TEST_F(ObstacleFrameTest, CollectPresentationFinishesOnArrival) {
    const StageData::Machine m = MachineAt(6, 7, 1);
    host.collectIndex = -1;
    m.PlayCollectEffect();
    EXPECT_TRUE(host.calls.empty());  // no target for the element: nothing to show

    host.collectIndex = 2;
    m.PlayCollectEffect();
    ASSERT_TRUE(host.pendingArrival);
    EXPECT_EQ(host.calls, std::vector<std::string>{"fly Machine (6,7) 2"});
    host.pendingArrival();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fly Machine (6,7) 2", "collectend 2", "topbar 2 arrived"}));
}

TEST_F(ObstacleFrameTest, WithoutAHostRecordsDoNothing) {
    ObstacleHost::SetCurrent(nullptr);
    StageData::ListMachine list;
    list.Records().push_back(MachineAt(0, 0, 1));
    list.InitData();
    list.EatBlockStart(0, 0);
    list.EatBlockEnd(0, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
