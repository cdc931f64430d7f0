// The offer windows under bad input (a broken template, a package the window cannot fill, a
// price or a level the records lack): each case ends with its one logged line and a window that
// still shows and closes on its close button, never a crash or a window left open.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "engine/json/Json.h"
#include "framework/localization/LocalizationManager.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/economy/UIFirstDayGift.h"
#include "ui/economy/UIPiggyBank.h"
#include "ui/economy/UIPiggyBuy.h"
#include "ui/economy/UISubscription.h"
#include "ui/economy/UIVolatileGift.h"

namespace {

using Gift = VolatileGiftManager::GiftItem;

// Drops every node of that name from a template.
void Drop(engine::Json& node, const std::string& name) {
    // A node without a child array ends the recursion. Only children are compared with the name,
    // so the root itself stays even if it bears it.
    auto it = node.find("children");
    if (it == node.end() || !it->is_array()) return;
    // Runs from the back because erasing shifts the later entries down: with three children it
    // visits 2, 1, 0, and with none the unsigned index does not wrap into the body. An erased node
    // takes its subtree along, so only kept nodes are searched further.
    for (std::size_t i = it->size(); i-- > 0;) {
        if ((*it)[i].value("name", std::string()) == name) it->erase(i);
        else Drop((*it)[i], name);
    }
}

// All cases run inside one test on the same three managers and the same window manager, so what
// one case sets stays until a later one replaces it. Each case therefore sets up what it depends
// on itself.
class OfferWindowsBadInputTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LocalizationManager::LoadLocal();
        gifts = std::make_unique<VolatileGiftManager>();
        subscription = std::make_unique<SubscribeManager>();
        subscription->m_isActive = true;
        piggy = std::make_unique<PiggyBankManager>();
    }
    void TearDown() override {
        // The managers go in the reverse order of their creation, and before the base fixture is
        // torn down.
        piggy.reset();
        subscription.reset();
        gifts.reset();
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    // The window of that class, made from its template (less the dropped children) the first
    // time a case asks for it.
    template <class T>
    UIWindowManager::UIWindow* Build(const std::vector<std::string>& dropped = {}) {
        // Three cases ask for the package window and share the one made first. The dropped names
        // count only on that first build; for a window that already exists they are ignored.
        if (UIWindowManager::UIWindow* made = manager->TryGetWindow(T::kClassName)) return made;
        engine::Json text = engine::Json::parse(shop_test::ReadSource(std::string("assets/bundles/ui/ui_common/") + T::kClassName + ".template"));
        for (const std::string& name : dropped) Drop(text, name);
        engine::TemplateContext context;
        context.templateName = T::kClassName;
        std::string error;
        // The dumped text is a temporary that lives until this call returns, which is long enough
        // for the view passed in.
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text.dump()), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    void SetPackage(std::vector<Gift> list, VolatileGiftManager::PackageType type) {
        VolatileGiftManager::PackageItem package;
        package.id = "Broken1";
        package.type = type;
        package.gifts = std::move(list);
        gifts->SetConfig(VolatileGiftManager::GiftPackageConfig{{package}});
        gifts->m_isActive = true;
        // Points into the manager's stored list, so it has to be set again after each SetConfig.
        gifts->currentPackage = &gifts->Packages().front();
    }
    static Gift MakeGift(const std::string& id, float price) {
        Gift g;
        g.id = id;
        g.price = price;
        g.discount = 5.0f;
        g.purchaseTimes = 1;
        g.rewards = {{ResType::Coin, GameItem::ItemPreGame_Rainbow, 100, 0}};
        return g;
    }
    // Counts the lines that hold the part, not just whether there is one, so the loop can ask for
    // at least one line or for exactly one.
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : errors) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<VolatileGiftManager> gifts;
    std::unique_ptr<SubscribeManager> subscription;
    std::unique_ptr<PiggyBankManager> piggy;
};

TEST_F(OfferWindowsBadInputTest, EachCaseLogsItsLineAndTheWindowStillCloses) {
    struct Case {
        const char* what;
        // Sets the bad input up and makes the window.
        std::function<UIWindowManager::UIWindow*()> make;
        // Part of the expected line, matched anywhere in it, so the logged text may have more
        // around it.
        const char* logged;
        const char* closeButton;
    };
    const Case cases[] = {
        {"a package of one gift",
         [&] {
             SetPackage({MakeGift("Only", 4.98f)}, VolatileGiftManager::PackageType::Normal);
             return Build<UIVolatileGift>();
         },
         "holds 1 gifts; the empty bag is hidden", "ButtonClose"},
        {"no current package",
         [&] {
             // Replaces the package the case before left current. The window is the one already
             // built, now shown with nothing to fill it.
             gifts->currentPackage = nullptr;
             return Build<UIVolatileGift>();
         },
         "there is no current gift package", "ButtonClose"},
        {"a gift price the catalogue lacks",
         [&] {
             // Only the first price is unknown; 4.98 has a product, so the fault lies in one bag
             // of an otherwise full package.
             SetPackage({MakeGift("Odd1", 3.33f), MakeGift("Odd2", 4.98f)}, VolatileGiftManager::PackageType::Normal);
             return Build<UIVolatileGift>();
         },
         "no catalogue product costs 3.33", "ButtonClose"},
        {"a first-day price the catalogue lacks",
         [&] {
             SetPackage({MakeGift("Day1", 3.33f), MakeGift("Day2", 4.98f)}, VolatileGiftManager::PackageType::FirstDay);
             return Build<UIFirstDayGift>();
         },
         "no catalogue product costs 3.33", "ButtonClose"},
        {"a subscription template without its flag",
         [&] { return Build<UISubscription>({"UnderFlag"}); }, "the window has no \"UnderFlag\"", "CloseBtn"},
        {"a bank level the catalogue has no product for",
         [&] {
             piggy->SetPiggyLevel(2);
             auto& items = ShopItemConfig::Instance()->ShopItems;
             // remove_if only moves the kept entries forward; erase then shortens the list. This
             // changes the shared catalogue and is not undone within the test, so a case added
             // after this one cannot count on entry 17.
             items.erase(std::remove_if(items.begin(), items.end(), [](const auto& i) { return i.shopItemId == 17; }), items.end());
             return Build<UIPiggyBank>();
         },
         "the catalogue has no piggy-bank entry 17", "ButtonClose"},
        {"the upgrade offer at the last level",
         [&] {
             // Level 2 is the last one, so there is no next level for the window to offer.
             piggy->SetPiggyLevel(2);
             return Build<UIPiggyBuy>();
         },
         "the piggy bank has no level after 2", "ButtonClose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the window is made and not between the shows, so lines logged while
        // building count too and the total covers both shows.
        errors.clear();
        UIWindowManager::UIWindow* window = c.make();
        ASSERT_NE(window, nullptr);
        // Shown twice: a template fault is told once, a content fault at each show.
        for (int show = 0; show < 2; ++show) {
            // Shown through the base class, since the table mixes windows of different classes.
            UIWindowManager::Pop<UIWindowManager::UIWindow>(window);
            RunWindows(0.6f);
            EXPECT_EQ(window->State(), UIWindowManager::UIWindowState::Show);
            // At least one and not exactly one: a content fault is logged again at the second
            // show, so the count can be two by then.
            EXPECT_GE(Logged(c.logged), 1) << (errors.empty() ? std::string("nothing logged") : errors.front());
            auto* close = Find<engine::Button>(window->transform(), c.closeButton);
            ASSERT_NE(close, nullptr);
            close->Press();
            RunWindows(0.6f);
            EXPECT_NE(window->State(), UIWindowManager::UIWindowState::Show) << "closed by " << c.closeButton;
            // Both are checked, because a window could leave the Show state and still be held as
            // the current pop.
            EXPECT_NE(UIWindowManager::CurrentPop(), window) << "closed by " << c.closeButton;
        }
        // Picks the template fault by how its line begins; in this table only the "UnderFlag" case
        // matches. After two shows its count must still be one.
        if (std::string(c.logged).find("the window has no") == 0) {
            EXPECT_EQ(Logged(c.logged), 1) << "told once per window";
        }
    }
}

}  // namespace
