// Purchases through the store stand-in: shop orders and their grant, the boxes, the store's
// states, the price texts and totals, and the exactly-once journal with the start's settling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "services/Analytics.h"
#include "services/IpDetector.h"
#include "services/WrenfoldPlugin.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"

namespace {

namespace fs = std::filesystem;
using OrderState = PurchaseManager::OrderState;

// Owns a fresh directory for one test and removes it when it leaves scope. Two tests use it to
// keep store data across a simulated restart.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "economy-purchase-XXXXXX").string();
        // mkdtemp overwrites the trailing X characters inside the string's own buffer, so the
        // pattern must be a mutable string and is only a usable path after the call succeeds.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code doesn't throw on failure, which matters because an
        // exception leaving a destructor would end the whole test program.
        fs::remove_all(path, ec);
    }
};

// Drives purchases through the real manager and shop code against a scripted store. Most of the
// state involved is process-wide, so SetUp puts it in a known condition before each test and
// TearDown takes it down again. A test calls Start to play a game launch, optionally more than
// once to play a relaunch, and then advances time with Frames.
class EconomyPurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A facade left by another test of this program (the platform layer's or a test's own).
        WrenfoldPlugin::Reset();
        purchase_test::Reset();
        gametest::UseSourceAssets();
        engine::PlayerPrefs::OpenInMemory();
        engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
        // A zero offset makes local time equal UTC, so day counts don't depend on the machine's
        // time zone.
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        engine::SdkLog::Clear();
        engine::StoreService::Reset();
        AnalyticsLog::Reset();
        GlobalVars::Reset();
        LocalUser::ResetForTests();
        IpDetector::UserIpData.reset();
        ShopManager::ClearShownBoxes();
        // The sink captures this fixture, so TearDown has to replace it before the object dies.
        // Only Error lines go to errors; every other level, warnings included, lands in infos.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
        LoadRecords();
    }
    void TearDown() override {
        // The manager and the reward builder go while the sink and the settings records are still
        // in place, so nothing they do on destruction meets a cleared instance.
        manager.reset();
        rewards.reset();
        engine::Log::SetSink({});
        engine::StoreService::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        PurchaseSetting::SetInstance(nullptr);
        CurrencyPriceConfig::SetInstance(nullptr);
        ShopItemConfig::SetInstance(nullptr);
        IpDetector::UserIpData.reset();
        engine::Clock::UseSystem();
        LocalUser::ResetForTests();
        GlobalVars::Reset();
    }

    // Builds new record objects for each test. That matters for the product catalogue, which swaps
    // its package placeholder on the first lookup and ignores later names, so the name is set here
    // before anything is looked up.
    static void LoadRecords() {
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        PurchaseSetting::Instance()->SetPackageName("com.test.game");
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        ShopItemConfig::SetInstance(WFSetting::RuntimeLoad<ShopItemConfig>());
    }

    // The start: the store with its settings, the facade, the reward builder, the settling.
    void Start(const std::string& storeSection = {}, const std::string& folder = {}) {
        // The old manager is destroyed before its successor is built. Assigning a new one directly
        // would construct it while the old one still existed.
        manager.reset();
        rewards.reset();
        // The section is the bare JSON object for the store and is wrapped here, so
        // {"answerFrames": 3} becomes {"store": {"answerFrames": 3}}. The settings are in place
        // before the store is reset and the manager loads, so the new run starts with them.
        if (storeSection.empty()) engine::SdkSettings::Reset();
        else engine::SdkSettings::LoadText("{\"store\": " + storeSection + "}");
        engine::StoreService::Reset();
        manager = std::make_unique<PurchaseManager>();
        ShopManager::RegisterGrants();
        manager->Load(folder);
        // A builder left by another test of this program is used as it is.
        if (!GameRewardManager::Instance()) rewards = std::make_unique<GameRewardManager>();
        // Clears any haul or window left by an earlier launch, so the presentation checks count
        // only what this launch produces.
        GameRewardManager::Instance()->Finished();
        GameRewardManager::Instance()->ClearPresentations();
        LocalUser::Current()->LoadBalances();
        // Comes last because settling can grant paid orders, which needs the grants registered,
        // the reward builder present and the balances loaded.
        manager->SetManagersReady();
    }

    // One frame delivers the store's due answers first and then lets the manager act, so an answer
    // is handled in the same frame it arrives.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SdkPump::Run();
            manager->Update();
        }
    }

    // Buys a shop entry with the shop's completion and runs frames until the store has answered
    // and the finish is confirmed. Returns the order as the callback saw it.
    std::optional<PurchaseManager::PurchaseOrder> BuyShop(int shopItemId, int frames = 80) {
        // Stays empty when no answer comes within the given frames, which callers catch with
        // ASSERT_TRUE. The callback writes to this local by reference, so the frame count has to
        // cover the store's delay: the default 80 covers the default 60.
        std::optional<PurchaseManager::PurchaseOrder> seen;
        // Set before the purchase because a blank source is logged as an error and replaced by
        // "Default".
        GlobalVars::PurchaseSource = "HudShopBoard";
        ShopManager::BuyItem(shopItemId)
            .OnComplete([&](PurchaseManager::PurchaseOrder& order) {
                // Read before the shop's completion runs, to show that the totals are not yet
                // raised when the callback starts.
                totalSeenInCallback = PurchaseManager::TotalPurchase();
                ShopManager::CompleteShopPurchase(order);
                // Copied after completion, so the caller can inspect the order once the callback's
                // reference is no longer valid.
                seen = order;
            })
            .Start();
        Frames(frames);
        return seen;
    }

    int Money() const { return LocalUser::Current()->Money; }
    // Looks through the events recorded since the last AnalyticsLog reset and needs an exact name
    // match.
    bool SentGA(const std::string& name) const {
        return std::any_of(AnalyticsLog::Events().begin(), AnalyticsLog::Events().end(),
                           [&](const AnalyticsLog::Event& e) { return e.service == "GA" && e.name == name; });
    }
    bool Logged(const std::vector<std::string>& lines, const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // Returns how often an order was finished in the store's ledger. Zero means paid but
    // unfinished, while -1 means the ledger has no such order, so the two cases can't be confused.
    static int Finishes(const std::string& orderId) {
        for (const auto& o : engine::StoreService::Ledger())
            if (o.orderId == orderId) return o.finishes;
        return -1;
    }

    std::unique_ptr<PurchaseManager> manager;
    std::unique_ptr<GameRewardManager> rewards;
    // Starts at a value no real total has, so a later 0.0 proves the callback ran and read it.
    float totalSeenInCallback = -1.0f;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
};

TEST_F(EconomyPurchaseTest, CompletedDoublePackGrantsTwiceCountsOnceAndTotalsFollowTheGrant) {
    Start();  // no "store" section: it completes every purchase after 60 frames
    const auto order = BuyShop(8);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->state, OrderState::Complete);
    EXPECT_EQ(order->purchaseSource, "HudShopBoard");
    EXPECT_EQ(order->purchaseId, "com.test.game.diamond.pack1");
    EXPECT_EQ(Money(), 1000);  // 500, twice
    // Checks the stored balance as well as the one in memory, since only the stored one survives a
    // restart.
    EXPECT_EQ(DB::GetInt("UserMoney"), 1000);
    EXPECT_EQ(DB::GetInt("BuyCount1"), 1);
    // The reward window shows the doubled haul.
    ASSERT_EQ(GameRewardManager::Instance()->Presentations().size(), 1u);
    EXPECT_EQ(GameRewardManager::Instance()->Presentations()[0].moneys, 1000);
    EXPECT_EQ(GameRewardManager::Instance()->Presentations()[0].mode, UIWindowManager::WindowMode::Pop);
    EXPECT_EQ(totalSeenInCallback, 0.0f);  // the callback saw the totals from before
    EXPECT_FLOAT_EQ(PurchaseManager::TotalPurchase(), 4.99f);
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 1);
    EXPECT_EQ(manager->LastPurchaseItem(), "com.test.game.diamond.pack1");
    EXPECT_EQ(manager->PurchasedCount("com.test.game.diamond.pack1"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("TotalPurchase"), 4.99f);
    // The order is finished once and its journal is gone.
    EXPECT_EQ(Finishes(order->orderId), 1);
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    EXPECT_FALSE(PurchaseManager::HasPendingRecord(order->orderId));
    EXPECT_FALSE(PurchaseManager::HasGrantedMark(order->orderId));

    // The next pack 8 pays single (the total is past 4.99 now); pack 9 would pay double.
    EXPECT_FALSE(ShopManager::IsDoubleItem(8));
    const auto second = BuyShop(8);
    // 1000 from the doubled first purchase plus a single 500.
    EXPECT_EQ(Money(), 1500);
    EXPECT_EQ(DB::GetInt("BuyCount1"), 2);
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 2);
}

TEST_F(EconomyPurchaseTest, CancelAndErrorShowTheirBoxesAndChangeNothing) {
    // The outcomes are used up in order, one per purchase, so the first buy is cancelled and the
    // second fails. Answers come after 3 frames and each buy runs 5.
    Start(R"({"outcomes": ["cancel", "error"], "answerFrames": 3})");
    for (OrderState want : {OrderState::Cancel, OrderState::Error}) {
        const auto order = BuyShop(9, 5);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->state, want);
        EXPECT_FALSE(PurchaseManager::HasPendingRecord(order->orderId));
    }
    ASSERT_EQ(ShopManager::ShownBoxes().size(), 2u);
    EXPECT_EQ(ShopManager::ShownBoxes()[0].title, "Purchase_TipTitle_Canceled");
    EXPECT_EQ(ShopManager::ShownBoxes()[0].tips, "Purchase_Tip_Canceled");
    EXPECT_EQ(ShopManager::ShownBoxes()[1].title, "Purchase_TipTitle_Error");
    EXPECT_EQ(ShopManager::ShownBoxes()[1].tips, "Purchase_Tip_Error");
    EXPECT_EQ(Money(), 0);
    // Tests for the key rather than a zero value, so even creating the counter would fail. Entry 9
    // counts under BuyCount2, as entry 8 does under BuyCount1.
    EXPECT_FALSE(DB::HasKey("BuyCount2"));
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 0);
    EXPECT_EQ(PurchaseManager::TotalPurchase(), 0.0f);
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    // A payment is what puts an order in the ledger, so neither a cancelled nor a failed purchase
    // leaves a row.
    EXPECT_TRUE(engine::StoreService::Ledger().empty());
}

TEST_F(EconomyPurchaseTest, StoreNotReadyEndsAtOnceWithErrorAndShowsTheCataloguePrice) {
    // Both rows configure a euro price, yet the catalogue's dollar text is expected, because the
    // store's own prices are used only once it is ready. Only the failed store is asked to
    // initialise again; one still initialising is left to carry on.
    struct Case {
        const char* store;
        const char* event;
        bool askedAgain;
    } cases[] = {
        {R"({"init": "initing", "initFrames": 100, "prices": {"com.test.game.diamond.pack1": "EUR 5,49"}})",
         "IAP_Plugin:Buy:Initing", false},
        {R"({"init": "failed", "prices": {"com.test.game.diamond.pack1": "EUR 5,49"}})", "IAP_Plugin:Buy:InitFailue",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The logs and boxes are cleared for each row, before Start, so a match can't come from
        // the previous row.
        AnalyticsLog::Reset();
        engine::SdkLog::Clear();
        ShopManager::ClearShownBoxes();
        Start(c.store);
        EXPECT_EQ(manager->GetStorePurchaseString(3), "$4.99");
        std::optional<OrderState> state;
        ShopManager::BuyItem(8).OnComplete([&](PurchaseManager::PurchaseOrder& o) {
            state = o.state;
            ShopManager::CompleteShopPurchase(o);
        }).Start();
        // No frame has run since the purchase, so a set state proves the callback was called from
        // inside Start.
        ASSERT_TRUE(state);  // at once
        EXPECT_EQ(*state, OrderState::Error);
        EXPECT_TRUE(SentGA(c.event));
        EXPECT_EQ(ShopManager::ShownBoxes().size(), 1u);
        bool askedAgain = false;
        for (const auto& e : engine::SdkLog::Entries("Store")) askedAgain |= e.action == "initialise again";
        EXPECT_EQ(askedAgain, c.askedAgain);
        EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    }
    // Once ready the store's own text is shown.
    Start(R"({"prices": {"com.test.game.diamond.pack1": "EUR 5,49"}})");
    EXPECT_EQ(manager->GetStorePurchaseString(3), "EUR 5,49");
}

TEST_F(EconomyPurchaseTest, ASecondPurchaseWhileOneWaitsEndsWithError) {
    Start(R"({"answerFrames": 5})");
    std::vector<OrderState> states;
    // Completes each order as well as recording its state, so the successful one really pays out.
    auto record = [&](PurchaseManager::PurchaseOrder& o) { states.push_back(o.state); ShopManager::CompleteShopPurchase(o); };
    GlobalVars::PurchaseSource = "HUD";
    ShopManager::BuyItem(8).OnComplete(record).Start();
    ShopManager::BuyItem(9).OnComplete(record).Start();
    // Only the second order has ended, and it did so without a frame. The first still waits for
    // its answer.
    ASSERT_EQ(states, std::vector<OrderState>{OrderState::Error});
    Frames(10);
    // The refusal comes first although that order was placed second, and it leaves the waiting
    // order intact: entry 8 still completes and pays its doubled 1000.
    EXPECT_EQ(states, (std::vector<OrderState>{OrderState::Error, OrderState::Complete}));
    EXPECT_EQ(Money(), 1000);
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
}

TEST_F(EconomyPurchaseTest, UnknownEntryOrCodeFailsAtOnceAndHasNoPriceText) {
    Start();
    std::vector<OrderState> states;
    auto record = [&](PurchaseManager::PurchaseOrder& o) { states.push_back(o.state); };
    // Three different entry points are tried: by shop entry, by product code and by price. Each
    // must end in the callback, since a caller that got no answer would wait for good.
    ShopManager::BuyItem(99).OnComplete(record).Start();
    ShopManager::BuyEndlessReward(999, {}, "EndlessRewards").OnComplete(record).Start();
    ShopManager::BuyVolatileGift("g1", 0.01f, {}, "VolatileGift").OnComplete(record).Start();
    EXPECT_EQ(states, (std::vector<OrderState>{OrderState::Error, OrderState::Error, OrderState::Error}));
    EXPECT_EQ(manager->GetStorePurchaseString(999), "");
    EXPECT_EQ(manager->GetStoreBeforeDiscountString(999, 0.5f), "");
    EXPECT_TRUE(Logged(errors, "no entry 99"));
    EXPECT_TRUE(Logged(errors, "no product of code 999"));
    EXPECT_TRUE(engine::SdkLog::Entries("Store").size() == 1u);  // only "initialised": nothing reached the store
    // A blank source is logged and replaced.
    GlobalVars::PurchaseSource = " ";
    // The source is a single space, so the check covers whitespace and not just an empty string.
    // No frames follow, so this order is still unanswered when the test ends.
    ShopManager::BuyItem(8).OnComplete(record).Start();
    EXPECT_EQ(GlobalVars::PurchaseSource, "Default");
    EXPECT_TRUE(Logged(errors, "没有设置 GlobalVars.PurchaseSource"));
}

TEST_F(EconomyPurchaseTest, DoublePackStepsUpWithTheTotal) {
    Start();
    // At most one pack is doubled at a time. A bound belongs to the next pack: at 4.99 pack 8
    // stops and pack 9 takes over, and at 9.99 pack 9 gives way to pack 10. From 20 on none is
    // doubled.
    struct Case {
        float total;
        bool p8, p9, p10;
    } cases[] = {{0.0f, true, false, false},
                 {4.99f, false, true, false},
                 {9.99f, false, false, true},
                 {19.99f, false, false, true},  // the single-precision 19.99 is below the double 19.99
                 {20.0f, false, false, false}};
    for (const Case& c : cases) {
        // Sets the total directly, so each row stands alone and needs no purchases to reach its
        // amount.
        manager->SetTotalPurchaseForTests(c.total);
        EXPECT_EQ(ShopManager::IsDoubleItem(8), c.p8) << c.total;
        EXPECT_EQ(ShopManager::IsDoubleItem(9), c.p9) << c.total;
        EXPECT_EQ(ShopManager::IsDoubleItem(10), c.p10) << c.total;
    }
}

TEST_F(EconomyPurchaseTest, PriceTextsBeforeDiscountKeepTheStoreForm) {
    // The discount is the share of the full price still being paid, so the price is divided by it,
    // and the shown amount ends in .99. For example 4.99 / 0.5 = 9.98 shows as 9.99, 1234.56 / 0.5
    // = 2469.12 as 2,469.99, and 4.99 / 0.25 = 19.96 as 19.99. Currency text, its position and the
    // digit grouping are kept.
    struct Case {
        const char* store;
        float discount;
        const char* want;
    } cases[] = {
        {"US$4.99", 0.5f, "US$9.99"},
        {"$1,234.56", 0.5f, "$2,469.99"},
        {"4.99 €", 0.25f, "19.99 €"},
        {"free", 0.5f, "9.98"},       // no digits: twice the dollar estimate, two decimals
        {"US$4.99", 0.0f, "US$4.99"},  // no discount: the store text, with an error line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        errors.clear();
        // The price is pasted into the JSON unescaped, so a new row must not contain quotes or
        // backslashes.
        Start(std::string(R"({"prices": {"com.test.game.diamond.pack1": ")") + c.store + "\"}}");
        EXPECT_EQ(manager->GetStoreBeforeDiscountString(3, c.discount), c.want);
        // Only the two fallback rows are required to log an error. The others are judged by their
        // text alone.
        if (c.discount == 0.0f || std::string(c.store) == "free") {
            EXPECT_FALSE(errors.empty());
        }
    }
    Start(R"({"prices": {"com.test.game.diamond.pack1": "US$4.99"}})");
    // Leaving the discount out gives the same result as 0.5.
    EXPECT_EQ(manager->GetStoreBeforeDiscountString(3), "US$9.99");
}

TEST_F(EconomyPurchaseTest, FormatMoneyAndTheDollarEstimateByCountry) {
    // Digits are grouped in threes to the left of the decimal point only; the sign and the
    // fraction are carried over unchanged.
    for (auto [in, out] : std::vector<std::pair<const char*, const char*>>{
             {"-1234", "-1,234"}, {"999.5", "999.5"}, {"1234567.5", "1,234,567.5"}, {"123", "123"}, {"1000", "1,000"}}) {
        EXPECT_EQ(PurchaseManager::FormatMoney(in), out) << in;
    }
    // Covers no address data at all, data with an empty code, a lower-case code that must still
    // match, and a code without a rate. Where no rate applies the amount counts as dollars: 10
    // stays 10, while "jp" gives 10 * 0.0068 = 0.068 and "GB" gives 10.8.
    struct Case {
        std::optional<std::string> country;
        float want;
    } cases[] = {{std::nullopt, 10.0f}, {"", 10.0f}, {"jp", 10.0f * 0.0068f}, {"GB", 10.8f}, {"ZZ", 10.0f}};
    for (const Case& c : cases) {
        // The data object has to exist before its country code can be written two lines below.
        if (c.country) IpDetector::UserIpData = IpDetector::IpData{};
        else IpDetector::UserIpData.reset();
        if (c.country) IpDetector::UserIpData->CountryCode = *c.country;
        EXPECT_FLOAT_EQ(PurchaseManager::GetRealUSDPrice(10.0f), c.want) << c.country.value_or("<none>");
    }
}

TEST_F(EconomyPurchaseTest, EarlyPurchaserIsCountedFromTheRegistrationTime) {
    Start(R"({"answerFrames": 1})");
    WrenfoldPlugin::RegisterTime = App::LocalNow();
    EXPECT_FALSE(manager->IsEarlyPurchaseUser());  // no purchase
    BuyShop(8, 3);
    EXPECT_FALSE(manager->IsEarlyPurchaseUser());  // at the registration time: 0 days
    // Moves the registration back instead of the clock forward, which puts the purchase just made
    // 3 days after it.
    WrenfoldPlugin::RegisterTime = DateTime::FromTicks(App::LocalNow().Ticks - 3 * DateTime::TicksPerDay);
    // Loading again makes the manager take the first purchase time from storage, so the stored
    // value is tested too.
    manager->Load();
    EXPECT_TRUE(manager->IsEarlyPurchaseUser());
    // The result changes without another load, so the registration time is read at the moment of
    // the question.
    WrenfoldPlugin::RegisterTime = DateTime::FromTicks(App::LocalNow().Ticks - 16 * DateTime::TicksPerDay);
    EXPECT_FALSE(manager->IsEarlyPurchaseUser());  // past "PurchaseLimitDay" (15)
    EXPECT_EQ(PurchaseManager::GetFirstPurchaseTime(), manager->FirstPurchaseTime().Ticks);
    // This static value is not cleared by TearDown, so the test empties it itself.
    WrenfoldPlugin::RegisterTime = {};
}

TEST_F(EconomyPurchaseTest, PackagePlaceholderIsReplacedOnce) {
    PurchaseSetting& catalogue = *PurchaseSetting::Instance();
    EXPECT_TRUE(catalogue.m_isFirest);
    // Reading the list directly doesn't trigger the replacement, so the raw text must be checked
    // before the first lookup on the next line.
    EXPECT_EQ(catalogue.GooglePlay[0].purchaseId, "{Package}.diamond.small");
    EXPECT_EQ(catalogue.GetPurchaseItem(1)->purchaseId, "com.test.game.diamond.small");
    EXPECT_FALSE(catalogue.m_isFirest);
    catalogue.SetPackageName("other");
    // The first lookup replaced the placeholder throughout, so a later package name has nothing
    // left to change.
    EXPECT_EQ(catalogue.GetPurchaseItems()[0].purchaseId, "com.test.game.diamond.small");
    EXPECT_TRUE(catalogue.HasPurchaseId("com.test.game.subscription.week"));
    // A float argument selects the lookup by price, while the integer used earlier selects the
    // lookup by code. The f suffix is therefore needed.
    EXPECT_EQ(catalogue.GetPurchaseItem(6.99f)->code, 13);
    EXPECT_EQ(ShopItemConfig::GetShopItem(8)->GetItemName(), "Pouch of Diamonds");
}

TEST_F(EconomyPurchaseTest, TheCataloguesAgreeAndTheTestsSettingsPriceEveryProduct) {
    PurchaseSetting& catalogue = *PurchaseSetting::Instance();
    // Still takes effect here because nothing has been looked up since the records were loaded.
    // The settings file read below must price products under this package name.
    catalogue.SetPackageName("com.wrenfold.hollowtop");
    std::vector<int> orders;
    for (const ShopItemConfig::ShopItem& entry : ShopItemConfig::Instance()->ShopItems) {
        SCOPED_TRACE(entry.shopItemId);
        // An assertion, since a shop entry without a product makes the rest of the check
        // pointless.
        ASSERT_NE(catalogue.GetPurchaseItem(entry.purchaseCode), nullptr);
        EXPECT_FALSE(entry.GetItemName().empty());
        if (entry.order > 0) orders.push_back(entry.order);
    }
    // Shop entries count from 1 with their own order; the double packs, the subscription, the
    // piggy entries and the pass ticket exist, the ones sold elsewhere with order 0.
    std::sort(orders.begin(), orders.end());
    // After sorting, position i must hold i + 1, which rules out gaps and duplicates alike: 1, 2,
    // 2 fails at the third place, where 3 is expected.
    for (std::size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i], int(i) + 1);
    for (int id : {8, 9, 10}) EXPECT_GT(ShopItemConfig::GetShopItem(id)->order, 0) << id;
    for (int id : {13, 15, 16, 17, 18}) EXPECT_EQ(ShopItemConfig::GetShopItem(id)->order, 0) << id;
    EXPECT_EQ(catalogue.GetPurchaseItem(ShopItemConfig::GetSubscribeItem()->purchaseCode)->type,
              PurchaseSetting::PurchaseItemType::Subscription);

    // Builds the manager by hand instead of calling Start, because Start would replace the
    // settings just loaded from the file.
    ASSERT_TRUE(engine::SdkSettings::LoadFile(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/tests/game/data/economy-settings.json"));
    engine::StoreService::Reset();
    manager = std::make_unique<PurchaseManager>();
    manager->Load({});
    for (const PurchaseSetting::PurchaseItem& product : catalogue.GetPurchaseItems()) {
        SCOPED_TRACE(product.code);
        const std::string text = manager->GetStorePurchaseString(product.code);
        // Checked apart from the comparison below, so a product without a price in the settings is
        // reported as exactly that.
        EXPECT_NE(engine::StoreService::PriceText(product.purchaseId), "");
        EXPECT_EQ(text, engine::StoreService::PriceText(product.purchaseId));
        // The store's text must contain the catalogue price with two decimals, so the two sources
        // can't drift apart unnoticed.
        EXPECT_NE(text.find(FormatFixed2(product.price)), std::string::npos) << text;
    }
}

TEST_F(EconomyPurchaseTest, BadStoredTotalsReadAsTheirDefaults) {
    // One bad value per stored key: a negative total, a NaN, text that is no time, a negative
    // time, and a number where the order list needs a string.
    struct Case {
        const char* key;
        std::function<void()> write;
    } cases[] = {
        {"TotalPurchase", [] { engine::PlayerPrefs::SetFloat("TotalPurchase", -3.0f); }},
        {"TotalPayByConfigPrice", [] { engine::PlayerPrefs::SetFloat("TotalPayByConfigPrice", NAN); }},
        {"FirstPurchaseTime", [] { engine::PlayerPrefs::SetString("FirstPurchaseTime", "yesterday"); }},
        {"LastPurchaseTime", [] { engine::PlayerPrefs::SetString("LastPurchaseTime", "-5"); }},
        {"PurchasedOrders", [] { engine::PlayerPrefs::SetString("PurchasedOrders", R"([{"purchaseId": 3}])"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each row starts from empty storage, so the defaults expected below can't come from, or
        // be hidden by, another row's value.
        engine::PlayerPrefs::DeleteAll();
        // Written before Start because the manager reads its stored values while loading.
        c.write();
        errors.clear();
        Start();
        // Exactly one line: the bad value is reported, and the keys that are simply missing are
        // not.
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(PurchaseManager::TotalPurchase(), 0.0f);
        EXPECT_EQ(manager->TotalPayByConfigPrice(), 0.0f);
        EXPECT_EQ(manager->FirstPurchaseTime().Ticks, 0);
        EXPECT_EQ(manager->LastPurchaseTime().Ticks, 0);
        // The numeric id in the malformed list must not be turned into the string "3" and counted.
        EXPECT_EQ(manager->PurchasedCount("3"), 0);
    }
}

// ---- exactly once ----

TEST_F(EconomyPurchaseTest, StartSettlesPaidOrdersByTheirJournal) {
    TempFolder dir;
    // A first run pays three orders and dies before any grant: the store holds the payments,
    // the journal holds the records.
    Start(R"({"answerFrames": 1})", dir.path.string());
    std::vector<std::string> ids;
    for (int shopItem : {8, 9, 10}) {
        auto prepare = ShopManager::BuyItem(shopItem);
        // The id is taken before the purchase starts, so the test can later refer to the order at
        // the store and in the journal.
        ids.push_back(prepare.Order().orderId);
        prepare.OnComplete([](PurchaseManager::PurchaseOrder&) {}).Start();
        // The answer is dropped, as a kill between payment and grant would.
        engine::StoreService::Reset();
        // Opens the store on the same folder again, so the next purchase in the loop finds it
        // initialised.
        engine::StoreService::Initialize(dir.path);
    }
    ASSERT_EQ(engine::StoreService::Ledger().size(), 0u);  // the resets dropped the answers before payment
    // Make the three payments the store would have recorded.
    engine::SdkSettings::LoadText(R"({"store": {"answerFrames": 1}})");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Pays directly at the store under the journal's order ids, bypassing the manager, so
        // nothing is granted. The product id "p" matches no pack, so a correct grant later can
        // only come from the game's own record.
        engine::StoreService::Purchase(ids[i], "p", engine::StoreService::ProductKind::OneOff, {});
        engine::SdkPump::Run();
    }
    ASSERT_EQ(engine::StoreService::Ledger().size(), 3u);
    // Order 0 was granted before the kill (its mark stands); order 1 is pending; order 2's record
    // is broken. A stale record of an order the store never took is in the journal too.
    DB::DeleteKey("PurchasePending" + ids[0]);
    // A mark without a pending record is the state between a committed grant and the store's
    // finish, so the next start should finish the order without paying again.
    DB::SetInt("PurchaseGranted" + ids[0], 1);
    DB::SetString("PurchasePending" + ids[2], "{broken");
    // The journal is a list of order ids separated by newlines, which is how an extra one can be
    // appended by hand.
    DB::SetString("PurchaseJournal", DB::GetString("PurchaseJournal") + "\nstale");
    DB::SetString("PurchasePendingstale", "{}");
    // A paid order the game never knew.
    engine::StoreService::Purchase("foreign", "p", engine::StoreService::ProductKind::OneOff, {});
    engine::SdkPump::Run();

    infos.clear();
    errors.clear();
    // Drops the balances held in memory, so the second start has to load them from storage as a
    // new process would.
    LocalUser::ResetForTests();
    Start(R"({"answerFrames": 1})", dir.path.string());
    Frames(2);
    EXPECT_EQ(Money(), 1100);  // order 1 (pack 9, not doubled at a total of 0) was granted
    EXPECT_EQ(DB::GetInt("BuyCount2"), 1);
    // Only order 1 is counted. Order 0 was already marked as granted, so finishing it must not
    // raise the count.
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 1);
    EXPECT_EQ(Finishes(ids[0]), 1);
    EXPECT_EQ(Finishes(ids[1]), 1);
    EXPECT_EQ(Finishes(ids[2]), 0);      // broken record: kept and unfinished
    EXPECT_EQ(Finishes("foreign"), 0);   // unknown: unfinished, nothing lost
    EXPECT_TRUE(PurchaseManager::HasPendingRecord(ids[2]));
    EXPECT_FALSE(PurchaseManager::HasPendingRecord("stale"));
    EXPECT_FALSE(PurchaseManager::HasGrantedMark(ids[0]));
    // The stale id leaves the journal because the store holds no payment for it, while the broken
    // one stays because the store does.
    EXPECT_EQ(PurchaseManager::JournalOrderIds(), std::vector<std::string>{ids[2]});
    EXPECT_TRUE(Logged(errors, "does not parse"));
    EXPECT_TRUE(Logged(errors, "foreign"));
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                            [&](const std::string& l) { return l.find("recovered order " + ids[1]) != std::string::npos; }),
              1);
    // Recovered orders are granted silently: the player sees neither a message box nor a reward
    // window at launch.
    EXPECT_TRUE(ShopManager::ShownBoxes().empty());
    EXPECT_EQ(GameRewardManager::Instance()->GetMoneys(), 0);  // no presentation waits
    EXPECT_TRUE(GameRewardManager::Instance()->Presentations().empty());

    // A store still initialising keeps everything for later.
    Start(R"({"init": "initing", "initFrames": 50})", dir.path.string());
    // Two of the 50 initialising frames pass, so the store can't yet say which orders are paid and
    // nothing may be removed.
    Frames(2);
    EXPECT_TRUE(PurchaseManager::HasPendingRecord(ids[2]));
    EXPECT_FALSE(manager->Settled());
}

TEST_F(EconomyPurchaseTest, AGrantThatCannotCommitLeavesTheOrderForTheNextStart) {
    TempFolder dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // Replaces the in-memory storage from SetUp with a file, because the test needs a second
    // connection to the same database.
    engine::PlayerPrefs::Open(file);
    Start(R"({"answerFrames": 2})", dir.path.string());
    GlobalVars::PurchaseSource = "HUD";
    auto prepare = ShopManager::BuyItem(10);
    const std::string id = prepare.Order().orderId;
    prepare.OnComplete(&ShopManager::CompleteShopPurchase).Start();
    // Another connection holds the store's write lock when the answer comes.
    engine::PreferenceStore other;
    ASSERT_TRUE(other.Open(file));
    // The open batch holds the write lock through the frames below, so the grant can't be
    // committed when the payment arrives.
    ASSERT_TRUE(other.BeginBatch());
    Frames(4);
    // Zero rather than -1 shows that the payment did reach the ledger and only the finish was
    // withheld. Finishing before the grant is stored could lose a paid order.
    EXPECT_EQ(Finishes(id), 0);
    EXPECT_TRUE(Logged(errors, "stays unfinished"));
    // Releases the lock before the next start, which needs to write the grant.
    other.EndBatch(false);
    other.Close();
    // The next start grants it from the record, once.
    LocalUser::ResetForTests();
    Start(R"({"answerFrames": 2})", dir.path.string());
    Frames(2);
    // Pack 10 pays a single 2400, since it is not doubled at a total of 0. Reading the stored
    // value shows that the grant was committed, and that the failed attempt left nothing behind to
    // add to it.
    EXPECT_EQ(DB::GetInt("UserMoney"), 2400);
    EXPECT_EQ(Finishes(id), 1);
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    // Closed here because the folder is deleted when this test body ends, which is before TearDown
    // runs.
    engine::PlayerPrefs::Close();
}

}  // namespace
