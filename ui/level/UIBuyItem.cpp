/*
 * Opens a pop-up that offers one booster pack and reports a completed purchase back to whoever
 * opened it. ShowBuyItem picks the pack, hands it and the callback to the window and only then
 * pops it, so that OnPreShow can fill the texts from currentPackage. OnClickBuy charges the
 * current user and marks success; OnHideOver reads that mark and decides whether the callback
 * runs. GameLogic's HasPopUI is raised in OnPreShow and dropped in OnHideOver.
 */
#include "ui/level/UIBuyItem.h"

#include <string>

#include "board/GameUitil.h"
#include "economy/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/GameLogic.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/economy/UIShop.h"
#include "ui/level/LevelWindowSupport.h"

// Returns a pointer into the config's own list, or null without a config, so ShowBuyItem copies
// the pack before it goes on. The first match in list order wins; a pack that holds the item only
// in a later position is passed over.
const BoosterPriceConfig::BoosterPackage* UIBuyItem::FindPackage(GameItem item) {
    const BoosterPriceConfig* config = BoosterPriceConfig::Instance();
    if (!config) return nullptr;
    for (const BoosterPriceConfig::BoosterPackage& p : config->configList) {
        if (p.type != BoosterPriceConfig::PackageType::Single || p.items.empty()) continue;
        if (p.items.front().item == item) return &p;
    }
    return nullptr;
}

void UIBuyItem::ShowBuyItem(GameItem item, std::function<void()> onFinish) {
    const BoosterPriceConfig::BoosterPackage* pack = FindPackage(item);
    if (!pack) {
        GameDebug::LogError(kClassName, "no single pack sells " + LevelWindowSupport::ItemName(item));
        return;
    }
    if (!UIWindowManager::Instance() || (!UIWindowManager::HasLoad<UIBuyItem>() && !LevelWindowSupport::HasTemplate(kClassName))) {
        GameDebug::LogError(kClassName, "the window is not available");
        return;
    }
    s_nextPackage = *pack;
    s_nextFinish = std::move(onFinish);
    UIBuyItem* w = UIWindowManager::Create<UIBuyItem>();
    // The pack and callback belong to this opening, also when the window was made before.
    w->currentPackage = s_nextPackage;
    w->onBuyFinish = std::move(s_nextFinish);
    // A moved-from std::function has no guaranteed content, so the static is emptied by hand and
    // keeps no captured state alive.
    s_nextFinish = nullptr;
    UIWindowManager::PopSub<UIBuyItem>();
}

void UIBuyItem::OnCreate() {
    m_icon = GetChildComponent<engine::Image>("ImageItemIcon");
    m_name = GetChildComponent<engine::Text>("TextItemName");
    m_count = GetChildComponent<engine::Text>("TextItemCount");
    m_price = GetChildComponent<engine::Text>("TextItemPrice");
    m_tip = GetChildComponent<engine::Text>("TipText");
    AddClickEvent("ButtonBuy", [this] { OnClickBuy(); });
    AddClickEvent("UnderBtn", [this] { OnBackKey(); });
    AddClickEvent("ButtonClose", [this] { OnBackKey(); });
}

void UIBuyItem::OnPreShow() {
    // Clears the mark of an earlier purchase made in the same window object; otherwise closing
    // without buying would still run the new callback.
    buySuccess = false;
    const GameItem item = currentPackage.items.empty() ? GameItem::None : currentPackage.items.front().item;
    const int count = currentPackage.items.empty() ? 0 : currentPackage.items.front().count;
    const std::string name = LevelWindowSupport::ItemName(item);
    AppExtensions::SetSprite(m_icon.get(), GameUitil::GetPurchasedItemImg(item));
    if (m_name) m_name->text = LocalizationManager::GetLocalizationStr(name);
    if (m_count) m_count->text = "x" + std::to_string(count);
    if (m_price) m_price->text = std::to_string(currentPackage.price);
    if (m_tip) m_tip->text = LocalizationManager::GetLocalizationStr("Des_" + name);
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
}

void UIBuyItem::OnClickBuy() {
    // A level in play is the game state; without one the window serves the map.
    const std::string source = GameLogic::Instance() ? "InGame" : "InMap";
    if (currentPackage.items.empty()) return;
    LocalUser* user = LocalUser::Current();
    if (user && user->UseMoney(currentPackage.price, source)) {
        buySuccess = true;
        const BoosterPriceConfig::BoosterItem& first = currentPackage.items.front();
        GameUserItemManager::AddItem(first.item, first.count, 0, source + "_BuyItem");
        UIWindowManager::ClosePop();
        return;
    }
    // Reached without a user or when UseMoney refuses. Nothing has been granted, buySuccess is
    // still false and this window is not closed here.
    GlobalVars::PurchaseSource = source;
    UIShop::PopSub();
}

void UIBuyItem::OnBackKey() { UIWindowManager::ClosePop(); }

void UIBuyItem::OnHideOver() {
    // The flag drops before the callback runs, because the callback may raise it again: in the top
    // bar it starts the bought booster, and OnUseItem then sets HasPopUI to true.
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = false;
    if (buySuccess && onBuyFinish) {
        std::function<void()> finish = std::move(onBuyFinish);
        onBuyFinish = nullptr;
        finish();
    }
    onBuyFinish = nullptr;
}
