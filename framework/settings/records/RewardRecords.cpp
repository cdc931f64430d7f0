/*
 * Converts reward entries to and from JSON and checks them on the way in. Reading a single entry
 * only turns negative numbers into 0; its kind and item stay as read. Those two are checked by
 * IsUsableReward, which the list reader at the end calls for each element. Code that reads a lone
 * CommonReward therefore has to call IsUsableReward itself.
 */
#include "framework/settings/records/RewardRecords.h"

#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kTag = "RewardRecords";

// A negative amount in a record reads as 0.
int NotNegative(int value, const char* field) {
    if (value >= 0) return value;
    GameDebug::LogError(kTag, std::string("reward record ") + field + " " + std::to_string(value) + " is negative; read as 0");
    return 0;
}

}  // namespace

void to_json(nlohmann::json& json, const CommonReward& reward) {
    json = nlohmann::json::object();
    json["type"] = static_cast<int>(reward.type);
    json["gameItem"] = static_cast<int>(reward.gameItem);
    json["count"] = reward.count;
    json["timeLimit"] = reward.timeLimit;
}

void from_json(const nlohmann::json& json, CommonReward& reward) {
    using engine::json_detail::ReadMember;
    // A fresh object supplies the fallback values, so they are stated once, as the initial values
    // in the struct.
    const CommonReward defaults{};
    ReadMember(json, "type", reward.type, defaults.type);
    ReadMember(json, "gameItem", reward.gameItem, defaults.gameItem);
    ReadMember(json, "count", reward.count, defaults.count);
    ReadMember(json, "timeLimit", reward.timeLimit, defaults.timeLimit);
    reward.count = NotNegative(reward.count, "count");
    reward.timeLimit = NotNegative(reward.timeLimit, "timeLimit");
}

void to_json(nlohmann::json& json, const RandomCommonReward& entry) {
    json = nlohmann::json::object();
    json["weight"] = entry.weight;
    json["rewards"] = entry.rewards;
}

void from_json(const nlohmann::json& json, RandomCommonReward& entry) {
    using engine::json_detail::ReadMember;
    const RandomCommonReward defaults{};
    ReadMember(json, "weight", entry.weight, defaults.weight);
    ReadMember(json, "rewards", entry.rewards, defaults.rewards);
    entry.weight = NotNegative(entry.weight, "weight");
}

bool IsUsableReward(const CommonReward& reward, std::string* why) {
    const int type = static_cast<int>(reward.type);
    const int item = static_cast<int>(reward.gameItem);
    // The kind was read from an integer, so it can hold a value that no enumerator has. The range
    // relies on Money being the lowest reward kind and Step the highest.
    if (type < static_cast<int>(ResType::Money) || type > static_cast<int>(ResType::Step)) {
        if (why) *why = "ResType " + std::to_string(type) + " is not a reward kind";
        return false;
    }
    // The item id counts for item rewards only; other kinds pass with any id. GameItem::None ends
    // the catalogue and is itself refused: 21 passes, 22 does not.
    if (reward.type == ResType::Item && (item < 0 || item >= static_cast<int>(GameItem::None))) {
        if (why) *why = "item " + std::to_string(item) + " is not in the catalogue";
        return false;
    }
    return true;
}

namespace engine::json_detail {

template <>
std::vector<CommonReward> ReadValue<std::vector<CommonReward>>(const Json& j) {
    if (!j.is_array()) return j.get<std::vector<CommonReward>>();  // throws the library's type error
    std::vector<CommonReward> out;
    out.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        CommonReward reward = j[i].get<CommonReward>();
        std::string why;
        if (IsUsableReward(reward, &why)) {
            out.push_back(reward);
        } else {
            // A dropped entry leaves no gap: if the second of three is refused, the list holds
            // two. The index logged is the one in the JSON array.
            GameDebug::LogError(kTag, "reward " + std::to_string(i) + " of a reward list: " + why + "; dropped");
        }
    }
    return out;
}

}  // namespace engine::json_detail
