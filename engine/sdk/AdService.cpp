/*
 * Answers ad requests by placement name from the settings section, which is read again on each
 * request, so no state is kept here. Both show functions pass the same availability test and log
 * the outcome. An interstitial is settled on return, while a rewarded ad fixes its result when
 * shown and delivers it through the pump.
 */
#include "engine/sdk/AdService.h"

#include <algorithm>

#include "engine/json/Json.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "ads";

// Whether a member of the section is a list of names holding `placement`; a member of another
// kind is reported once per read and counts as an empty list.
bool Listed(std::string_view key, std::string_view placement) {
    const Json& section = SdkSettings::Section(kSection);
    const auto it = section.find(std::string(key));
    if (it == section.end()) return false;
    if (!it->is_array()) {
        SdkSettings::ReportBadMember(kSection, key, "a list of placement names");
        return false;
    }
    // The type check comes first because get<std::string>() throws on other JSON types; entries
    // that are not text are passed over.
    return std::any_of(it->begin(), it->end(),
                       [placement](const Json& v) { return v.is_string() && v.get<std::string>() == placement; });
}

}  // namespace

bool AdService::IsAvailable(std::string_view placement) {
    if (placement.empty()) return false;
    const Json& section = SdkSettings::Section(kSection);
    const auto it = section.find("available");
    if (it == section.end()) return false;
    bool available = false;
    if (it->is_boolean()) {
        available = it->get<bool>();
    } else if (it->is_array()) {
        available = Listed("available", placement);
    } else {
        SdkSettings::ReportBadMember(kSection, "available", "a bool or a list of placement names");
    }
    // The exclusion list wins over both forms of "available": with true and "unavailable":
    // ["AddStepB"], GameWin passes and AddStepB does not.
    return available && !Listed("unavailable", placement);
}

bool AdService::ShowRewarded(std::string_view placement, std::function<void(bool completed)> onResult) {
    const std::string name(placement);
    if (!IsAvailable(placement)) {
        SdkLog::Write(kService, "rewarded " + name + " unavailable");
        return false;
    }
    // Decided now and carried in the callback, so a settings change before the pump cannot alter
    // the result.
    const bool completed = !Listed("notCompleted", placement);
    SdkLog::Write(kService, "rewarded " + name + " shown");
    // The callback owns a copy of the name, since the caller's string_view may no longer be valid
    // when it runs.
    SdkPump::Post([name, completed, onResult = std::move(onResult)] {
        SdkLog::Write(kService, "rewarded " + name + (completed ? " completed" : " closed early"));
        if (onResult) onResult(completed);
    });
    return true;
}

bool AdService::ShowInterstitial(std::string_view placement, bool payingPlayer) {
    const std::string name(placement);
    const bool allowed = SdkSettings::ReadBool(kSection, "interstitial").value_or(true);
    if (payingPlayer || !allowed || !IsAvailable(placement)) {
        SdkLog::Write(kService, "interstitial " + name + " refused");
        return false;
    }
    SdkLog::Write(kService, "interstitial " + name + " shown");
    return true;
}

}  // namespace engine
