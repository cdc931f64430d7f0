#include "services/WrenfoldPluginSetting.h"

#include <memory>

#include "framework/tools/logging/GameDebug.h"

const WrenfoldPluginSetting::AndroidSetting& WrenfoldPluginSetting::Setting() {
    if (AndroidSetting* record = AndroidSetting::Instance()) return *record;
    std::unique_ptr<AndroidSetting> record;
    try {
        record = WFSetting::RuntimeLoad<AndroidSetting>();
    } catch (const SettingLoadError& e) {
        GameDebug::LogError("WrenfoldPluginSetting", std::string(e.what()) + "; the built-in links are used");
    }
    // The record of defaults stands in after a failure, so the failure is logged once.
    if (!record) record = std::make_unique<AndroidSetting>();
    AndroidSetting::SetInstance(std::move(record));
    return *AndroidSetting::Instance();
}
