// The subscription offer at the map's entries: with the feature open, the map makes the offer
// once its bundle is in, and the pop-up queue opens it by itself at one entry of the run (the
// analytics event "Subscribe:pop"); later starts do not open it again, and an opening by hand
// counts as its pop.

#include <memory>

#include "economy/offers/SubscribeManager.h"
#include "framework/data/DB.h"
#include "framework/bundles/GameBundleManager.h"
#include "shell/GameState.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "presentation/windows/UIWindows.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/account/UILogin.h"
#include "ui/economy/UISubscription.h"

namespace shelltest {
namespace {

class SubscriptionMapEntryTest : public ShellTest {
protected:
    void TearDown() override {
        MapPopManager::Reset();
        UIWindows::Reset();
        ShellTest::TearDown();
    }
    // Every start after the first comes after the first room's welcome was shown.
    void ToLogin(bool again) {
        if (again) DB::SetInt("HasPopedAcceptRoom0", 1);
        ShellTest::ToLogin(again);
    }
};

TEST_F(SubscriptionMapEntryTest, AMapEntryWithTheSubscriptionOpenPopsTheOfferOnce) {
    // A first run plays into stage 1; the second start stays on the map.
    ToLogin(false);
    ASSERT_TRUE(RunUntil([&] { return app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>(); }));
    ToLogin(true);
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    ASSERT_TRUE(SubscribeManager::Instance() && SubscribeManager::Instance()->IsActive());
    EXPECT_TRUE(GameBundleManager::HasLoaded(UISubscription::kAtlasBundle));
    ASSERT_NE(Window<UISubscription>(), nullptr) << "the map makes the offer once its bundle is in";
    ASSERT_TRUE(RunUntil([] { return Window<UISubscription>()->Activite(); }, 600));
    EXPECT_EQ(CountEvent("GA", "Subscribe:pop"), 1);
    EXPECT_EQ(DB::GetInt(SubscribeManager::kPopTipKey, 0), 1);

    // Closed, and the game started again: the offer does not pop again.
    UIWindowManager::ClosePop();
    ToLogin(true);
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(Window<UISubscription>() && Window<UISubscription>()->Activite());
    EXPECT_EQ(CountEvent("GA", "Subscribe:pop"), 0) << "counted afresh for the new start";

    // With the flag cleared, an opening by hand counts as the pop: the next entry pops nothing.
    SubscribeManager::Instance()->PopedTipWindow(false);
    UIWindowManager::Pop<UIWindowManager::UIWindow>(Window<UISubscription>());
    ASSERT_TRUE(RunUntil([] { return Window<UISubscription>()->Activite(); }, 600));
    EXPECT_EQ(DB::GetInt(SubscribeManager::kPopTipKey, 0), 1);
    UIWindowManager::ClosePop();
    for (int i = 0; i < 30; ++i) Frame();
    ToLogin(true);
    ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(UIWindowManager::CurrentPop() && UIWindowManager::CurrentPop()->Name() == UISubscription::kClassName);
}

}  // namespace
}  // namespace shelltest
