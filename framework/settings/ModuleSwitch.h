#pragma once
// Feature switches: one per feature, on only while its remote int flag "CloudSwitch" + cloudKey
// is 1 (the switch's own state when the flag is absent), and the scene's developer switches.

#include <string>

#include "engine/core/Component.h"
#include "framework/localization/GameLanguage.h"
#include "framework/settings/WFSetting.h"

// The developer switches of the scene. The first one made becomes Instance; later ones leave it.
class DebugSwitch : public engine::Component {
public:
    DebugSwitch();
    ~DebugSwitch() override;
    DebugSwitch(const DebugSwitch& other);

    static DebugSwitch* Instance() { return s_instance; }

    // Levels play themselves.
    bool AutoPass = false;
    // Automatic testing: every feature switch reads off, the pop-up queues add nothing and the
    // level windows act without the player.
    bool AutoTest = false;
    // In develop mode, above 0 replaces the lifetime days of the battle pass's table choice.
    int debugLT = 0;
    // The language the start-up passes to the localisation.
    GameLanguage Language = GameLanguage::English;
    // The glass-box view scales its corner parts instead of switching them.
    bool CloseLog = false;
    // Default of the remote flag "PiggyBankLV2ABTest".
    bool PiggyUserB = false;
    // Doubles event collection and battle-pass scores.
    bool IsDebugDouble = false;
    // In develop mode, 1 or 2 forces that configuration of the endless rewards open.
    int OpenEndless = 0;
    bool ShowThinkAnalyticsLog = false;

    // Stage editing is never on in the game; Facebook always starts.
    bool EditStageMode() const { return false; }
    void SetEditStageMode(bool value) { m_editStageMode = value; }
    bool InitFaceBook() const { return true; }
    void SetInitFaceBook(bool value) { m_initFaceBook = value; }

private:
    static inline DebugSwitch* s_instance = nullptr;
    bool m_editStageMode = false;
    bool m_initFaceBook = true;
};

class ModuleSwitch : public GameSetting<ModuleSwitch> {
public:
    static constexpr const char* kClassName = "ModuleSwitch";
    // The prefix of every switch's remote flag.
    static constexpr const char* kFlagPrefix = "CloudSwitch";

    struct SwitchItem {
        std::string cloudKey;
        bool state = false;

        // Whether the feature is on: off in automatic testing and without a key; otherwise on
        // exactly when the flag "CloudSwitch" + cloudKey (default: state) is 1.
        bool IsActive() const;
    };

    SwitchItem Ftue, Ads, IOSPurchase, Subscription, RateUs, GoldRate, SettingSail, FBLogin, ChampionLeague,
        DynamicStage, IDFATips, PiggyBank, AddStepGift, VolatileGift, BattlePass, ProtectRookies, Team, Rank,
        Challenge, CollectElement, ShopDailyGift, MenuMode_Android, MenuMode_IOS, Adjust, SevenDayReward,
        LevelTreasure, OpenAcceptRoom, OpenAUserAcceptRoom, BeginnerAdsGift, BeginnerMoneyGift, OpenAreaRank,
        ThinkingAnalytics, EndlessReward, DynFixStageStep, StageRace;
};

HT_JSON_FIELDS(ModuleSwitch::SwitchItem, cloudKey, state)
HT_JSON_FIELDS(ModuleSwitch, Ftue, Ads, IOSPurchase, Subscription, RateUs, GoldRate, SettingSail, FBLogin,
               ChampionLeague, DynamicStage, IDFATips, PiggyBank, AddStepGift, VolatileGift, BattlePass,
               ProtectRookies, Team, Rank, Challenge, CollectElement, ShopDailyGift, MenuMode_Android, MenuMode_IOS,
               Adjust, SevenDayReward, LevelTreasure, OpenAcceptRoom, OpenAUserAcceptRoom, BeginnerAdsGift,
               BeginnerMoneyGift, OpenAreaRank, ThinkingAnalytics, EndlessReward, DynFixStageStep, StageRace)
