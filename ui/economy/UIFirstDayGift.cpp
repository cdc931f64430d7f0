/*
 * Drives a pop window that offers the current first-day package and passes its buy clicks to
 * VolatileGiftManager. OnCreate resolves the template's children and binds the clicks, OnPreShow
 * fills the window through RefreshFistDayBag, and OnUpdate rewrites the countdown text. The
 * refresh copies the package's gifts into giftItems and Buy later reads them by index, so a click
 * buys what the last refresh that found a package stored. Child lookups may yield null, and the
 * code tests for that before it uses them.
 */
#include "ui/economy/UIFirstDayGift.h"

#include <string>

#include "economy/purchase/PurchaseManager.h"
#include "framework/data/CountDownManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "presentation/windows/UIWindows.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

namespace {

// Yields null when the parent, the named child or the component is missing, so SetText can take
// the result without a test at the call site.
template <class T>
T* Child(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->GetComponent<T>() : nullptr;
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

// The opener does nothing unless a current state, its companion set and the window manager are all
// present, because the pop goes through that state's companions.
void UIFirstDayGift::InstallOpener() {
    UIWindows::RegisterOpener(kClassName, [] {
        App* app = App::Instance();
        ::State* state = app ? app->CurentState() : nullptr;
        StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
        if (!companions || !UIWindowManager::Instance()) return;
        companions->UI.Pop<UIWindowManager, UIFirstDayGift>();
    });
}

void UIFirstDayGift::OnCreate() {
    buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    tip = GetChildComponent<engine::Text>("Tip");
    transUserA = AppExtensions::FindTransform(transform(), "FirstDayBG1");
    transUserB = AppExtensions::FindTransform(transform(), "FirstDayBG2");
    m_firstDayType1 = GetChildComponent<engine::Button>("FirstDayGitrBuy1");
    m_firstDayType2_1 = GetChildComponent<engine::Button>("FirstDayGitrBuy2_1");
    m_firstDayType2_2 = GetChildComponent<engine::Button>("FirstDayGitrBuy2_2");
    time = GetChildComponent<engine::Text>("Time");
    if (buttonClose) AddClickEvent(buttonClose.get(), [] { UIWindowManager::ClosePop(); }, "");
    // The number is an index into giftItems, not a layout number: the single button of layout A
    // and the first of layout B pass 0, the second of layout B passes 1.
    if (m_firstDayType1) AddClickEvent(m_firstDayType1.get(), [this] { Buy(0, "FirstDayGiftA"); }, "");
    if (m_firstDayType2_1) AddClickEvent(m_firstDayType2_1.get(), [this] { Buy(0, "FirstDayGiftB"); }, "");
    if (m_firstDayType2_2) AddClickEvent(m_firstDayType2_2.get(), [this] { Buy(1, "FirstDayGiftB"); }, "");
    // A missing child is logged here but does not stop the window; the remaining parts still work.
    if (!buttonClose || !tip || !transUserA || !transUserB || !m_firstDayType1 || !m_firstDayType2_1 || !m_firstDayType2_2 || !time)
        LogError("the template lacks one of \"ButtonClose\", \"Tip\", \"FirstDayBG1\", \"FirstDayBG2\", its buy buttons or \"Time\"");
}

void UIFirstDayGift::OnPreShow() {
    UIWindow::OnPreShow();
    if (engine::Transform* flag = AppExtensions::FindTransform(transform(), "RemoveAdsFlag"))
        flag->gameObject()->SetActive(!WrenfoldPlugin::Ads().RemovedPopAds());
    RefreshFistDayBag();
}

void UIFirstDayGift::RefreshFistDayBag() {
    // 1.
    const VolatileGiftManager* manager = VolatileGiftManager::Instance();
    const VolatileGiftManager::PackageItem* package = manager ? manager->GetCurrentPackage() : nullptr;
    // Without a package the method stops before it touches giftItems, the layouts or the texts, so
    // they keep what they had.
    if (!package) return;
    // 2.
    for (std::size_t i = 0; i < giftItems.size() && i < package->gifts.size(); ++i) giftItems[i] = package->gifts[i];
    // 3.
    if (transUserA) transUserA->gameObject()->SetActive(true);
    if (transUserB) transUserB->gameObject()->SetActive(false);
    // 4. and 5. A price the catalogue lacks leaves both price texts empty.
    const VolatileGiftManager::GiftItem& first = giftItems[0];
    PurchaseSetting* setting = PurchaseSetting::Instance();
    // The gift carries only a price, so the catalogue entry is found by that price and its code
    // then asks the store for both strings.
    const PurchaseSetting::PurchaseItem* item = setting ? setting->GetPurchaseItem(first.price) : nullptr;
    const PurchaseManager* purchase = PurchaseManager::Instance();
    engine::Transform* buy = m_firstDayType1 ? m_firstDayType1->transform() : nullptr;
    std::string priceNew, priceOld;
    if (item && purchase) {
        priceNew = purchase->GetStorePurchaseString(item->code);
        // The discount is held in tenths: a value of 7 is passed on as 0.7.
        priceOld = purchase->GetStoreBeforeDiscountString(item->code, first.discount / 10.0f);
    } else {
        GameDebug::LogError(kClassName, "no catalogue product costs " + FormatFloat(first.price) + "; the gift shows no price");
    }
    // Written on the failure path too, so that a price from an earlier refresh is cleared.
    SetText(Child<engine::Text>(buy, "TextPriceNew"), priceNew);
    SetText(Child<engine::Text>(buy, "TextPriceOld"), priceOld);
    // 6.
    SetText(tip.get(), LocalizationManager::GetLocalizationStr("UIFirstDayGift_Tip1"));
}

void UIFirstDayGift::OnUpdate() {
    UIWindow::OnUpdate();
    if (const CountDownManager* countdowns = CountDownManager::Instance())
        SetText(time.get(), countdowns->GetCountDownStandardStr(VolatileGiftManager::kFirstDayCountDown,
                                                                CountDownManager::CountDownType::Local));
}

void UIFirstDayGift::Buy(int gift, const char* source) {
    // The index must be 0 or 1, the two entries of giftItems.
    if (VolatileGiftManager* manager = VolatileGiftManager::Instance())
        manager->BuyGift(giftItems[static_cast<std::size_t>(gift)], source);
}

void UIFirstDayGift::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
