// The player's room order at start: the stored order, else the packaged one, else the packaged
// rooms; a stored order that does not parse falls back with a log line.

#include "framework/settings/records/OtherSettings.h"
#include "tests/game/ShellFixture.h"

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
        config.Init();
        EXPECT_EQ(config.localRoomOrder.orders, c.want) << (c.stored ? c.stored : "none");
        EXPECT_EQ(log.Errors(), c.errors);
    }
}

}  // namespace
}  // namespace profiletest
