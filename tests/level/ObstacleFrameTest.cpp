// The shape every obstacle record and container shares: footprints, lookups, fresh copies and
// the list operations, as plain data with no board.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/StageData.h"

namespace {

StageData::Machine MachineAt(int x, int y, int hp) {
    StageData::Machine m;
    m.point = {x, y};
    m.hp = hp;
    return m;
}

TEST(ObstacleFrameTest, EarlierRecordTakesSharedCellsAndLookupsFollowTheKind) {
    StageData::ListMachine list;
    // A machine covers 2 x 2 cells from its point, so this one reaches (2,2), where the next
    // begins. The shared cell goes to the earlier record, and (3,3) is left to the second.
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
    // Two cells beyond the anchor: the tape covers (1,5), (2,5) and (3,5), and (4,5) is already
    // outside.
    tape.coverLength = 2;
    tapes.Records().push_back(tape);
    EXPECT_EQ(tapes.GetBlock(1, 5), &tapes.bandTypes()[0]);
    EXPECT_EQ(tapes.GetBlock(3, 5), nullptr);
    EXPECT_EQ(tapes.GetOrginalBlock(3, 5), &tapes.bandTypes()[0]);
    EXPECT_EQ(tapes.GetOrginalBlock(4, 5), nullptr);
    EXPECT_EQ(tapes.bandTypes()[0].GetAllCoverPos(), (std::vector<Position>{{1, 5}, {2, 5}, {3, 5}}));

    // The second cell lies opposite to the direction: a rocket at (4,4) pointing up also covers
    // (4,5) below, and one pointing left covers (5,4) to its right.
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
    // Treasure maps belong to no cell, so GetBlock gives the first record for any position, while
    // InRange is false.
    EXPECT_EQ(maps.GetBlock(8, 10)->needCollectCount, 2);
    EXPECT_FALSE(maps.InRange(0, 0));

    StageData::DictBlueBasket baskets;
    StageData::BlueBasket basket;
    basket.point = {0, 1};
    // Key 9 is cell (0,1), as 1 * 9 + 0 = 9. Position (9,0) computes to 9 as well, so the lookup
    // has to check the board bounds before it uses the index.
    baskets.target.Add(9, basket);
    EXPECT_NE(baskets.GetBlock(0, 1), nullptr);
    EXPECT_EQ(baskets.GetBlock(9, 0), nullptr);  // index 9 too, but off the board
}

TEST(ObstacleFrameTest, CopiesAreIndependentAndStartFromTheStoredHp) {
    StageData::ListMachine stage;
    stage.Records().push_back(MachineAt(0, 0, 3));

    // Binding twice starts from the file's hp both times.
    for (int round = 0; round < 2; ++round) {
        StageData::ListMachine board(stage, kFreshCopy);
        board.machines()[0].hp -= 1;
        EXPECT_EQ(board.machines()[0].hp, 2);
    }
    EXPECT_EQ(stage.machines()[0].hp, 3);

    StageData::Machine mine = MachineAt(5, 5, 4);
    StageData::ListMachine board;
    // Append stores a copy and returns a reference to it, so the later change to mine leaves the
    // placed record at 4.
    StageData::Machine& placed = board.Append(mine);
    mine.hp = 1;
    EXPECT_EQ(placed.hp, 4);

    // Soft sweets copied for a board are new big pieces, whatever the source holds.
    StageData::SoftSweetsData sweet;
    sweet.position = {1, 1};
    sweet.hp = 1;
    sweet.MaxHp = 1;
    const StageData::SoftSweetsData copy(sweet, kFreshCopy);
    // The stored 1 is ignored: the copy starts at 4 and covers 2 x 2 cells from (1,1).
    EXPECT_EQ(copy.hp, 4);
    EXPECT_TRUE(copy.InRange(2, 2));

    board.ClearBlocks();
    EXPECT_EQ(board.Count(), 0);
}

TEST(ObstacleFrameTest, TakingARecordKeepsTheOthersInOrder) {
    StageData::ListMachine list;
    for (int i = 0; i < 3; ++i) list.Records().push_back(MachineAt(2 * i, 0, i + 1));
    // The anchors are (0,0), (2,0) and (4,0), so (3,1) lies in the second machine. Take returns
    // the record by value and closes the gap, leaving hp 1 and 3 in their old order.
    const StageData::Machine taken = list.Take(*list.Covering(3, 1));
    EXPECT_EQ(taken.point, Position(2, 0));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.machines()[0].hp, 1);
    EXPECT_EQ(list.machines()[1].hp, 3);

    StageData::DicCrucible crucibles;
    StageData::Crucible crucible;
    crucible.position = {2, 1};
    crucibles.target.Add(Position::ToInt(2, 1), crucible);
    crucibles.Remove(20, 1);  // off the board: nothing
    EXPECT_EQ(crucibles.Count(), 1);
    crucibles.Remove(2, 1);
    EXPECT_EQ(crucibles.Count(), 0);
}

}  // namespace
