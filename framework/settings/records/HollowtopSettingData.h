#pragma once
// The game's main tuning record, and the release-schedule records it carries.

#include <functional>
#include <string>
#include <vector>

#include "framework/settings/WFSetting.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"

// One content step of the release schedule: the stages and rooms it releases.
struct StageToRoom {
    int MaxStageCount = 0;
    int MaxRoomCount = 0;
};

// The release schedule: its anchor date (invariant-culture date text), the length of a step in
// weeks and the steps in release order.
struct StageToRoomList {
    std::string upgradeDate;
    int upgradePeriod = 1;
    std::vector<StageToRoom> list;

    // The step in force at the device's local time: whole release periods since the schedule's
    // start (the anchor date moved on Friday by Friday, once per week of a period), clamped to
    // the last step; the record's default step before the start, with no steps, or with an
    // anchor date that does not parse.
    StageToRoom GetMaxStageNumToRoom() const;
    StageToRoom GetMaxStageNumToRoom(DateTime now) const;
    // The first step releasing `maxStageCount` stages, else the default step.
    StageToRoom Get(int maxStageCount) const;
    // The date of the next step change at the device's local time: the start itself before the
    // schedule starts, else the start of the step after the current one. Past the last step it
    // answers dates of steps that do not exist and, further on, the last step's start (a past
    // date). Without steps, and (logged) for an anchor date that does not parse or a period below
    // 1, it answers the earliest date.
    DateTime GetNextUpdateTime() const;
    DateTime GetNextUpdateTime(DateTime now) const;
    // The first Friday strictly after `date`, at the same time of day.
    static DateTime NextFridayAfter(DateTime date);
};

class HollowtopSettingData : public GameSetting<HollowtopSettingData> {
public:
    static constexpr const char* kClassName = "HollowtopSettingData";

    // Money and coins of a new player.
    int DefaultMoney = 1000;
    int DefaultCoin = 1000;
    // Level of each room, by room index.
    std::vector<int> RoomLevelArray;
    // The step used when the schedule has no entry, and the schedule.
    StageToRoom DefaultStageToRoom;
    StageToRoomList StageToRoomConfig;
    // Variants for another platform; nothing reads them here.
    StageToRoom DefaultStageToRoom_IOS;
    StageToRoomList StageToRoomConfig_IOS;
    // Lives cap, seconds per regenerated life, money price of refilled lives.
    int MaxHeart = 5;
    int GetHeartInterval = 1800;
    int HeartPrice = 400;
    // Per pre-level booster, the reached stage from which it opens; the boosters offered.
    std::vector<int> PreGameBoosterLevel;
    std::vector<GameItem> PreGameBoosters{GameItem::ItemPreGame_Bomb, GameItem::ItemPreGame_Line,
                                          GameItem::ItemPreGame_Rainbow};
    // The same for the in-level boosters.
    std::vector<int> InGameBoosterLevel;
    std::vector<GameItem> InGameBoosters{GameItem::ItemInGame_Hammer, GameItem::ItemInGame_EatLineVer,
                                         GameItem::ItemInGame_EatLineHor};
    // Extra bundles the map state subscribes; dimensions with their own step tables.
    std::vector<std::string> remoteBundle;
    std::vector<int> stepConfigDimension;
    // Opening stages of the live events and offers.
    int OpenSettingSailLevel = 0;
    int OpenBattlePassLevel = 0;
    int OpenSevenDayRewardLevel = 20;
    int OpenCollectElementLevel = 0;
    int OpenSubscribeLevel = 0;
    int OpenLevelTreasureLevel = 35;
    int OpenBeginnerAdsGiftLevel = 3;
    int CloseBeginnerAdsGiftLevel = 20;
    int OpenRateUsLevel = 0;
    // Read by nothing.
    float purchaseDely = 0.0f;
    std::string requestContent;

    // Rooms and stages released by the schedule's step in force (the game globals' current
    // step). Both are 0, with an error line, while the game has not set that step's source.
    int maxRoomCount() const;
    int TotalStageCount() const;

    // The pre-level window's three booster slots and the top bar's four.
    static constexpr std::size_t kPreGameSlots = 3;
    static constexpr std::size_t kInGameSlots = 4;
    // What makes the record unusable, or an empty text: fewer boosters than the slots, fewer
    // unlock stages than boosters, a lives cap or refill time below 1, a negative refill price.
    std::string ShapeError() const;

    // Where the step in force comes from: the game globals install it once they have chosen it.
    static inline std::function<const StageToRoom*()> CurrentStageToRoomConfig;
};

HT_JSON_FIELDS(StageToRoom, MaxStageCount, MaxRoomCount)
HT_JSON_FIELDS(StageToRoomList, upgradeDate, upgradePeriod, list)
HT_JSON_FIELDS(HollowtopSettingData, DefaultMoney, DefaultCoin, RoomLevelArray, DefaultStageToRoom, StageToRoomConfig,
               DefaultStageToRoom_IOS, StageToRoomConfig_IOS, MaxHeart, GetHeartInterval, HeartPrice,
               PreGameBoosterLevel, PreGameBoosters, InGameBoosterLevel, InGameBoosters, remoteBundle,
               stepConfigDimension, OpenSettingSailLevel, OpenBattlePassLevel, OpenSevenDayRewardLevel,
               OpenCollectElementLevel, OpenSubscribeLevel, OpenLevelTreasureLevel, OpenBeginnerAdsGiftLevel,
               CloseBeginnerAdsGiftLevel, OpenRateUsLevel, purchaseDely, requestContent)
