/*
 * Applies the rules of one battle pass record: which rewards are taken or can be taken, what a
 * level costs, and how the record is stored and read back. Levels count from 1 while the claim
 * list counts from 0, so lookups use lv - 1 after a range check. SetCollectData and GetVip save by
 * themselves, whereas LevelUp changes only memory so that a caller can loop with CanLevelUp and
 * save once. Parse mends what it reads, so the other methods can rely on a level of 1 to 30 and a
 * full claim list.
 */
#include "events/battlepass/BattlePassData.h"

#include <algorithm>

#include "events/battlepass/BattlePassManager.h"
#include "framework/data/DB.h"
#include "framework/tools/json/WFJson.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "BattlePassManager";

bool InRange(int lv) { return lv >= 1 && lv <= BattlePassData::kLevels; }

}  // namespace

bool BattlePassData::IsCollectedReward(int lv, bool freeReward) const {
    if (!InRange(lv) || lv > static_cast<int>(getRewards.size())) return false;
    const RewardFlow flow = getRewards[static_cast<std::size_t>(lv - 1)];
    // GetAll stands for both tracks, so it answers yes whichever one is asked about.
    if (flow == RewardFlow::GetAll) return true;
    return flow == (freeReward ? RewardFlow::GetFree : RewardFlow::GetPaid);
}

bool BattlePassData::IsCanCollectReward(int lv, bool freeReward, bool exceptPaid) const {
    if (!InRange(lv) || lv > static_cast<int>(getRewards.size()) || level < lv) return false;
    if (!freeReward && !paid && !exceptPaid) return false;
    return !IsCollectedReward(lv, freeReward);
}

void BattlePassData::SetCollectData(int lv, bool freeReward) {
    if (!InRange(lv) || lv > static_cast<int>(getRewards.size())) {
        GameDebug::LogError(kTag, "no claim state for level " + std::to_string(lv));
        return;
    }
    RewardFlow& flow = getRewards[static_cast<std::size_t>(lv - 1)];
    // Any earlier claim turns into GetAll without looking at the track. Marking the free reward
    // twice would therefore also mark the paid one as taken, so check IsCanCollectReward first.
    if (flow != RewardFlow::GetNone) flow = RewardFlow::GetAll;
    else flow = freeReward ? RewardFlow::GetFree : RewardFlow::GetPaid;
    Save();
}

void BattlePassData::Save() const { DB::SetString(kStoreKey, ToJson()); }

int BattlePassData::GetNextLevelExp(const Table* table, int lv) const {
    if (lv == 0) lv = level;
    if (lv > kLevels - 1) return 0;
    if (table) {
        // The first row with a level above lv decides, so the table must be sorted by rising
        // level. With rows 5 (exp 100) and 10 (exp 200), level 4 costs 100 and level 5 costs 200.
        for (const BattlePassExpConfig::LevelToExpItem& item : *table)
            if (item.level > lv) return item.exp;
    }
    GameDebug::LogError(kTag, "ErrorExp!");
    return 0;
}

bool BattlePassData::CanLevelUp(const Table* table) const {
    return level <= kLevels - 1 && exp >= GetNextLevelExp(table, level);
}

void BattlePassData::LevelUp(const Table* table) {
    // The cost depends on the current level, so it is taken off before the level rises; 130 exp at
    // a cost of 100 carries 30 over. CanLevelUp is not checked here, and the clamp below keeps exp
    // from going negative.
    exp -= GetNextLevelExp(table, level);
    if (exp < 0) exp = 0;
    ++level;
    if (level % 3 == 0) {
        const std::string design = "battlepass:levelup:" + std::to_string(level);
        GA::LogEvent(design);
        FireBaseDimension::LogEvent("battlepass_levelup", {{"paidlevel", AnalyticsLog::Int(level)}});
        GameDebug::Log("AnalyticsLog", design);
    }
    VerovArozizizAnalytics::Track_bp_progress("LevelUp", level);
}

void BattlePassData::GetVip() {
    // Groups the levels in steps of three to limit the number of event names: level 8 reports "6",
    // levels 1 and 2 report "0". The exact level goes into the event's parameter.
    const std::string suffix = level >= kLevels ? std::string("finish") : std::to_string(level / 3 * 3);
    const std::string design = "battlepass:paidlevel:" + suffix;
    GA::LogEvent(design);
    FireBaseDimension::LogEvent("battlepass_paidlevel", {{"paidlevel", AnalyticsLog::Int(level)}});
    GameDebug::Log("AnalyticsLog", design);
    paid = true;
    Save();
}

void BattlePassData::Reload() const {
    if (BattlePassManager* pass = BattlePassManager::Instance()) pass->SetCurrentData(*this);
}

std::string BattlePassData::ToJson() const { return WFJson::ToOrderedEngineJson(*this); }

std::optional<BattlePassData> BattlePassData::Parse(std::string_view text, std::string_view where) {
    const std::string at(where);
    std::optional<engine::Json> json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        GameDebug::LogError(kTag, at + " is not a pass record; it is read as none");
        return std::nullopt;
    }
    BattlePassData data;
    std::vector<int> flows;
    try {
        const engine::Json& j = *json;
        // An absent field takes its default, while one of the wrong type throws and the whole
        // record is rejected below.
        data.id = j.value("id", 0);
        data.paid = j.value("paid", false);
        data.exp = j.value("exp", 0);
        data.level = j.value("level", 1);
        // Read as plain ints first, so that values outside the enum can be caught before the cast.
        if (auto it = j.find("getRewards"); it != j.end()) flows = it->get<std::vector<int>>();
        else flows.assign(kLevels, 0);
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, at + " has a field of the wrong kind (" + e.what() + "); it is read as none");
        return std::nullopt;
    }
    if (data.level < 1 || data.level > kLevels) {
        GameDebug::LogError(kTag, at + " has level " + std::to_string(data.level) + "; read as " +
                                      std::to_string(std::clamp(data.level, 1, kLevels)));
        data.level = std::clamp(data.level, 1, kLevels);
    }
    if (data.exp < 0) {
        GameDebug::LogError(kTag, at + " has exp " + std::to_string(data.exp) + "; read as 0");
        data.exp = 0;
    }
    if (flows.size() != static_cast<std::size_t>(kLevels)) {
        GameDebug::LogError(kTag, at + " has " + std::to_string(flows.size()) + " claim states; read as " +
                                      std::to_string(kLevels));
        // A short list is filled up with unclaimed levels and a long one is cut. The loop below
        // relies on this, as it writes into a list of exactly kLevels entries.
        flows.resize(kLevels, 0);
    }
    for (std::size_t i = 0; i < flows.size(); ++i) {
        int value = flows[i];
        if (value < 0 || value > 3) {
            GameDebug::LogError(kTag, at + " has claim state " + std::to_string(value) + " at level " +
                                          std::to_string(i + 1) + "; read as nothing claimed");
            value = 0;
        }
        data.getRewards[i] = static_cast<RewardFlow>(value);
    }
    return data;
}
