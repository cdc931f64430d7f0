// The road of one level in the running game, walked by touches on named buttons as a player's
// finger would press them (each touch goes through the input path to the button under it): the
// map's pre-level window takes a heart and starts the level; running out of steps shows the
// warning and then the offer; closing the offer gives up, and the retry window comes; the retry
// starts in place; without a heart the lives window opens over the retry window and closing it
// brings that back; bought lives start the level again, and a won level shows the banner, the
// skip button (pressed once), the result window, whose continue leads to the map.

#include <string>

#include "ui/account/UILogin.h"
#include "economy/Economy.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "framework/settings/records/MatchConfig.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "shell/LevelLauncher.h"
#include "shell/GameState.h"
#include "player/LocalUser.h"
#include "shell/MapState.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "tests/game/support/LevelTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/economy/UIShop.h"
#include "ui/economy/UINewItem.h"
#include "ui/level/UIAddStep.h"
#include "ui/level/UIBuyItem.h"
#include "ui/level/UIGameTop.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIGetMoreHeart.h"
#include "ui/level/UILevelPassEffectNew.h"
#include "ui/level/UIQuickEnd.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"
#include "ui/level/UIStepLimit.h"

namespace shelltest {
namespace {

class LevelRoadTest : public LevelTest {
protected:
    // The level runs out of steps: the warning shows, then the offer.
    void RunOutOfSteps() {
        ASSERT_TRUE(RunUntil([this] { return Playing(); }));
        Level()->Board().LeftSteps(0);
        ASSERT_TRUE(RunUntil([this] { return Shown<UIStepLimit>(); })) << "the warning";
        EXPECT_FALSE(UIWindowManager::IsActive<UIAddStep>());
        const int before = frames;
        ASSERT_TRUE(RunUntil([this] { return Shown<UIAddStep>(); })) << "the offer after the warning";
        // The warning stays up for the configured time before the offer takes its place.
        const MatchConfig* config = MatchConfig::Instance();
        ASSERT_NE(config, nullptr);
        EXPECT_GE((frames - before) * kFrame, config->defaultStartDuration);
        EXPECT_FALSE(UIWindowManager::IsActive<UIStepLimit>());
    }
    // Closing the offer gives the level up; the retry window comes (the recommended boosters
    // first when they are due, whose use leads to it).
    void GiveUpToTheRetryWindow() {
        Touch(UIAddStep::kClassName, "CloseBtn");
        ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>() || Shown<UIRecommedBooster>(); }));
        if (Shown<UIRecommedBooster>()) {
            Touch(UIRecommedBooster::kClassName, "ButtonUse");
            ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
        }
        EXPECT_TRUE(Window<UIStage>()->IsRetry());
        EXPECT_EQ(Level()->GetLevelResult(), GameLogic::LevelResult::Loss);
    }
};

TEST_F(LevelRoadTest, EnterLoseRetryWithoutAHeartAndWin) {
    LocalUser::Current()->AvailabeStage = 2;
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
    EXPECT_FALSE(Window<UIStage>()->IsRetry());
    Touch(UIStage::kClassName, "StartBtn");
    EXPECT_EQ(HeartManager::hearts, 4) << "the start takes a heart";
    ASSERT_TRUE(RunUntil([this] { return Playing(); }));
    EXPECT_EQ(Level()->Board().StageNum, 2);

    RunOutOfSteps();
    if (HasFatalFailure()) return;
    GiveUpToTheRetryWindow();
    if (HasFatalFailure()) return;
    EXPECT_EQ(HeartManager::hearts, 4) << "a loss keeps the heart it took";

    // The retry starts in place: the same level again, from its first step.
    GameLogic* before = Level();
    Touch(UIStage::kClassName, "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return Playing(); }));
    EXPECT_EQ(HeartManager::hearts, 3);
    EXPECT_EQ(Level(), before) << "in place, not a new game state";
    EXPECT_TRUE(dynamic_cast<GameState*>(app->CurentState()));
    EXPECT_EQ(Level()->Board().leftSteps, Level()->Board().TotalStep);

    RunOutOfSteps();
    if (HasFatalFailure()) return;
    GiveUpToTheRetryWindow();
    if (HasFatalFailure()) return;

    // No heart left: the lives window stacks over the retry window; closing it brings that back.
    HeartManager::hearts = 0;
    Touch(UIStage::kClassName, "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGetMoreHeart>(); }));
    EXPECT_TRUE(UIWindowManager::IsActive<UIStage>() || Window<UIStage>()) << "kept under the lives window";
    Touch(UIGetMoreHeart::kClassName, "ButtonClose");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>() && !UIWindowManager::IsActive<UIGetMoreHeart>(); }));
    EXPECT_EQ(HeartManager::hearts, 0);
    EXPECT_EQ(Level()->GetLevelResult(), GameLogic::LevelResult::Loss) << "not started";

    // Lives bought with money are added as the lives window hides; the start then takes one.
    Touch(UIStage::kClassName, "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGetMoreHeart>(); }));
    profile_test::SetMoney(5000);
    const int money = LocalUser::Current()->Money;
    Touch(UIGetMoreHeart::kClassName, "ButtonAddHeart");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>() && !UIWindowManager::IsActive<UIGetMoreHeart>(); }));
    EXPECT_LT(LocalUser::Current()->Money, money);
    EXPECT_EQ(HeartManager::hearts, HeartManager::MaxHeartCount);
    Touch(UIStage::kClassName, "StartBtn");
    ASSERT_TRUE(RunUntil([this] { return Playing(); }));
    EXPECT_EQ(HeartManager::hearts, HeartManager::MaxHeartCount - 1);

    // The win: every target met with steps left, the banner, then the skip button, pressed once.
    GameArea& board = Level()->Board();
    board.LeftSteps(5);
    for (auto& t : board.CollectTargets) t.currentNum = t.targetNum;
    Level()->CheckStageFinish();
    auto* banner = Window<UILevelPassEffectNew>();
    ASSERT_TRUE(RunUntil([this] { auto* b = Window<UILevelPassEffectNew>(); return b && b->ShowCount() > 0; }));
    banner = Window<UILevelPassEffectNew>();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(RunUntil([this] { return UIQuickEnd::Shown() && Shown<UIQuickEnd>(); }));
    Touch(UIQuickEnd::kClassName, "ButtonQuickEnd");
    EXPECT_TRUE(Level()->QuickEnding());
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGameWin>(); }));
    EXPECT_EQ(Level()->GetLevelResult(), GameLogic::LevelResult::Win);
    EXPECT_EQ(LocalUser::Current()->AvailabeStage, 3);

    // Without an ad to offer the window's continue is its plain button.
    engine::Vector2 unused;
    const bool adsLayout = LevelLauncher::ChildScreenCentre(UIGameWin::kClassName, "ContinueBtn", unused).empty();
    Touch(UIGameWin::kClassName, adsLayout ? "ContinueBtn" : "NoAdsBtn");
    ASSERT_TRUE(RunUntil([this] { return app->CurentState() && dynamic_cast<MapState*>(app->CurentState()); }, 6000))
        << "continue leads to the map";
}

// The shop on the road: out of lives before a level, the refill lacks diamonds and the shop
// stacks over the lives window; a bought package brings the diamonds, its reward takes the
// shop's place, the lives window comes back and a second press refills. In a time-reward level
// the shop, opened from the booster purchase, stops the level's clock while it shows, and its
// close button brings the booster purchase back.
TEST_F(LevelRoadTest, TheShopStacksOverTheLivesWindowAndStopsTheLevelClock) {
    // Stage 48 is a time-reward stage, started from its own board's play button.
    LocalUser::Current()->AvailabeStage = 48;
    HeartManager::hearts = 0;
    profile_test::SetMoney(1000);
    UIStage::PopStageInfo(false);
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>(); }));
    Touch(UIStage::kClassName, "BonusPlayBtn");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGetMoreHeart>(); }));
    Touch(UIGetMoreHeart::kClassName, "ButtonAddHeart");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIShop>(); })) << "too few diamonds for the refill";
    EXPECT_EQ(GlobalVars::PurchaseSource, "NotMoreHeart");
    EXPECT_EQ(HeartManager::hearts, 0);
    EXPECT_EQ(UIWindowManager::CurrentPop(), Window<UIShop>());
    EXPECT_NE(Window<UIGetMoreHeart>(), nullptr) << "kept under the shop";

    // The list scrolled to its end, as a swipe leaves it, brings the diamond packs into view; the
    // first pack's buy button sits 300 units right of the pack's centre.
    Window<UIShop>()->shopView().content->parent()->parent()->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(0.0f);
    for (int i = 0; i < 30; ++i) Frame();
    engine::Vector2 pack;
    ASSERT_EQ(LevelLauncher::ChildScreenCentre(UIShop::kClassName, "ShopItem8", pack), "");
    pack.x += 300.0f * static_cast<float>(backend->width()) / 1080.0f;
    const int money = LocalUser::Current()->Money;
    GameRewardManager::Instance()->ClearPresentations();
    engine::Input::Inject(engine::InputEvent::Down(pack));
    Frame();
    engine::Input::Inject(engine::InputEvent::Up(pack));
    Frame();
    ASSERT_TRUE(RunUntil([money] { return LocalUser::Current()->Money > money; }, 600)) << "the store completes the order";
    // The reward window takes the shop's place; its claim closes it and the lives window comes
    // back.
    ASSERT_TRUE(RunUntil([this] { return Shown<UINewItem>(); })) << "the pack's haul is shown";
    EXPECT_FALSE(UIWindowManager::IsActive<UIShop>());
    Touch(UINewItem::kClassName, "Board");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIGetMoreHeart>() && !UIWindowManager::IsActive<UINewItem>(); }));
    ASSERT_EQ(GameRewardManager::Instance()->Presentations().size(), 1u);
    EXPECT_EQ(GameRewardManager::Instance()->Presentations().back().moneys, LocalUser::Current()->Money - money);
    Touch(UIGetMoreHeart::kClassName, "ButtonAddHeart");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIStage>() && !UIWindowManager::IsActive<UIGetMoreHeart>(); }));
    EXPECT_EQ(HeartManager::hearts, HeartManager::MaxHeartCount) << "the second press refills";

    // The time-reward level: its clock runs from the top bar's start button.
    Touch(UIStage::kClassName, "BonusPlayBtn");
    ASSERT_TRUE(RunUntil([this] { return Playing(); }));
    ASSERT_EQ(Level()->Board().StageNum, 48);
    ASSERT_TRUE(UIGameTop::PressStart());
    ASSERT_TRUE(Level()->IsTimeRewardPlaying);

    profile_test::SetMoney(0);
    UIBuyItem::ShowBuyItem(GameItem::ItemInGame_Hammer, {});
    ASSERT_TRUE(RunUntil([this] { return Shown<UIBuyItem>(); }));
    Touch(UIBuyItem::kClassName, "ButtonBuy");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIShop>(); }));
    EXPECT_EQ(GlobalVars::PurchaseSource, "InGame");
    EXPECT_FALSE(Level()->IsTimeRewardPlaying) << "the shop stops the clock";
    const float left = Level()->GetTimeStageDuration();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FLOAT_EQ(Level()->GetTimeStageDuration(), left);
    Touch(UIShop::kClassName, "BtnClose");
    ASSERT_TRUE(RunUntil([this] { return Window<UIShop>()->State() == UIWindowManager::UIWindowState::Hide; }));
    EXPECT_TRUE(Level()->IsTimeRewardPlaying) << "and starts it again once it has hidden";
    EXPECT_TRUE(RunUntil([this] { return Shown<UIBuyItem>(); })) << "the booster purchase comes back";
}

}  // namespace
}  // namespace shelltest
