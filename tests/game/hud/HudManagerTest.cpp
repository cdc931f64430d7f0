// The map HUD's frame as the economy uses it: its pages, the callbacks of showing and hiding, the
// landing positions taken after the first show, and the buttons that rest while rewards fly.

#include <string>

#include "tests/game/support/RewardWindowTestSupport.h"
#include "economy/offers/SubscribeManager.h"
#include "engine/core/Transform.h"
#include "framework/tools/scene/AppExtensions.h"

namespace {

// Checks the HUD as reward code meets it: the named children Create must find, callbacks of Show
// and Hide, the points rewards fly to, and the clicks held back during a presentation. Each test
// creates its own HUD and steps map frames until a flag or counter changes. The log, opened before
// Create, serves as a second witness, since failed lookups and missing windows show up there as
// countable lines.
class HudManagerTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        log = std::make_unique<economytest::Lines>();
    }
    void TearDown() override {
        log.reset();
        MapInterfaceTest::TearDown();
    }
    static engine::Transform* Find(const char* name) {
        engine::GameObject* hud = HudManager::Screen();
        return hud ? AppExtensions::FindTransform(hud->transform(), name) : nullptr;
    }
    std::unique_ptr<economytest::Lines> log;
};

TEST_F(HudManagerTest, TheScreenHasItsFiveBoardsAndStartsOnTheMainPage) {
    HudManager::Create();
    ASSERT_NE(HudManager::pageView(), nullptr);
    // Create alone puts the view on the main page; no Show is needed for it.
    EXPECT_EQ(HudManager::pageView()->curIndex, HudManager::kMainPage);
    for (const char* board : {"ShopBoard", "LeaderBoard", "MainBoard", "TeamBoard", "SettingBoard"})
        EXPECT_NE(Find(board), nullptr) << board;
    for (const char* child : {"Top", "ButtonHeart", "ButtonMoney", "ButtonCoin", "ButtonStart", "ShopDot", "TextShopDot"})
        EXPECT_NE(Find(child), nullptr) << child;
    // These icons give the landing positions their places, so they have to be found by Create,
    // before the first show.
    EXPECT_NE(HudManager::heartIcon.get(), nullptr);
    EXPECT_NE(HudManager::moneyIcon.get(), nullptr);
    EXPECT_NE(HudManager::coinIcon.get(), nullptr);
    EXPECT_NE(HudManager::coinBtn.get(), nullptr);
    EXPECT_EQ(log->Count("the HUD has no"), 0);
}

TEST_F(HudManagerTest, ShowAndHideCallBackOnceWhenTheirPartsHaveMovedAndAHiddenHudHidesAtOnce) {
    HudManager::Create();
    int hidden = 0;
    // Nothing has been shown yet, so there are no parts to wait for and the callback runs inside
    // the call.
    HudManager::Hide([&] { ++hidden; });
    EXPECT_EQ(hidden, 1) << "a HUD that is not shown calls back at once";

    int shown = 0;
    HudManager::Show([&] { ++shown; });
    EXPECT_TRUE(HudManager::IsAcitve());
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(MapUntil([&] { return shown == 1; }, 1.0f));
    // One more frame after completion would expose a callback that is run again.
    MapFrame();
    EXPECT_EQ(shown, 1);

    HudManager::Hide([&] { ++hidden; });
    EXPECT_FALSE(HudManager::IsAcitve());
    // Still 1 right after the call: this hide has parts to move, and its callback waits for them.
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(MapUntil([&] { return hidden == 2; }, 1.0f));
}

TEST_F(HudManagerTest, LandingPositionsAreTakenShortlyAfterTheFirstShow) {
    HudManager::Create();
    HudManager::Show(nullptr);
    // Waits for InitedPos and not for the lock, so the loop stops in the frame where the flag
    // turns true, before the 0.01 s delay has passed.
    ASSERT_TRUE(MapUntil([] { return HudManager::InitedPos(); }, 1.0f));
    EXPECT_EQ(HudManager::moneyPos, engine::Vector3::zero()) << "taken 0.01 s later, not at once";
    MapFrames(0.05f);
    EXPECT_EQ(HudManager::heartPos, HudManager::heartIcon->transform()->position());
    EXPECT_EQ(HudManager::moneyPos, HudManager::moneyIcon->transform()->position());
    EXPECT_EQ(HudManager::coinPos, HudManager::coinIcon->transform()->position());
    EXPECT_EQ(HudManager::itemPos, HudManager::StartButton()->transform()->position());
    // Three counters side by side, apart from the start button.
    EXPECT_LT(HudManager::heartPos.x, HudManager::moneyPos.x);
    EXPECT_LT(HudManager::moneyPos.x, HudManager::coinPos.x);
    // Different heights show that the item point comes from the start button and not from the row
    // of counters.
    EXPECT_NE(HudManager::moneyPos.y, HudManager::itemPos.y);
}

TEST_F(HudManagerTest, ClicksRestWhileARewardPresentationPlaysAndAMissingWindowIsOneLine) {
    SubscribeManager subscription;
    // Set before the HUD is made, because the subscription button is shown only for an active
    // offer and the test needs it on screen.
    subscription.m_isActive = true;
    HudManager::Create();
    HudManager::Show(nullptr);
    // The show must be over first, since a locked HUD refuses clicks too and would hide the effect
    // of the reward flow.
    ASSERT_TRUE(MapUntil([] { return !HudManager::IsLocked(); }, 2.0f));
    engine::Transform* button = Find(HudManager::kSubscriptionButton);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->gameObject()->activeSelf()) << "shown while its offer is active";
    auto* press = button->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(press, nullptr);

    Rewards().Flow(RewardFlow::PlayAnimation);
    EXPECT_FALSE(HudManager::ClickAllowed());
    press->onClick.Invoke();
    // The test has no such window, so a handler that runs leaves this line in the log. Zero lines
    // mean the click was refused before it tried to open anything.
    EXPECT_EQ(log->Count("no window \"UISubscription\""), 0);

    Rewards().Flow(RewardFlow::Success);
    EXPECT_TRUE(HudManager::ClickAllowed());
    press->onClick.Invoke();
    // Exactly one line: the second press went through, and the refused first press was not made up
    // for.
    EXPECT_EQ(log->Count("no window \"UISubscription\""), 1);
}

}  // namespace
