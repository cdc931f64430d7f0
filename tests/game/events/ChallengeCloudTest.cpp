// The challenge's shipped setting record and its two cloud records against a local cloud server:
// a player's entry and a room, filled as a room of the shipped capacities would be, saved to a
// bucket and read back field by field through a query and a refresh.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "events/challenge/ChallengeRecords.h"
#include "framework/settings/records/EventSettings.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/game/support/ShopTestSupport.h"

namespace cloud_test {
namespace {

class ChallengeCloudTest : public CloudTest {};

TEST_F(ChallengeCloudTest, TheShippedDefaultsAndBothRecordsRoundTripThroughABucket) {
    ChallengeConfig config;
    std::string error;
    ASSERT_TRUE(engine::ParseRecord(shop_test::ReadSource("assets/bundles/datas/gamedatas/ChallengeConfig.json"), config, &error))
        << error;
    EXPECT_EQ(config.openDuration, 48);
    EXPECT_EQ(config.totalCapacity, 30);
    ASSERT_EQ(config.roomCapacity, (std::vector<int>{20, 23, 25, 27, 29}));

    auto user = LoginNew("challenger");
    ASSERT_TRUE(user);
    auto players = CloudBucket::Create("ChallengePlayerTable", BucketScope::Application);
    auto player = players->CreateNewObj<ChallengePlayerData>();
    player->userId(*user->UserId());
    player->userName("Mira");
    player->userHead("portrait12");
    player->headFrame("3");
    player->userLevel(41);
    player->userCup(17);
    player->language(5);
    player->hasTicket(true);
    player->teamId("team-7");
    player->teamName("Hollow Hawks");
    player->teamLogo("team_logo_4");
    player->roomId("room-2");
    auto [saved, savedState] = Await([&](auto cb) { player->Save(cb); });
    ASSERT_EQ(savedState.Result, CloudRequestResult::Success) << savedState.Message;

    auto rooms = CloudBucket::Create("ChallengeRoomTable", BucketScope::Application);
    auto room = rooms->CreateNewObj<ChallengeRoomData>();
    room->roomRound(2);
    room->roomLevel(3);
    room->userCount(config.roomCapacity[2]);
    auto [roomSaved, roomState] = Await([&](auto cb) { room->Save(cb); });
    ASSERT_EQ(roomState.Result, CloudRequestResult::Success) << roomState.Message;

    // The player's entry comes back from a query of the bucket, as another client would find it.
    const auto found = QueryAll(players, nullptr);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    ChallengePlayerData back;
    back.LoadFromCloudObject(*found->front(), true);
    EXPECT_EQ(back.userId(), *user->UserId());
    EXPECT_EQ(back.userName(), "Mira");
    EXPECT_EQ(back.userHead(), "portrait12");
    EXPECT_EQ(back.headFrame(), "3");
    EXPECT_EQ(back.userLevel(), 41);
    EXPECT_EQ(back.userCup(), 17);
    EXPECT_EQ(back.language(), 5);
    EXPECT_TRUE(back.hasTicket());
    EXPECT_EQ(back.teamId(), "team-7");
    EXPECT_EQ(back.teamName(), "Hollow Hawks");
    EXPECT_EQ(back.teamLogo(), "team_logo_4");
    EXPECT_EQ(back.roomId(), "room-2");

    // The room reads the server's copy after a change made elsewhere.
    auto other = std::make_shared<ChallengeRoomData>();
    other->LoadFromCloudObject(*room, true);
    other->userCount(config.roomCapacity[3]);
    auto [otherSaved, otherState] = Await([&](auto cb) { other->Save(cb); });
    ASSERT_EQ(otherState.Result, CloudRequestResult::Success) << otherState.Message;
    auto [fresh, freshState] = Await([&](auto cb) { room->Refresh(cb); });
    ASSERT_EQ(freshState.Result, CloudRequestResult::Success) << freshState.Message;
    EXPECT_EQ(room->roomRound(), 2);
    EXPECT_EQ(room->roomLevel(), 3);
    EXPECT_EQ(room->userCount(), 27);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace cloud_test
