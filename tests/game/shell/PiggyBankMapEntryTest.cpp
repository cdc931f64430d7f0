// The piggy bank on the map of a second start: the map's queue pops the bank once when it turns
// active and once when it is full, each after the offers before it in the queue; an opening by
// hand counts as the pop. The bank window's texts by level, and the upgrade notice after the
// reward window of a purchase that raised the bank, and only then.

#include <memory>
#include <string>
#include <vector>

#include "economy/GameRewardManager.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/ui/Text.h"
#include "hud/HudManager.h"
#include "presentation/windows/PageView.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "player/LocalUser.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "presentation/windows/UIWindows.h"
#include "shell/GameState.h"
#include "shell/LevelLauncher.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/economy/UINewItem.h"
#include "ui/economy/UIPiggyBank.h"
#include "ui/economy/UIPiggyBuy.h"
#include "ui/economy/UIPiggyUpgrade.h"
#include "ui/economy/UISubscription.h"

namespace shelltest {
namespace {

class PiggyBankMapEntryTest : public ShellTest {
protected:
    void TearDown() override {
        MapPopManager::Reset();
        UIWindows::Reset();
        ShellTest::TearDown();
    }
    // A first run plays into stage 1; the second start comes to the map with the reached stage,
    // the bank's level and its stages won stored before it, as a player's store holds them.
    void SecondStartAt(int stage, int level, int pass, bool offerSeen) {
        ToLogin(false);
        ASSERT_TRUE(RunUntil([&] { return app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>(); }));
        DB::SetInt("AvailabeStage", stage);
        DB::SetInt("PiggyLevel", level);
        DB::SetInt("PiggyPassStage", pass);
        if (offerSeen) DB::SetInt(SubscribeManager::kPopTipKey, 1);
        // The first room's welcome was shown on an earlier arrival, and the points were back-filled.
        DB::SetInt("HasPopedAcceptRoom0", 1);
        DB::SetInt("AchievementPoint", 0);
        // The seven-day gift was taken in full, so its daily claim does not join the queue.
        DB::SetInt("7DayRewardProgress", 7);
        // The battle pass of this period and the collect element rules of this week's window were
        // seen on an earlier arrival, whichever day the test runs on.
        DB::SetInt(BattlePassManager::kPopTipKey, 1);
        for (const auto kind : {CollectElementManager::EType::CollectPurple, CollectElementManager::EType::CollectFlyBomb}) {
            if (!CollectElementManager::IsOpenTime(kind)) continue;
            CollectElementManager::CollectElementData seen;
            seen.startTime = CollectElementManager::GetStartTime(kind).Ticks;
            seen.type = static_cast<int>(kind);
            seen.hasFirstShow = true;
            seen.Save();
        }
        ToLogin(true);
        ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    }
    // One more start on the same store, to the shown map.
    void StartAgain() {
        ToLogin(true);
        ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    }
    // The name of the pop-up the map shows within `frames`, or "" when none comes.
    std::string NextPop(int frames = 600) {
        RunUntil([] { return UIWindowManager::CurrentPop() && UIWindowManager::CurrentPop()->Activite(); }, frames);
        const UIWindowManager::UIWindow* pop = UIWindowManager::CurrentPop();
        return pop ? pop->Name() : std::string();
    }
    void CloseTop() {
        UIWindowManager::ClosePop();
        for (int i = 0; i < 30; ++i) Frame();
    }
    static std::string Text(const UIWindowManager::UIWindow* window, const char* child) {
        engine::Transform* t = window ? AppExtensions::FindTransform(window->transform(), child) : nullptr;
        engine::Text* text = t ? t->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string("<none>");
    }
    // Opens the bank window by hand with the bank at `level` after `pass` won stages.
    UIPiggyBank* OpenBank(int level, int pass) {
        PiggyBankManager* bank = PiggyBankManager::Instance();
        bank->SetPiggyLevel(level);
        bank->SetPiggyPassStage(pass);
        UIWindowManager::UIWindow* window = UIWindowManager::Instance()->TryGetWindow(UIPiggyBank::kClassName);
        if (!window) return nullptr;
        UIWindowManager::Pop<UIWindowManager::UIWindow>(window);
        EXPECT_TRUE(RunUntil([this] { return Shown<UIPiggyBank>(); }, 300));
        return Window<UIPiggyBank>();
    }
};

// The map's pop-ups come in the queue's order, each close on the main page opening the next due
// one: at stage 30 the subscription offer and the setting-sail event come before the bank, and
// the bank pops once only; filled, it pops once more.
TEST_F(PiggyBankMapEntryTest, TheBankPopsOnceWhenActiveAndOnceWhenFullInTheQueuesOrder) {
    SecondStartAt(30, 0, 0, false);
    ASSERT_TRUE(PiggyBankManager::Instance() && PiggyBankManager::Instance()->IsActive());
    ASSERT_NE(Window<UIPiggyBank>(), nullptr) << "the map makes the bank's windows once its bundle is in";
    std::vector<std::string> popped;
    for (int i = 0; i < 4; ++i) {
        popped.push_back(NextPop());
        if (popped.back().empty()) break;
        CloseTop();
    }
    EXPECT_EQ(popped, (std::vector<std::string>{UISubscription::kClassName, "UISettingSail", UIPiggyBank::kClassName, ""}));
    StartAgain();
    EXPECT_EQ(NextPop(), "") << "each came once";
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopTipKey, 0), 1);

    // Full at the next start: the bank pops once more, then not again.
    DB::SetInt("PiggyPassStage", 20);
    StartAgain();
    EXPECT_EQ(NextPop(), UIPiggyBank::kClassName);
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopFullTipKey, 0), 1);
    CloseTop();
    StartAgain();
    EXPECT_EQ(NextPop(), "");
}

TEST_F(PiggyBankMapEntryTest, OpeningTheBankByHandCountsAsItsPop) {
    SecondStartAt(30, 0, 0, true);
    for (int i = 0; i < 3 && NextPop() != UIPiggyBank::kClassName; ++i) CloseTop();
    ASSERT_EQ(NextPop(), UIPiggyBank::kClassName);
    CloseTop();
    // The bank is full; opened by hand before the next start, the opening counts as the full
    // pop-up and the map does not pop it again.
    ASSERT_NE(OpenBank(0, 20), nullptr);
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopFullTipKey, 0), 1);
    CloseTop();
    StartAgain();
    EXPECT_EQ(NextPop(), "");
}

// The application's pop-up hooks, with a probe entry that is due only once the map's own
// pop-ups have come: off the main page closing a pop-up opens nothing, and an arrival back on
// the main page keeps to the due list it had; closing the last pop-up on the main page
// rebuilds the list and opens the probe.
TEST_F(PiggyBankMapEntryTest, ClosingTheLastPopUpOnTheMainPageOpensTheNextDueOne) {
    SecondStartAt(30, 0, 0, true);
    for (int i = 0; i < 4 && !NextPop().empty(); ++i) CloseTop();
    bool due = false;
    int opened = 0;
    MapPopManager::Add("HookProbe").SetPriority(MapPopManager::PopPriority::High).SetOrder(5000)
        .SetCondition([&due] { return due; })
        .SetPop([&opened] { ++opened; });
    due = true;
    PageView* pages = HudManager::pageView();
    ASSERT_NE(pages, nullptr);
    pages->pageTo(1);
    ASSERT_NE(OpenBank(0, 0), nullptr);
    CloseTop();
    EXPECT_EQ(opened, 0) << "off the main page";
    pages->pageTo(2);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(opened, 0) << "the arrival does not rebuild the due list";
    ASSERT_NE(OpenBank(0, 0), nullptr);
    CloseTop();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(NextPop(60), "");
}

TEST_F(PiggyBankMapEntryTest, TheBankWindowsTextsFollowTheLevel) {
    SecondStartAt(30, 0, 0, true);
    if (!NextPop().empty()) CloseTop();
    const std::string tips1 = LocalizationManager::GetLocalizationStr("UIPiggyBank_Tips1");
    const std::string open = LocalizationManager::GetLocalizationStr("UI_Btn_Open");
    ASSERT_NE(tips1.find("{0}"), std::string::npos);
    struct Case {
        int level, pass;
        std::string tips, buy;
    };
    const PiggyBankManager* bank = PiggyBankManager::Instance();
    const PurchaseManager* purchase = PurchaseManager::Instance();
    ASSERT_NE(purchase, nullptr);
    // Level 2's product is shop entry 17; its price comes from the store.
    const ShopItemConfig::ShopItem* last = ShopItemConfig::GetShopItem(PiggyBankManager::kFirstShopItemId + 2);
    ASSERT_NE(last, nullptr);
    const std::string lastPrice = purchase->GetStorePurchaseString(last->purchaseCode);
    ASSERT_FALSE(lastPrice.empty());
    const Case cases[] = {
        {0, 0, StringHelper::Format(tips1, "600"), open},
        {0, 11, StringHelper::Format(tips1, "600"), open},
        {0, 12, LocalizationManager::GetLocalizationStr("UIPiggyBank_Tips2"), open},
        {1, 0, StringHelper::Format(tips1, "1200"), open},
        {2, 0, StringHelper::Format(tips1, "3600"), lastPrice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.pass) + " won");
        UIPiggyBank* window = OpenBank(c.level, c.pass);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(window, "TextTips"), c.tips);
        EXPECT_EQ(Text(window, "BuyText"), c.buy);
        EXPECT_EQ(Text(window, "TextDiamond"),
                  std::to_string(bank->CurDiamondCount()) + "/" + std::to_string(PiggyBankConfig::InstanceOrDefault().maxReward[c.level]));
        CloseTop();
    }
    EXPECT_NE(StringHelper::Format(tips1, "600").find("600"), std::string::npos);
}

TEST_F(PiggyBankMapEntryTest, TheUpgradeNoticeFollowsTheRewardWindowOfAnUpgradingPurchaseOnly) {
    SecondStartAt(30, 0, 12, true);
    if (!NextPop().empty()) CloseTop();
    ASSERT_NE(OpenBank(0, 12), nullptr);
    const int money = LocalUser::Current()->Money;
    // Level 0: the bank's button opens the upgrade offer, whose button buys.
    Touch(UIPiggyBank::kClassName, "ButtonBuy");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIPiggyBuy>(); }, 300));
    Touch(UIPiggyBuy::kClassName, "ButtonBuy");
    ASSERT_TRUE(RunUntil([this] { return Shown<UINewItem>(); }, 900)) << "the saved money is shown";
    EXPECT_EQ(LocalUser::Current()->Money, money + 600);
    EXPECT_EQ(LocalUser::Current()->PiggyLevel, 1);
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
    EXPECT_FALSE(UIWindowManager::IsActive<UIPiggyUpgrade>()) << "the notice waits for the reward window";
    Touch(UINewItem::kClassName, "Board");
    ASSERT_TRUE(RunUntil([this] { return Shown<UIPiggyUpgrade>(); }, 900));
    // Its tap opens the bank again.
    Window<UIPiggyUpgrade>()->OnBackKey();
    ASSERT_TRUE(RunUntil([this] { return Shown<UIPiggyBank>(); }, 300));
    CloseTop();

    // Level 2 stays level 2: the bank's button buys at once and no notice follows.
    OpenBank(2, 40);
    const int before = LocalUser::Current()->Money;
    Touch(UIPiggyBank::kClassName, "ButtonBuy");
    ASSERT_TRUE(RunUntil([this] { return Shown<UINewItem>(); }, 900));
    EXPECT_EQ(LocalUser::Current()->Money, before + 6000);
    EXPECT_EQ(LocalUser::Current()->PiggyLevel, 2);
    Touch(UINewItem::kClassName, "Board");
    ASSERT_TRUE(RunUntil([] { return !UIWindowManager::IsActive<UINewItem>(); }, 900));
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FALSE(UIWindowManager::IsActive<UIPiggyUpgrade>());
}

}  // namespace
}  // namespace shelltest
