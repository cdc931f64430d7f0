/*
 * Fills the offer with the current level beside the one to compare it with, then the savings and
 * the two prices. All of it is read again at each show, and the buy button goes straight to the
 * bank manager. Level numbers are 0-based in the profile and the record but 1-based in the picture
 * names.
 */
#include "ui/economy/UIPiggyBuy.h"

#include <string>

#include "economy/offers/PiggyBankManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "player/LocalUser.h"
#include "ui/economy/UIPiggyBank.h"

namespace {

// Gives 0 for a negative level or one past the end of the record, so the labels can be filled
// without a check by the caller.
int Capacity(int level) {
    const PiggyBankConfig& config = PiggyBankConfig::InstanceOrDefault();
    if (level < 0 || static_cast<std::size_t>(level) >= config.maxReward.size()) return 0;
    return config.maxReward[static_cast<std::size_t>(level)];
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

void UIPiggyBuy::OnCreate() {
    // The manager is looked up at the tap, not kept from creation; without one the tap does
    // nothing.
    AddClickEvent("ButtonBuy", [] {
        if (PiggyBankManager* bank = PiggyBankManager::Instance()) bank->BuyPiggyBank();
    });
    AddClickEvent("ButtonClose", [this] { OnBackKey(); });
    m_midPic = GetChildComponent<engine::Image>("MidPic");
    m_tipPic = GetChildComponent<engine::Image>("TipPic");
    m_nowCount = GetChildComponent<engine::Text>("NowCount");
    m_nextCount = GetChildComponent<engine::Text>("NextCount");
    m_nextLevelCount = GetChildComponent<engine::Text>("NextLevelCount");
    m_currentCount = GetChildComponent<engine::Text>("CurrentCount");
    m_buyText = GetChildComponent<engine::Text>("BuyText");
    m_normalCost = GetChildComponent<engine::Text>("NormalCost");
}

void UIPiggyBuy::OnPreShow() {
    const LocalUser* user = LocalUser::Current();
    const int level = user ? user->PiggyLevel : 0;
    // Opened by the bank window only while a next level exists; opened otherwise (a develop
    // pop) it offers the current level again rather than a level the record lacks.
    int next = level + 1;
    // With a next level, level 1 gives next 2: capacity entry 2 and the big picture with suffix 3.
    // Without one, next falls back to 1 and the suffix to 2, so both sides show the same capacity.
    if (!UIPiggyBank::HasNextLevel()) {
        LogError("the piggy bank has no level after " + std::to_string(level) + "; the offer shows the current level");
        next = level;
    }
    UIPiggyBank::SetSprite(*this, m_midPic, "a_bank_piggy_upgrade" + std::to_string(level + 1));
    UIPiggyBank::SetSprite(*this, m_tipPic, UIPiggyBank::BigPicturePrefix() + std::to_string(next + 1));
    SetText(m_nowCount, std::to_string(Capacity(level)));
    SetText(m_nextCount, std::to_string(Capacity(next)));
    SetText(m_nextLevelCount, std::to_string(Capacity(next)));
    PiggyBankManager* bank = PiggyBankManager::Instance();
    SetText(m_currentCount, std::to_string(bank ? bank->CurDiamondCount() : 0));
    // The item depends on the bank, so a missing manager leaves both prices empty. The error is
    // logged only when the bank exists, since its entry number is part of the message.
    const ShopItemConfig::ShopItem* item = bank ? bank->CurShopItem() : nullptr;
    const PurchaseManager* purchase = PurchaseManager::Instance();
    if (bank && !item) LogError("the catalogue has no piggy-bank entry " + std::to_string(bank->CurShopItemId()));
    SetText(m_buyText, item && purchase ? purchase->GetStorePurchaseString(item->purchaseCode) : std::string());
    // Both prices come from the same purchase code, and both labels are cleared together when the
    // item or the purchase manager is absent.
    SetText(m_normalCost,
            item && purchase ? purchase->GetStoreBeforeDiscountString(item->purchaseCode, kShownDiscount) : std::string());
}

void UIPiggyBuy::OnBackKey() { UIWindowManager::ClosePop(); }
