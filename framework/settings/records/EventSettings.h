#pragma once
// Setting records of the live events. Each is read from the asset of its class name in the game's
// data bundle; the events' managers read them.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/WFSetting.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"

// Battle pass rewards: the reward set of level n at index n - 1 of each track. The manager copies
// the lists into a record of its own and sets id to the current period.
class BattlePassConfig : public GameSetting<BattlePassConfig> {
public:
    static constexpr const char* kClassName = "BattlePassConfig";
    int id = 0;
    std::vector<CommonRewards> freeRewards;
    std::vector<CommonRewards> paidRewards;
};

// Battle pass experience tables, one per lifetime-day bracket.
class BattlePassExpConfig : public GameSetting<BattlePassExpConfig> {
public:
    static constexpr const char* kClassName = "BattlePassExpConfig";
    // Levels below `level` (and above the previous item's) each take `exp` to reach the next.
    struct LevelToExpItem {
        int level = 0;
        int exp = 0;
    };
    // The table applies to players whose lifetime-day bucket is above LT.
    struct LevelToExpConfigs {
        int LT = 0;
        std::vector<LevelToExpItem> levelExp;
    };
    std::vector<LevelToExpConfigs> expConfigs;
};

// The challenge; only openLevel is read.
class ChallengeConfig : public GameSetting<ChallengeConfig> {
public:
    static constexpr const char* kClassName = "ChallengeConfig";
    int openLevel = 0;
    std::vector<DayOfWeek> openDayOfWeeks;
    int openDuration = 48;
    int totalCapacity = 30;
    std::vector<int> roomCapacity{20, 23, 25, 27, 29};
    std::vector<CommonRewards> rewards;
};

// One treasure of the level treasure: the stages to pass in the window, and its rewards.
struct LevelTreasureTask {
    int stageCount = 0;
    CommonRewards rewards;
};

// The level treasure: treasure level L (1 to 3) uses entry L - 1.
class LevelTreasureConfig : public GameSetting<LevelTreasureConfig> {
public:
    static constexpr const char* kClassName = "LevelTreasureConfig";
    std::vector<LevelTreasureTask> tasks;
    // The three treasures each read their own entry, so fewer than three cannot be used.
    std::string ShapeError() const {
        if (tasks.size() >= 3) return {};
        return "tasks holds " + std::to_string(tasks.size()) + " treasures, 3 are needed";
    }
};

// The content of one kind of the collect-element event.
struct CollectElementSetting {
    // One event level: the experience it needs and what completing it pays.
    struct CollectElementRewardConfig {
        int m_count = 0;
        CommonRewards m_rewards;
    };
    // Weekday the window starts (Sunday 0) and its length in days.
    int m_startDay = 0;
    int m_totalDays = 0;
    // The element and colour that count (colour 0: any).
    int m_element = 0;
    int m_color = 0;
    std::vector<CollectElementRewardConfig> m_rewardConfig;
    // Pieces credited per step left in the end-of-level bonus phase.
    int m_rewardFlowMulti = 1;
};

// The purple-block kind of the collect-element event.
class CollectBlueBlockSetting : public GameSetting<CollectBlueBlockSetting> {
public:
    static constexpr const char* kClassName = "CollectBlueBlockSetting";
    CollectElementSetting collectInfo;
};

// The flying-bomb kind of the collect-element event.
class CollectFlyBombSetting : public GameSetting<CollectFlyBombSetting> {
public:
    static constexpr const char* kClassName = "CollectFlyBombSetting";
    CollectElementSetting collectInfo;
};

// Setting sail: the items given at the start of a stage played at each win streak (0 to 3).
class SettingSailSetting : public GameSetting<SettingSailSetting> {
public:
    static constexpr const char* kClassName = "SettingSailSetting";
    struct SettingSailConfig {
        int level = 0;
        std::vector<CommonReward> rewards;
    };
    std::vector<SettingSailConfig> m_configs;
};

// Endless rewards: the weekly chain of free, ad and paid steps.
class EndlessRewardsSettingData : public GameSetting<EndlessRewardsSettingData> {
public:
    static constexpr const char* kClassName = "EndlessRewardsSettingData";
    enum class ClaimType : std::uint8_t { Free = 0, Ads = 1, Purchase = 2 };
    struct RewardItem {
        ClaimType type = ClaimType::Free;
        int purchaseCode = 0;
        std::string adsPoint;
        std::vector<CommonReward> rewards;
    };
    // Each list holds at least six steps.
    struct RewardData {
        std::vector<RewardItem> normalRewards;
        std::vector<RewardItem> loopRewards;
    };
    int openLevel = 0;
    // Weekday the window opens at local midnight (Sunday counts as 7), its length in hours, and
    // the minutes between two ad steps.
    DayOfWeek openWeek = DayOfWeek::Sunday;
    int duration = 0;
    int adsInterval = 0;
    RewardData purchaseData;
    RewardData adsData;
};

// The champion league's rewards.
class ChampionLeagueConfig : public GameSetting<ChampionLeagueConfig> {
public:
    static constexpr const char* kClassName = "ChampionLeagueConfig";
    struct PersonalReward {
        int passLevel = 0;
        int MasterPoint = 0;
        std::vector<CommonReward> Rewards;
    };
    struct RankingReward {
        int startRanking = 0;
        int endRanking = 0;
        std::vector<CommonReward> Rewards;
    };
    struct RankingLevelReward {
        int passLevel = 0;
        std::vector<RankingReward> Rewards;
    };
    std::vector<RankingLevelReward> rankingRewards;
    std::vector<PersonalReward> personalRewards;
};

// The seven-day reward: the set of day n at index n - 1.
class SevenDayRewardConfig : public GameSetting<SevenDayRewardConfig> {
public:
    static constexpr const char* kClassName = "SevenDayRewardConfig";
    std::vector<CommonRewards> rewards;
    // Every one of the seven days takes its own set, so fewer than seven cannot be used.
    std::string ShapeError() const {
        if (rewards.size() >= 7) return {};
        return "rewards holds " + std::to_string(rewards.size()) + " sets, 7 are needed";
    }
    // The set of day `day` (1 to 7); null with one error line when the list does not reach it.
    const CommonRewards* Get(int day) const {
        if (day >= 1 && static_cast<std::size_t>(day) <= rewards.size()) return &rewards[static_cast<std::size_t>(day - 1)];
        GameDebug::LogError("SevenDayRewardManager", "7日奖励配置长度不足" + std::to_string(day) + "天，请检查配置！");
        return nullptr;
    }
};

// The stage race: opening stage, weekly window, race length and the top-three rewards.
class StageRaceSettingData : public GameSetting<StageRaceSettingData> {
public:
    static constexpr const char* kClassName = "StageRaceSettingData";
    int openLevel = 0;
    DayOfWeek m_startDay = DayOfWeek::Sunday;
    int m_totalDays = 0;
    int m_totalStages = 0;
    std::vector<CommonReward> m_rewards_1;
    std::vector<CommonReward> m_rewards_2;
    std::vector<CommonReward> m_rewards_3;
};

HT_JSON_FIELDS(BattlePassConfig, id, freeRewards, paidRewards)
HT_JSON_FIELDS(BattlePassExpConfig::LevelToExpItem, level, exp)
HT_JSON_FIELDS(BattlePassExpConfig::LevelToExpConfigs, LT, levelExp)
HT_JSON_FIELDS(BattlePassExpConfig, expConfigs)
HT_JSON_FIELDS(ChallengeConfig, openLevel, openDayOfWeeks, openDuration, totalCapacity, roomCapacity, rewards)
HT_JSON_FIELDS(LevelTreasureTask, stageCount, rewards)
HT_JSON_FIELDS(LevelTreasureConfig, tasks)
HT_JSON_FIELDS(CollectElementSetting::CollectElementRewardConfig, m_count, m_rewards)
HT_JSON_FIELDS(CollectElementSetting, m_startDay, m_totalDays, m_element, m_color, m_rewardConfig, m_rewardFlowMulti)
HT_JSON_FIELDS(CollectBlueBlockSetting, collectInfo)
HT_JSON_FIELDS(CollectFlyBombSetting, collectInfo)
HT_JSON_FIELDS(SettingSailSetting::SettingSailConfig, level, rewards)
HT_JSON_FIELDS(SettingSailSetting, m_configs)
HT_JSON_FIELDS(EndlessRewardsSettingData::RewardItem, type, purchaseCode, adsPoint, rewards)
HT_JSON_FIELDS(EndlessRewardsSettingData::RewardData, normalRewards, loopRewards)
HT_JSON_FIELDS(EndlessRewardsSettingData, openLevel, openWeek, duration, adsInterval, purchaseData, adsData)
HT_JSON_FIELDS(ChampionLeagueConfig::PersonalReward, passLevel, MasterPoint, Rewards)
HT_JSON_FIELDS(ChampionLeagueConfig::RankingReward, startRanking, endRanking, Rewards)
HT_JSON_FIELDS(ChampionLeagueConfig::RankingLevelReward, passLevel, Rewards)
HT_JSON_FIELDS(ChampionLeagueConfig, rankingRewards, personalRewards)
HT_JSON_FIELDS(SevenDayRewardConfig, rewards)
HT_JSON_FIELDS(StageRaceSettingData, openLevel, m_startDay, m_totalDays, m_totalStages, m_rewards_1, m_rewards_2,
               m_rewards_3)
