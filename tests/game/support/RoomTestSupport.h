#pragma once
// The map's interface with a small room model for the room windows and the HUD's build button:
// two rooms in the player's order, both released, the records loaded from an empty store, the
// application's global flow manager, the achievement points, and frames that tick the flows and
// the number counts as the application does.
//
// Room 1: a rug of one variant for 2 coins and a sofa of three variants for 3, offered together;
// then a lamp that costs nothing. Room 2 has one chair for 1 coin.

#include <functional>
#include <memory>
#include <string>

#include "events/achievement/AchievementPointManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "player/GlobalVars.h"
#include "presentation/windows/NumberEffect.h"
#include "tests/game/support/RewardWindowTestSupport.h"

namespace roomtest {

constexpr const char* kRooms = R"({"rooms": [
 {"roomScore": 10, "id": 1, "roomName": "Room_Name_1", "useCircleParticle": false, "furnitures": [
  {"id": 1, "nickName": "Furniture_Name_1_1", "iconResName": "c_coin_1", "goldLevel": [2, 2, 2, 2, 2, 2, 2, 2],
   "unlockPriority": 1, "unlockGroup": 1, "unlockOrder": 1, "depth": 2, "buildPos": [-2, 1, 0],
   "iconDatas": [{"id": 1, "view": {"resName": "Effect_CoinFly", "pos": [-2, 0, 0]}}]},
  {"id": 2, "nickName": "Furniture_Name_1_2", "iconResName": "c_coin_1", "goldLevel": [3, 3, 3, 3, 3, 3, 3, 3],
   "unlockPriority": 1, "unlockGroup": 1, "unlockOrder": 1, "depth": 3, "buildPos": [2, 1, 0],
   "iconDatas": [{"id": 1, "view": {"resName": "p_test_sofa_1", "pos": [2, 0, 0]}},
                 {"id": 2, "view": {"resName": "p_test_sofa_2", "pos": [2, 0, 0]}},
                 {"id": 3, "view": {"resName": "p_test_sofa_3", "pos": [2, 0, 0]}}]},
  {"id": 3, "nickName": "Furniture_Name_1_3", "iconResName": "c_coin_1", "goldLevel": [0, 0, 0, 0, 0, 0, 0, 0],
   "unlockPriority": 2, "unlockGroup": 1, "unlockOrder": 1, "depth": 4, "buildPos": [0, 3, 0],
   "iconDatas": [{"id": 1, "view": {"resName": "p_test_lamp_1", "pos": [0, 3, 0]}}]}]},
 {"roomScore": 5, "id": 2, "roomName": "Room_Name_2", "furnitures": [
  {"id": 1, "nickName": "Furniture_Name_2_1", "iconResName": "c_coin_1", "goldLevel": [1, 1, 1, 1, 1, 1, 1, 1],
   "unlockPriority": 1, "unlockGroup": 1, "unlockOrder": 1, "depth": 2,
   "iconDatas": [{"id": 1, "view": {"resName": "p_test_chair_1", "pos": [0, 0, 0]}}]}]}]})";

class RoomWindowTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        NumberEffect::ResetForTests();
        app = std::make_unique<App>(App::MainUpdate::Update);
        app->Init(nullptr);
        ASSERT_TRUE(RoomManager::LoadRoomSettingText(kRooms, "the test rooms"));
        auto order = std::make_unique<RoomOrderConfig>();
        order->roomIndexA = {1, 2};
        order->localRoomOrder.orders = {1, 2};
        RoomOrderConfig::SetInstance(std::move(order));
        // The release step in force: every stage, both rooms.
        step = StageToRoom{48, 2};
        HollowtopSettingData::CurrentStageToRoomConfig = [this] { return &step; };
        achievements = std::make_unique<AchievementPointManager>();
        rooms = std::make_unique<UserRoomManager>();
        SetCoins(10);
        rooms->LoadUserRoomData();
        ShowHud();
        // The show's post-game chain (nothing won) completes and unlocks the HUD.
        Step(0.1f);
    }
    void TearDown() override {
        MapInterfaceTest::TearDown();
        rooms.reset();
        achievements.reset();
        RoomOrderConfig::SetInstance(nullptr);
        RoomManager::Reset();
        NumberEffect::ResetForTests();
        HollowtopSettingData::CurrentStageToRoomConfig = nullptr;
        app.reset();
    }
    static LocalUser& user() { return *LocalUser::Current(); }
    // The player's coins as the store holds them.
    static void SetCoins(int coins) {
        DB::SetInt(LocalUser::kCoinKey, coins);
        user().LoadBalances();
    }
    // A map frame with the global flows and the number counts, as the application ticks them.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            MapFrame();
            NumberEffect::OnUpdate();
            app->GlobalFlowManager()->Update();
        }
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            if (done()) return true;
            Step(kDt);
        }
        return done();
    }
    const UserRoomManager::FurnitureInfo* Built(int room, int furnitureId) { return rooms->GetFurniture(room, furnitureId); }

    StageToRoom step;
    std::unique_ptr<App> app;
    std::unique_ptr<AchievementPointManager> achievements;
    std::unique_ptr<UserRoomManager> rooms;
};

}  // namespace roomtest
