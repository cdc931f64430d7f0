#include "devtools/DevelopFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "events/EndlessRewardsManager.h"
#include "events/LiveEvents.h"
#include "framework/tools/logging/GameDebug.h"
#include "hud/HudManager.h"

namespace {

constexpr const char* kTag = "DevelopFixture";
// The HUD is a static class: its fixture member goes by its class name.
constexpr const char* kHudManagerClass = "HudManager";

using engine::Json;

// One field of a class's member: its name, whether a value has the right kind, and what it sets.
struct Field {
    const char* name;
    bool (*kind)(const Json&);
    const char* kindName;
    std::function<bool(const Json&, std::string&)> set;
};

bool IsBool(const Json& j) { return j.is_boolean(); }
bool IsWhole(const Json& j) { return j.is_number_integer() || j.is_number_unsigned(); }
bool IsObject(const Json& j) { return j.is_object(); }
bool IsArray(const Json& j) { return j.is_array(); }

// Sets the fields of one class's member; each field of the wrong kind (or that its class
// refuses) is one line and skipped.
void SetFields(const std::string& where, const char* className, const Json& member, const std::vector<Field>& fields) {
    for (auto it = member.begin(); it != member.end(); ++it) {
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (it.key() == f.name) field = &f;
        const std::string at = where + ": " + className + "." + it.key();
        if (!field) {
            GameDebug::LogError(kTag, at + " is not a field the fixture sets; skipped");
            continue;
        }
        if (!field->kind(it.value())) {
            GameDebug::LogError(kTag, at + " needs " + field->kindName + ", not " + it.value().dump() + "; skipped");
            continue;
        }
        std::string why;
        if (!field->set(it.value(), why)) GameDebug::LogError(kTag, at + " " + why + "; skipped");
    }
}

template <class T>
bool FitsWhole(const Json& j, T& out, std::string& why) {
    try {
        out = engine::json_detail::ReadValue<T>(j);
        return true;
    } catch (const std::exception& error) {
        why = std::string("is refused: ") + error.what();
        return false;
    }
}

void SetBattlePass(const std::string& where, const Json& member) {
    BattlePassManager* pass = BattlePassManager::Instance();
    SetFields(where, BattlePassManager::kClassName, member,
              {{"m_isActive", IsBool, "true or false",
                [](const Json& j, std::string&) {
                    BattlePassManager::m_isActive = j.get<bool>();
                    return true;
                }},
               {"CurrentData", IsObject, "an object",
                [pass, where](const Json& j, std::string& why) {
                    if (!pass) {
                        why = "has no manager to set";
                        return false;
                    }
                    BattlePassData data = pass->CurrentData;
                    SetFields(where, "BattlePassManager.CurrentData", j,
                              {{"level", IsWhole, "a whole number",
                                [&data](const Json& v, std::string& w) {
                                    return FitsWhole(v, data.level, w);
                                }},
                               {"paid", IsBool, "true or false", [&data](const Json& v, std::string&) {
                                    data.paid = v.get<bool>();
                                    return true;
                                }}});
                    pass->CurrentData = data;
                    return true;
                }}});
}

void SetEndlessRewards(const std::string& where, const Json& member) {
    EndlessRewardsManager* endless = EndlessRewardsManager::Instance();
    if (!endless) {
        GameDebug::LogError(kTag, where + ": " + EndlessRewardsManager::kClassName + " is not made; skipped");
        return;
    }
    const auto seconds = [endless](void (EndlessRewardsManager::*set)(long long)) {
        return [endless, set](const Json& j, std::string& why) {
            long long value = 0;
            if (!FitsWhole(j, value, why)) return false;
            (endless->*set)(value);
            return true;
        };
    };
    SetFields(where, EndlessRewardsManager::kClassName, member,
              {{"m_isActive", IsBool, "true or false",
                [endless](const Json& j, std::string&) {
                    endless->m_isActive = j.get<bool>();
                    return true;
                }},
               {"m_rewards", IsArray, "a list of reward steps",
                [endless](const Json& j, std::string& why) {
                    std::vector<EndlessRewardsSettingData::RewardItem> steps;
                    if (!FitsWhole(j, steps, why)) return false;
                    for (const auto& step : steps) {
                        const int type = static_cast<int>(step.type);
                        if (type < 0 || type > 2) {
                            why = "holds a step of type " + std::to_string(type) + ", which is not 0, 1 or 2";
                            return false;
                        }
                    }
                    endless->m_rewards = std::move(steps);
                    return true;
                }},
               {"secondsLeft", IsWhole, "a whole number", seconds(&EndlessRewardsManager::SetSecondsLeft)},
               {"adsInterval", IsWhole, "a whole number",
                [endless](const Json& j, std::string& why) { return FitsWhole(j, endless->settingData.adsInterval, why); }},
               {"lastAdsSecondsAgo", IsWhole, "a whole number", seconds(&EndlessRewardsManager::SetLastAdsSecondsAgo)}});
}

// The stash of the won level that the post-game flow flies in at the next show of the map.
void SetHudManager(const std::string& where, const Json& member) {
    auto stash = [](int& field) {
        return [&field](const Json& v, std::string& why) {
            int value = 0;
            if (!FitsWhole(v, value, why)) return false;
            if (value < 0) {
                why = "is below 0";
                return false;
            }
            field = value;
            return true;
        };
    };
    SetFields(where, kHudManagerClass, member,
              {{"gameWinDiamond", IsWhole, "a whole number", stash(HudManager::gameWinDiamond)},
               {"gameWinCoin", IsWhole, "a whole number", stash(HudManager::gameWinCoin)}});
}

}  // namespace

void DevelopFixture::Request(std::string path) {
    s_requested = std::move(path);
    s_applied = false;
}

void DevelopFixture::ApplyRequested() {
    if (s_applied || s_requested.empty()) return;
    s_applied = true;
    std::error_code folderError;
    std::ifstream in(s_requested, std::ios::binary);
    if (std::filesystem::is_directory(s_requested, folderError) || !in) {
        GameDebug::LogError(kTag, "the fixture " + s_requested + " cannot be read; it sets nothing");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (Apply(text.str(), s_requested)) GameDebug::DebugTrace(kTag, "applied " + s_requested);
}

bool DevelopFixture::Apply(const std::string& text, const std::string& where) {
    std::string error;
    const std::optional<Json> json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        GameDebug::LogError(kTag, "the fixture " + where + " is not a JSON object (" +
                                      (json ? std::string("a ") + json->type_name() : error) + "); it sets nothing");
        return false;
    }
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (!it.value().is_object()) {
            GameDebug::LogError(kTag, where + ": " + it.key() + " needs an object of fields; skipped");
        } else if (it.key() == BattlePassManager::kClassName) {
            SetBattlePass(where, it.value());
        } else if (it.key() == EndlessRewardsManager::kClassName) {
            SetEndlessRewards(where, it.value());
        } else if (it.key() == kHudManagerClass) {
            SetHudManager(where, it.value());
        } else {
            GameDebug::LogError(kTag, where + ": " + it.key() + " names no class the fixture sets; skipped");
        }
    }
    return true;
}
