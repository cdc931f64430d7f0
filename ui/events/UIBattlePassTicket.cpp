#include "ui/events/UIBattlePassTicket.h"

#include <string>

#include "economy/purchase/PurchaseManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LiveEvents.h"

void UIBattlePassTicket::OnCreate() {
    UIWindow::OnCreate();
    m_textPrice = GetChildComponent<engine::Text>("TextPrice");
    if (!m_textPrice) LogError("the ticket window has no text \"TextPrice\"");
    m_textOldPrice = GetChildComponent<engine::Text>("TextOldPrice");
    if (!m_textOldPrice) LogError("the ticket window has no text \"TextOldPrice\"");
    if (auto* close = GetChildComponent<engine::Button>("ButtonClose")) AddClickEvent(close, [] { UIWindowManager::ClosePop(); });
    else LogError("the ticket window has no button \"ButtonClose\"");
}

void UIBattlePassTicket::OnPreShow() {
    UIWindow::OnPreShow();
    // The ticket's entry names its product; without the entry or the purchase facade the
    // prices stay empty (the lookup logs what it lacks).
    const ShopItemConfig::ShopItem* item = BattlePassManager::GetShopItem();
    const PurchaseManager* purchase = PurchaseManager::Instance();
    if (!item) LogError("the catalogue has no ticket entry " + std::to_string(BattlePassManager::GetShopItemId()));
    const std::string price = item && purchase ? purchase->GetStorePurchaseString(item->purchaseCode) : std::string();
    const std::string before = item && purchase ? purchase->GetStoreBeforeDiscountString(item->purchaseCode) : std::string();
    if (m_textPrice) m_textPrice->text = price;
    if (m_textOldPrice) m_textOldPrice->text = before;
}

void UIBattlePassTicket::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
