// Counting queries: elements still on the board or still to come, pieces in the used rectangle,
// and what a collect target still lacks.

#include "BoardTestSupport.h"

namespace {

using boardtest::BoardTest;
using boardtest::PutLayer;
using boardtest::StageFromRows;
using E = GameElements;
using C = TBlockColor;

// A colour in the query only separates coloured boxes from plain ones. The stage has one plain
// box, one of Color2 and one of Color5, so asking for None gives 1 and asking for Color2 gives 2,
// the Color5 box included. Hp is not summed: the plain box has 2 hp and still counts once.
TEST_F(BoardTest, BoxesCountByWhetherTheyHaveAColour) {
    StageData s = StageFromRows({"...."});
    PutLayer(s, 0, 0, E::Box, 2);
    PutLayer(s, 1, 0, E::Box, 2, C::Color2);
    PutLayer(s, 2, 0, E::Box, 1, C::Color5);
    BindStage(s);
    EXPECT_EQ(board->GetElementCount(E::Box, C::None), 1);
    EXPECT_EQ(board->GetElementCount(E::Box, C::Color2), 2);
    // None as the element matches nothing, although the fourth cell of the row is empty.
    EXPECT_EQ(board->GetElementCount(E::None, C::None), 0);
}

TEST_F(BoardTest, CagedPiecesCountAsCagesAndAsWhatTheyHold) {
    BindRows({"a2E"});
    // Block always adds its one drop; the scan adds the caged block of its own colour.
    EXPECT_EQ(board->GetElementCount(E::Block, C::Color1), 2);
    // The same sum for the loose piece: one drop plus the block '2' gives 2. Colour 3 has no
    // piece, so only the drop is left, and None takes blocks of both colours, 1 + 2 = 3.
    EXPECT_EQ(board->GetElementCount(E::Block, C::Color2), 2);
    EXPECT_EQ(board->GetElementCount(E::Block, C::Color3), 1);
    EXPECT_EQ(board->GetElementCount(E::Block, C::None), 3);
    // The cage has colour 1 but is counted for Color3 as well, so cages are not filtered by colour
    // here.
    EXPECT_EQ(board->GetElementCount(E::IceCage, C::Color3), 1);
    // A piece that does not match by colour counts whatever colour is asked.
    EXPECT_EQ(board->GetElementCount(E::Egg, C::Color4), 1);
}

TEST_F(BoardTest, ElementsStillToDropKeepTheirChecksArmed) {
    StageData s = StageFromRows({"..."});
    StageData::DropData drop;
    // The first value of each config is its share of the count: Chess has 2 in the first drop
    // record and 1 in the second, and the query adds them up to 3 with no Chess on the board.
    drop.specialDropConfigs.emplace_back(2, E::Chess, 1);
    drop.specialDropConfigs.emplace_back(0, E::Block, 1);
    s.dropData.target.Add(0, drop);
    StageData::DropData other;
    other.specialDropConfigs.emplace_back(1, E::Chess, 1);
    s.dropData.target.Add(1, other);
    s.dropCount[0] = {E::Lantern, 4};
    BindStage(s);
    EXPECT_EQ(board->GetElementCount(E::Chess, C::None), 3);
    EXPECT_EQ(board->GetElementDropCount(E::Lantern), 0);  // stage-wide counts apply only to interval drops

    // With interval drops on, the stage-wide counts replace the per-record configs: Lantern goes
    // from 0 to its 4 while Chess falls to 0. Block has no stage-wide count and still reports its
    // one drop.
    s.useIntervalDrop = true;
    BindStage(s);
    EXPECT_EQ(board->GetElementDropCount(E::Lantern), 4);
    EXPECT_EQ(board->GetElementDropCount(E::Chess), 0);
    EXPECT_EQ(board->GetElementDropCount(E::Block), 1);
}

TEST_F(BoardTest, ObstacleRecordsCountByTheirKind) {
    // Each obstacle kind has its own measure, so the records are laid out side by side without
    // sharing cells. A fruit box left at its defaults counts 3, a juice box counts its hp, and a
    // cups group counts the entries of its cupsList.
    StageData s = StageFromRows({"......", "......", "......"});
    StageData::Machine machine;
    machine.point = {0, 0};
    s.Machines.Records().push_back(machine);
    PutLayer(s, 4, 0, E::Foam);
    StageData::FruitBox fruit;
    fruit.point = {2, 0};
    s.FruitBoxs.Records().push_back(fruit);
    StageData::JuiceBox juice;
    juice.point = {4, 1};
    juice.hp = 7;
    s.JuiceBoxs.Records().push_back(juice);
    StageData::CupsGroup cups;
    cups.cupsList = {{{0, 2}}, {{1, 2}}, {{2, 2}}};
    s.CupsGroups.Records().push_back(cups);
    // Two glass box positions are recorded but only (3,2) gets the element in its layer. The count
    // still takes both, and the bare one at (3,1) is reported in the log.
    s.GlassBoxes = {Position::ToInt(3, 2), Position::ToInt(3, 1)};
    PutLayer(s, 3, 2, E::GlassBox);
    BindStage(s);
    EXPECT_EQ(board->GetElementCount(E::Machine, C::None), 1);
    EXPECT_EQ(board->GetElementCount(E::Foam, C::None), 5);  // four per machine and the one on the board
    EXPECT_EQ(board->GetElementCount(E::Fruit, C::None), 3);
    EXPECT_EQ(board->GetElementCount(E::JuiceBox, C::None), 7);
    EXPECT_EQ(board->GetElementCount(E::CupsGroup, C::None), 3);
    EXPECT_EQ(board->GetElementCount(E::Pumpkin, C::None), 0);
    boardtest::CapturedLog log;
    EXPECT_EQ(board->GetElementCount(E::GlassBox, C::None), 2);
    EXPECT_EQ(log.Count("Null GridElement !!!  pos(3,1)"), 1);
}

TEST_F(BoardTest, PiecesInTheAreaAndWhatATargetStillLacks) {
    BindRows({"1111", "2"});
    // Of the four blocks of colour 1, two are put into busy states and exactly one of them drops
    // out of the count, leaving 3. Asking for None adds the '2' of the second row and gives 4.
    board->GetBlock(1, 0)->m_state = BlockState::Eating;
    board->GetBlock(2, 0)->m_state = BlockState::GenerateBomb;
    EXPECT_EQ(board->GetElementCountInArea(E::Block, C::Color1), 3);
    EXPECT_EQ(board->GetElementCountInArea(E::Block, C::None), 4);

    board->CollectTargets[0].currentNum = 2;  // the stage wants 10 of colour 1
    EXPECT_EQ(board->GetCollMinusCountInArea(E::Block, C::Color1), 10 - 2 - 3);
    // With the target already met, the three blocks in the area would bring the result to 10 - 10
    // - 3 = -3, so this checks that it stops at 0.
    board->CollectTargets[0].currentNum = 10;
    EXPECT_EQ(board->GetCollMinusCountInArea(E::Block, C::Color1), 0);

    // A target the stage does not have yields 0 and one error per query. Colour is part of the
    // lookup: Block is collected here, but only in colour 1, so Color2 fails like the egg does.
    boardtest::CapturedLog log;
    EXPECT_EQ(board->GetCollMinusCountInArea(E::Egg, C::None), 0);
    EXPECT_EQ(board->GetCollMinusCountInArea(E::Block, C::Color2), 0);
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_EQ(log.Count("本关没有该收集物: 1, Egg, None"), 1);
}

TEST_F(BoardTest, TargetsAreRederivedFromTheBoard) {
    StageData s = StageFromRows({".."});
    PutLayer(s, 0, 0, E::Foam);
    PutLayer(s, 1, 0, E::Foam);
    s.CollectTargets[1].target = E::Foam;
    // The 30 is deliberately far from the two foams on the board, so the 2 expected below can only
    // come from counting them. The ice target likewise starts with a colour that the refresh has
    // to remove.
    s.CollectTargets[1].targetNum = 30;
    s.CollectTargets[2].target = E::Ice;
    s.CollectTargets[2].color = C::Color3;
    s.CollectTargets[2].targetNum = 3;
    BindStage(s);
    board->RefreshSpecialCollect();
    EXPECT_EQ(board->CollectTargets[0].color, C::Color1);  // a block target keeps its colour
    EXPECT_EQ(board->CollectTargets[1].targetNum, 2);
    EXPECT_EQ(board->CollectTargets[2].color, C::None);

    // None as the second colour accepts any block. Otherwise the colours must agree for blocks and
    // ice cages, while a box passes even with Color2 against Color1.
    EXPECT_TRUE(GameArea::CorrectColorCollect(C::Color1, C::None, E::Block));
    EXPECT_TRUE(GameArea::CorrectColorCollect(C::Color1, C::Color1, E::Block));
    EXPECT_FALSE(GameArea::CorrectColorCollect(C::Color2, C::Color1, E::IceCage));
    EXPECT_TRUE(GameArea::CorrectColorCollect(C::Color2, C::Color1, E::Box));
}

}  // namespace
