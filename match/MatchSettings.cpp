#include "match/MatchSettings.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/settings/AssetLookup.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileManager.h"

namespace {

template <class T>
void LoadRecord() {
    try {
        if (auto record = WFSetting::RuntimeLoad<T>()) T::SetInstance(std::move(record));
    } catch (const std::exception& e) {
        GameDebug::LogError("MatchSettings", std::string(T::kClassName) + " keeps its defaults: " + e.what());
    }
}

void NotNegative(float& value, const char* name) {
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
        HollowtopSettingData::CurrentStageToRoomConfig = []() -> const StageToRoom* {
            const HollowtopSettingData* s = HollowtopSettingData::Instance();
            return s ? &s->DefaultStageToRoom : nullptr;
        };
    }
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

void MatchSettings::LoadAnimationTables() {
    const char* bundle = AssetLookup::kGameDataBundle;
    static constexpr std::pair<const char*, const char*> kTables[] = {{"TweenerPos", "usePos"},
                                                                        {"TweenerScale", "useScale"},
                                                                        {"TweenerRotate", "useRotation"},
                                                                        {"TweenerAlpha", "useAlpha"},
                                                                        {"TweenerColor", "useColor"}};
    std::vector<AgileManager::TweenerTable> tweeners;
    for (const auto& [name, flag] : kTables) {
        if (auto text = AssetLookup::GetBundleText(bundle, name)) tweeners.push_back({flag, std::move(*text)});
    }
    const auto agile = AssetLookup::GetBundleText(bundle, "Agile");
    if (!agile) {
        GameDebug::LogError("MatchSettings", "no Agile table; every animation completes at once");
        AgileManager::LoadTables("{\"values\":[]}", tweeners);
        return;
    }
    AgileManager::LoadTables(*agile, tweeners);
}
