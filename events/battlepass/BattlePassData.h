#pragma once
// The player's battle pass record of one period, stored under "UserBattlePassData": the period
// id, whether the premium track is bought, the experience toward the next level, the level (1 to
// 30) and per level which of its two rewards were taken.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/records/EventSettings.h"

struct BattlePassData {
    enum class RewardFlow { GetNone = 0, GetFree = 1, GetPaid = 2, GetAll = 3 };
    static constexpr int kLevels = 30;
    static constexpr const char* kStoreKey = "UserBattlePassData";
    using Table = std::vector<BattlePassExpConfig::LevelToExpItem>;

    int id = 0;
    bool paid = false;
    int exp = 0;
    int level = 1;
    std::vector<RewardFlow> getRewards = std::vector<RewardFlow>(kLevels, RewardFlow::GetNone);

    // Whether the level's reward on that track was taken; false for a level outside 1 to 30.
    bool IsCollectedReward(int lv, bool freeReward) const;
    // Whether the reward of level `lv` on the free track (or the paid one) can be taken: the paid
    // track only when the ticket is bought or `exceptPaid` says to ignore that, the reward not
    // taken yet and the level reached. A level outside the record has nothing to take.
    bool IsCanCollectReward(int lv, bool freeReward, bool exceptPaid) const;
    // Marks the level's reward of that track taken, then saves. Outside 1 to 30 nothing changes.
    void SetCollectData(int lv, bool freeReward);
    // Writes the record under "UserBattlePassData".
    void Save() const;
    // The experience `lv` takes to reach the next level (0: the record's level); 0 at level 30,
    // and 0 with "ErrorExp!" logged when the table does not cover the level.
    int GetNextLevelExp(const Table* table, int lv = 0) const;
    bool CanLevelUp(const Table* table) const;
    // One level up; the caller saves after its loop.
    void LevelUp(const Table* table);
    // Unlocks the premium track and saves.
    void GetVip();
    // Makes the stored record the pass manager's current one (after the cloud merged into it).
    void Reload() const;

    std::string ToJson() const;
    // The record of a stored text; none when it does not parse. A level outside 1 to 30, a
    // negative exp, a claim list not 30 long or a claim state outside 0 to 3 is mended, with one
    // error line naming `where`.
    static std::optional<BattlePassData> Parse(std::string_view text, std::string_view where);
};

HT_JSON_FIELDS(BattlePassData, id, paid, exp, level, getRewards)
