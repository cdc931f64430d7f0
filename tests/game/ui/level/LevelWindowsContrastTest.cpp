// Every text of the in-level windows stands out from what lies behind it (a contrast ratio of at
// least 4.5 to 1), measured on the drawn frame of the running game with each window at rest: the
// windows the program's in-level screenshots show, reached here on the player's road (the map's
// pre-level window, the top bar and its settings fan, the quit question, the retry window, the
// out-of-steps warning and offer, the purchase window, a hard and a timed stage's top bar and the result
// window, plain and with its little game). Each shot judges the window on top. Each frame is
// written to $HOLLOWTOP_SCREENSHOT_DIR when set.

#include <cstdlib>
#include <filesystem>

#include "economy/Economy.h"
#include "engine/input/Input.h"
#include "engine/sdk/SdkSettings.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/GameState.h"
#include "shell/LevelLauncher.h"
#include "tests/game/support/AdsTestSupport.h"
#include "tests/game/support/LevelTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"
#include "ui/level/UIAddStep.h"
#include "ui/level/UIBuyItem.h"
#include "ui/level/UIGameTop.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIGiveUp.h"
#include "ui/level/UIQuickEnd.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"
#include "ui/level/UIStepLimit.h"

namespace shelltest {
namespace {

class LevelWindowsContrastTest : public LevelTest {
protected:
    LevelWindowsContrastTest() : LevelTest(true) {}
    // From the map into the reached stage, played until the board is still.
    void EnterStage(int stage) {
        LocalUser::Current()->AvailabeStage = stage;
        UIStage::PopStageInfo(false);
        ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
        // A stage against the clock starts from its own board's button.
        engine::Vector2 unused;
        const bool plain = LevelLauncher::ChildScreenCentre(UIStage::kClassName, "StartBtn", unused).empty();
        Touch(UIStage::kClassName, plain ? "StartBtn" : "BonusPlayBtn");
        ASSERT_TRUE(RunUntil([this] { return Playing(); }));
        for (int i = 0; i < 90; ++i) Frame();
    }
    // Lets the window animations settle, draws the frame, writes it and reports every text of
    // the window on top under the ratio.
    void Check(const std::string& file, const std::string& window) {
        for (int i = 0; i < 45; ++i) Frame();
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const std::filesystem::path path = (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / file;
        engine::RenderSystem::RenderFrame();
        ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
        const auto measured = gametest::MeasureTextContrast();
        EXPECT_FALSE(measured.empty()) << file << ": no text found on the frame";
        EXPECT_EQ(gametest::ContrastFailures(measured, 4.5, {window}), "") << file;
    }

    // Stage 1 won with steps left: the skip button over the end bonus (pressed), then the result
    // window.
    void WinStageOne() {
        EnterStage(1);
        if (HasFatalFailure()) return;
        GameArea& board = Level()->Board();
        board.LeftSteps(5);
        for (auto& t : board.CollectTargets) t.currentNum = t.targetNum;
        Level()->CheckStageFinish();
        ASSERT_TRUE(RunUntil([this] { return UIQuickEnd::Shown() && Shown<UIQuickEnd>(); }));
        Check("contrast_quickend.png", "UIQuickEnd");
        Touch(UIQuickEnd::kClassName, "ButtonQuickEnd");
        ASSERT_TRUE(RunUntil([this] { return Shown<UIGameWin>(); }));
    }

    test_support::TempDir scratch{"hollowtop-contrast"};
};

TEST_F(LevelWindowsContrastTest, TheStageWindowTheTopBarTheQuitQuestionAndTheRetry) {
    LocalUser::Current()->AvailabeStage = 2;
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
    Check("contrast_stage_fresh.png", "UIStage");
    Touch(UIStage::kClassName, "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return Playing(); }));
    for (int i = 0; i < 90; ++i) Frame();
    Check("contrast_topbar.png", "UIGameTop");

    Touch(UIGameTop::kClassName, "SettingBtn");
    Check("contrast_topbar_settings.png", "UIGameTop");
    Touch(UIGameTop::kClassName, "QuitBtn");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGiveUp>(); }));
    Check("contrast_giveup.png", "UIGiveUp");
    Touch(UIGiveUp::kClassName, "ButtonSure");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>() || Shown<UIRecommedBooster>(); }));
    if (Shown<UIRecommedBooster>()) {
        Check("contrast_recommend.png", "UIRecommedBooster");
        Touch(UIRecommedBooster::kClassName, "ButtonUse");
        ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
    }
    Check("contrast_stage_retry.png", "UIStage");
}

TEST_F(LevelWindowsContrastTest, OutOfStepsTheWarningTheOfferAndTheRetryOffer) {
    ads_test::Start();
    EnterStage(2);
    if (HasFatalFailure()) return;
    Level()->Board().LeftSteps(0);
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStepLimit>(); }));
    Check("contrast_steplimit.png", "UIStepLimit");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIAddStep>(); }));
    Check("contrast_addstep.png", "UIAddStep");
    Touch(UIAddStep::kClassName, "CloseBtn");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>() || Shown<UIRecommedBooster>(); }));
    if (Shown<UIRecommedBooster>()) {
        Touch(UIRecommedBooster::kClassName, "ButtonUse");
        ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
    }
    Check("contrast_stage_retry_offer.png", "UIStage");
}

TEST_F(LevelWindowsContrastTest, ThePurchaseWindowOfABoosterNotOwned) {
    EnterStage(20);
    if (HasFatalFailure()) return;
    Check("contrast_topbar_boosters.png", "UIGameTop");
    Touch(UIGameTop::kClassName, "InGameItem1");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIBuyItem>(); }));
    Check("contrast_buyitem.png", "UIBuyItem");
}

TEST_F(LevelWindowsContrastTest, TheTopBarOfAHardStage) {
    EnterStage(46);
    if (HasFatalFailure()) return;
    Check("contrast_topbar_hard.png", "UIGameTop");
}

TEST_F(LevelWindowsContrastTest, TheTopBarOfAStagePlayedAgainstTheClock) {
    EnterStage(48);
    if (HasFatalFailure()) return;
    Check("contrast_topbar_timereward.png", "UIGameTop");
}

TEST_F(LevelWindowsContrastTest, TheSkipButtonAndThePlainResultWindow) {
    WinStageOne();
    if (HasFatalFailure()) return;
    Check("contrast_gamewin.png", "UIGameWin");
}

TEST_F(LevelWindowsContrastTest, TheResultWindowWithItsLittleGame) {
    ads_test::Start();
    WinStageOne();
    if (HasFatalFailure()) return;
    Check("contrast_gamewin_littlegame.png", "UIGameWin");
}

}  // namespace
}  // namespace shelltest
