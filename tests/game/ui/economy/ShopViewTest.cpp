// The shop page on its own object tree: which entries show and in what order for each player
// state and host, how packages and diamond packs are filled, the catalogue faults, the scroll
// reset, and a purchase from a buy button through the store stand-in.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "framework/settings/CloudFlag.h"
#include "tests/game/support/ShopTestSupport.h"
#include "tests/game/support/TableFlags.h"

namespace {

using shop_test::ShopFixture;
using From = UIShopView::PopFrom;

class ShopViewTest : public ShopFixture {
protected:
    // The shown entries in order, with their layout checked: each one below the one before as
    // soon as the refresh returns, and no entry outside the list left showing.
    std::vector<std::string> Listed(const UIShopView& v) {
        const std::vector<std::string> names = v.ShownEntries();
        float lastY = 1e9f;
        for (const std::string& name : names) {
            auto* rect = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(v.content.get(), name));
            if (!rect) continue;
            EXPECT_LT(rect->anchoredPosition.y, lastY) << name << " is laid out below the entry before it";
            lastY = rect->anchoredPosition.y;
        }
        for (engine::Transform* child : v.transform->children())
            EXPECT_FALSE(child->gameObject()->activeSelf() && child->gameObject()->name() != "ScrollView")
                << child->gameObject()->name() << " shows outside the list";
        return names;
    }
    // Sets an entry's stored purchase count to its limit (true) or to none.
    static void SoldOut(int shopItemId, bool soldOut) {
        const ShopItemConfig::ShopItem* item = ShopItemConfig::GetShopItem(shopItemId);
        ASSERT_NE(item, nullptr);
        DB::SetInt("BuyCount" + std::to_string(item->order), soldOut ? item->buyCount : 0);
    }
};

TEST_F(ShopViewTest, EntriesShowAndOrderByThePlayersStateAndTheHost) {
    // Two entries get a purchase limit so that selling them out can be played.
    for (ShopItemConfig::ShopItem& item : ShopItemConfig::Instance()->ShopItems)
        if (item.shopItemId == 11 || item.shopItemId == 8) item.buyCount = 1;
    OpenDailyGift();
    if (HasFatalFailure()) return;
    const DateTime monday = DateTime::FromParts(2021, 1, 11);

    enum class Gift { Off, First, Last };
    struct Case {
        const char* name;
        From from;
        bool extraView;
        bool paying = false;
        bool passActive = false;
        bool passPaid = false;
        Gift gift = Gift::Off;
        std::vector<int> soldOut = {};
        std::vector<std::string> expected = {};
    };
    const std::string ads = "RemoveAds", pass_ = "BattlePassItem", gift = "DailyGiftItem", more = "MoreOffersItem";
    const std::string p11 = "ShopItem11", p12 = "ShopItem12", c8 = "ShopItem8", c9 = "ShopItem9", c10 = "ShopItem10";
    const Case cases[] = {
        {"two packages, two packs, more offers", From::UIShop, false, false, false, false, Gift::Off, {}, {ads, p11, p12, c8, c9, more}},
        {"more offers opens every entry", From::UIShop, true, false, false, false, Gift::Off, {}, {ads, p11, p12, c8, c9, c10}},
        {"the ticket takes a package place", From::UIShop, false, false, true, false, Gift::Off, {}, {ads, pass_, p11, c8, c9, more}},
        {"a bought ticket is not offered", From::UIShop, false, false, true, true, Gift::Off, {}, {ads, p11, p12, c8, c9, more}},
        {"the ticket in the full list", From::UIShop, true, false, true, false, Gift::Off, {}, {ads, pass_, p11, p12, c8, c9, c10}},
        {"a paying player has no ads notice", From::UIShop, false, true, false, false, Gift::Off, {}, {p11, p12, c8, c9, more}},
        {"a paying player sees the ticket first", From::UIShop, false, true, true, false, Gift::Off, {}, {pass_, p11, c8, c9, more}},
        {"a sold-out package gives its place", From::UIShop, false, false, true, false, Gift::Off, {11}, {ads, pass_, p12, c8, c9, more}},
        {"a sold-out pack gives its place", From::UIShop, false, false, false, false, Gift::Off, {8}, {ads, p11, p12, c9, c10, more}},
        {"sold out in the full list", From::UIShop, true, false, false, false, Gift::Off, {11, 8}, {ads, p12, c9, c10}},
        {"never a daily gift in the shop window", From::UIShop, true, false, false, false, Gift::First, {}, {ads, p11, p12, c8, c9, c10}},
        {"the gift after the ticket before this week's first claim", From::HUDShopBoard, true, false, true, false, Gift::First, {},
         {ads, pass_, gift, p11, p12, c8, c9, c10}},
        {"the gift after more offers once claimed on an earlier day", From::HUDShopBoard, false, false, false, false, Gift::Last, {},
         {ads, p11, p12, c8, c9, more, gift}},
        {"the gift last in the full list", From::HUDShopBoard, true, false, false, false, Gift::Last, {}, {ads, p11, p12, c8, c9, c10, gift}},
        {"back to the plain page", From::HUDShopBoard, false, false, false, false, Gift::Off, {}, {ads, p11, p12, c8, c9, more}},
    };
    // One page per host, refreshed through every case in turn, so entries move in and out.
    std::map<From, std::unique_ptr<UIShopView>> pages;
    GlobalVars::PurchaseSource = "Default";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!pages[c.from]) {
            MakeView(c.from);
            pages[c.from] = std::move(view);
        }
        if (c.paying) WrenfoldPlugin::Ads().TagPurchase(); else WrenfoldPlugin::Ads().UnTagPurchase();
        BattlePassManager::active = c.passActive;
        pass->m_paidUser = c.passPaid;
        ModuleSwitch::Instance()->ShopDailyGift = {"ShopDailyGift", c.gift != Gift::Off};
        dailyGift->DetectActive();
        dailyGift->ClaimedDate(c.gift == Gift::Last ? monday : DateTime{});
        dailyGift->ClaimedWeek(c.gift == Gift::Last ? monday : DateTime{});
        for (int id : {8, 11}) SoldOut(id, std::find(c.soldOut.begin(), c.soldOut.end(), id) != c.soldOut.end());
        UIShopView& page = *pages[c.from];
        page.Refresh(c.extraView);
        EXPECT_EQ(Listed(page), c.expected);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ShopViewTest, PackagesFillTheirSlotsAndDiamondPacksShowTheirDouble) {
    UIShopView& page = MakeView(From::UIShop);
    GlobalVars::PurchaseSource = "AddStep";
    page.Refresh(true);
    auto* root = page.content.get();
    auto text = [&](const std::string& path) {
        auto* t = Find<engine::Text>(root, path);
        return t ? t->text : std::string("<none>");
    };
    // The nine-reward package: its diamonds and eight slots; the eight-reward one: seven slots.
    for (int id : {11, 12}) {
        SCOPED_TRACE(id);
        const ShopItemConfig::ShopItem* entry = ShopItemConfig::GetShopItem(id);
        ASSERT_NE(entry, nullptr);
        int money = 0, slots = 0;
        for (const CommonReward& r : entry->contents.commonReward) {
            if (r.type == ResType::Money) money = r.count;
            else ++slots;
        }
        const std::string name = "ShopItem" + std::to_string(id);
        EXPECT_EQ(text(name + "/DiamondCount"), std::to_string(money));
        for (int i = 1; i <= UIShopView::kSlotCount; ++i)
            EXPECT_EQ(Shown(Find(root, name + "/Item" + std::to_string(i))), i <= slots) << "slot " << i;
        EXPECT_EQ(text(name + "/Item1/Count"), GetCountStr(entry->contents.commonReward[1]));
        EXPECT_FALSE(text(name + "/Title").empty());
        EXPECT_EQ(text(name + "/Title"), entry->GetItemName());
    }
    EXPECT_EQ(text("ShopItem11/BuyBtn/Text"), "$14.99") << "the store's price text";
    EXPECT_EQ(text("ShopItem12/BuyBtn/Text"), "US$24.99");
    // Nothing spent yet: the first pack pays double, shown with its single count crossed out.
    EXPECT_EQ(text("ShopItem8/DiamondCount"), "1000");
    EXPECT_EQ(text("ShopItem8/FakeDiamondCount"), "500");
    EXPECT_TRUE(Shown(Find(root, "ShopItem8/DiscountTag")));
    EXPECT_TRUE(Shown(Find(root, "ShopItem8/FakeDiamondCount")));
    EXPECT_EQ(text("ShopItem9/DiamondCount"), "1100");
    EXPECT_FALSE(Shown(Find(root, "ShopItem9/DiscountTag")));
    EXPECT_FALSE(Shown(Find(root, "ShopItem9/FakeDiamondCount")));
    EXPECT_EQ(text("ShopItem8/BuyBtn/Text"), "US$4.99");
    // Past 4.99 spent, the double moves to the second pack.
    purchase_test::SetTotal(5.0f);
    page.Refresh(true);
    EXPECT_EQ(text("ShopItem8/DiamondCount"), "500");
    EXPECT_FALSE(Shown(Find(root, "ShopItem8/DiscountTag")));
    EXPECT_EQ(text("ShopItem9/DiamondCount"), "2200");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ShopViewTest, CatalogueFaultsAreLoggedAndThePageStillWorks) {
    auto& items = ShopItemConfig::Instance()->ShopItems;
    // A package of seven rewards, and one of nine coin and item rewards with no diamonds.
    ShopItemConfig::ShopItem seven = *ShopItemConfig::GetShopItem(12);
    seven.shopItemId = 20;
    seven.order = 20;
    seven.contents.commonReward.resize(7);
    ShopItemConfig::ShopItem nineSlots = *ShopItemConfig::GetShopItem(12);
    nineSlots.shopItemId = 21;
    nineSlots.order = 21;
    nineSlots.contents.commonReward.assign(9, CommonReward{ResType::Coin, GameItem::ItemPreGame_Rainbow, 10, 0});
    items.push_back(seven);
    items.push_back(nineSlots);

    UIShopView& page = MakeView(From::UIShop);
    EXPECT_TRUE(LoggedError(std::string(UIShopView::kPackageConfigError) + "20"));
    EXPECT_FALSE(LoggedError(std::string(UIShopView::kPackageConfigError) + "21")) << "nine rewards are a right package";
    // The odd package takes the nine-reward layout.
    auto height = [](engine::Transform* t) {
        const auto* e = t ? t->GetComponent<engine::LayoutElement>() : nullptr;
        return e ? e->preferredHeight : -1.0f;
    };
    EXPECT_EQ(height(Find(page.transform.get(), "ShopItem20")), height(Find(page.transform.get(), "PackageItem2")));
    EXPECT_NE(height(Find(page.transform.get(), "PackageItem1")), height(Find(page.transform.get(), "PackageItem2")));

    // A blank purchase source is logged under the host's name; the page refreshes all the same.
    errors.clear();
    GlobalVars::PurchaseSource = " ";
    page.Refresh(true);
    EXPECT_TRUE(LoggedError("UIShop")) << "tagged with the host";
    EXPECT_TRUE(LoggedError(UIShopView::kNoSourceError));
    const std::vector<std::string> shown = page.ShownEntries();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ShopItem20"), shown.end());
    // Nine slot rewards fill the eight slots; the one left out is logged once.
    for (int i = 1; i <= UIShopView::kSlotCount; ++i) EXPECT_TRUE(Shown(Find(page.content.get(), "ShopItem21/Item" + std::to_string(i))));
    const auto dropped = std::count_if(errors.begin(), errors.end(), [](const std::string& l) { return l.find("shop entry 21") != std::string::npos; });
    EXPECT_EQ(dropped, 1);
    page.Refresh(true);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](const std::string& l) { return l.find("shop entry 21") != std::string::npos; }), 1);
}

TEST_F(ShopViewTest, TheTicketShowsThePriceOfTheEntryThePassNames) {
    auto flags = std::make_unique<test_flags::TableFlags>();
    test_flags::TableFlags* remote = flags.get();
    CloudFlag::Install(std::move(flags));
    BattlePassManager::active = true;
    GlobalVars::PurchaseSource = "Default";
    UIShopView& page = MakeView(From::UIShop);
    auto cost = [&] {
        page.Refresh(false);
        auto* t = Find<engine::Text>(page.content.get(), "BattlePassItem/Cost");
        return t ? t->text : std::string("<none>");
    };
    struct Case {
        const char* name;
        float spent;
        const char* flag;  // null: not set
        const char* price;
    };
    // Entry 18 is the ticket's own product; entry 9 is sold at the second diamond pack's price.
    const Case cases[] = {
        {"a new player", 0.0f, nullptr, "$7.99"},
        {"the purchase test needs 4.99 spent", 4.0f, "1", "$7.99"},
        {"spent enough, outside the test", 5.0f, "0", "$7.99"},
        {"spent enough, in the test", 5.0f, "1", "$9.99"},
        {"flag unset", 5.0f, nullptr, "$7.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        purchase_test::SetTotal(c.spent);
        remote->values.erase("BattlePassPurchaseABTest");
        if (c.flag) remote->values["BattlePassPurchaseABTest"] = c.flag;
        EXPECT_EQ(cost(), c.price);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A catalogue without the ticket's entry leaves the price empty, logged; the ticket still shows.
    remote->values["BattlePassPurchaseABTest"] = "1";
    auto& items = ShopItemConfig::Instance()->ShopItems;
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& i) { return i.shopItemId == 9; }), items.end());
    EXPECT_EQ(cost(), "");
    EXPECT_TRUE(LoggedError("no battle pass ticket entry 9"));
    EXPECT_TRUE(Shown(Find(page.content.get(), "BattlePassItem")));
    CloudFlag::Reset();
}

TEST_F(ShopViewTest, ResetContentScrollsTheListBackToItsTop) {
    UIShopView& page = MakeView(From::HUDShopBoard);
    GlobalVars::PurchaseSource = "HudShopBoard";
    page.Refresh(true);
    auto* scroll = page.content->parent()->parent()->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    scroll->SetVerticalNormalizedPosition(0.0f);
    ASSERT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f) << "the list is longer than its view";
    page.ResetContent();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
}

TEST_F(ShopViewTest, ABuyButtonBuysThroughTheStoreAndTheNextRefreshHidesTheSoldOutEntry) {
    UIShopView& page = MakeView(From::UIShop);
    GlobalVars::PurchaseSource = "NotMoreHeart";
    // The nine-reward package sells three times; two are bought already.
    const ShopItemConfig::ShopItem* entry = ShopItemConfig::GetShopItem(12);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->buyCount, 3);
    DB::SetInt("BuyCount" + std::to_string(entry->order), 2);
    page.Refresh(false);
    ASSERT_EQ(page.ShownEntries(), (std::vector<std::string>{"RemoveAds", "ShopItem11", "ShopItem12", "ShopItem8", "ShopItem9", "MoreOffersItem"}));
    auto* buy = Find<engine::Button>(page.content.get(), "ShopItem12/BuyBtn");
    ASSERT_NE(buy, nullptr);
    buy->Press();
    StoreFrames(80);

    int diamonds = 0;
    for (const CommonReward& r : entry->contents.commonReward)
        if (r.type == ResType::Money) diamonds += r.count;
    EXPECT_EQ(Money(), diamonds) << "the package's diamonds are granted";
    EXPECT_EQ(DB::GetInt("BuyCount" + std::to_string(entry->order)), 3);
    const auto& shown = GameRewardManager::Instance()->Presentations();
    ASSERT_EQ(shown.size(), 1u) << "the reward window opens";
    EXPECT_EQ(shown[0].kind, GameRewardManager::Presentation::Kind::Window);
    EXPECT_EQ(shown[0].mode, UIWindowManager::WindowMode::Pop);
    EXPECT_EQ(shown[0].moneys, diamonds);
    // The purchase itself leaves the page as it was; the next refresh drops the sold-out entry,
    // and the remove-ads offer too: the purchase marked the player as paying on the one ads
    // adapter the page reads.
    EXPECT_TRUE(Shown(Find(page.content.get(), "ShopItem12")));
    page.Refresh(false);
    EXPECT_EQ(page.ShownEntries(), (std::vector<std::string>{"ShopItem11", "ShopItem8", "ShopItem9", "MoreOffersItem"}));
    // A more-offers press opens the full list in place.
    auto* moreBtn = Find<engine::Button>(page.transform.get(), "BtnMoreOffers");
    ASSERT_NE(moreBtn, nullptr);
    page.Refresh(false);
    moreBtn->Press();
    EXPECT_EQ(page.ShownEntries(), (std::vector<std::string>{"ShopItem11", "ShopItem8", "ShopItem9", "ShopItem10"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
