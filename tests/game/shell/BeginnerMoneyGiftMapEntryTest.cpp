// The beginner money gift's pop-up after a level: a won level that reaches the gift's opening
// stage leads to a map entry that starts the chain, the map makes the gift's window once its
// bundle is in, and the after-level queue pops it on that same arrival.

#include <string>

#include "framework/data/DB.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "economy/Economy.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "engine/input/Input.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/GameState.h"
#include "shell/LevelLauncher.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "tests/game/support/LevelTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/economy/UIBeginnerMoneyGift.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UILevelPassEffectNew.h"
#include "ui/level/UIQuickEnd.h"
#include "ui/level/UIStage.h"

namespace shelltest {
namespace {

class BeginnerMoneyGiftMapEntryTest : public LevelTest {};

TEST_F(BeginnerMoneyGiftMapEntryTest, AWonLevelReachingTheOpeningStagePopsTheGiftOnTheMap) {
    BeginnerGiftRewardsSettingData* packs = BeginnerGiftRewardsSettingData::Instance();
    ASSERT_NE(packs, nullptr);
    packs->openLevel = 3;
    // The first room's welcome was shown on an earlier arrival, and its furniture is all built, so
    // the build window (due before the gift from stage 3 while something can be built) stays shut.
    DB::SetInt("HasPopedAcceptRoom0", 1);
    std::string built = R"({"roomId":1,"furnitures":[)";
    for (const FurnitureData& f : RoomManager::GetRoomByIndex(0)->furnitures)
        built += (built.back() == '[' ? "" : ",") + std::string(R"({"furnitureId":)") + std::to_string(f.id) + R"(,"currentObjId":1})";
    DB::SetString("UserRoomData0", built + "]}");
    ASSERT_NE(UserRoomManager::Instance(), nullptr);
    UserRoomManager::Instance()->LoadUserRoomData();
    ASSERT_TRUE(UserRoomManager::Instance()->IsFinishedRoom(0));
    LocalUser::Current()->AvailabeStage = 2;
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
    Touch(UIStage::kClassName, "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return Playing(); }));

    GameArea& board = GameLogic::Instance()->Board();
    board.LeftSteps(5);
    for (auto& t : board.CollectTargets) t.currentNum = t.targetNum;
    GameLogic::Instance()->CheckStageFinish();
    ASSERT_TRUE(RunUntil([this] { return UIQuickEnd::Shown() && Shown<UIQuickEnd>(); }));
    Touch(UIQuickEnd::kClassName, "ButtonQuickEnd");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGameWin>(); }));
    ASSERT_EQ(LocalUser::Current()->AvailabeStage, 3);
    engine::Vector2 unused;
    const bool adsLayout = LevelLauncher::ChildScreenCentre(UIGameWin::kClassName, "ContinueBtn", unused).empty();
    Touch(UIGameWin::kClassName, adsLayout ? "ContinueBtn" : "NoAdsBtn");
    ASSERT_TRUE(RunUntil([this] { return app->CurentState() && dynamic_cast<MapState*>(app->CurentState()); }, 6000));

    // The first arrival's pop-up is the gift, the first after-level entry due in the queue.
    ASSERT_TRUE(RunUntil([] { return UIWindowManager::CurrentPop() != nullptr; }, 3000));
    EXPECT_EQ(UIWindowManager::CurrentPop()->Name(), UIBeginnerMoneyGift::kClassName);
    EXPECT_TRUE(GameBundleManager::HasLoaded(UIBeginnerMoneyGift::kBundle));
    const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->IsActive());
    EXPECT_EQ(BeginnerMoneyGiftManager::CurGiftIndex(), 0);
    ASSERT_TRUE(RunUntil([this] { return Shown<UIBeginnerMoneyGift>(); }, 600));
    EXPECT_GT(BeginnerMoneyGiftManager::LastGiftPopTime(), 0) << "the showing counts as the pop";
}

}  // namespace
}  // namespace shelltest
