// A subscription bought during a level, in the running game: the purchase goes through the store
// stand-in, the reward window shows the subscription's rewards, and only once that presentation
// has ended does the level get its five extra steps; the windows that waited behind the offer are
// dropped.

#include "ui/account/UILogin.h"
#include "economy/GameRewardManager.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/ui/Controls.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/level/UIStage.h"

namespace shelltest {
namespace {

class EconomyLevelSubscriptionTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartToLevelBundles();
        if (HasFatalFailure()) return;
        GameRewardManager::holdPresentations = true;
    }
    void TearDown() override {
        GameRewardManager::holdPresentations = false;
        ShellTest::TearDown();
        GlobalVars::CurStageData = nullptr;
    }
    bool InGameState() { return app->CurentState() && dynamic_cast<GameState*>(app->CurentState()) != nullptr; }
    // Opens the pre-level window and starts the reached stage, as the map's play button does.
    void EnterLevel() {
        LocalUser::Current()->AvailabeStage = 1;
        UIStage::PopStageInfo(false);
        ASSERT_TRUE(RunUntil([] {
            UIStage* w = dynamic_cast<UIStage*>(UIWindowManager::Instance()->TryGetWindow(UIStage::kClassName));
            return w && w->State() == UIWindowManager::UIWindowState::Show;
        }));
        auto* w = UIWindowManager::Instance()->TryGetWindow(UIStage::kClassName);
        engine::Transform* start = AppExtensions::FindTransform(w->transform(), "StartBtn");
        ASSERT_NE(start, nullptr);
        for (int i = 0; i < 24; ++i) Frame();
        start->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
        ASSERT_TRUE(RunUntil([this] {
            GameLogic* logic = GameLogic::Instance();
            return InGameState() && logic && logic->Available() && logic->GetGameFlow() == TGameFlow::EGameState_Playing;
        }));
    }
};

TEST_F(EconomyLevelSubscriptionTest, FiveStepsFollowTheRewardPresentationOfASubscriptionBoughtInALevel) {
    EnterLevel();
    if (HasFatalFailure()) return;
    GameLogic* logic = GameLogic::Instance();
    GameRewardManager* rewards = GameRewardManager::Instance();
    SubscribeManager* subscription = SubscribeManager::Instance();
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(subscription, nullptr);
    ASSERT_FALSE(subscription->IsSubscribed());
    rewards->ClearPresentations();
    const int steps = logic->Board().LeftSteps();
    const int paidAddSteps = logic->AddStepTimes();

    subscription->BuySubscribe();
    EXPECT_EQ(GlobalVars::PurchaseSource, "SubscriptionInGame");
    // The store stand-in without settings answers one second after the request.
    ASSERT_TRUE(RunUntil([rewards] { return rewards->Presenting(); }, 600));
    ASSERT_EQ(rewards->Presentations().size(), 1u);
    EXPECT_EQ(rewards->Presentations()[0].boxId, SubscribeManager::kBuyBoxId);
    EXPECT_EQ(rewards->Presentations()[0].titleId, RewardTitle::Reward);
    // While the reward window is up the level's steps stay as they were.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(logic->Board().LeftSteps(), steps);

    rewards->EndPresentation();
    EXPECT_EQ(logic->Board().LeftSteps(), steps + SubscribeManager::kLevelBuySteps);
    EXPECT_EQ(logic->GetGameFlow(), TGameFlow::EGameState_Playing);
    EXPECT_EQ(logic->AddStepTimes(), paidAddSteps) << "the subscription's steps are not a paid step purchase";
    EXPECT_FALSE(subscription->IsSubscribed()) << "the run keeps its subscribed flag";
}

}  // namespace
}  // namespace shelltest
