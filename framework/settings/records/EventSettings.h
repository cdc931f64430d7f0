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

    static constexpr int kLevels = 30;
    // Both tracks hold a set for each of the 30 levels.
    bool IsAvailable() const;
    // The set of `level` (1-based) on the free track or the paid one; null outside the list.
    const CommonRewards* InvokeReward(int level, bool freeReward) const;
    // Empty when both tracks have at least 30 sets; otherwise what is missing.
    std::string ShapeError() const;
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

    // The level table of the player's lifetime-day bucket: the last entry whose LT is below it,
    // or the first entry when none is. Null for a record without tables.
    const std::vector<LevelToExpItem>* GetCurrentConfig() const;
    // Empty when there is a table and every table gives each level 1 to 29 an experience above
    // 0; otherwise the first fault. A 0 would let one win climb to level 30.
    std::string ShapeError() const;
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

    // What makes the kind unusable, empty when usable: an empty ladder or a level that needs
    // nothing (it would pay for nothing and the title divides by it), an element or colour
    // outside its enum, a start day outside Sunday to Saturday or a negative length.
    std::string ShapeError() const {
        if (m_rewardConfig.empty()) return "m_rewardConfig is empty";
        for (std::size_t i = 0; i < m_rewardConfig.size(); ++i) {
            if (m_rewardConfig[i].m_count < 1)
                return "m_rewardConfig[" + std::to_string(i) + "].m_count " + std::to_string(m_rewardConfig[i].m_count) + " is below 1";
        }
        if (m_element < 0 || m_element >= 62) return "m_element " + std::to_string(m_element) + " is not an element";
        if (m_color < 0 || m_color > 6) return "m_color " + std::to_string(m_color) + " is not a block colour";
        if (m_startDay < 0 || m_startDay > 6) return "m_startDay " + std::to_string(m_startDay) + " is outside 0 to 6";
        if (m_totalDays < 0) return "m_totalDays " + std::to_string(m_totalDays) + " is negative";
        return "";
    }
};

// The purple-block kind of the collect-element event.
class CollectBlueBlockSetting : public GameSetting<CollectBlueBlockSetting> {
public:
    static constexpr const char* kClassName = "CollectBlueBlockSetting";
    CollectElementSetting collectInfo;
    std::string ShapeError() const { return collectInfo.ShapeError(); }
};

// The flying-bomb kind of the collect-element event.
class CollectFlyBombSetting : public GameSetting<CollectFlyBombSetting> {
public:
    static constexpr const char* kClassName = "CollectFlyBombSetting";
    CollectElementSetting collectInfo;
    std::string ShapeError() const { return collectInfo.ShapeError(); }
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

    // Each chain needs six normal and six loop steps (six are visible at a time), the weekday
    // 0 to 7 and no negative length or interval.
    std::string ShapeError() const {
        const auto chain = [](const char* name, const RewardData& data) -> std::string {
            if (data.normalRewards.size() < 6 || data.loopRewards.size() < 6)
                return std::string(name) + " holds " + std::to_string(data.normalRewards.size()) + " normal and " +
                       std::to_string(data.loopRewards.size()) + " loop steps, fewer than 6";
            return {};
        };
        const int week = static_cast<int>(openWeek);
        if (week < 0 || week > 7) return "openWeek " + std::to_string(week) + " is outside 0 to 7";
        if (duration < 0) return "duration " + std::to_string(duration) + " is negative";
        if (adsInterval < 0) return "adsInterval " + std::to_string(adsInterval) + " is negative";
        if (std::string e = chain("purchaseData", purchaseData); !e.empty()) return e;
        return chain("adsData", adsData);
    }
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
    // The league reads rewards 0, 1 and 2, and the last one's round stage is the round length
    // its window divides by.
    std::string ShapeError() const {
        if (personalRewards.size() < 3)
            return "personalRewards holds " + std::to_string(personalRewards.size()) + " rewards, fewer than three";
        if (personalRewards.back().passLevel == 0) return "the last personal reward's passLevel is 0";
        return {};
    }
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

    // A race of at least one stage, a weekday 0 to 6 and a window of 0 to 366 days.
    std::string ShapeError() const {
        const int day = static_cast<int>(m_startDay);
        if (m_totalStages < 1) return "m_totalStages " + std::to_string(m_totalStages) + " is below 1";
        if (day < 0 || day > 6) return "m_startDay " + std::to_string(day) + " is outside 0 to 6";
        if (m_totalDays < 0 || m_totalDays > 366)
            return "m_totalDays " + std::to_string(m_totalDays) + " is outside 0 to 366";
        return {};
    }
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
