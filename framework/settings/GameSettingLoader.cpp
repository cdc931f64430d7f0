/*
 * Loads a fixed list of setting records, one after another, and gives each record type its shared
 * instance. The list exists only as a tuple type, from which both the loading and the list of
 * names are generated, so the two cannot get out of step. A record that fails is replaced by a
 * default-constructed one and its name is collected for the caller.
 */
#include "framework/settings/GameSettingLoader.h"

#include <string>
#include <tuple>

#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/settings/records/OtherSettings.h"

namespace {

// The records in loading order; the stage race's record, read by the stage race, comes last.
using Records = std::tuple<BattlePassConfig, BattlePassExpConfig, ChallengeConfig, LevelTreasureConfig,
                           PiggyBankConfig, RankConfig, ShopDailyGiftConfig, TeamConfig, ABTestSettingData,
                           AddStepDrawSetting, AddStepSettingData, BeginnerAdsGiftConfig,
                           BeginnerGiftRewardsSettingData, BoosterPriceConfig, BuildProgressRewardSetting,
                           ChampionLeagueConfig, CollectBlueBlockSetting, CollectFlyBombSetting, HollowtopSettingData,
                           EndlessRewardsSettingData, MatchConfig, ModuleSwitch, RetryAdsRewardConfig,
                           SettingSailSetting, ShopItemConfig, SubscriptionConfig, RoomOrderConfig,
                           GameWinLittleGameConfig, SevenDayRewardConfig, NoticeSettingData, WebGLSettingData,
                           StageRaceSettingData>;

// A remote record of a bad shape was already refused for the asset's (WFSetting::RuntimeLoad).
// An asset's record of a bad shape is kept with one error line: the features that read it check
// the shape again and stay inactive.
template <class T>
std::unique_ptr<T> CheckShape(std::unique_ptr<T> record) {
    // Record types without a shape check compile to a plain pass-through, so they need no
    // ShapeError method.
    if constexpr (ShapeChecked<T>) {
        const std::string error = record->ShapeError();
        if (!error.empty())
            GameDebug::LogError("GameSettingLoader", std::string("setting ") + T::kClassName + ": " + error +
                                                         "; its feature stays inactive");
    }
    return record;
}

// Each record has its own try block, so one failure does not stop the records after it.
template <class T>
void LoadOne(std::vector<std::string>& failed) {
    try {
        auto record = WFSetting::RuntimeLoad<T>();
        // A null result is turned into an exception so that it takes the same path as a read or
        // parse error: log, defaults, name in the failed list.
        if (!record) throw SettingLoadError("no reader for its data mode");
        T::SetInstance(CheckShape(std::move(record)));
    } catch (const std::exception& e) {
        GameDebug::LogError("GameSettingLoader", std::string("setting ") + T::kClassName + " not loaded (" + e.what() +
                                                     "); its defaults are used");
        // Setting a fresh record also replaces an instance from an earlier load, so a failed
        // reload goes back to the defaults and not to the old values.
        T::SetInstance(std::make_unique<T>());
        failed.emplace_back(T::kClassName);
    }
}

// The tuple pointer is there only to deduce T... and is never dereferenced, so callers pass null.
// The comma fold runs left to right, which makes the order of the tuple the loading order.
template <class... T>
void LoadAll(std::vector<std::string>& failed, std::tuple<T...>*) {
    (LoadOne<T>(failed), ...);
}

template <class... T>
std::vector<std::string> NamesOf(std::tuple<T...>*) {
    return {T::kClassName...};
}

}  // namespace

// The names come back in loading order: if RankConfig and TeamConfig fail, the result holds their
// two names in that order.
std::vector<std::string> GameSettingLoader::LoadSettingData() {
    std::vector<std::string> failed;
    LoadAll(failed, static_cast<Records*>(nullptr));
    return failed;
}

const std::vector<std::string>& GameSettingLoader::RecordNames() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = NamesOf(static_cast<Records*>(nullptr));
    return names;
}
