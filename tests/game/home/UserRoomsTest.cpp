// The player's room records: their stored form, the repair of a loaded record against the
// configuration and the order, a stored record that does not parse, and the progress figures.

#include "tests/game/home/RoomTestSupport.h"

namespace roomtest {
namespace {

using UserRoomsTest = RoomModelTest;

// Each case stores one record, loads, then compares the record in memory, the stored text and the
// number of writes. A room before the reached one is filled up to its whole configuration. The
// reached room only has bad entries replaced, so its count stays: 1, 2, 8, 3, 9 loses 8 and 9 and
// gains 4 and 5. If it has more entries than the room has furniture, it is rebuilt complete.
TEST_F(UserRoomsTest, LoadedRecordsAreRepairedAgainstTheConfiguration) {
    // Room 12 at index 0 configures 1 (variants 1, 2), 2 and 3; the other rooms configure 1..6.
    const std::vector<Piece> three = {{1, 1, 1, 1, 2}, {2, 1, 1, 2}, {3, 1, 1, 3}};
    // Variants survive where they are configured: furniture 1 keeps variant 2, while the unknown
    // variant 7 falls back to 1. An entry stored without a variant also gets 1.
    struct Case {
        const char* name;
        // The index is a place in the room order, not a room id: 0 is room 12, 1 is room 7 and 2
        // is room 30.
        int index;
        int reached;
        const char* stored;  // null: nothing stored
        std::vector<int> wantIds;
        std::vector<int> wantVariants;
        const char* wantStored;  // null: no key
    } cases[] = {
        {"before the reached room: completed, unconfigured removed", 0, 3,
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":2},{"furnitureId":4,"currentObjId":1}]})",
         {1, 2, 3}, {2, 1, 1},
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":2},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1}]})"},
        {"before the reached room: unconfigured variant", 0, 1,
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":7},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1}]})",
         {1, 2, 3}, {1, 1, 1},
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1}]})"},
        {"before the reached room: nothing stored", 0, 1, nullptr, {1, 2, 3}, {1, 1, 1},
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1}]})"},
        {"reached room with more entries than furniture: rebuilt complete", 0, 0,
         R"({"roomId":12,"furnitures":[{"furnitureId":3,"currentObjId":1},{"furnitureId":1,"currentObjId":2},{"furnitureId":8,"currentObjId":1},{"furnitureId":9,"currentObjId":1}]})",
         {1, 2, 3}, {2, 1, 1},
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":2},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1}]})"},
        {"reached room: two removed, topped up from two offers", 1, 1,
         R"({"roomId":7,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":8,"currentObjId":1},{"furnitureId":3,"currentObjId":1},{"furnitureId":9,"currentObjId":1}]})",
         {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1},
         R"({"roomId":7,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1},{"furnitureId":4,"currentObjId":1},{"furnitureId":5,"currentObjId":1}]})"},
        {"reached room: a repeated entry counts as one to replace", 1, 1,
         R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1},{"furnitureId":2,"currentObjId":1}]})",
         {2, 1}, {1, 1},
         R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1},{"furnitureId":1,"currentObjId":1}]})"},
        {"record of another room id: the id is replaced", 1, 2,
         R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1},{"furnitureId":4,"currentObjId":1},{"furnitureId":5,"currentObjId":1},{"furnitureId":6,"currentObjId":1}]})",
         {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1},
         R"({"roomId":7,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1},{"furnitureId":3,"currentObjId":1},{"furnitureId":4,"currentObjId":1},{"furnitureId":5,"currentObjId":1},{"furnitureId":6,"currentObjId":1}]})"},
        {"record without a room id gets the order's", 1, 1, R"({"furnitures":[{"furnitureId":4}]})", {4}, {1},
         R"({"roomId":7,"furnitures":[{"furnitureId":4,"currentObjId":1}]})"},
        {"reached room without a record: no key is written", 1, 1, nullptr, {}, {}, nullptr},
        {"reached room in order: unchanged and not written again", 1, 1,
         R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1}]})", {2}, {1},
         R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1}]})"},
    };
    for (const Case& c : cases) {
        // Called again inside gtest's own SetUp and paired with the TearDown at the end of the
        // loop, so that no case sees the manager or reached index of the one before.
        SetUp();
        Configure({RoomJson(12, three), RoomJson(7, Pieces(6)), RoomJson(30, Pieces(6))});
        Reach(c.reached);
        // Stored before the write hook is set, so the test's own write is not counted.
        if (c.stored) Store(c.index, c.stored);
        int writes = 0;
        // Counts writes to this case's key alone; the load may also save other rooms.
        DB::OnWrite = [&](std::string_view key, DB::WriteKind) { writes += key == "UserRoomData" + std::to_string(c.index); };
        Rooms().LoadUserRoomData();
        // The hook refers to locals of this pass and must be gone before they are.
        DB::OnWrite = nullptr;
        EXPECT_EQ(Ids(c.index), c.wantIds) << c.name;
        EXPECT_EQ(Variants(c.index), c.wantVariants) << c.name;
        if (c.wantStored) {
            EXPECT_EQ(Stored(c.index), c.wantStored) << c.name;
        } else {
            // Asks for the key itself, since Stored gives "" both for a missing key and for an
            // empty text.
            EXPECT_FALSE(DB::HasKey("UserRoomData" + std::to_string(c.index))) << c.name;
        }
        // Only a change is written.
        const bool changed = c.wantStored && (!c.stored || std::string(c.stored) != c.wantStored);
        // The texts are compared as they stand. Neither a record that was already in order nor one
        // that is absent in the reached room may cause a write.
        EXPECT_EQ(writes, changed ? 1 : 0) << c.name;
        TearDown();
    }
}

// Index 0 is the reached room, so the repair has nothing to complete and the unreadable text is
// left in the store.
TEST_F(UserRoomsTest, AStoredRecordThatDoesNotParseIsAbsentAndKeptUntilSaved) {
    Configure({RoomJson(12, Pieces(2)), RoomJson(7, Pieces(2))});
    Reach(0);
    Store(0, "{not json");
    {
        boardtest::CapturedLog log;
        Rooms().LoadUserRoomData();
        // One error in all, and it names the key.
        EXPECT_EQ(log.Count("UserRoomData0"), 1);
        EXPECT_EQ(log.Errors(), 1);
    }
    EXPECT_TRUE(Ids(0).empty());
    EXPECT_EQ(Stored(0), "{not json");
    // The next build saves the reached room over it.
    Rooms().UnlockFurniture(0, 2);
    EXPECT_EQ(Stored(0), R"({"roomId":12,"furnitures":[{"furnitureId":2,"currentObjId":1}]})");

    // A room before the reached one is completed by the repair, so it is saved at once.
    Store(0, R"({"roomId":"twelve"})");
    // Moving the reached index to 1 makes room 12 an earlier room, which the next load fills with
    // both its furniture.
    Reach(1);
    Rooms().LoadUserRoomData();
    EXPECT_EQ(Ids(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(Stored(0), R"({"roomId":12,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":1}]})");
}

// The old key ends in the room id and the new one in the index, so for room 7 at index 1
// "UserRoom7" becomes "UserRoomData1".
TEST_F(UserRoomsTest, TheOldStorageFormMovesToItsIndexKey) {
    Configure({RoomJson(12, Pieces(2)), RoomJson(7, Pieces(2))});
    Reach(1);
    Rooms().LoadUserRoomData();
    // Written after the load, so it is the explicit conversion below that moves it.
    DB::SetString("UserRoom7", R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1}]})");
    Rooms().ConvertOldRoomData(1, nullptr);
    EXPECT_FALSE(DB::HasKey("UserRoom7"));
    EXPECT_EQ(Stored(1), R"({"roomId":7,"furnitures":[{"furnitureId":2,"currentObjId":1}]})");
    // One that does not parse stays where it is.
    DB::SetString("UserRoom12", "[");
    Rooms().ConvertOldRoomData(0, nullptr);
    EXPECT_EQ(DB::GetString("UserRoom12"), "[");
}

// Checks two measures side by side: progress by number of furniture, and percent by coins spent.
TEST_F(UserRoomsTest, ProgressFigures) {
    engine::Json costly = RoomJson(12, {});
    // Each furniture costs as much as its id, so the room's total is 1 + 2 + ... + 12 = 78, and
    // the first five cost 15.
    for (int id = 1; id <= 12; ++id) costly["furnitures"].push_back(PieceJson({id, 1, 1, id, 1, id}));
    Configure({costly, RoomJson(7, {}), RoomJson(30, Pieces(3))});
    Reach(0);
    Rooms().LoadUserRoomData();
    struct Case {
        int built;
        float current;
        float last;
        const char* currentText;
        const char* lastText;
        int used;
    } cases[] = {
        {0, 0.0f, 0.0f, "0/12", "0/12", 0},
        {1, 1.0f / 12, 0.0f, "1/12", "0/12", 1},
        {5, 5.0f / 12, 4.0f / 12, "5/12", "4/12", 15},
    };
    // A reference into the manager's own record: the loop edits it in place, and the figures
    // follow without a save or another load.
    UserRoomManager::UserRoom& record = *Rooms().GetUserRoom(0);
    for (const Case& c : cases) {
        record.furnitures.clear();
        for (int id = 1; id <= c.built; ++id) record.furnitures.push_back({id, 1});
        EXPECT_FLOAT_EQ(Rooms().GetCurrentBuildCountProgress(0), c.current) << c.built;
        // The last figure is the state one build earlier and stops at 0: five built give 4/12,
        // none built still give 0/12.
        EXPECT_FLOAT_EQ(Rooms().GetLastBuildCountProgress(0), c.last) << c.built;
        EXPECT_EQ(Rooms().GetCurrentBuildProgressStr(0), c.currentText) << c.built;
        EXPECT_EQ(Rooms().GetLastBuildProgressStr(0), c.lastText) << c.built;
        EXPECT_EQ(Rooms().GetRoomCoinInfo(0).total, 78) << c.built;
        EXPECT_EQ(Rooms().GetRoomCoinInfo(0).used, c.used) << c.built;
        // Weighted by cost, five built furniture make 15/78, about 0.19, where the count gives
        // 5/12, about 0.42.
        EXPECT_FLOAT_EQ(Rooms().GetCurrentBuildPercent(0), c.used / 78.0f) << c.built;
    }
    // A room without furniture and an index without a record read 0 and "0/" + the count.
    Reach(1);
    // Loading again with index 1 reached creates the record that the next line dereferences.
    Rooms().LoadUserRoomData();
    // The record now has an entry while the configuration has none, so a plain division would be 1
    // / 0; the figures must read 0.
    Rooms().GetUserRoom(1)->furnitures.push_back({1, 1});
    EXPECT_FLOAT_EQ(Rooms().GetCurrentBuildCountProgress(1), 0.0f);
    EXPECT_FLOAT_EQ(Rooms().GetLastBuildCountProgress(1), 0.0f);
    // Index 2 lies past the reached room and has no record, so the 3 comes from the configuration.
    EXPECT_EQ(Rooms().GetCurrentBuildProgressStr(2), "0/3");
    EXPECT_EQ(Rooms().GetLastBuildProgressStr(2), "0/3");
    EXPECT_FLOAT_EQ(Rooms().GetCurrentBuildCountProgress(2), 0.0f);
    EXPECT_FLOAT_EQ(Rooms().GetCurrentBuildPercent(2), 0.0f);
}

// Loading with index 1 reached completes room 12 and saves it, so there is a stored text that the
// reload could damage.
TEST_F(UserRoomsTest, TheCloudReloadEmptiesTheRecordsWithoutTouchingTheStore) {
    Configure({RoomJson(12, Pieces(2)), RoomJson(7, Pieces(2))});
    Reach(1);
    Rooms().LoadUserRoomData();
    const std::string stored = Stored(0);
    Rooms().ReloadUserRoomIndex();
    // Ids is empty for a missing record as well as for one without furniture, so this check
    // accepts either.
    EXPECT_TRUE(Ids(0).empty());
    // The reached room keeps a record with its room id, ready for use without another load.
    EXPECT_EQ(Rooms().GetUserRoom(1)->roomId, 7);
    EXPECT_EQ(Stored(0), stored);
    // Opened only now, so the count covers just the lookup past the reached index, whose message
    // ends with that index.
    boardtest::CapturedLog log;
    EXPECT_EQ(Rooms().GetUserRoom(2), nullptr);
    EXPECT_EQ(log.Count("房间数据出错：2"), 1);
}

TEST_F(UserRoomsTest, ASecondManagerIsRefused) {
    // Creates the fixture's manager, which is otherwise made on first use; without it the one
    // below would be the first.
    Rooms();
    try {
        UserRoomManager second;
        // FAIL returns from the test rather than throwing here, so the handler below does not
        // mistake it for the refusal.
        FAIL() << "a second manager was made";
    } catch (const std::logic_error& e) {
        // The exact text is compared, so that another logic_error does not pass for the refusal.
        EXPECT_STREQ(e.what(), "重复的单例");
    }
}

}  // namespace
}  // namespace roomtest
