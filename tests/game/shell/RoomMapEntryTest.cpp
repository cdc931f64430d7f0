// The room on the map's start road, in process: a level won at a low stage with something
// affordable brings the build window up on the way back to the map, and a stored room record
// that does not parse leaves a drawn map, one logged line and the stored text as it was.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/data/DB.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/render/PixelBuffer.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "match/GameLogic.h"
#include "player/LocalUser.h"
#include "shell/LevelLauncher.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "tests/game/support/LevelTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/home/UIBuild.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIQuickEnd.h"
#include "ui/level/UIStage.h"

namespace shelltest {
namespace {

// The level helpers of LevelTest on a game that has not started yet, so a test can take the
// road of a second start itself.
class RoomMapEntryTest : public LevelTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        HeartManager::hearts = 5;
        HeartManager::MaxHeartCount = 5;
        HeartManager::tookOnEntry = false;
    }
    void TearDown() override {
        MapPopManager::Reset();
        LevelTest::TearDown();
    }
    // What a player who has seen the first room's welcome and the subscription offer has stored,
    // so the map of a second start opens neither by itself.
    static void SeenTheStartPopUps() {
        DB::SetInt("HasPopedAcceptRoom0", 1);
        DB::SetInt(SubscribeManager::kPopTipKey, 1);
    }
    // The room's background and its sofa's base form at known points of a drawn frame, so a
    // black or empty map fails.
    void ExpectRoomDrawn() {
        engine::RenderSystem::RenderFrame();
        const engine::PixelBuffer* frame = backend->lastFrame();
        ASSERT_NE(frame, nullptr);
        struct Probe {
            const char* what;
            int x, y;
            bool (*matches)(int r, int g, int b);
        };
        const Probe probes[] = {
            {"the room's warm wall", 80, 200, [](int r, int g, int b) { return r > 150 && r > g + 20 && r > b + 40; }},
            {"the sofa's base form", 554, 1108, [](int r, int g, int b) { return r > 110 && r < 200 && std::abs(r - g) < 12 && std::abs(g - b) < 12; }},
            {"the wooden floor", 60, 1500, [](int r, int g, int b) { return r > 90 && r < 200 && r > g + 25 && g > b; }},
        };
        for (const Probe& p : probes) {
            const std::uint32_t px = frame->At(p.x, p.y);
            const int r = static_cast<int>(engine::pixel::R(px)), g = static_cast<int>(engine::pixel::G(px)),
                      b = static_cast<int>(engine::pixel::B(px));
            EXPECT_TRUE(p.matches(r, g, b)) << p.what << " at " << p.x << "," << p.y << ": " << r << " " << g << " " << b;
        }
    }
};

TEST_F(RoomMapEntryTest, ALevelWonAtStageThreeWithAnAffordableFurnitureOpensTheBuildWindow) {
    ToMapOnSecondStart([] {
        SeenTheStartPopUps();
        DB::SetInt("AvailabeStage", 2);
        DB::SetInt(LocalUser::kCoinKey, 10);
    });
    if (HasFatalFailure()) return;
    ASSERT_EQ(LocalUser::Current()->AvailabeStage, 2);
    ASSERT_GT(UserRoomManager::Instance()->GetCanBuildCount(0), 0) << "10 coins buy the first room's cheapest furniture";
    ASSERT_TRUE(RunUntil([] { return HudManager::IsAcitve(); }));
    EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr) << "nothing pops at an entry that does not follow a level";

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
    ASSERT_TRUE(RunUntil([this] { return MapShown(); }, 6000));

    ASSERT_TRUE(RunUntil([] { return UIWindowManager::CurrentPop() != nullptr; }, 600));
    EXPECT_EQ(UIWindowManager::CurrentPop()->Name(), UIBuild::kClassName);
    EXPECT_FALSE(MapPopManager::IsRegistered("PopUIBuild")) << "opened and removed";
    EXPECT_TRUE(RunUntil([this] { return Shown<UIBuild>(); }, 600));
}

TEST_F(RoomMapEntryTest, AStoredRoomRecordThatDoesNotParseLeavesTheMapDrawnAndTheTextStored) {
    backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
    engine::RenderSystem::SetBackend(backend.get());
    Lines lines;
    ToMapOnSecondStart([] {
        SeenTheStartPopUps();
        DB::SetString("UserRoomData0", "{not json");
    });
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60; ++i) Frame();
    ExpectRoomDrawn();
    EXPECT_TRUE(HudManager::IsAcitve());
    EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr) << "no window is left open by the broken record";
    EXPECT_EQ(lines.Count("UserRoomData0"), 1) << "one line names the key";
    EXPECT_EQ(DB::GetString("UserRoomData0", ""), "{not json") << "kept until the reached room's next build";
    // The reached room reads as nothing built.
    EXPECT_EQ(UserRoomManager::Instance()->GetUserRoom(0)->furnitures.size(), 0u);
}

}  // namespace
}  // namespace shelltest
