// The pre-level window in the running game: opened outside a level it makes the reached stage
// current, and its start button takes a heart and changes to the game state; a stage that cannot
// load is never entered and the heart stays. The same road photographs the windows: the three
// difficulty skins of a fresh start, the recommended boosters and the lives window inside a level
// (written to $HOLLOWTOP_SCREENSHOT_DIR when set, else to a scratch folder).

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/account/UILogin.h"
#include "board/BoardSim.h"
#include "economy/Economy.h"
#include "engine/ui/Controls.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/LevelTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"
#include "ui/level/UIGetMoreHeart.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"

namespace shelltest {
namespace {

class StageStartTest : public LevelTest {
protected:
    // Frames are drawn only when a test photographs one.
    StageStartTest() : LevelTest(true) {}

    template <class T>
    bool ShownSettled() {
        T* w = Window<T>();
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    }
    void Press(UIWindowManager::UIWindow* w, const std::string& name) {
        ASSERT_NE(w, nullptr);
        engine::Transform* t = AppExtensions::FindTransform(w->transform(), name);
        ASSERT_NE(t, nullptr) << name;
        auto* button = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        // Past the guard against repeated clicks.
        for (int i = 0; i < 24; ++i) Frame();
        button->onClick.Invoke();
    }
    // Draws the frame now and writes it; the file must exist afterwards, and every text on it
    // must stand out from what lies behind it.
    void Photograph(const std::string& name) {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const std::filesystem::path path = (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / name;
        engine::RenderSystem::RenderFrame();
        ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(gametest::ContrastFailures(gametest::MeasureTextContrast()), "") << name;
    }
    bool InGameState() { return app->CurentState() && dynamic_cast<GameState*>(app->CurentState()) != nullptr; }

    test_support::TempDir scratch{"hollowtop-stage-start"};
};

TEST_F(StageStartTest, StartFromTheMapTakesAHeartAndEntersTheGameState) {
    LocalUser::Current()->AvailabeStage = 1;
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIStage>(); }));
    ASSERT_NE(GlobalVars::CurStageData, nullptr);
    EXPECT_EQ(GlobalVars::CurStageData->StageNum, 1);
    EXPECT_EQ(GlobalVars::CurStageNum, 1);
    Photograph("level_stage_normal.png");
    {
        // What the window shows, at probed pixels of the frame (x from the left, y from the top).
        const engine::PixelBuffer* frame = engine::RenderSystem::lastFrame();
        ASSERT_NE(frame, nullptr);
        const auto at = [frame](int x, int y) {
            const std::uint32_t p = engine::pixel::ToStraight(frame->At(x, y));
            return std::array<int, 3>{static_cast<int>(engine::pixel::R(p)), static_cast<int>(engine::pixel::G(p)),
                                      static_cast<int>(engine::pixel::B(p))};
        };
        const auto is = [](std::array<int, 3> c, int r, int g, int b) {
            return std::abs(c[0] - r) + std::abs(c[1] - g) + std::abs(c[2] - b) < 60;
        };
        EXPECT_TRUE(is(at(990, 240), 230, 78, 64)) << "the red close button, above the board's corner";
        EXPECT_TRUE(is(at(930, 420), 50, 123, 193)) << "the right star badge, not under the close button";
        EXPECT_TRUE(is(at(264, 514), 255, 255, 255)) << "the white label of the targets' caption";
        EXPECT_TRUE(is(at(260, 1127), 245, 195, 54)) << "the lock over the first booster slot";
        EXPECT_TRUE(is(at(300, 1110), 50, 46, 55)) << "the first slot's bomb, dimmed under its lock";
        EXPECT_TRUE(is(at(470, 1100), 49, 78, 126)) << "the second slot's shuffle disc, dimmed under its lock";
        EXPECT_TRUE(is(at(396, 1477), 81, 194, 79)) << "the green start button";
    }

    Press(Window<UIStage>(), "StartBtn");
    EXPECT_EQ(HeartManager::hearts, 4);
    ASSERT_TRUE(RunUntil([this] { return InGameState() && GameLogic::Instance() != nullptr; }));
    EXPECT_EQ(GameLogic::Instance()->Board().StageNum, 1);
}

TEST_F(StageStartTest, AStageThatCannotLoadIsNotStartedAndTheHeartStays) {
    Lines lines;
    // Without its stage files the reached stage cannot load.
    GameBundleManager::UnLoad("datas/stage");
    LocalUser::Current()->AvailabeStage = 2;
    GlobalVars::CurStageData = nullptr;
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIStage>(); }));
    EXPECT_EQ(GlobalVars::CurStageData, nullptr);
    Press(Window<UIStage>(), "StartBtn");
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(HeartManager::hearts, 5);
    EXPECT_FALSE(InGameState());
    EXPECT_EQ(lines.Count("stage 2 cannot be loaded; the level is not started"), 1);
    EXPECT_FALSE(UIWindowManager::IsActive<UIStage>()) << "back to the map";
}

TEST_F(StageStartTest, HardAndSuperHardSkins) {
    LocalUser::Current()->AvailabeStage = 1;
    StageData hard = gametest::AuthoredStage(1);
    const std::pair<StageData::StageDifficuty, const char*> skins[] = {
        {StageData::StageDifficuty::Hard, "level_stage_hard.png"},
        {StageData::StageDifficuty::SuperHard, "level_stage_superhard.png"}};
    for (const auto& [difficulty, file] : skins) {
        hard.Difficuty = difficulty;
        GlobalVars::CurStageData = &hard;
        UIStage::PopStageInfo(false);
        ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIStage>(); }));
        UIStage* w = Window<UIStage>();
        const char* ring = difficulty == StageData::StageDifficuty::Hard ? "RingH" : "RingVH";
        EXPECT_TRUE(AppExtensions::FindTransform(w->transform(), ring)->gameObject()->activeSelf());
        Photograph(file);
        w->OnBackKey();
        ASSERT_TRUE(RunUntil([w] { return w->State() == UIWindowManager::UIWindowState::Hide; }));
    }
}

TEST_F(StageStartTest, InsideALevelTheRecommendationAndTheLivesWindow) {
    LocalUser::Current()->AvailabeStage = 1;
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIStage>(); }));
    Press(Window<UIStage>(), "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return InGameState() && GameLogic::Instance() && GameLogic::Instance()->Available(); }));
    if (!GameBundleManager::HasLoaded("ui/ui_level")) {
        GameBundleManager::LoadBundle("ui/ui_level")->Start();
        ASSERT_TRUE(RunUntil([] { return GameBundleManager::HasLoaded("ui/ui_level"); }));
    }
    for (int i = 0; i < 120; ++i) Frame();

    UIRecommedBooster::Pop();
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIRecommedBooster>(); }));
    Photograph("level_recommend.png");
    Press(Window<UIRecommedBooster>(), "ButtonUse");
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIStage>(); }));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(UIStage::UsingRecommedBooster(i));
    EXPECT_TRUE(Window<UIStage>()->IsRetry());

    HeartManager::hearts = 0;
    Press(Window<UIStage>(), "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIGetMoreHeart>(); }));
    Photograph("level_lives_ingame.png");
    Press(Window<UIGetMoreHeart>(), "ButtonClose");
    ASSERT_TRUE(RunUntil([this] { return ShownSettled<UIStage>(); })) << "closing brings the retry back";
    EXPECT_EQ(HeartManager::hearts, 0);
}

}  // namespace
}  // namespace shelltest
