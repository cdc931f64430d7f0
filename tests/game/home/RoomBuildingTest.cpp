// Building, finishing and unlocking rooms: the furniture offer and its positions, what the coins
// pay for, a build's record and reports, the completion rewards, the next room and the room
// switch on the map.

#include "economy/GameRewardManager.h"
#include "home/MapLink.h"
#include "tests/game/home/RoomTestSupport.h"

namespace roomtest {
namespace {

using RoomBuildingTest = RoomModelTest;

// Drives the room model through a player's progress: which furniture is offered, what the coins
// cover, what a build stores and reports, and how a finished room leads to the next. The tests
// share one order: configure the rooms, set the reached index, load the user's records, then build
// and read the results back from memory, storage and the captured events. Rooms are addressed by
// index, while stored records carry the room's id, so room 12 at index 0 is stored under 12. These
// constants are furniture ids for the first test.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5;

TEST_F(RoomBuildingTest, TheOfferKeepsThePositionsOfWhatStays) {
    // A (priority 1, group 2, order 1), B and C (1, 1, 3), D (1, 1, 5), E (2, 1, 1).
    Configure({RoomJson(12, {{A, 1, 2, 1}, {B, 1, 1, 3}, {C, 1, 1, 3}, {D, 1, 1, 5}, {E, 2, 1, 1}})});
    Reach(0);
    Rooms().LoadUserRoomData();
    // B and C tie at group 1's lowest order, 3, so both come, followed by A from group 2. D waits
    // behind them with order 5, and E waits for all of priority 1.
    EXPECT_EQ(Rooms().GetCanBuildFurnituresId(0), (std::vector<int>{B, C, A}));
    Rooms().UnlockFurniture(0, B);
    // C still holds order 3 in group 1, so D is not offered yet.
    EXPECT_EQ(Rooms().GetCanBuildFurnituresId(0), (std::vector<int>{C, A}));
    Rooms().UnlockFurniture(0, C);
    // D takes the position C left.
    EXPECT_EQ(Rooms().GetCanBuildFurnituresId(0), (std::vector<int>{D, A}));
    Rooms().UnlockFurniture(0, D);
    EXPECT_EQ(Rooms().GetCanBuildFurnituresId(0), (std::vector<int>{A}));
    // Removing the last id resets the positions; E comes with the next priority.
    Rooms().UnlockFurniture(0, A);
    EXPECT_EQ(Rooms().GetCanBuildFurnituresId(0), (std::vector<int>{E}));
}

// Groups are read from 1 upwards, each giving its unbuilt pieces of lowest order, until four are
// offered. In the first case ids 6, 5, 4 and 3 sit in groups 1 to 4, so groups 5 and 6 are cut
// off. In the second, the two pieces that cannot be offered still hold priority 1, so id 3 of
// priority 2 is not reached either.
TEST_F(RoomBuildingTest, TheOfferFillsGroupsInOrderUpToFour) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<int> want;
    } cases[] = {
        {"six alone in groups 1 to 6",
         {{1, 1, 6, 1}, {2, 1, 5, 1}, {3, 1, 4, 1}, {4, 1, 3, 1}, {5, 1, 2, 1}, {6, 1, 1, 1}}, {6, 5, 4, 3}},
        {"groups outside 1 to 10 are never offered", {{1, 1, 0, 1}, {2, 1, 11, 1}, {3, 2, 1, 1}}, {}},
        {"a tie past the fourth stops the offer", {{1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 1, 1, 1}, {5, 1, 1, 1}},
         {1, 2, 3, 4}},
        {"ties of a group all come", {{1, 1, 2, 1}, {2, 1, 1, 2}, {3, 1, 1, 2}, {4, 1, 1, 3}}, {2, 3, 1}},
    };
    for (const Case& c : cases) {
        // The fixture has already been set up once and is torn down again after the loop, so SetUp
        // and TearDown must both stand being repeated. The fresh start keeps one case's rooms and
        // records out of the next.
        SetUp();
        Configure({RoomJson(12, c.pieces)});
        Reach(0);
        Rooms().LoadUserRoomData();
        EXPECT_EQ(Rooms().GetCanBuildFurnituresId(0), c.want) << c.name;
        TearDown();
    }
}

// Each affordable piece is paid for out of what the earlier ones left, and one too dear is skipped
// without ending the walk. With 100 coins, 80 leaves 20, 50 is passed over and 20 fits, giving 2;
// comparing each cost with the full 100 would give 3. A free piece counts even with no coins.
TEST_F(RoomBuildingTest, TheCountOfAffordableFurnitureWalksTheOfferInOrder) {
    struct Case {
        int coins;
        std::vector<int> costs;
        int want;
    } cases[] = {
        {100, {80, 50, 20}, 2},
        {80, {80, 10}, 1},
        {0, {0, 5}, 1},
        {5, {10, 20}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<Piece> pieces;
        for (std::size_t k = 0; k < c.costs.size(); ++k) {
            const int id = static_cast<int>(k) + 1;
            // The id doubles as the group, so the offer follows the order of the cost list. A case
            // with more than four costs would lose the rest to the offer's limit.
            pieces.push_back({id, 1, id, 1, 1, c.costs[k]});
        }
        Configure({RoomJson(12, pieces)});
        Reach(0);
        profile_test::SetCoins(c.coins);
        Rooms().LoadUserRoomData();
        EXPECT_EQ(Rooms().GetCanBuildCount(0), c.want) << c.coins;
        TearDown();
    }
}

TEST_F(RoomBuildingTest, CostsAreTakenAtTheReachedRoomsLevel) {
    engine::Json early = RoomJson(12, Pieces(1));
    // Two prices for the one furniture tell the levels apart: room 0's own level 1 would give 5,
    // the reached room's level 2 gives 50.
    early["furnitures"][0]["goldLevel"] = std::vector<int>{5, 50};
    Configure({early, RoomJson(7, Pieces(1))});
    Settings().RoomLevelArray = {1, 2};
    Reach(1);
    Rooms().LoadUserRoomData();
    // Room 0 is complete; its coin sums read level 2, the reached room's.
    EXPECT_EQ(Rooms().GetRoomCoinInfo(0).total, 50);
}

TEST_F(RoomBuildingTest, ABuildIsRecordedStoredTracedAndReported) {
    Configure({RoomJson(12, {{1, 1, 1, 1, 3}, {2}})});
    Reach(0);
    Rooms().LoadUserRoomData();
    // The capture has to exist before the build, or the build's line would be missed.
    boardtest::CapturedLog log;
    Rooms().UnlockFurniture(0, 1);
    EXPECT_EQ(log.Count("Build:Room:0 Furniture:1"), 1);
    EXPECT_EQ(Rooms().m_CurrentUnlockFurniture, 1);
    EXPECT_EQ(Stored(0), R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":1}]})");
    EXPECT_EQ(Events("GA"), (std::vector<std::string>{"BuildFurniture"}));
    // Variant 3 is valid because the first piece is configured with three variants; the record
    // keeps its single entry and only the variant changes.
    Rooms().ChangeFurniture(0, 1, 3);
    EXPECT_EQ(Stored(0), R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":3}]})");
    EXPECT_FALSE(Rooms().IsFinishedRoom(0));
    Rooms().UnlockFurniture(0, 2);
    EXPECT_TRUE(Rooms().IsFinishedRoom(0));
    // A variant change of a furniture not built changes nothing.
    Rooms().ChangeFurniture(0, 9, 2);
    EXPECT_EQ(Ids(0), (std::vector<int>{1, 2}));
}

TEST_F(RoomBuildingTest, FinishingAndUnlockingAtIndexFourOfSix) {
    std::vector<engine::Json> six;
    // Ids 11 to 16 land on indexes 0 to 5, so index 4 is room 15 and index 5 is room 16, the ids
    // the reward entries use.
    for (int id = 11; id <= 16; ++id) six.push_back(RoomJson(id, Pieces(2)));
    Configure(six, 6);
    auto& rewards = *BuildProgressRewardSetting::Instance();
    rewards.DefaultData.targets.commonReward = {{ResType::Coin, GameItem::ItemPreGame_Rainbow, 1, 0}};
    rewards.Datas = {{15, {{{ResType::Coin, GameItem::ItemPreGame_Rainbow, 4, 0}}, 0}},
                     {15, {{{ResType::Coin, GameItem::ItemPreGame_Rainbow, 7, 0}, {ResType::Money, GameItem::ItemPreGame_Rainbow, 3, 0}}, 0}},
                     {16, {}}};
    GameRewardManager builder;
    // Starting from zero makes the balances show the rewards alone: 7 coins and 3 money after room
    // 15, then 8 coins once the default single coin is added.
    profile_test::SetCoins(0);
    profile_test::SetMoney(0);
    Reach(4);
    Rooms().LoadUserRoomData();
    // The next room exists, but the reached one has nothing built, so no unlock is due yet.
    EXPECT_FALSE(Rooms().CheckNewRoomUnlock());
    Rooms().UnlockFurniture(4, 1);
    Rooms().UnlockFurniture(4, 2);
    ASSERT_TRUE(Rooms().IsFinishedRoom(4));
    EXPECT_TRUE(Rooms().CheckNewRoomUnlock());
    // The later entry for room 15 holds; an earlier room's finish reports no all-rooms event.
    Rooms().FinishCurrentRoom(4);
    EXPECT_EQ(LocalUser::Current()->Coins, 7);
    EXPECT_EQ(LocalUser::Current()->Money, 3);
    EXPECT_EQ(Find("FireBase", "CompleteAllChapter"), nullptr);

    Rooms().UnlockNewRoom();
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 5);
    EXPECT_EQ(LocalUser::Current()->CurrentViewRoomIndex, 5);
    EXPECT_EQ(Stored(5), R"({"roomId":16,"furnitures":[]})");
    ASSERT_NE(Rooms().GetUserRoom(5), nullptr);
    const AnalyticsLog::Event* unlock = Find("Verov", "Unlock_room");
    ASSERT_NE(unlock, nullptr);
    // The report carries the room's index, 5, not its id, 16.
    EXPECT_EQ(Param(*unlock, "room_num"), "5");
    // A repeated call must not skip ahead: the room just opened is unbuilt, so the index stays at
    // 5.
    Rooms().UnlockNewRoom();
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 5);

    // The last released room: its rewards (room 16's entry has none: the default), then the
    // all-rooms report; no further room unlocks.
    Rooms().UnlockFurniture(5, 1);
    Rooms().UnlockFurniture(5, 2);
    Rooms().FinishCurrentRoom(5);
    EXPECT_EQ(LocalUser::Current()->Coins, 8);
    EXPECT_NE(Find("FireBase", "CompleteAllChapter"), nullptr);
    EXPECT_FALSE(Rooms().CheckNewRoomUnlock());
    EXPECT_TRUE(LocalUser::Current()->FinishAllRoom());
}

TEST_F(RoomBuildingTest, ANextRoomMissingFromTheOrderNeverUnlocks) {
    Configure({RoomJson(12, Pieces(1))}, 3);
    Reach(0);
    Rooms().LoadUserRoomData();
    // Finishing the room first means the refusal below comes from the missing next room, not from
    // unbuilt furniture.
    Rooms().UnlockFurniture(0, 1);
    boardtest::CapturedLog log;
    EXPECT_FALSE(Rooms().CheckNewRoomUnlock());
    EXPECT_EQ(log.Count("房间数据配置出错,Index:1"), 1);
}

TEST_F(RoomBuildingTest, JumpingToARoomIsForDevelopModeAndReleasedRooms) {
    Configure({RoomJson(12, Pieces(2)), RoomJson(7, Pieces(2)), RoomJson(30, Pieces(2))});
    Reach(0);
    Rooms().LoadUserRoomData();
    // Index 2 is a configured room, so only the develop option being off can refuse this jump.
    EXPECT_FALSE(Rooms().JumpToNewRoom(2));
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 0);
    App::UseDevelopOption(true);
    // With three rooms the valid indexes are 0 to 2; 3 and -1 test just past both ends.
    EXPECT_FALSE(Rooms().JumpToNewRoom(3));
    EXPECT_FALSE(Rooms().JumpToNewRoom(-1));
    EXPECT_TRUE(Rooms().JumpToNewRoom(2));
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 2);
    // The records are reloaded: the rooms before the new reached one are complete.
    EXPECT_TRUE(Rooms().IsFinishedRoom(1));
    EXPECT_TRUE(Ids(2).empty());
}

// The map hook below captures nothing, so it records its calls here; the list outlives a test and
// is cleared before use.
std::vector<int> g_reloads;

TEST_F(RoomBuildingTest, ARoomChangeReloadsTheMapAndFreesTheReachedRoom) {
    Configure({RoomJson(12, Pieces(1)), RoomJson(7, Pieces(1))});
    Reach(1);
    Rooms().LoadUserRoomData();
    g_reloads.clear();
    MapLink::Install({nullptr, nullptr, nullptr, [](int index) {
                          g_reloads.push_back(index);
                          return true;
                      }});
    // Index 0 is fixed while index 1 is the reached room: changing to 0 keeps the fixed value, and
    // changing to 1 resets it to -1. Both changes reload the map.
    LocalUser::Current()->SetFixedRoomOrder(0);
    Rooms().OnRoomChange(0);
    EXPECT_EQ(LocalUser::Current()->FixedRoomOrder, 0);
    Rooms().OnRoomChange(1);
    EXPECT_EQ(LocalUser::Current()->FixedRoomOrder, -1);
    EXPECT_EQ(g_reloads, (std::vector<int>{0, 1}));
    // Replaces the recording hook so that later tests do not call into it.
    MapLink::Install({});
}

}  // namespace
}  // namespace roomtest
