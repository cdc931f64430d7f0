/*
 * Forwards each request to one static facility of the application: bundle text, cloud flags, the
 * DB store, the facts App holds about the run and the install, the setting records or the
 * analytics. No result is kept here, so a repeated call asks the source again. The setting records
 * and the current project may not exist yet; the methods that need them then answer 0 or an empty
 * string.
 */
#include "shell/HollowetopAppStageServices.h"

#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "services/Analytics.h"

std::optional<std::string> HollowetopAppStageServices::GetTextAsset(std::string_view bundle, std::string_view asset) {
    return AssetLookup::GetBundleText(bundle, asset);
}

std::string HollowetopAppStageServices::GetFlagString(std::string_view key) { return CloudFlag::GetString(key); }

// The caller's default is handed on, so CloudFlag decides when it applies.
int HollowetopAppStageServices::GetFlagInt(std::string_view key, int defaultValue) {
    return CloudFlag::GetInt(key, defaultValue);
}

bool HollowetopAppStageServices::HasKey(std::string_view key) { return DB::HasKey(key); }

int HollowetopAppStageServices::GetInt(std::string_view key, int defaultValue) { return DB::GetInt(key, defaultValue); }

void HollowetopAppStageServices::SetInt(std::string_view key, int value) { DB::SetInt(key, value); }

int HollowetopAppStageServices::ABUser() { return App::ABUser; }

bool HollowetopAppStageServices::DevelopMode() { return App::DevelopMode(); }

int HollowetopAppStageServices::DebugDimension() { return App::DebugDimension; }

bool HollowetopAppStageServices::IsVersionNewUser() { return App::isVersionNewUser; }

std::string HollowetopAppStageServices::InstallMediaSource() { return App::MediaSource; }

std::string HollowetopAppStageServices::InstallCampaign() { return App::Campaign; }

// 0 means that the setting records are not loaded, so callers should not divide by it or take it
// as a last stage.
int HollowetopAppStageServices::TotalStageCount() {
    const HollowtopSettingData* settings = HollowtopSettingData::Instance();
    return settings ? settings->TotalStageCount() : 0;
}

std::string HollowetopAppStageServices::ProjectResourceDir() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->resDir : std::string();
}

void HollowetopAppStageServices::LogDesignEvent(std::string_view name) { GA::LogEvent(name); }

// User properties are text, so version 12 is sent as "12".
void HollowetopAppStageServices::SetUserDataVer(int value) {
    FireBaseDimension::SetUserProperty("data_ver", std::to_string(value));
}
