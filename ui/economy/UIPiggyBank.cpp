/*
 * Paints the bank's window from the player's level, the capacity record and the bank manager, and
 * makes the related windows. Every show rereads these values, so nothing is carried over from an
 * earlier opening except what a missing value leaves unpainted. The buy button's label and its
 * action both turn on HasNextLevel, which keeps them in step. Prepare has to run before the
 * upgrade offer or the rules can open, because the buttons only look those windows up by name.
 */
#include "ui/economy/UIPiggyBank.h"

#include <string>

#include "economy/offers/PiggyBankManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/StringHelper.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"
#include "ui/economy/UIPiggyBuy.h"
#include "ui/economy/UIPiggyInfo.h"
#include "ui/economy/UIPiggyUpgrade.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

// The bank level, 0-based, as the profile holds it.
int Level() {
    // Without a current user the bank reads as level 0, the first one.
    const LocalUser* user = LocalUser::Current();
    return user ? user->PiggyLevel : 0;
}

// The level's capacity, or 0 for a level the record lacks.
int Capacity(int level) {
    const PiggyBankConfig& config = PiggyBankConfig::InstanceOrDefault();
    // The bound is the record's own length: with three entries, levels 0 to 2 have a capacity and
    // level 3 gives 0. Callers read 0 as "no such level".
    if (level < 0 || static_cast<std::size_t>(level) >= config.maxReward.size()) return 0;
    return config.maxReward[static_cast<std::size_t>(level)];
}

template <class T>
void MakeWhenLoaded() {
    // Creation is skipped for a class whose template is not loaded, so one missing template does
    // not hold back the other windows.
    if (LevelWindowSupport::HasTemplate(T::kClassName)) UIWindowManager::Create<T>();
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

// The bank's window of that name when the map has made it; a window the build lacks is logged by
// the caller's window.
UIWindowManager::UIWindow* Made(const char* name) {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager ? manager->TryGetWindow(name) : nullptr;
}

}  // namespace

void UIPiggyBank::Prepare() {
    // Registered ahead of the guard, so the opener is in place even when no window can be made
    // yet. It looks the notice up only when it runs.
    UIWindows::RegisterOpener(UIPiggyUpgrade::kClassName, [] { UIPiggyUpgrade::Open(); });
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kBundle)) return;
    MakeWhenLoaded<UIPiggyBank>();
    MakeWhenLoaded<UIPiggyBuy>();
    MakeWhenLoaded<UIPiggyInfo>();
    MakeWhenLoaded<UIPiggyUpgrade>();
}

std::string UIPiggyBank::BigPicturePrefix() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // No current project gives code 0, which selects the safe pictures. Callers append a number to
    // the prefix.
    const int code = project ? project->code : 0;
    return code == 109 || code == 1092 ? "a_bank_piggy_big" : "bank_safe_big_";
}

void UIPiggyBank::SetSprite(const UIWindowManager::UIWindow& window, engine::Image* image, const std::string& name) {
    if (!image) return;
    // The lookup result is assigned before it is checked, so a missing sprite removes the previous
    // picture instead of leaving one of another level.
    image->sprite = GameBundleManager::GetSprite(name);
    if (!image->sprite) GameDebug::LogError(window.Name(), "no sprite " + name + "; the image is cleared");
}

bool UIPiggyBank::HasNextLevel() {
    const int level = Level();
    // Both conditions are needed: the constant bounds the levels of the game, the capacity proves
    // that the record holds the next one. At level 0 with a record of one entry, Capacity(1) is 0
    // and the answer is false.
    return level < PiggyBankManager::kLevelCount - 1 && Capacity(level + 1) > 0;
}

void UIPiggyBank::OnCreate() {
    for (const char* name : {"UnderBtn", "ButtonClose"}) AddClickEvent(name, [this] { OnBackKey(); });
    AddClickEvent("ButtonInfo", [this] {
        if (UIWindowManager::UIWindow* info = Made(UIPiggyInfo::kClassName)) UIWindowManager::PopSub<UIPiggyInfo>(info);
        else LogError("no rules window to open");
    });
    AddClickEvent("ButtonBuy", [this] { OnClickBuy(); });
    // The parts are looked up once here; OnPreShow tolerates a null for each of them, so a
    // template without one still shows the rest.
    m_midPic = GetChildComponent<engine::Image>("MidPic");
    m_progress = GetChildComponent<engine::Image>("Progress");
    m_currentCount = GetChildComponent<engine::Text>("CurrentCount");
    m_textTips = GetChildComponent<engine::Text>("TextTips");
    m_buyText = GetChildComponent<engine::Text>("BuyText");
    m_textDiamond = GetChildComponent<engine::Text>("TextDiamond");
    m_maxCount = GetChildComponent<engine::Text>("MaxCount");
    m_buyCount = GetChildComponent<engine::Text>("BuyCount");
}

void UIPiggyBank::OnPreShow() {
    PiggyBankManager* bank = PiggyBankManager::Instance();
    if (!bank) {
        LogError("no piggy bank; the window shows its template");
        return;
    }
    bank->OnPopTipWindow();
    const PiggyBankConfig& config = PiggyBankConfig::InstanceOrDefault();
    const int level = Level();
    const int capacity = Capacity(level);
    // The threshold is a share of the capacity: 0.25 of 250 is 62.5. The tip formats that float,
    // while the count label below drops the fraction and shows 62.
    const float buyable = config.buyPercent * static_cast<float>(capacity);
    if (bank->CanBuy()) SetText(m_textTips, LocalizationManager::GetLocalizationStr("UIPiggyBank_Tips2"));
    else SetText(m_textTips, StringHelper::Format(LocalizationManager::GetLocalizationStr("UIPiggyBank_Tips1"), FormatFloat(buyable)));
    // The label says "open" while a tap leads to the offer, and shows the store price once a tap
    // buys directly. Without a catalogue entry or a purchase manager it becomes empty, so no old
    // price stays.
    if (HasNextLevel()) {
        SetText(m_buyText, LocalizationManager::GetLocalizationStr("UI_Btn_Open"));
    } else {
        const ShopItemConfig::ShopItem* item = bank->CurShopItem();
        const PurchaseManager* purchase = PurchaseManager::Instance();
        if (!item) LogError("the catalogue has no piggy-bank entry " + std::to_string(bank->CurShopItemId()));
        SetText(m_buyText, item && purchase ? purchase->GetStorePurchaseString(item->purchaseCode) : std::string());
    }
    if (m_progress) m_progress->fillAmount = bank->CurProgress();
    // A level outside the record has no capacity, so the maximum and the picture keep what they
    // had. Picture names count from 1: level 0 uses the suffix 1.
    if (capacity > 0) {
        SetText(m_maxCount, std::to_string(capacity));
        SetSprite(*this, m_midPic, "a_bank_piggy_pic" + std::to_string(level + 1));
    }
    const int saved = bank->CurDiamondCount();
    SetText(m_currentCount, std::to_string(saved));
    SetText(m_textDiamond, std::to_string(saved) + "/" + std::to_string(capacity));
    SetText(m_buyCount, std::to_string(static_cast<int>(buyable)));
}

void UIPiggyBank::OnClickBuy() {
    if (HasNextLevel()) {
        if (UIWindowManager::UIWindow* offer = Made(UIPiggyBuy::kClassName)) UIWindowManager::Pop<UIPiggyBuy>(offer);
        else LogError("no upgrade offer to open");
        // Returns even when the offer is missing, so a tap below the last level never starts a
        // purchase from this window.
        return;
    }
    if (PiggyBankManager* bank = PiggyBankManager::Instance()) bank->BuyPiggyBank();
}

void UIPiggyBank::OnBackKey() { UIWindowManager::ClosePop(); }
