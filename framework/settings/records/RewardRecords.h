#pragma once
// The shared record types that setting records are built from: reward entries, with the game's
// item, reward-kind and element ids (GameEnums.h), which their texts store as integers.
//
// The reward records are plain data here. Granting, icons and count texts belong to the economy.

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/records/GameEnums.h"

// One reward: a kind, the item for an item reward, a count of coins, money or items, and the
// minutes of an infinite item.
struct CommonReward {
    ResType type = ResType::Money;
    GameItem gameItem = GameItem::ItemPreGame_Rainbow;
    int count = 0;
    int timeLimit = 0;
};

// A reward set; an iconId above 0 shows it as the gift box "c_gift_" + iconId.
struct CommonRewards {
    std::vector<CommonReward> commonReward;
    int iconId = 0;
};

// One entry of a weighted reward table.
struct RandomCommonReward {
    int weight = 0;
    std::vector<CommonReward> rewards;
};

// Reward records come from setting records and remote flags, so they are checked as they are
// read: a negative count, time limit or weight reads as 0, and a list of rewards drops (with one
// error line each) an entry whose kind is not a ResType, or an item reward whose item is outside
// the catalogue (0..21).
void to_json(nlohmann::json& json, const CommonReward& reward);
void from_json(const nlohmann::json& json, CommonReward& reward);
namespace engine::json_detail {
template <>
std::vector<CommonReward> ReadValue<std::vector<CommonReward>>(const Json& j);
}  // namespace engine::json_detail
HT_JSON_FIELDS(CommonRewards, commonReward, iconId)
void to_json(nlohmann::json& json, const RandomCommonReward& entry);
void from_json(const nlohmann::json& json, RandomCommonReward& entry);

// Whether a reward read from outside may be granted; the reason when not.
bool IsUsableReward(const CommonReward& reward, std::string* why = nullptr);

