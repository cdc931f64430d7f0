#pragma once
// The piggy bank: a paid offer that fills with money as the player wins stages. Each won stage
// while the bank is active puts the level's amount into it, up to the level's capacity; from the
// configured fill fraction on the player may buy it and receives everything saved, and the
// purchase raises the bank one of three levels (a larger capacity and a dearer product).
//
// The bank's state is the profile's two counters (`LocalUser::PiggyLevel`, stages won since the
// last purchase `LocalUser::PiggyPassStage`, both stored) and the two pop-up flags stored here.
// Every amount comes from `PiggyBankConfig`; its shape is checked as it loads, and the arithmetic
// here still refuses a level the arrays lack, so a record set by hand cannot index past them.

#include <string>

#include "economy/purchase/PurchaseManager.h"
#include "engine/json/Json.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/kernel/GameSingleton.h"

class PiggyBankManager : public GameSingleton<PiggyBankManager> {
public:
    static constexpr const char* kClassName = "PiggyBankManager";
    static constexpr const char* kDuplicateMessage = "重复的单例：PiggyBankManager";
    static constexpr const char* kPopTipKey = "PiggyBank_PopTip";
    static constexpr const char* kPopFullTipKey = "PiggyBank_PopFullTip";
    // The shop entry of bank level L is kFirstShopItemId + L; the A/B group's level-1 entry.
    static constexpr int kFirstShopItemId = 15;
    static constexpr int kLevelTwoTestShopItemId = 10;
    // Bank levels 0 to kLevelCount - 1; from kLevelCount on the bank is closed.
    static constexpr int kLevelCount = 3;

    bool m_isActive = false;
    bool needPlayAddAnimWhenHudShow = false;
    bool needPlayFullEffectWhenHudShow = false;
    int lastLevel = 0;
    bool popedTipWindow = false;
    bool popedFullTipWindow = false;

    // The one instance; a second construction throws "重复的单例：PiggyBankManager".
    PiggyBankManager();
    ~PiggyBankManager();

    // Reads the two pop flags, and refuses a stored level or pass count out of range.
    void Init();
    bool IsActive() const { return m_isActive; }
    // Active while the switch is on, the reached stage is at least the record's openLevel and the
    // bank level is below 3. Called at every map entry, after a purchase and by the developer
    // panel.
    void DetectActive();

    // The amount one won stage adds at the current level (capacity div stages to fill).
    int CurAddCount() const;
    // The money saved now, capped by the capacity.
    int CurDiamondCount() const;
    // The fill fraction, 0 to 1.
    float CurProgress() const;
    // The money saved before the last won stage.
    int PiggyGameDiamondCount() const;
    bool Full() const;
    // The bank was already full before the last won stage.
    bool NeedPlayFullEffect() const;
    bool CanBuy() const;

    void SetPiggyPassStage(int stageNum);
    // Keeps the level within the record's levels and remembers the previous one in lastLevel.
    void SetPiggyLevel(int level);
    // What a won stage does to the bank (the match controller's settlement calls it): while
    // active, one more stage, then the HUD's full or add animation is armed.
    void OnStageWin();

    // The shop entry sold at the current level; none when the catalogue lacks it.
    const ShopItemConfig::ShopItem* CurShopItem() const;
    // The shop id of the product of the current level.
    int CurShopItemId() const;
    // Below the buy threshold only the toast "UIPiggyBank_Tipspop"; otherwise buys the level's
    // product, selling the money saved now.
    void BuyPiggyBank();
    // The completion: the grant, then the reward window (and the upgrade notice after it when the
    // bank moved up a level), or the canceled or failed box.
    static void OnBuyComplete(PurchaseManager::PurchaseOrder& order);
    // The grant of a piggy-bank order from its record, without a window: the saved money with the
    // source "PiggyBank_" + title, then the level-up.
    static void GrantPiggyBank(const PurchaseManager::PurchaseOrder& order);
    // Registers the grant with the purchase layer under the kind "PiggyBank".
    static void RegisterGrants();
    // Analytics and the level-up after a completed purchase, read from the bank as it was
    // bought (the level and pass count change only here).
    void OnBuySuccess();
    // Fills the bank (developer panel; develop mode only).
    void DevelopFullPiggy();

    bool PopedTipWindow() const { return popedTipWindow; }
    void PopedTipWindow(bool value);
    bool PopedFullTipWindow() const { return popedFullTipWindow; }
    void PopedFullTipWindow(bool value);
    // The bank window pops by itself once after the bank becomes active, and once each time it
    // becomes full; a period of inactivity, or a bank that is no longer full, clears the flag.
    bool NeedPopTipWindow();
    bool NeedPopFullTipWindow();
    // Called whenever the bank window is about to show, whoever opened it.
    void OnPopTipWindow();
    // The bank's state for tools and tests: activity, level, stages won, money saved, whether it
    // is full or buyable, its product and the two pop flags.
    engine::OrderedJson State() const;

private:
    // The record in use, or its constructor defaults while none is loaded.
    static const PiggyBankConfig& Config();
    // The current level when the record has it (0 .. levels - 1), else -1.
    int ConfigLevel() const;
};
