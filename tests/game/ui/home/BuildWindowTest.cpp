// The build window over a small room of three furniture: its modes and back key, the icons of a
// room other than the reached one, the reward tip's plus signs, the bar's animation, and the
// build flow on the global flow manager: a purchase that costs nothing flies no coins, the last
// affordable furniture closes the window, too few coins stack the not-enough-coins window and
// its close shows the build window again, and a purchase that finishes the room grants its
// rewards and its achievement point.

#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "player/GlobalVars.h"
#include "presentation/windows/NumberEffect.h"
#include "tests/game/support/RoomTestSupport.h"
#include "ui/common/UIResPanel.h"
#include "ui/common/UISmallWindows.h"
#include "ui/home/UIBuild.h"

namespace {

using State = UIBuild::BuildState;
using IconState = UIBuild::BuildIcon::BuildIconState;

class BuildWindowTest : public roomtest::RoomWindowTest {
protected:
    void SetUp() override {
        RoomWindowTest::SetUp();
        window = UIWindowManager::Get<UIBuild>();
    }
    void TearDown() override {
        window = nullptr;
        RoomWindowTest::TearDown();
    }
    // Opens the window as the HUD's button does and waits for its show to end.
    void Open() {
        UIWindowManager::Pop<UIBuild>();
        Step(0.5f);
        ASSERT_TRUE(window->Activite());
        ASSERT_FALSE(window->IsEventLocked());
    }
    // Presses an icon's button (past the fast-click guard of the last press).
    void PressIcon(int furnitureId) {
        UIBuild::BuildIcon* icon = window->IconOf(furnitureId);
        ASSERT_NE(icon, nullptr) << "no icon of furniture " << furnitureId;
        Step(0.35f);
        icon->btn->Press();
    }
    void Press(const char* name) {
        engine::Transform* t = AppExtensions::FindTransform(window->transform(), name);
        ASSERT_NE(t, nullptr) << name;
        Step(0.35f);
        t->gameObject()->GetComponent<engine::Button>()->Press();
    }
    int CoinFlights() const {
        int n = 0;
        for (const auto& play : AgileManager::Plays()) n += play.agile == UIResPanel::kCoinAgile ? 1 : 0;
        return n;
    }
    UIBuild* window = nullptr;
};

TEST_F(BuildWindowTest, PreviewMarksOfferedLockedAndBuiltIconsAndHidesTheHud) {
    Open();
    EXPECT_EQ(window->CurState(), State::Preview);
    EXPECT_FALSE(HudManager::IsAcitve()) << "the build window takes the HUD out";
    EXPECT_FALSE(HudManager::coinBtn->gameObject()->activeSelf());
    ASSERT_NE(window->ResPanel(), nullptr);
    EXPECT_TRUE(window->ResPanel()->Activite()) << "the resource bar shows the coins";
    const std::pair<int, IconState> expected[] = {{1, IconState::Build}, {2, IconState::Build}, {3, IconState::Lock}};
    for (const auto& [id, state] : expected) {
        UIBuild::BuildIcon* icon = window->IconOf(id);
        ASSERT_NE(icon, nullptr) << id;
        EXPECT_EQ(icon->state, state) << id;
        EXPECT_EQ(icon->flag->activeSelf(), state == IconState::Build) << id;
    }
    EXPECT_EQ(window->IconOf(1)->cost->text, "2");
    EXPECT_TRUE(window->IconOf(1)->effect->activeSelf()) << "affordable: highlighted";
    EXPECT_EQ(window->ProgressText()->text, "0/3");

    // Closing gives the HUD and its coin button back.
    Press("ButtonBack");
    Step(0.6f);
    EXPECT_FALSE(window->Activite());
    EXPECT_TRUE(HudManager::IsAcitve());
    EXPECT_TRUE(HudManager::coinBtn->gameObject()->activeSelf());
}

TEST_F(BuildWindowTest, ARoomOtherThanTheReachedOneShowsEveryIconForChangeAndAFullBar) {
    rooms->UnlockFurniture(0, 1);
    rooms->UnlockFurniture(0, 2);
    rooms->UnlockFurniture(0, 3);
    user().SetAvailableRoomIndex(1, false);
    rooms->LoadUserRoomData();
    user().SetCurrentViewRoomIndex(0);
    Open();
    for (int id : {1, 2, 3}) {
        ASSERT_NE(window->IconOf(id), nullptr) << id;
        EXPECT_EQ(window->IconOf(id)->state, IconState::Select) << id;
        EXPECT_FALSE(window->IconOf(id)->flag->activeSelf()) << "no price: " << id;
    }
    EXPECT_EQ(window->ProgressText()->text, LocalizationManager::GetLocalizationStr("UIWorldMap_Tip_Complete"));
    auto* bar = dynamic_cast<engine::RectTransform*>(window->ProgressImage()->transform());
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, UIBuild::kProgressWidth);
    Press("ProgressBg");
    EXPECT_FALSE(window->TipBoard()->gameObject()->activeSelf()) << "no reward tip for another room";
}

TEST_F(BuildWindowTest, ModeChangesAndTheBackKeyInEveryMode) {
    rooms->UnlockFurniture(0, 2);
    Open();
    // Preview: the back key does nothing; a second change to the same mode is refused.
    economytest::Lines lines;
    window->OnBackKey();
    EXPECT_EQ(window->CurState(), State::Preview);
    EXPECT_TRUE(window->Activite());
    window->ChangeState(State::Preview);
    EXPECT_EQ(lines.Count("Can't change same state twice!"), 1);

    // Select (a built furniture): the change flow opens the selector on the built variant; a
    // picked variant shows; the back key restores the built one and returns to Preview.
    PressIcon(2);
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::Select; }, 3.0f));
    EXPECT_EQ(window->CurrentId(), 1);
    EXPECT_TRUE(window->SelectorBoard()->gameObject()->activeSelf());
    window->OnClickItem(2);
    EXPECT_EQ(window->SelectId(), 3);
    window->OnBackKey();
    EXPECT_EQ(window->CurState(), State::Preview);
    ASSERT_TRUE(StepUntil([&] { return !window->IsEventLocked(); }, 3.0f));
    EXPECT_EQ(Built(0, 2)->currentObjId, 1) << "cancelling records nothing";

    // Select again and confirm the variant already shown: no change recorded, back to Preview.
    PressIcon(2);
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::Select; }, 3.0f));
    Press("ButtonSelect");
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::Preview && !window->IsEventLocked(); }, 3.0f));
    EXPECT_EQ(Built(0, 2)->currentObjId, 1);

    // Select and confirm another variant: it is recorded.
    PressIcon(2);
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::Select; }, 3.0f));
    window->OnClickItem(1);
    Press("ButtonSelect");
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::Preview && !window->IsEventLocked(); }, 5.0f));
    EXPECT_EQ(Built(0, 2)->currentObjId, 2);
}

TEST_F(BuildWindowTest, BuyingAFurnitureOfThreeVariantsOpensTheSelectorAndTheBackKeyConfirms) {
    Open();
    PressIcon(2);
    EXPECT_EQ(static_cast<int>(user().Coins), 7) << "paid at once";
    ASSERT_NE(Built(0, 2), nullptr) << "recorded with variant 1";
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::BuildSelect; }, 3.0f));
    EXPECT_TRUE(window->IsUnlock());
    EXPECT_EQ(CoinFlights(), 3) << "one coin a coin paid";
    window->OnClickItem(2);
    window->OnBackKey();
    EXPECT_EQ(Built(0, 2)->currentObjId, 3) << "the back key confirms the variant on show";
    ASSERT_TRUE(StepUntil([&] { return window->CurState() == State::Preview && !window->IsEventLocked(); }, 6.0f));
    EXPECT_FALSE(window->IsUnlock());
    EXPECT_EQ(window->IconOf(2)->state, IconState::Select);
    EXPECT_EQ(window->ProgressText()->text, "1/3");
}

TEST_F(BuildWindowTest, AFreeFurnitureFliesNoCoinsAndTheLastAffordableOneClosesTheWindow) {
    rooms->UnlockFurniture(0, 1);
    rooms->UnlockFurniture(0, 2);
    SetCoins(0);
    // Only the lamp is offered, for nothing; after it nothing is left to afford.
    Open();
    ASSERT_EQ(window->IconOf(3)->state, IconState::Build);
    AgileManager::ClearRecords();
    PressIcon(3);
    ASSERT_TRUE(StepUntil([&] { return !window->Activite(); }, 8.0f)) << "the window closes after the bar";
    EXPECT_EQ(CoinFlights(), 0);
    EXPECT_NE(Built(0, 3), nullptr);
}

TEST_F(BuildWindowTest, BuyingTheLastAffordableFurnitureOfARoomNotFinishedClosesTheWindow) {
    SetCoins(2);
    Open();
    PressIcon(1);
    ASSERT_TRUE(StepUntil([&] { return !window->Activite(); }, 8.0f));
    // The rug's object has no sprite renderer, so no particle flies: the bar filled at once to
    // the coins used of the room (2 of 5).
    auto* bar = dynamic_cast<engine::RectTransform*>(window->ProgressImage()->transform());
    EXPECT_NEAR(bar->sizeDelta.x, 0.4f * UIBuild::kProgressWidth, 1e-3f);
    EXPECT_EQ(static_cast<int>(user().Coins), 0);
    EXPECT_FALSE(rooms->IsFinishedRoom(0));
    Step(1.0f);
    EXPECT_TRUE(HudManager::IsAcitve()) << "the HUD comes back with the window's close";
}

TEST_F(BuildWindowTest, TooFewCoinsStackTheNotEnoughCoinsWindowAndItsCloseShowsPreviewAgain) {
    SetCoins(1);
    Open();
    PressIcon(2);
    Step(0.6f);
    EXPECT_EQ(static_cast<int>(user().Coins), 1) << "nothing is spent";
    EXPECT_EQ(Built(0, 2), nullptr);
    EXPECT_TRUE(UIWindowManager::IsActive<UINotEnoughCoins>());
    EXPECT_FALSE(window->Activite());
    EXPECT_FALSE(HudManager::IsAcitve()) << "the HUD stays out under the stacked window";
    UIWindowManager::ClosePop();
    Step(0.6f);
    EXPECT_TRUE(window->Activite());
    EXPECT_EQ(window->CurState(), State::Preview);
}

TEST_F(BuildWindowTest, ThePlusSignsFollowEveryRewardButTheLastTheFourthAndTheEighth) {
    auto signs = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += UIBuild::ShowAddFlag(i, count) ? '+' : '.';
        return s;
    };
    EXPECT_EQ(signs(5), "+++..");
    EXPECT_EQ(signs(8), "+++.+++.");
    EXPECT_EQ(signs(1), ".");

    // On screen: the tip lists the room's rewards with the furniture left.
    Open();
    Press("Package");
    ASSERT_TRUE(window->TipBoard()->gameObject()->activeSelf());
    const std::vector<CommonReward> rewards = rooms->GetRoomReward(0);
    for (int i = 0; i < UIBuild::kRewardCount; ++i) {
        const auto& slot = window->Rewards()[static_cast<std::size_t>(i)];
        const bool shown = i < static_cast<int>(rewards.size());
        EXPECT_EQ(slot.transform->gameObject()->activeSelf(), shown) << i;
        if (shown) {
            EXPECT_EQ(slot.addFlag->activeSelf(), UIBuild::ShowAddFlag(i, static_cast<int>(rewards.size()))) << i;
        }
    }
    Press("ButtonCloseTip");
    EXPECT_FALSE(window->TipBoard()->gameObject()->activeSelf());
}

TEST_F(BuildWindowTest, TheBarIsAnimatedFromItsWidthToTheTargetAndCallsBackOnce) {
    Open();
    auto* bar = dynamic_cast<engine::RectTransform*>(window->ProgressImage()->transform());
    ASSERT_NE(bar, nullptr);
    bar->sizeDelta = engine::Vector2(0.0f, UIBuild::kProgressHeight);
    int done = 0;
    window->ProgressDoWidth(0.5f, 0.2f, [&] { ++done; });
    // Three frames of 1/60 s are 0.05 s.
    Step(3 * kDt);
    EXPECT_NEAR(bar->sizeDelta.x, 26.95f, 0.01f);
    EXPECT_FLOAT_EQ(bar->sizeDelta.y, UIBuild::kProgressHeight);
    Step(0.3f);
    EXPECT_NEAR(bar->sizeDelta.x, 107.79915f, 1e-3f);
    EXPECT_EQ(done, 1);
    Step(0.2f);
    EXPECT_EQ(done, 1);
}

TEST_F(BuildWindowTest, APurchaseThatFinishesTheRoomGrantsItsRewardsAndAnAchievementPoint) {
    rooms->UnlockFurniture(0, 1);
    rooms->UnlockFurniture(0, 2);
    Open();
    const int coinsBefore = static_cast<int>(user().Coins);
    PressIcon(3);
    EXPECT_TRUE(rooms->IsFinishedRoom(0));
    EXPECT_EQ(achievements->waittingShowPoint[AchievementPointManager::AchievementType::RoomFinish], 1);
    int rewardCoins = 0;
    for (const CommonReward& r : rooms->GetRoomReward(0)) rewardCoins += r.type == ResType::Coin ? r.count : 0;
    EXPECT_EQ(static_cast<int>(user().Coins), coinsBefore + rewardCoins) << "the rewards are granted with the purchase";
    // The reward window replaces the build window.
    ASSERT_TRUE(StepUntil([&] { return !window->Activite(); }, 8.0f));
}

}  // namespace
