// The game's converters and the small rules around the upload: the battle pass merge, the room
// group count, the name rule of an upload and the creation time read from a user id.

#include <gtest/gtest.h>

#include <stdexcept>

#include "account/CloudGameUser.h"
#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"

namespace {

TEST(SyncAdapterTest, BattlePassesMergeByLevelExpPaidAndFlags) {
    // With equal l, e becomes the larger 30 and p becomes 1. In r, 1 with 2 gives 3, 0 with 1
    // gives 1, and the equal pairs 0 and 2 stay.
    CloudBattlePass local{8, 5, 10, 0, {1, 0, 0, 2}};
    CloudBattlePass server{8, 5, 30, 1, {2, 1, 0, 2}};
    local.MergeFrom(server);
    EXPECT_EQ(local.l, 5);
    EXPECT_EQ(local.e, 30);
    EXPECT_EQ(local.p, 1);
    EXPECT_EQ(local.r, (std::vector<int>{3, 1, 0, 2})) << "both set: all; one set: the larger; equal: kept";

    // A difference in l decides before e is compared: 4 against 6 takes e = 1 although 99 is
    // larger. The other way round, l = 2 with e = 50 changes nothing.
    CloudBattlePass behind{8, 4, 99, 0, {}};
    CloudBattlePass ahead{8, 6, 1, 0, {}};
    behind.MergeFrom(ahead);
    EXPECT_EQ(behind.l, 6);
    EXPECT_EQ(behind.e, 1) << "a higher level brings its own exp";
    ahead.MergeFrom(CloudBattlePass{8, 2, 50, 0, {}});
    EXPECT_EQ(ahead.l, 6);
    EXPECT_EQ(ahead.e, 1);

    CloudBattlePass parsed;
    EXPECT_TRUE(CloudBattlePass::Parse(R"({"i":7,"l":3,"e":2,"p":1,"r":[1,2]})", parsed));
    EXPECT_EQ(parsed.i, 7);
    EXPECT_EQ(parsed.r, (std::vector<int>{1, 2}));
    // Malformed text, a field of the wrong type and a root that is not an object are reported by
    // the return value, not by an exception.
    for (const char* bad : {"", "not json", R"({"i":"x"})", R"({"r":{"a":1}})", "[1,2]"})
        EXPECT_FALSE(CloudBattlePass::Parse(bad, parsed)) << bad;
}

TEST(SyncAdapterTest, RoomGroupsAreAThirdOfTheRoomsRoundedUp) {
    // 10 rooms make three full groups and one for the remaining room, so 4; 0 rooms make none.
    const std::pair<int, int> cases[] = {{10, 4}, {9, 3}, {1, 1}, {0, 0}, {33, 11}};
    for (auto [rooms, groups] : cases) EXPECT_EQ(HollowtopSyncAdapter::RoomGroupCount(rooms), groups) << rooms;
}

TEST(SyncAdapterTest, AnUploadedNameHoldingUserBecomesUserAndTheNumberId) {
    struct Case {
        const char* name;
        std::int64_t numberId;
        const char* want;
    } cases[] = {{"User001", 1234, "User1234"}, {"Ann", 1234, "Ann"}, {"User001", 0, "User001"}, {"SuperUserX", 7, "User7"}};
    // A match anywhere replaces the whole name, so "SuperUserX" with 7 becomes "User7". A number
    // id of 0 leaves the name as it is.
    for (const Case& c : cases) EXPECT_EQ(CloudGameUser::UploadName(c.name, c.numberId), c.want) << c.name;
}

TEST(SyncAdapterTest, TheCreationTimeIsTheFirstFourBytesOfTheId) {
    // The first eight hex digits are read as seconds since 1970, highest byte first; the trailing
    // ffff is ignored.
    EXPECT_EQ(CloudLoginManager::ParseToDate("65a1b2c3ffff").UnixSeconds(), 0x65a1b2c3);
    EXPECT_EQ(CloudLoginManager::ParseToDate("5a1b2c3ff").UnixSeconds(), 0x05a1b2c3) << "odd length: a leading 0";
    EXPECT_THROW(CloudLoginManager::ParseToDate(""), std::invalid_argument);
    try {
        CloudLoginManager::ParseToDate("65zz");
        ADD_FAILURE() << "a pair that is not hex is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Problem with substring zz starting at position 2"), std::string::npos);
    }
}

}  // namespace
