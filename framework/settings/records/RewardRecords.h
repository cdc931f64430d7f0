#pragma once
// The shared record types that setting records are built from: reward entries, with the game's
// item, reward-kind and element ids (GameEnums.h), which their texts store as integers.
//
// The reward records are plain data here. Granting, icons and count texts belong to the economy.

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

HT_JSON_FIELDS(CommonReward, type, gameItem, count, timeLimit)
HT_JSON_FIELDS(CommonRewards, commonReward, iconId)
HT_JSON_FIELDS(RandomCommonReward, weight, rewards)
