// The live events' stand-ins on a test clock: the endless chain set from its fixture claims its
// free, ad and bought steps (granting each once and moving the chain on), its countdowns read
// the one clock, and the battle pass names its ticket's shop entry by the purchase test's rule.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/DevelopFixture.h"
#include "economy/GameRewardManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/assets/Resources.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "events/EndlessRewardsManager.h"
#include "events/LiveEvents.h"
#include "framework/settings/WFSetting.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "tests/game/support/AdsTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace {

using Claim = EndlessRewardsSettingData::ClaimType;
using State = PurchaseManager::OrderState;

std::string FixtureText(const std::string& name) {
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/events/fixtures" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EndlessRewardsTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
        purchase_test::Reset();
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        ShopManager::ClearShownBoxes();
        SetLocalNow(DateTime::FromParts(2026, 6, 10, 12, 0, 0));
        rewards = std::make_unique<GameRewardManager>();
        endless = std::make_unique<EndlessRewardsManager>();
        ASSERT_TRUE(DevelopFixture::Apply(FixtureText("endless_six.json"), "endless_six.json"));
    }
    void TearDown() override {
        endless.reset();
        rewards.reset();
        manager.reset();
        engine::StoreService::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        PurchaseSetting::SetInstance(nullptr);
        CurrencyPriceConfig::SetInstance(nullptr);
        ProfileTest::TearDown();
    }
    // The store with a "store" section (and ads that play), the purchase facade and its settling.
    void Start(const std::string& storeSection) {
        ads_test::Start({.extra = ", \"store\": " + storeSection});
        engine::StoreService::Reset();
        manager = std::make_unique<PurchaseManager>();
        manager->Load();
        manager->SetManagersReady();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SdkPump::Run();
            if (manager) manager->Update();
        }
    }
    std::vector<Claim> Types() const {
        std::vector<Claim> out;
        for (const auto& step : endless->m_rewards) out.push_back(step.type);
        return out;
    }
    void Claim0() {
        endless->ClaimRewards(0, [this](State state) { answers.push_back(state); });
    }

    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<EndlessRewardsManager> endless;
    std::unique_ptr<PurchaseManager> manager;
    std::vector<State> answers;
};

TEST_F(EndlessRewardsTest, TheFixtureSetsTheChainAndItsClocks) {
    EXPECT_TRUE(endless->m_isActive);
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Free, Claim::Ads, Claim::Purchase, Claim::Free, Claim::Ads, Claim::Purchase}));
    EXPECT_EQ(&endless->GetRewardItems(), &endless->m_rewards);
    EXPECT_EQ(endless->m_rewards[2].purchaseCode, 30);
    EXPECT_EQ(endless->m_rewards[2].rewards.size(), 3u);
    EXPECT_EQ(endless->m_rewards[1].adsPoint, "EndlessRewards");
    EXPECT_EQ(endless->GetCdStr(), "2h 0m");
    // The last ad was an hour ago and the interval is 30 minutes: no cool-down.
    EXPECT_EQ(endless->GetAdsCountDown(), "");

    // The cool-down and the event's end follow the local clock.
    endless->SetLastAdsSecondsAgo(60);
    EXPECT_EQ(endless->GetAdsCountDown(), "29:00");
    AdvanceSeconds(29 * 60 + 1);
    EXPECT_EQ(endless->GetAdsCountDown(), "");
    endless->DetectActive();
    EXPECT_TRUE(endless->m_isActive);
    AdvanceSeconds(7200);
    EXPECT_EQ(endless->GetCdStr(), "00:00");
    endless->DetectActive();
    EXPECT_FALSE(endless->m_isActive);
}

TEST_F(EndlessRewardsTest, FreeAndAdStepsGrantOnceAndTheChainMovesOn) {
    Start(R"({"answerFrames": 3})");
    LocalUser& user = *LocalUser::Current();
    const int coins = user.Coins, money = user.Money;
    Claim0();
    EXPECT_EQ(answers, std::vector<State>{State::Complete});
    EXPECT_EQ(user.Coins, coins + 100);
    // The claimed step joins again at the end.
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Ads, Claim::Purchase, Claim::Free, Claim::Ads, Claim::Purchase, Claim::Free}));

    // The ad step pays when the ad has been watched to the end, then its cool-down runs.
    Claim0();
    EXPECT_EQ(user.Money, money);
    Frames(2);
    EXPECT_EQ(answers, (std::vector<State>{State::Complete, State::Complete}));
    EXPECT_EQ(user.Money, money + 50);
    EXPECT_EQ(user.Coins, coins + 120);
    EXPECT_EQ(endless->AdsWatched(), 1);
    EXPECT_EQ(endless->GetAdsCountDown(), "30:00");
    EXPECT_EQ(Types().front(), Claim::Purchase);

    // An index outside the chain claims nothing.
    const boardtest::CapturedLog log;
    endless->ClaimRewards(6, {});
    endless->ClaimRewards(-1, {});
    EXPECT_EQ(log.Count("no chain step"), 2);
    EXPECT_EQ(Types().front(), Claim::Purchase);
}

TEST_F(EndlessRewardsTest, ABoughtStepIsGrantedThroughItsOrderOnceAndACancelChangesNothing) {
    Start(R"({"answerFrames": 3, "outcomes": ["cancel"], "outcome": "complete"})");
    endless->m_rewards.erase(endless->m_rewards.begin(), endless->m_rewards.begin() + 2);
    LocalUser& user = *LocalUser::Current();
    const int money = user.Money;
    Claim0();
    Frames(10);
    EXPECT_EQ(answers, std::vector<State>{State::Cancel});
    EXPECT_EQ(user.Money, money);
    EXPECT_EQ(Types().front(), Claim::Purchase);
    ASSERT_EQ(ShopManager::ShownBoxes().size(), 1u);
    EXPECT_EQ(ShopManager::ShownBoxes()[0].title, "Purchase_TipTitle_Canceled");

    Claim0();
    // A second press while the store sheet is up is ignored.
    Claim0();
    EXPECT_TRUE(endless->IsBuying());
    Frames(10);
    EXPECT_EQ(answers, (std::vector<State>{State::Cancel, State::Complete}));
    EXPECT_FALSE(endless->IsBuying());
    EXPECT_EQ(user.Money, money + 300);
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 1);
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Free, Claim::Ads, Claim::Purchase, Claim::Purchase}));
    EXPECT_EQ(endless->m_rewards.back().purchaseCode, 30);
}

TEST_F(EndlessRewardsTest, ARecoveredOrderMovesTheChainPastItsOwnStep) {
    // The chain as a restart sets it again, and the order a killed run had paid for step 30.
    PurchaseManager::PurchaseOrder order;
    order.title = "30";
    order.kind = ShopManager::kKindEndlessReward;
    order.gives = endless->m_rewards[2].rewards;
    const int money = LocalUser::Current()->Money;
    EndlessRewardsManager::GrantEndlessOrder(order);
    EXPECT_EQ(LocalUser::Current()->Money, money + 300);
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Free, Claim::Ads, Claim::Free, Claim::Ads, Claim::Purchase, Claim::Purchase}));
    EXPECT_EQ(endless->m_rewards.back().purchaseCode, 30);
}

TEST(BattlePassStandInTest, TheTicketIsEntry18UnlessTheTestGivesSpendersEntry9) {
    struct Case {
        float total;
        const char* flag;
        int entry;
    };
    const Case cases[] = {{0.0f, "1", 18}, {4.98f, "1", 18}, {4.99f, "1", 9}, {20.0f, "1", 9}, {20.0f, "0", 18}, {20.0f, nullptr, 18}};
    for (const Case& c : cases) {
        auto flags = std::make_unique<test_flags::TableFlags>();
        if (c.flag) flags->values["BattlePassPurchaseABTest"] = c.flag;
        CloudFlag::Install(std::move(flags));
        purchase_test::SetTotal(c.total);
        EXPECT_EQ(BattlePassManager::GetShopItemId(), c.entry) << c.total << " " << (c.flag ? c.flag : "unset");
    }
    CloudFlag::Reset();
    purchase_test::Reset();

    // The documented fields read the same state as the names the landed tests use.
    BattlePassManager pass;
    BattlePassManager::m_isActive = true;
    EXPECT_TRUE(BattlePassManager::active);
    EXPECT_TRUE(BattlePassManager::IsActive());
    BattlePassManager::active = false;
    EXPECT_FALSE(BattlePassManager::m_isActive);
    pass.m_paidUser = true;
    EXPECT_TRUE(pass.CurrentData.paid);
    EXPECT_TRUE(pass.IsPaidUser());
}

}  // namespace
