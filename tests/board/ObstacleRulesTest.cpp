// The obstacle kinds' shared rules on a real board, with a host that records what the rules
// told the controller: placing, the plain hp rule and its settling, adding and taking off
// records, the collect presentation and the doors.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/obstacles/ObstacleTable.h"

namespace {

using boardtest::Rows;
using boardtest::StageFromRows;
using E = GameElements;

// A kind without an entry in the rule table has no rules; the table's check over the stage
// data's kind list turns such a kind into a build error.
static_assert(!obstacles::HasRuleEntry<Position>);
static_assert(obstacles::HasRuleEntry<StageData::Machine>);

// Records every call the rules make on the controller, as text.
class RecordingHost : public StandaloneBoardHost {
public:
    std::vector<std::string> calls;
    std::function<void()> pendingArrival;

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

// A full board with one hole at (4, 5); target 1 is a Machine target.
const Rows kBoard = {".........", ".........", ".........", ".........", ".........",
                     "....#....", ".........", ".........", ".........", ".........", "........."};

class ObstacleRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameDebug::CloseLog = true;
        board = std::make_unique<GameArea>(&host);
        board->Init();
        StageData s = StageFromRows(kBoard);
        s.CollectTargets[1].target = E::Machine;
        s.CollectTargets[1].targetNum = 3;
        ASSERT_TRUE(board->RefreshStageData(&s, 5));
    }
    void TearDown() override {
        board.reset();
        GameDebug::CloseLog = false;
    }

    // The hp of the element's layer in the cell.
    int LayerOf(int x, int y, GameElements e) const {
        const auto& cell = board->GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        return cell->Grids[static_cast<std::size_t>(board->GetElementLayerIndex(e))].hp;
    }

    static StageData::Machine MachineAt(int x, int y, int hp) {
        StageData::Machine m;
        m.point = {x, y};
        m.hp = hp;
        return m;
    }

    // A basket container holding one basket, under its cell index.
    static StageData::DictBlueBasket BasketAt(int x, int y, int hp) {
        StageData::BlueBasket basket;
        basket.point = {x, y};
        basket.hp = hp;
        StageData::DictBlueBasket baskets;
        baskets.target.Add(Position::ToInt(x, y), basket);
        return baskets;
    }

    RecordingHost host;
    std::unique_ptr<GameArea> board;
};

TEST_F(ObstacleRulesTest, PlacingWritesTheFootprintCellsOnTheBoardAndSkipsHoles) {
    StageData::ListMachine machines;
    machines.Records().push_back(MachineAt(3, 4, 4));
    StageData::ListFourFlower flowers;
    StageData::FourFlower& flower = flowers.Records().emplace_back();
    flower.point = {0, 0};
    flower.hp = 3;
    StageData::DictBlueBasket baskets = BasketAt(8, 10, 2);

    obstacles::InitData(*board, machines);
    obstacles::InitData(*board, flowers);
    obstacles::InitData(*board, baskets);
    for (const Position p : {Position(3, 4), Position(3, 5), Position(4, 4)}) EXPECT_EQ(LayerOf(p.x, p.y, E::Machine), 1);
    EXPECT_FALSE(board->HasGridDatas(4, 5, false));
    EXPECT_FALSE(board->HasGridElement(4, 5, E::Machine));
    EXPECT_EQ(LayerOf(0, 0, E::FourFlower), 3);  // the flower's layer carries its hp
    EXPECT_EQ(LayerOf(8, 10, E::BlueBasket), 2);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ObstacleRulesTest, ANeonBoxCountsOnItsLastHitAndLeavesInThatHit) {
    StageData::ListNeonBox list;
    StageData::NeonBox& neon = list.Records().emplace_back();
    neon.point = {2, 2};
    neon.hp = 2;
    obstacles::InitData(*board, list);

    obstacles::EatBlockStart(*board, list, 3, 3, HitType::Match, TBlockColor::Color1);  // any cell of the square
    EXPECT_EQ(list.neonBoxs()[0].hp, 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"redraw (2,2)"});
    obstacles::EatBlockEnd(*board, list, 3, 3);
    EXPECT_EQ(list.Count(), 1);

    host.calls.clear();
    obstacles::EatBlockStart(*board, list, 2, 3, HitType::Match, TBlockColor::Color1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"collect (2,2) NeonBox -1", "redraw (2,2)"}));
    EXPECT_EQ(list.Count(), 0);
    for (int x = 2; x <= 4; ++x) {
        for (int y = 2; y <= 4; ++y) EXPECT_FALSE(board->HasGridElement(x, y, E::NeonBox)) << Position(x, y).ToString();
    }

    // No record covers the cell: nothing happens.
    host.calls.clear();
    obstacles::EatBlockStart(*board, list, 5, 5, HitType::Match, TBlockColor::Color1);
    obstacles::EatBlockEnd(*board, list, 5, 5);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ObstacleRulesTest, KindsByCellIndexKeepTheirRecordAfterTheLastHit) {
    StageData::DictBlueBasket baskets = BasketAt(1, 1, 1);
    obstacles::InitData(*board, baskets);

    // The basket's last hp empties it; the end of that hit refills it, and it stays.
    obstacles::RecordEatStart(*board, baskets.GetBlock(1, 1), HitType::Match, TBlockColor::None);
    EXPECT_EQ(LayerOf(1, 1, E::BlueBasket), 0);
    obstacles::RecordEatEnd(*board, baskets.GetBlock(1, 1));
    EXPECT_EQ(LayerOf(1, 1, E::BlueBasket), 3);
    ASSERT_NE(baskets.GetBlock(1, 1), nullptr);
    EXPECT_EQ(baskets.GetBlock(1, 1)->hp, 3);
    obstacles::RecordEatStart(*board, baskets.GetBlock(0, 0), HitType::Basket, TBlockColor::None);  // none there

    obstacles::DestroyBlock(*board, baskets, 1, 1);
    EXPECT_EQ(baskets.Count(), 0);
}

TEST_F(ObstacleRulesTest, AddedRecordsAreCopiesAndTakingOffClearsTheFootprint) {
    StageData::ListMachine list;
    StageData::Machine mine = MachineAt(5, 5, 4);
    obstacles::AddBlock(*board, list, mine);
    mine.hp = 1;
    EXPECT_EQ(list.machines()[0].hp, 4);
    EXPECT_EQ(host.calls, std::vector<std::string>{"redraw (5,5)"});
    EXPECT_EQ(LayerOf(6, 6, E::Machine), 1);

    obstacles::DestroyBlock(*board, list, 6, 5);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(board->HasGridElement(5, 5, E::Machine));
    EXPECT_FALSE(board->HasGridElement(6, 6, E::Machine));
    obstacles::DestroyBlock(*board, list, 6, 5);  // nothing left there
}

TEST_F(ObstacleRulesTest, CollectPresentationFinishesOnArrivalOnTheBoardInPlay) {
    using Taker = BoardHost::CollectTaker;
    const StageData::Machine m = MachineAt(6, 7, 1);
    // Only a count that a stage target made is shown: not a curtain's, nor a target's without
    // its slot, nor none.
    for (const BoardHost::CollectResult other :
         {BoardHost::CollectResult{}, BoardHost::CollectResult{Taker::Curtain, -1, true},
          BoardHost::CollectResult{Taker::Target, -1, true}, BoardHost::CollectResult{Taker::Rocket, 2, true}}) {
        obstacles::PlayCollectEffect(*board, m, other);
    }
    EXPECT_TRUE(host.calls.empty());

    const BoardHost::CollectResult counted{Taker::Target, 1, true};
    obstacles::PlayCollectEffect(*board, m, counted);
    ASSERT_TRUE(host.pendingArrival);
    EXPECT_EQ(host.calls, std::vector<std::string>{"fly Machine (6,7) 1"});
    host.pendingArrival();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fly Machine (6,7) 1", "collectend 1", "topbar 1 arrived"}));

    // A flight that lands after its level ended finishes nothing.
    obstacles::PlayCollectEffect(*board, m, counted);
    const std::function<void()> late = host.pendingArrival;
    host.calls.clear();
    board.reset();
    late();
    EXPECT_TRUE(host.calls.empty());
}

// The doors on a board: the bowling box lets only a powerful hit in while its door is shut (hp 7);
// the first command of an action reaches the shut juice box.
TEST_F(ObstacleRulesTest, DoorsDecideWhichHitsGoOn) {
    struct Case {
        int bowlingHp;
        HitType hit;
        bool goesOn;
    };
    const Case cases[] = {
        {7, HitType::Match, false},
        {6, HitType::Match, true},
        {7, HitType::Bomb, true},
    };
    for (const Case& c : cases) {
        StageData s = StageFromRows(kBoard);
        StageData::BowlingBox box;
        box.boxPosition = {1, 1};
        box.hp = c.bowlingHp;
        s.BowlingBoxs.Records().push_back(box);
        StageData::JuiceBox juice;
        juice.point = {5, 1};
        juice.hp = 3;
        s.JuiceBoxs.Records().push_back(juice);
        ASSERT_TRUE(board->RefreshStageData(&s, 5));

        board->CreateEatCommand({2, 2}, {2, 3}, E::BowlingBox).SetHitBy(c.hit).Start();
        EXPECT_EQ(GameArea::GetCommandContainer(1, 1)->GetGridCommandCount() +
                      GameArea::GetCommandContainer(2, 2)->GetGridCommandCount(),
                  c.goesOn ? 1 : 0)
            << "hp " << c.bowlingHp;
        board->CreateEatCommand({6, 2}, {6, 3}, E::JuiceBox).SetHitBy(c.hit).Start();
        EXPECT_EQ(GameArea::GetCommandContainer(6, 2)->GetGridCommandCount(), 1);
        board->ClearLogic();
    }
}

}  // namespace
