#pragma once
// The shared record types that setting records are built from: reward entries and the game's item,
// reward-kind and element ids.
//
// The id enumerations are defined in full by the libraries that own them (GameElements by the
// level data, GameItem by the board, ResType by the economy); setting records only carry their
// values, which their texts store as integers, so here they are declared with their underlying
// type alone. Any of their values can be held and compared; their member names come with the
// full definition.
//
// The reward records are plain data here. Granting, icons and count texts belong to the economy.

#include <vector>

#include "engine/json/Json.h"

// Board element kinds (0 to 61).
enum class GameElements : int;
// Items and boosters (0 to 21; 22 is none).
enum class GameItem : int;
// Reward kinds: Money 0, Item 1, Package 2, RemoveAds 3, MaxHeart 4, Coin 5, Dev 6, Step 7.
enum class ResType : int;

// Values used by record defaults.
namespace SettingIds {
inline constexpr GameItem ItemPreGame_Rainbow = static_cast<GameItem>(0);
inline constexpr GameItem ItemPreGame_Bomb = static_cast<GameItem>(1);
inline constexpr GameItem ItemPreGame_Line = static_cast<GameItem>(2);
inline constexpr GameItem ItemInGame_Hammer = static_cast<GameItem>(3);
inline constexpr GameItem ItemInGame_EatLineVer = static_cast<GameItem>(4);
inline constexpr GameItem ItemInGame_EatLineHor = static_cast<GameItem>(5);
inline constexpr ResType Money = static_cast<ResType>(0);
inline constexpr ResType Coin = static_cast<ResType>(5);
inline constexpr GameElements NoElement = static_cast<GameElements>(0);
}  // namespace SettingIds

// One reward: a kind, the item for an item reward, a count of coins, money or items, and the
// minutes of an infinite item.
struct CommonReward {
    ResType type = SettingIds::Money;
    GameItem gameItem = SettingIds::ItemPreGame_Rainbow;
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
