// The managers that InitApp and the start state's completion make, in their fixed order, and
// the profile and globals they leave for the login window.

#include <algorithm>

#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "home/RoomManager.h"
#include "framework/kernel/GameSingleton.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

class StartOrderTest : public ShellTest {};

TEST_F(StartOrderTest, ManagersAreMadeOnceInTheirOrderAndTheProfileIsLoaded) {
    CreationLog::Reset();
    LocalUser::ResetForTests();
    Start();
    ASSERT_TRUE(RunUntil([] { return App::Flow() == App::AppFlow::Normal && LocalUser::Current()->Coins > 0; }));
    const std::vector<std::string> want{
        "CloudStore",          "CloudLoginManager",     "CloudSyncManager",     "SocialLoginManager",
        "SubscribeManager",    "VerovArozizizAnalytics",
        "HollowtopSyncAdapter",
        "GameUserItemManager", "UserRoomManager",       "EndlessRewardsManager", "BeginnerMoneyGiftManager",
        "BeginnerAdsGiftManager", "GameRewardManager",  "ChampionLeagueManager", "PiggyBankManager",
        "SettingSailManager",  "RemindDotManager",     "BattlePassManager",    "VolatileGiftManager",
        "TeamManager",         "RankManager",           "CollectElementManager", "ShopDailyGiftManager",
        "SevenDayRewardManager", "StageRaceManager",    "AchievementPointManager"};
    // The login manager makes the sync manager and the social login manager.
    EXPECT_EQ(CreationLog::Names(), want);
    // The packaged settings give a first run its coins and money and release stages 1 to 48.
    EXPECT_EQ(LocalUser::Current()->Coins, 1000);
    EXPECT_EQ(LocalUser::Current()->Money, 1000);
    EXPECT_EQ(GlobalVars::CurrentStageToRoomConfig.MaxStageCount, 48);
    EXPECT_EQ(DB::GetInt("LastMaxStageNum", 0), 48);
    EXPECT_NE(DB::GetLong("LastCheckPlayTimeTime", 0), 0);
    // The packaged room table holds three rooms. The fixture's clock stands before the release
    // schedule, so the default step releases one room and the order is the packaged one, with
    // nothing to top up.
    ASSERT_EQ(RoomManager::Rooms().size(), 3u);
    EXPECT_EQ(RoomManager::Rooms()[0].id, 1);
    EXPECT_EQ(GlobalVars::CurrentStageToRoomConfig.MaxRoomCount, 1);
    ASSERT_NE(RoomOrderConfig::Instance(), nullptr);
    EXPECT_EQ(RoomOrderConfig::Instance()->localRoomOrder.orders, (std::vector<int>{1, 2}));
    ASSERT_NE(CloudSyncManager::Instance(), nullptr);
    EXPECT_EQ(CloudSyncManager::Instance()->Fields().at("UserCoin").ToClient, CloudSyncManager::SyncMode::Mix);

    // A second start makes each manager once more, and gives no second gift.
    CreationLog::Reset();
    LocalUser::ResetForTests();
    Restart();
    ASSERT_TRUE(RunUntil([] { return App::Flow() == App::AppFlow::Normal && LocalUser::Current()->Coins > 0; }));
    EXPECT_EQ(CreationLog::Names(), want);
    EXPECT_EQ(LocalUser::Current()->Coins, 1000);
    EXPECT_EQ(LocalUser::TotalAddCoin(), 1000);
}

}  // namespace
}  // namespace shelltest
