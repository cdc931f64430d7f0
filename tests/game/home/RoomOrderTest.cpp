// The player's room order at start: the stored order, else the packaged one, else the packaged
// rooms; a stored order that does not parse falls back with a log line. Then the order is topped
// up to the released room count from the configured rooms, best score first.

#include "framework/settings/records/OtherSettings.h"
#include "tests/game/support/ShellFixture.h"

namespace profiletest {
namespace {

using RoomOrderTest = ProfileTest;

TEST_F(RoomOrderTest, StoredOrderElsePackagedOrderElsePackagedRooms) {
    struct Case {
        const char* stored;  // null: nothing stored
        std::vector<int> packagedOrder;
        std::vector<int> want;
        int errors;
    } cases[] = {
        {R"({"orders":[5,9]})", {1}, {5, 9}, 0},
        {nullptr, {1, 2}, {1, 2}, 0},
        {nullptr, {}, {3, 4}, 0},
        {"not json", {1}, {1}, 1},
        {R"({"orders":[]})", {}, {3, 4}, 0},
    };
    for (const Case& c : cases) {
        RoomOrderConfig config;
        config.roomIndexA = {3, 4};
        config.localRoomOrder.orders = c.packagedOrder;
        if (c.stored) DB::SetString("UserLocalRoomOrder", c.stored); else DB::DeleteKey("UserLocalRoomOrder");
        boardtest::CapturedLog log;
        // One released room: no top-up.
        config.Init(1, {});
        EXPECT_EQ(config.localRoomOrder.orders, c.want) << (c.stored ? c.stored : "none");
        EXPECT_EQ(log.Errors(), c.errors);
    }
}

TEST_F(RoomOrderTest, TheOrderIsToppedUpToTheReleasedRoomsBestScoreFirst) {
    using Score = RoomOrderConfig::RoomScore;
    struct Case {
        const char* name;
        const char* stored;  // null: nothing stored
        int maxRooms;
        std::vector<Score> configured;
        std::vector<int> want;
        const char* wantStored;  // null: nothing stored
        int errors;
    } cases[] = {
        {"repeats dropped, nothing needed", R"({"orders":[5,5,9]})", 2, {{7, 50}}, {5, 9}, R"({"orders":[5,5,9]})", 0},
        {"filled by score", nullptr, 4, {{3, 10}, {4, 0}, {6, 20}}, {1, 2, 6, 3}, R"({"orders":[1,2,6,3]})", 0},
        {"too few rooms", nullptr, 4, {{3, 10}, {4, 0}, {6, 0}}, {1, 2, 3}, R"({"orders":[1,2,3]})", 1},
        {"rooms in the order and repeated ones count once", R"({"orders":[2]})", 3, {{2, 9}, {8, 5}, {8, 5}, {1, 1}},
         {2, 8, 1}, R"({"orders":[2,8,1]})", 0},
        {"no shortage, nothing stored", nullptr, 2, {{3, 10}}, {1, 2}, nullptr, 0},
    };
    for (const Case& c : cases) {
        RoomOrderConfig config;
        config.roomIndexA = {1, 2};
        if (c.stored) DB::SetString("UserLocalRoomOrder", c.stored); else DB::DeleteKey("UserLocalRoomOrder");
        boardtest::CapturedLog log;
        config.Init(c.maxRooms, c.configured);
        EXPECT_EQ(config.localRoomOrder.orders, c.want) << c.name;
        if (c.wantStored) {
            EXPECT_EQ(DB::GetString("UserLocalRoomOrder"), c.wantStored) << c.name;
        } else {
            EXPECT_FALSE(DB::HasKey("UserLocalRoomOrder")) << c.name;
        }
        EXPECT_EQ(log.Errors(), c.errors) << c.name;
        EXPECT_EQ(log.Count("配置不足以填充房间列表."), c.errors) << c.name;
    }
}

}  // namespace
}  // namespace profiletest
