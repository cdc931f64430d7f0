/*
 * Looks up battle pass rewards and experience tables and checks that loaded records are complete
 * enough to use. The ShapeError methods walk the data with the same level rules as the lookups, so
 * a change to one side needs the same change on the other.
 */
#include <string>

#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"

bool BattlePassConfig::IsAvailable() const {
    return freeRewards.size() >= static_cast<std::size_t>(kLevels) && paidRewards.size() >= static_cast<std::size_t>(kLevels);
}

const CommonRewards* BattlePassConfig::InvokeReward(int level, bool freeReward) const {
    const std::vector<CommonRewards>& track = freeReward ? freeRewards : paidRewards;
    // Level 1 reads index 0 and level 30 index 29; level 0 or one past the list gives null. The
    // result points into this record's own list.
    if (level < 1 || level > static_cast<int>(track.size())) return nullptr;
    return &track[static_cast<std::size_t>(level - 1)];
}

std::string BattlePassConfig::ShapeError() const {
    for (const auto& [name, track] : {std::pair{"freeRewards", &freeRewards}, std::pair{"paidRewards", &paidRewards}}) {
        if (track->size() < static_cast<std::size_t>(kLevels))
            return std::string(name) + " holds " + std::to_string(track->size()) + " sets, fewer than " +
                   std::to_string(kLevels);
    }
    return {};
}

const std::vector<BattlePassExpConfig::LevelToExpItem>* BattlePassExpConfig::GetCurrentConfig() const {
    if (expConfigs.empty()) return nullptr;
    int bucket = App::LT;
    // The developer's bucket serves only in develop mode: it changes what a level costs.
    if (App::DevelopMode())
        if (const DebugSwitch* debug = DebugSwitch::Instance(); debug && debug->debugLT > 0) bucket = debug->debugLT;
    const std::vector<LevelToExpItem>* table = &expConfigs.front().levelExp;
    // The comparison is strict and the last match wins, so entries should stand in ascending LT.
    // With LT 0, 7 and 30, bucket 10 takes the table of 7, while bucket 7 still takes that of 0.
    for (const LevelToExpConfigs& entry : expConfigs)
        if (entry.LT < bucket) table = &entry.levelExp;
    return table;
}

std::string BattlePassExpConfig::ShapeError() const {
    if (expConfigs.empty()) return "no level table";
    for (std::size_t t = 0; t < expConfigs.size(); ++t) {
        const std::vector<LevelToExpItem>& table = expConfigs[t].levelExp;
        // Stops at 29, since level 30 is the last and has no next level to pay for.
        for (int level = 1; level < BattlePassConfig::kLevels; ++level) {
            // The first item above the level gives its experience, as the pass reads the table.
            const LevelToExpItem* item = nullptr;
            // With items (level 10, exp 100) and (level 30, exp 200), level 9 costs 100 and level
            // 10 costs 200. A table whose highest item is level 29 fails at level 29.
            for (const LevelToExpItem& candidate : table) {
                if (candidate.level > level) {
                    item = &candidate;
                    break;
                }
            }
            const std::string where = "table " + std::to_string(t) + " (LT " + std::to_string(expConfigs[t].LT) + ")";
            if (!item) return where + " does not cover level " + std::to_string(level);
            if (item->exp <= 0) return where + " gives level " + std::to_string(level) + " experience " + std::to_string(item->exp);
        }
    }
    return {};
}
