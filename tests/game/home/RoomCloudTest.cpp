// The cloud records of the player's rooms: the compact group written on upload, the merge of a
// downloaded group, what is refused, and the sync adapter's room converters called directly.

#include <algorithm>

#include "account/CloudSyncManager.h"
#include "tests/game/home/RoomTestSupport.h"

namespace roomtest {
namespace {

using RoomCloudTest = RoomModelTest;

// Nine rooms: 12 configures 3 and 5 (5 with variants 1, 2); 7 and 30 to 36 configure 1 to 6,
// each with variants 1 and 2.
std::vector<engine::Json> NineRooms() {
    std::vector<engine::Json> rooms = {RoomJson(12, {{3}, {5, 1, 1, 2, 2}}), RoomJson(7, Pieces(6, 2))};
    for (int id = 30; id < 37; ++id) rooms.push_back(RoomJson(id, Pieces(6, 2)));
    return rooms;
}

TEST_F(RoomCloudTest, TheGroupRecordHoldsTheOpenedRoomsOfItsThreeIndexes) {
    const std::vector<engine::Json> rooms = NineRooms();
    Configure(rooms, 9);
    Reach(1);
    Store(0, R"({"roomId":12,"furnitures":[{"furnitureId":3,"currentObjId":1},{"furnitureId":5,"currentObjId":2}]})");
    Rooms().LoadUserRoomData();
    EXPECT_EQ(Rooms().GetRoomGroupSyncText(1), R"({"r":[{"i":12,"f":[{"i":3,"o":1},{"i":5,"o":2}]},{"i":7,"f":[]},{"i":0,"f":[]}]})");
    Reach(3);
    Rooms().LoadUserRoomData();
    Rooms().UnlockFurniture(3, 4);
    EXPECT_EQ(Rooms().GetRoomGroupSyncText(2), R"({"r":[{"i":31,"f":[{"i":4,"o":1}]},{"i":0,"f":[]},{"i":0,"f":[]}]})");
    EXPECT_EQ(Rooms().GetRoomGroupSyncText(4), R"({"r":[{"i":0,"f":[]},{"i":0,"f":[]},{"i":0,"f":[]}]})");

    // The same text merged into a fresh install raised to index 1 by the cloud gives the same
    // rooms back.
    SetUp();
    Configure(rooms, 9);
    Reach(1);
    Rooms().ReloadUserRoomIndex();
    Rooms().SyncCloudDataToRoom(1, R"({"r":[{"i":12,"f":[{"i":3,"o":1},{"i":5,"o":2}]},{"i":7,"f":[]},{"i":0,"f":[]}]})");
    EXPECT_EQ(Ids(0), (std::vector<int>{3, 5}));
    EXPECT_EQ(Variants(0), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Ids(1).empty());
}

TEST_F(RoomCloudTest, TheMergeReplacesOnlyShorterLocalListsAndRepairs) {
    const char* fourEntries = R"({"roomId":7,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1},{"furnitureId":4,"currentObjId":1}]})";
    struct Case {
        const char* name;
        const char* local;  // the stored record of the reached room, index 1
        const char* cloudEntry;
        std::vector<int> wantIds;
        std::vector<int> wantVariants;
    } cases[] = {
        {"an empty cloud entry changes nothing", R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1}]})",
         R"({"i":12,"f":[]})", {2}, {1}},
        {"a cloud entry of room 0 changes nothing", R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1}]})",
         R"({"i":0,"f":[{"i":1,"o":1},{"i":3,"o":1}]})", {2}, {1}},
        {"two local, four cloud: the cloud's, unconfigured dropped, variants checked",
         R"({"roomId":7,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1}]})",
         R"({"i":7,"f":[{"i":6,"o":2},{"i":99,"o":1},{"i":5,"o":9},{"i":4,"o":1}]})", {6, 5, 4}, {2, 1, 1}},
        {"four local, three other cloud: the local list stays", fourEntries, R"({"i":7,"f":[{"i":5,"o":1},{"i":6,"o":1},{"i":1,"o":2}]})",
         {1, 2, 3, 4}, {1, 1, 1, 1}},
        {"an entry of another room id merges by index", R"({"roomId":7,"furnitures":[]})",
         R"({"i":44,"f":[{"i":2,"o":2}]})", {2}, {2}},
    };
    const std::vector<engine::Json> rooms = NineRooms();
    for (const Case& c : cases) {
        SetUp();
        Configure(rooms, 9);
        Reach(1);
        Store(1, c.local);
        Rooms().LoadUserRoomData();
        Rooms().SyncCloudDataToRoom(1, std::string(R"({"r":[{"i":0,"f":[]},)") + c.cloudEntry + R"(,{"i":0,"f":[]}]})");
        EXPECT_EQ(Ids(1), c.wantIds) << c.name;
        EXPECT_EQ(Variants(1), c.wantVariants) << c.name;
        // What is in memory is what is stored.
        UserRoomManager::UserRoom stored;
        ASSERT_TRUE(engine::ParseRecord(Stored(1), stored)) << c.name;
        EXPECT_EQ(stored.furnitures.size(), c.wantIds.size()) << c.name;
        EXPECT_EQ(stored.roomId, 7) << c.name;
        TearDown();
    }
}

TEST_F(RoomCloudTest, AGroupThatCannotBeMappedChangesNothing) {
    const std::vector<engine::Json> rooms = NineRooms();
    Configure(rooms, 9);
    Reach(4);
    Rooms().LoadUserRoomData();
    struct Case {
        int n;
        const char* text;
        int errors;
    } cases[] = {
        {2, "", 0},
        {2, "   ", 0},
        {2, "{not json", 1},
        {2, R"({"r":"rooms"})", 1},
        // Four entries would write entry 3 of group 2 onto index 7, a room of group 3.
        {2, R"({"r":[{"i":0,"f":[]},{"i":7,"f":[{"i":1,"o":1}]},{"i":0,"f":[]},{"i":7,"f":[{"i":1,"o":1}]}]})", 1},
        {2, R"({"r":[{"i":0,"f":[]},{"i":7,"f":[{"i":1,"o":1}]}]})", 1},
        {0, R"({"r":[{"i":7,"f":[{"i":1,"o":1}]},{"i":0,"f":[]},{"i":0,"f":[]}]})", 1},
        // Index 5 lies past the reached room.
        {2, R"({"r":[{"i":0,"f":[]},{"i":0,"f":[]},{"i":7,"f":[{"i":1,"o":1}]}]})", 0},
    };
    for (const Case& c : cases) {
        boardtest::CapturedLog log;
        Rooms().SyncCloudDataToRoom(c.n, c.text);
        EXPECT_EQ(log.Errors(), c.errors) << c.text;
        EXPECT_TRUE(Ids(4).empty()) << c.text;
        EXPECT_EQ(Stored(4), "") << c.text;
    }
}

TEST_F(RoomCloudTest, TheSyncAdapterRaisesTheReachedRoomAndTheGroupsFillIt) {
    const std::vector<engine::Json> rooms = NineRooms();
    Configure(rooms, 9);
    Reach(2);
    // On this device: room index 2 with one furniture; index 5 is unknown to it.
    Store(2, R"({"roomId":30,"furnitures":[{"furnitureId":1,"currentObjId":2}]})");
    Store(5, R"({"roomId":33,"furnitures":[{"furnitureId":6,"currentObjId":1}]})");
    Rooms().LoadUserRoomData();
    HollowtopSyncAdapter adapter;
    EXPECT_EQ(std::count(adapter.Converters().begin(), adapter.Converters().end(), "RoomGroup3"), 1);
    EXPECT_EQ(std::count(adapter.Converters().begin(), adapter.Converters().end(), "RoomGroup4"), 0);

    // Up: the larger index wins. Down: 9 is not released, 5 is.
    EXPECT_EQ(adapter.AvailableRoomIndexToCloud(1), 2);
    EXPECT_EQ(adapter.AvailableRoomIndexToCloud(4), 4);
    adapter.AvailableRoomIndexToClient(9);
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 2);
    adapter.AvailableRoomIndexToClient(5);
    EXPECT_EQ(LocalUser::Current()->AvailableRoomIndex, 5);
    EXPECT_EQ(LocalUser::Current()->CurrentViewRoomIndex, 5);
    for (int index = 0; index <= 5; ++index) EXPECT_TRUE(Ids(index).empty()) << index;

    // Group 1 carries rooms 0 and 1, group 2 room 3 in part; group 3 is empty in the cloud.
    adapter.RoomGroupToClient("RoomGroup1", R"({"r":[{"i":12,"f":[{"i":5,"o":2}]},{"i":7,"f":[{"i":2,"o":1}]},{"i":0,"f":[]}]})");
    adapter.RoomGroupToClient("RoomGroup2", R"({"r":[{"i":31,"f":[{"i":3,"o":2}]},{"i":0,"f":[]},{"i":0,"f":[]}]})");
    EXPECT_TRUE(Ids(2).empty());
    adapter.RoomGroupToClient("RoomGroup3", "");
    // Rooms before the reached one come out complete, the cloud's variants kept; room 2 keeps
    // its stored variant; the reached room reads its stored record.
    EXPECT_EQ(Ids(0), (std::vector<int>{5, 3}));
    EXPECT_EQ(Variants(0), (std::vector<int>{2, 1}));
    EXPECT_EQ(Ids(1), (std::vector<int>{2, 1, 3, 4, 5, 6}));
    EXPECT_EQ(Variants(2)[0], 2);
    EXPECT_TRUE(Rooms().IsFinishedRoom(2));
    EXPECT_EQ(Variants(3)[0], 2);
    EXPECT_TRUE(Rooms().IsFinishedRoom(3));
    EXPECT_TRUE(Rooms().IsFinishedRoom(4));
    EXPECT_EQ(Ids(5), (std::vector<int>{6}));

    // Up: each group's compact record, keyed by its field.
    EXPECT_EQ(adapter.RoomGroupToCloud("RoomGroup2").substr(0, 14), R"({"r":[{"i":31,)");
    boardtest::CapturedLog log;
    EXPECT_EQ(adapter.RoomGroupToCloud("RoomGroupX"), "");
    adapter.RoomGroupToClient("Room", "{}");
    EXPECT_EQ(log.Errors(), 2);
}

}  // namespace
}  // namespace roomtest
