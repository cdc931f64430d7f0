/*
 * Fills the setting records' shared instances, each on its own so one bad record does not stop the
 * others, then corrects negative times and loads the animation tables. Load runs the steps in that
 * order; Sanitize and LoadAnimationTables can also be called alone.
 */
#include "match/MatchSettings.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/settings/AssetLookup.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileDB.h"

namespace {

template <class T>
void LoadRecord() {
    // SetInstance is reached only with a record in hand. An exception is logged and an empty
    // result passes silently; both leave the instance as it was.
    try {
        if (auto record = WFSetting::RuntimeLoad<T>()) T::SetInstance(std::move(record));
    } catch (const std::exception& e) {
        GameDebug::LogError("MatchSettings", std::string(T::kClassName) + " keeps its defaults: " + e.what());
    }
}

void NotNegative(float& value, const char* name) {
    // NaN fails this comparison too, so it is logged and set to 0 like a negative value.
    if (value >= 0.0f) return;
    GameDebug::LogError("MatchSettings", std::string("MatchConfig.") + name + " " + std::to_string(value) + " is below 0; read as 0");
    value = 0.0f;
}

}  // namespace

void MatchSettings::Load() {
    LoadRecord<MatchConfig>();
    LoadRecord<HollowtopSettingData>();
    LoadRecord<ModuleSwitch>();
    LoadRecord<RetryAdsRewardConfig>();
    LoadRecord<AddStepSettingData>();
    LoadRecord<AddStepDrawSetting>();
    LoadRecord<GameWinLittleGameConfig>();
    // Until the shell chooses the release step in force, the setting's default step is it.
    if (!HollowtopSettingData::CurrentStageToRoomConfig) {
        // The instance is looked up at each call, so the hook follows a record set later and gives
        // null while there is none.
        HollowtopSettingData::CurrentStageToRoomConfig = []() -> const StageToRoom* {
            const HollowtopSettingData* s = HollowtopSettingData::Instance();
            return s ? &s->DefaultStageToRoom : nullptr;
        };
    }
    // Runs after the records are in, because it edits the loaded instance in place.
    if (MatchConfig* c = MatchConfig::Instance()) Sanitize(*c);
    LoadAnimationTables();
}

void MatchSettings::Sanitize(MatchConfig& c) {
    NotNegative(c.MoveTime, "MoveTime");
    NotNegative(c.EatTime, "EatTime");
    NotNegative(c.ShowHelpTimeInterval, "ShowHelpTimeInterval");
    NotNegative(c.ShowHelpAnimDuration, "ShowHelpAnimDuration");
    NotNegative(c.ShowNoPossibleExhangeTextTime, "ShowNoPossibleExhangeTextTime");
    NotNegative(c.StepRewardInterval, "StepRewardInterval");
    NotNegative(c.CollectAnimationTimeScale, "CollectAnimationTimeScale");
    NotNegative(c.defaultStartDuration, "defaultStartDuration");
}

// The animation database is read from the game's data bundle, so a headless level times its
// plays by the same tables the animation player runs on screen.
void MatchSettings::LoadAnimationTables() {
    const char* bundle = AssetLookup::kGameDataBundle;
    if (!AssetLookup::GetBundleText(bundle, AgileDB::kAgile)) {
        GameDebug::LogError("MatchSettings", "no Agile table; every animation completes at once");
    }
    // Runs even after the error above, with the same bundle answering each table name the database
    // asks for.
    AgileDB::Load([bundle](std::string_view name) { return AssetLookup::GetBundleText(bundle, name); });
}
