/*
 * Fills the two-bag gift window from the current gift package and passes a press on to the
 * purchase. InstallOpener ties the class name to a pop on the current state's windows. OnCreate
 * looks up the template's children once and keeps what it finds; a missing one stays null and is
 * skipped by the null checks of the later steps. Each show then runs RefreshBag, which gives a bag
 * its gift and has ShowGift draw it. The gift pointer kept in the bag links the two ends: a press
 * buys the gift that the bag was last given.
 */
#include "ui/economy/UIVolatileGift.h"

#include <string>

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/Utf8Text.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"

namespace {

// A null parent gives null, so a lookup can be chained through a child that may itself be missing,
// as the price text is through the buy button.
template <class T>
T* Child(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->GetComponent<T>() : nullptr;
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

// The store's price text of the catalogue product of this price; empty, logged, without one.
std::string PriceText(float price) {
    // The gift is priced as a number, while the store's text is asked for by product code; the
    // catalogue entry with that price joins the two.
    PurchaseSetting* setting = PurchaseSetting::Instance();
    const PurchaseSetting::PurchaseItem* item = setting ? setting->GetPurchaseItem(price) : nullptr;
    const PurchaseManager* purchase = PurchaseManager::Instance();
    if (!item || !purchase) {
        GameDebug::LogError(UIVolatileGift::kClassName, "no catalogue product costs " + FormatFloat(price) + "; the gift shows no price");
        return {};
    }
    return purchase->GetStorePurchaseString(item->code);
}

}  // namespace

void UIVolatileGift::InstallOpener() {
    UIWindows::RegisterOpener(kClassName, [] {
        // The app, its state and that state's windows are looked up at each pop, not at
        // installation, so the window opens under the state current at that moment; with any of
        // them missing nothing opens.
        App* app = App::Instance();
        ::State* state = app ? app->CurentState() : nullptr;
        StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
        if (!companions || !UIWindowManager::Instance()) return;
        companions->UI.Pop<UIWindowManager, UIVolatileGift>();
    });
}

void UIVolatileGift::OnCreate() {
    m_textTitle = GetChildComponent<engine::Text>("TextTitle");
    engine::Transform* flag = AppExtensions::FindTransform(transform(), "RemoveAdsFlag");
    m_removeAdsFlag = flag ? flag->gameObject() : nullptr;
    if (engine::Button* close = GetChildComponent<engine::Button>("ButtonClose"))
        AddClickEvent(close, [] { UIWindowManager::ClosePop(); });
    else
        LogError("the template has no \"ButtonClose\"");
    // Missing bag parts are gathered here to give one log line, for example " GiftBag1/Item3
    // GiftBag2", instead of one for each child.
    std::string missing;
    for (int b = 0; b < kBagCount; ++b) {
        GiftBag& bag = m_bags[static_cast<std::size_t>(b)];
        const std::string name = "GiftBag" + std::to_string(b + 1);
        engine::Transform* root = AppExtensions::FindTransform(transform(), name);
        if (!root) {
            missing += " " + name;
            continue;
        }
        bag.transform = root;
        bag.buttonBuy = Child<engine::Button>(root, "ButtonBuy");
        bag.buttonImage = bag.buttonBuy ? bag.buttonBuy->GetComponent<engine::Image>() : nullptr;
        bag.textPrice = Child<engine::Text>(bag.buttonBuy ? bag.buttonBuy->transform() : nullptr, "TextPrice");
        bag.textDiscount = Child<engine::Text>(root, "TextDiscount");
        for (int i = 0; i < kItemSlots; ++i) {
            engine::Transform* item = AppExtensions::FindTransform(root, "Item" + std::to_string(i + 1));
            if (!item) {
                missing += " " + name + "/Item" + std::to_string(i + 1);
                continue;
            }
            bag.items[static_cast<std::size_t>(i)] = item->GetComponent<engine::Image>();
            bag.itemCounts[static_cast<std::size_t>(i)] = Child<engine::Text>(item, "TextCount");
        }
        if (!bag.buttonBuy || !bag.textPrice || !bag.textDiscount) missing += " " + name + "'s buy area";
        // The handler keeps the bag's index, not its gift, because RefreshBag can give the bag
        // another gift later.
        if (bag.buttonBuy) AddClickEvent(bag.buttonBuy.get(), [this, b] { OnClickBuy(b); });
    }
    if (!missing.empty()) LogError("the template lacks" + missing);
}

void UIVolatileGift::OnPreShow() {
    RefreshBag();
    const LocalUser* user = LocalUser::Current();
    if (m_removeAdsFlag) m_removeAdsFlag->SetActive(!user || user->RemoveADS == 0);
}

void UIVolatileGift::RefreshBag() {
    const VolatileGiftManager* manager = VolatileGiftManager::Instance();
    const VolatileGiftManager::PackageItem* package = manager ? manager->GetCurrentPackage() : nullptr;
    if (!package) {
        LogError("there is no current gift package; the bags keep what they showed");
        return;
    }
    // 1.
    SetText(m_textTitle.get(), utf8::IsBlank(package->name) ? std::string() : LocalizationManager::GetLocalizationStr(package->name));
    // 2. A package of fewer than two gifts leaves a bag without a gift: that bag is hidden.
    const std::size_t gifts = package->gifts.size();
    if (gifts < static_cast<std::size_t>(kBagCount))
        LogError("the gift package " + package->id + " holds " + std::to_string(gifts) + " gifts; the empty bag is hidden");
    for (std::size_t b = 0; b < m_bags.size(); ++b) {
        GiftBag& bag = m_bags[b];
        // The pointer goes into the package's own list and is no copy, so it holds only while that
        // list stays in place. With one gift the first bag gets it and the second gets null and is
        // hidden; a third gift has no bag.
        bag.gift = b < gifts ? &package->gifts[b] : nullptr;
        if (bag.transform) bag.transform->gameObject()->SetActive(bag.gift != nullptr);
        if (bag.gift) ShowGift(bag, *bag.gift);
    }
}

void UIVolatileGift::ShowGift(GiftBag& bag, const VolatileGiftManager::GiftItem& gift) {
    // 3. The discount is kept in tenths: 2.5 reads "25% OFF".
    SetText(bag.textDiscount.get(), FormatFloat(gift.discount * 10.0f) + "% OFF");
    // 4.
    const bool canBuy = VolatileGiftManager::CanPurchaseGift(gift);
    // One check drives the text, the button's state and its sprite, so the three cannot disagree.
    SetText(bag.textPrice.get(), canBuy ? PriceText(gift.price) : LocalizationManager::GetLocalizationStr("UI_FestivalPack_Soldout"));
    if (bag.buttonBuy) bag.buttonBuy->interactable = canBuy;
    if (bag.buttonImage) AppExtensions::SetSprite(bag.buttonImage.get(), canBuy ? "c_btn_shop" : "c_btn_red");
    // 5.
    for (std::size_t i = 0; i < bag.items.size(); ++i) {
        engine::Image* icon = bag.items[i].get();
        // Three rewards fill the first three icons and hide the other four; the check also keeps
        // the index inside the reward list. The count text sits under its icon's object, so hiding
        // the icon hides it too.
        const bool shown = i < gift.rewards.size();
        SetShown(icon, shown);
        if (!shown) continue;
        if (icon) AppExtensions::SetSprite(icon, GetIconStr(gift.rewards[i], false));
        SetText(bag.itemCounts[i].get(), GetCountStr(gift.rewards[i]));
    }
}

void UIVolatileGift::OnClickBuy(int b) {
    const GiftBag& bag = m_bags[static_cast<std::size_t>(b)];
    VolatileGiftManager* manager = VolatileGiftManager::Instance();
    if (manager && bag.gift) manager->BuyGift(*bag.gift, kSource);
}

void UIVolatileGift::OnBackKey() { UIWindowManager::ClosePop(); }
