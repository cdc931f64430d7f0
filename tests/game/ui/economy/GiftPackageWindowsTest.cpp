// The two gift package windows built from their authored templates. The package window: each
// bag's discount, price, sold-out state and reward icons, a package of one gift, a price the
// catalogue lacks, and the buy button buying with the window's purchase source. The first-day
// window: its prices before and after the discount, its layouts, its tip and ad mark, a package
// of one gift and a price the catalogue lacks.

#include <optional>
#include <string>
#include <vector>

#include "economy/offers/VolatileGiftManager.h"
#include "framework/localization/LocalizationManager.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/economy/UIFirstDayGift.h"
#include "ui/economy/UIVolatileGift.h"

namespace {

using shop_test::ShopFixture;
using shop_test::ReadSource;
using Gift = VolatileGiftManager::GiftItem;

// Each test starts with a fresh manager and a package window that has not been shown yet. A test
// makes a package current, shows the window, then reads its nodes by template path. The order
// counts: the window is built before there is any package, so its content can only come from a
// later show.
class GiftPackageWindowsTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // The reset drops texts an earlier test may have left, so the labels and the expected
        // values both come from the same local file.
        LocalizationManager::Reset();
        LocalizationManager::LoadLocal();
        gifts = std::make_unique<VolatileGiftManager>();
        window = Build<UIVolatileGift>();
    }
    // The class name picks both the template file and the context name. A template that does not
    // build records a failure and gives null, so the caller has to check the result before using
    // it.
    template <class T>
    T* Build() {
        const std::string text = ReadSource(std::string("assets/bundles/ui/ui_common/") + T::kClassName + ".template");
        engine::TemplateContext context;
        context.templateName = T::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    void TearDown() override {
        // The manager goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        gifts.reset();
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    static Gift MakeGift(const std::string& id, float price, float discount, int rewards) {
        Gift g;
        g.id = id;
        g.price = price;
        g.discount = discount;
        // Each slot gets its own amount, so three rewards are 100, 200 and 300 coins and an icon
        // showing its neighbour's count fails the comparison.
        for (int i = 0; i < rewards; ++i) g.rewards.push_back({ResType::Coin, GameItem::ItemPreGame_Rainbow, 100 * (i + 1), 0});
        return g;
    }
    // Makes the package of these gifts current.
    void SetPackage(std::vector<Gift> list, VolatileGiftManager::PackageType type = VolatileGiftManager::PackageType::Normal) {
        // The name is a localization key, because the window's title is later compared with the
        // text of that key.
        VolatileGiftManager::PackageItem package;
        package.id = "Weekend1";
        package.name = "UI_FestivalPack_Soldout";
        package.type = type;
        package.gifts = std::move(list);
        gifts->SetConfig(VolatileGiftManager::GiftPackageConfig{{package}});
        gifts->m_isActive = true;
        // The pointer is taken after SetConfig and from the manager's own list; the local package
        // ends with this function and would leave it dangling.
        gifts->currentPackage = &gifts->Packages().front();
    }
    // Makes the package of these gifts current and shows the package window.
    void Show(std::vector<Gift> list) {
        SetPackage(std::move(list));
        UIWindowManager::Pop<UIVolatileGift>(window);
        Frames(30);
    }
    std::string BagText(int bag, const std::string& path) {
        auto* t = Find<engine::Text>(window->Bag(bag).transform.get(), path);
        return t ? t->text : "<none>";
    }
    // Only for prices the catalogue holds: the item found is dereferenced without a check. The
    // 0.01 cases therefore compare with a literal empty text.
    std::string Price(float price) {
        return purchase->GetStorePurchaseString(PurchaseSetting::Instance()->GetPurchaseItem(price)->code);
    }

    std::unique_ptr<VolatileGiftManager> gifts;
    UIVolatileGift* window = nullptr;
};

TEST_F(GiftPackageWindowsTest, BagsShowDiscountPriceRewardsAndTheSoldOutButton) {
    // The stored count is keyed by the gift's id and is set before the show. It uses up the second
    // gift, while the first has no purchase set here and stays buyable.
    DB::SetInt("Buy_Times_WeekendGift2", 1);
    Show({MakeGift("WeekendGift1", 4.98f, 2.5f, 3), MakeGift("WeekendGift2", 19.98f, 5.0f, 7)});
    // Without this guard an empty store price would match an empty label and the price check would
    // prove nothing.
    ASSERT_FALSE(Price(4.98f).empty());
    struct Case {
        int bag;
        std::string discount, price;
        bool buyable;
        int icons;
    };
    // The discount is held in tenths: 2.5 reads as 25% and 5.0 as 50%. A sold-out bag keeps its
    // discount and icons; only its price text and button change.
    const Case cases[] = {
        {0, "25% OFF", Price(4.98f), true, 3},
        {1, "50% OFF", LocalizationManager::GetLocalizationStr("UI_FestivalPack_Soldout"), false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bag " + std::to_string(c.bag + 1));
        UIVolatileGift::GiftBag& bag = window->Bag(c.bag);
        EXPECT_TRUE(Shown(bag.transform.get()));
        EXPECT_EQ(BagText(c.bag, "TextDiscount"), c.discount);
        EXPECT_EQ(BagText(c.bag, "ButtonBuy/TextPrice"), c.price);
        EXPECT_EQ(bag.buttonBuy->interactable, c.buyable);
        for (int i = 0; i < UIVolatileGift::kItemSlots; ++i) {
            engine::Transform* icon = Find(bag.transform.get(), "Item" + std::to_string(i + 1));
            // A wrong visibility ends the test here. The counts are read only below c.icons, which
            // keeps the index inside the gift's rewards.
            ASSERT_EQ(Shown(icon), i < c.icons) << "icon " << i;
            if (i < c.icons) {
                EXPECT_EQ(BagText(c.bag, "Item" + std::to_string(i + 1) + "/TextCount"),
                          GetCountStr(bag.gift->rewards[static_cast<std::size_t>(i)]));
            }
        }
    }
    EXPECT_EQ(Find<engine::Text>(window->transform(), "TextTitle")->text,
              LocalizationManager::GetLocalizationStr("UI_FestivalPack_Soldout"));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The buyable bag buys with the window's source; the sold-out one cannot be pressed.
    window->Bag(0).buttonBuy->onClick.Invoke();
    EXPECT_EQ(GlobalVars::PurchaseSource, "VolatileGift");
}

TEST_F(GiftPackageWindowsTest, AOneGiftPackageHidesTheEmptyBagAndAnUnknownPriceShowsNone) {
    // One show covers both faults: a single gift for two bags, and a price without a product.
    Show({MakeGift("WeekendGift1", 0.01f, 3.0f, 2)});
    EXPECT_TRUE(Shown(window->Bag(0).transform.get()));
    EXPECT_FALSE(Shown(window->Bag(1).transform.get()));
    EXPECT_TRUE(LoggedError("holds 1 gifts; the empty bag is hidden"));
    // The discount comes from the gift itself, so it is still shown when the price cannot be
    // found.
    EXPECT_EQ(BagText(0, "TextDiscount"), "30% OFF");
    EXPECT_EQ(BagText(0, "ButtonBuy/TextPrice"), "");
    EXPECT_TRUE(LoggedError("no catalogue product costs 0.01"));
}

TEST_F(GiftPackageWindowsTest, TheFirstDayWindowShowsLayoutAWithBothPricesAndBuysTheFirstGift) {
    auto* first = Build<UIFirstDayGift>();
    ASSERT_NE(first, nullptr);
    const int code = PurchaseSetting::Instance()->GetPurchaseItem(2.49f)->code;
    struct Case {
        const char* name;
        std::vector<Gift> gifts;
        bool removedAds;
        std::string priceNew, priceOld, secondId;
    };
    // The cases share one window and run in this order, which is why the second id stays
    // "FirstDayGift2" after the first case. The old price takes the discount as a fraction: 5.0
    // becomes 0.5 and 4.0 becomes 0.4.
    const Case cases[] = {
        {"two gifts", {MakeGift("FirstDayGift1", 2.49f, 5.0f, 4), MakeGift("FirstDayGift2", 9.98f, 4.0f, 4)}, false,
         purchase->GetStorePurchaseString(code), purchase->GetStoreBeforeDiscountString(code, 0.5f), "FirstDayGift2"},
        // One gift fills the first slot only; the second keeps what the last show put there.
        {"one gift, ads removed", {MakeGift("FirstDayGift3", 2.49f, 4.0f, 1)}, true, purchase->GetStorePurchaseString(code),
         purchase->GetStoreBeforeDiscountString(code, 0.4f), "FirstDayGift2"},
        // A price the catalogue lacks leaves both price texts empty.
        {"no product", {MakeGift("FirstDayGift4", 0.01f, 5.0f, 1)}, false, "", "", "FirstDayGift2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPackage(c.gifts, VolatileGiftManager::PackageType::FirstDay);
        // The tag outlasts a case, so it is set or cleared each time; otherwise the third case
        // would inherit the removed ads of the second.
        if (c.removedAds) WrenfoldPlugin::Ads().TagPurchase(); else WrenfoldPlugin::Ads().UnTagPurchase();
        UIWindowManager::Pop<UIFirstDayGift>(first);
        Frames(30);
        auto text = [&](const std::string& path) {
            auto* t = Find<engine::Text>(first->transform(), path);
            return t ? t->text : std::string("<none>");
        };
        EXPECT_EQ(first->GiftItems()[0].id, c.gifts[0].id);
        EXPECT_EQ(first->GiftItems()[1].id, c.secondId);
        EXPECT_TRUE(Shown(Find(first->transform(), "FirstDayBG1")));
        EXPECT_FALSE(Shown(Find(first->transform(), "FirstDayBG2")));
        EXPECT_EQ(text("FirstDayGitrBuy1/TextPriceNew"), c.priceNew);
        EXPECT_EQ(text("FirstDayGitrBuy1/TextPriceOld"), c.priceOld);
        EXPECT_EQ(text("Tip"), LocalizationManager::GetLocalizationStr("UIFirstDayGift_Tip1"));
        EXPECT_EQ(Shown(Find(first->transform(), "RemoveAdsFlag")), !c.removedAds);
        // The window is closed and given frames to finish, so the next case is a new show that
        // reads the new package.
        UIWindowManager::ClosePop();
        Frames(30);
    }
    // Shows that the prices compared in the loop were real texts and not two empty ones.
    EXPECT_FALSE(purchase->GetStorePurchaseString(code).empty());
    EXPECT_TRUE(LoggedError("no catalogue product costs 0.01"));

    // Layout A's button buys the first gift with its source.
    SetPackage({MakeGift("FirstDayGift1", 2.49f, 5.0f, 4)}, VolatileGiftManager::PackageType::FirstDay);
    UIWindowManager::Pop<UIFirstDayGift>(first);
    Frames(30);
    // One gift is enough here, since this button buys the first. The source differs from the
    // package window's "VolatileGift", so the two windows can be told apart.
    Find<engine::Button>(first->transform(), "FirstDayGitrBuy1")->onClick.Invoke();
    EXPECT_EQ(GlobalVars::PurchaseSource, "FirstDayGiftA");
}

}  // namespace
