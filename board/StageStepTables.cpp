/*
 * Turns JSON step tables and stored counters into a step count for a stage. The tables are read
 * into memory, while the counters are read from and written to DB as they are used, through a
 * range check that resets bad values to 0. The dynamic tuning is a loop: AddStageOpenCount counts
 * attempts, RefreshStageOpenCount files that count in a window of ten and commits the current
 * offset, and GetDynFixStageStep derives the next offset from both. The fixed and dynamic tables
 * must be loaded before a query, which otherwise answers 0; the level table loads itself on first
 * use.
 */
#include "board/StageStepTables.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/json/Json.h"
#include "framework/data/DB.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageServices.h"

namespace {

constexpr const char* kBundle = "datas/gamedatas";

// A stored int that must lie in [lo, hi]: outside it reads as 0 and is written back.
int ReadBounded(std::string_view key, int lo, int hi) {
    const int v = DB::GetInt(key, 0);
    if (v >= lo && v <= hi) return v;
    GameDebug::LogError("StepTuning", "stored " + std::string(key) + " " + std::to_string(v) + " out of range; read as 0");
    DB::SetInt(key, 0);
    return 0;
}

// AddStageOpenCount stops at the same cap of 2^30, so the count it writes passes this check and
// adding 1 cannot overflow an int.
int ReadCount(std::string_view key) { return ReadBounded(key, 0, 1 << 30); }

bool IsInt(const engine::Json& j, const char* key) { return j.contains(key) && j[key].is_number_integer(); }
// An absent key passes, unlike in IsInt: an optional field is refused only when it is present with
// another type.
bool IsNumber(const engine::Json& j, const char* key) { return !j.contains(key) || j[key].is_number(); }

// The entries of one step table; none when the asset is missing or does not parse (logged).
template <class Entry, class Read>
std::optional<std::vector<Entry>> LoadTable(const std::string& asset, const char* tag, const char* listKey, Read read) {
    const std::optional<std::string> text = StageServices::Current().GetTextAsset(kBundle, asset);
    if (!text) {
        GameDebug::LogError(tag, "Can not find <" + asset + ">!");
        return std::nullopt;
    }
    // With exceptions turned off, broken text comes back as a discarded value, which the next test
    // catches.
    const engine::Json j = engine::Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains(listKey) || !j[listKey].is_array()) {
        GameDebug::LogError(tag, asset + " does not parse; left out");
        return std::nullopt;
    }
    std::vector<Entry> out;
    int refused = 0;
    for (const engine::Json& e : j[listKey]) {
        // A bad entry costs only itself: it is counted for the log line and the rest of the list
        // still loads.
        std::optional<Entry> entry = e.is_object() ? read(e) : std::nullopt;
        if (entry) {
            out.push_back(*entry);
        } else {
            ++refused;
        }
    }
    if (refused > 0) {
        GameDebug::LogError(tag, asset + ": " + std::to_string(refused) + " entries with a missing or negative field left out");
    }
    return out;
}

// With duplicate stages the first entry wins. The pointer refers into the list, so it must not be
// kept across a reload.
template <class Entry>
const Entry* Find(const std::vector<Entry>& list, int stage) {
    for (const Entry& e : list) {
        if (e.stage == stage) return &e;
    }
    return nullptr;
}

}  // namespace

// ---- FixStageStepManager ----

void FixStageStepManager::Init(const std::vector<int>& dimensions) {
    if (Inited) return;
    // Set before loading, so an asset that fails is not tried again by a later call.
    Inited = true;
    for (int d : dimensions) {
        auto table = LoadTable<StageStep>("StageStepConfig_" + std::to_string(d), "FixStepManager", "StageSteps",
                                          [](const engine::Json& e) -> std::optional<StageStep> {
                                              if (!IsInt(e, "stage") || !IsInt(e, "step")) return std::nullopt;
                                              StageStep s{e["stage"].get<int>(), e["step"].get<int>()};
                                              if (s.stage < 0 || s.step < 0) return std::nullopt;
                                              return s;
                                          });
        if (table) m_stageStepDictionary[d].StageSteps = std::move(*table);
    }
}

int FixStageStepManager::GetFixStageStep(int stageNum, int dimension) const {
    auto it = m_stageStepDictionary.find(dimension);
    if (it == m_stageStepDictionary.end()) return 0;
    const StageStep* e = Find(it->second.StageSteps, stageNum);
    return e ? e->step : 0;
}

// ---- DynFixStageDifManager ----

DynFixStageDifManager::DynFixStageDifManager() {
    std::vector<int> stored = DB::GetIntArray("BeforeTenStageOpenCount");
    // One negative count discards the whole list. The limit of 10 matters because GetDynStepCount
    // divides by a fixed 10 and RefreshStageOpenCount drops a single old entry per call.
    const bool bad = stored.size() > 10 || std::any_of(stored.begin(), stored.end(), [](int v) { return v < 0; });
    if (bad) {
        GameDebug::LogError("StepTuning", "stored BeforeTenStageOpenCount is not a list of up to 10 counts; read as empty");
        stored.clear();
        DB::SetIntArray("BeforeTenStageOpenCount", stored);
    }
    m_beforeTenOpenCount = std::move(stored);
}

void DynFixStageDifManager::LoadConfig(const std::vector<int>& dimensions) {
    if (m_hasLoad) return;
    m_hasLoad = true;
    // After ResetConfig the old tables go first, so a dimension whose asset now fails has no table
    // instead of a stale one.
    m_stageStepDictionary.clear();
    for (int d : dimensions) {
        auto table = LoadTable<StageStep>(
            "StageStepConfig_" + std::to_string(d), "FixStepManager", "StageSteps",
            [](const engine::Json& e) -> std::optional<StageStep> {
                if (!IsInt(e, "stage") || !IsInt(e, "step") || !IsNumber(e, "lowerDifficulty") ||
                    !IsNumber(e, "upperDifficulty") || (e.contains("lowestStep") && !e["lowestStep"].is_number_integer())) {
                    return std::nullopt;
                }
                StageStep s{e["stage"].get<int>(), e["step"].get<int>(), e.value("lowerDifficulty", 0.0f),
                            e.value("upperDifficulty", 0.0f), e.value("lowestStep", 0)};
                if (s.stage < 0 || s.step < 0 || s.lowerDifficulty < 0.0f || s.upperDifficulty < 0.0f || s.lowestStep < 0) {
                    return std::nullopt;
                }
                return s;
            });
        if (table) m_stageStepDictionary[d].StageSteps = std::move(*table);
    }
}

void DynFixStageDifManager::LoadConfig() {
    LoadConfig(HollowtopSettingData::InstanceOrDefault().stepConfigDimension);
}

// Compares the mean attempts with the stage's two bounds; a mean equal to a bound gives 0. With
// bounds 1.5 and 2.0, ten counts summing to 14 give 1.4 and -1, while a sum of 25 gives 2.5 and
// +1.
int DynFixStageDifManager::GetDynStepCount(float upperDifficulty, float lowerDifficulty) const {
    if (m_beforeTenOpenCount.size() < 10) {
        GameDebug::Log("FixStageStepManager", "当前累计不足10关" + std::to_string(m_beforeTenOpenCount.size()));
        return 0;
    }
    // Ten counts of up to 2^30 would overflow an int.
    long long sum = 0;
    for (int v : m_beforeTenOpenCount) sum += v;
    const float mean = static_cast<float>(sum) / 10.0f;
    if (mean < lowerDifficulty) return -1;
    if (mean > upperDifficulty) return 1;
    return 0;
}

int DynFixStageDifManager::GetDynFixStageStep(int stageNum, int dimension, int sameStageFailCount) {
    auto it = m_stageStepDictionary.find(dimension);
    if (it == m_stageStepDictionary.end()) return 0;
    const StageStep* entry = Find(it->second.StageSteps, stageNum);
    // A stage without an entry keeps its file's steps: tuning it from an all-zero entry would
    // give it a few steps in place of its own.
    if (!entry) return 0;
    if (stageNum > 10) {
        // Starts from the offset committed by RefreshStageOpenCount, not from the current one, so
        // binding the same stage repeatedly does not pile up changes. A last offset of 4 with
        // trend +1 stays at 4.
        const int last = ReadBounded("LastDynStepCount", StepCountLowestLimit, StepCountUpperLimit);
        const int offset = std::clamp(last + GetDynStepCount(entry->upperDifficulty, entry->lowerDifficulty),
                                      StepCountLowestLimit, StepCountUpperLimit);
        DB::SetInt("DynStepCount", offset);
    }
    const int offset = ReadBounded("DynStepCount", StepCountLowestLimit, StepCountUpperLimit);
    // The entry's floor limits the offset's effect: step 25 with offset -4 gives 21, but a
    // lowestStep of 23 makes it 23. Since lowestStep is not negative, neither is the result.
    int steps = entry->step + offset >= entry->lowestStep ? entry->step + offset : entry->lowestStep;
    const int fails = sameStageFailCount < 0 ? 0 : sameStageFailCount;
    // Added after the floor: 4 to 7 failures give 1 extra step, 8 give 2.
    if (fails >= 4) steps += fails / 4;
    // A first attempt records its step count; later attempts leave it alone unless the stored
    // value reads as 0.
    if (fails == 0) DB::SetInt("CurStageFirstStepCount", steps);
    if (ReadCount("CurStageFirstStepCount") == 0) DB::SetInt("CurStageFirstStepCount", steps);
    return steps;
}

int DynFixStageDifManager::DynStepCount() { return ReadBounded("DynStepCount", StepCountLowestLimit, StepCountUpperLimit); }

void DynFixStageDifManager::AddStageOpenCount() {
    const int n = ReadCount("CurStageOpenCount");
    DB::SetInt("CurStageOpenCount", n < (1 << 30) ? n + 1 : n);
}

void DynFixStageDifManager::RefreshStageOpenCount() {
    if (m_beforeTenOpenCount.size() >= 10) m_beforeTenOpenCount.erase(m_beforeTenOpenCount.begin());
    // The count must enter the window before it is reset to 0 below.
    m_beforeTenOpenCount.push_back(ReadCount("CurStageOpenCount"));
    DB::SetIntArray("BeforeTenStageOpenCount", m_beforeTenOpenCount);
    DB::SetInt("LastDynStepCount", ReadBounded("DynStepCount", StepCountLowestLimit, StepCountUpperLimit));
    DB::SetInt("CurStageOpenCount", 0);
}

// ---- DynamicStage ----

void DynamicStage::Init(bool switchOn, bool firstDayOfPlay) {
    isOpenUser = false;
    needCheckUser = false;
    if (!switchOn) return;
    isOpenUser = DB::GetInt("DynamicStage_IsOpenUser", 0) == 1;
    // The stored progress is loaded only for a watched player; with the switch off, both flags are
    // false but the store is untouched.
    if (!isOpenUser && firstDayOfPlay) {
        needCheckUser = true;
        playedStage = ReadCount("DynamicStage_PlayedStage");
    }
}

void DynamicStage::AddPlayedStage() {
    if (!needCheckUser) return;
    ++playedStage;
    DB::SetInt("DynamicStage_PlayedStage", playedStage);
    if (playedStage >= openStage) {
        isOpenUser = true;
        needCheckUser = false;
        DB::SetInt("DynamicStage_IsOpenUser", 1);
    }
}

const std::vector<DynamicStage::StageLevel>* DynamicStage::GetStageLevelData() {
    if (!stageLevelData) {
        auto table = LoadTable<StageLevel>("StageLevelConfig", "DynamicStage", "StageLevels",
                                           [](const engine::Json& e) -> std::optional<StageLevel> {
                                               if (!IsInt(e, "Stage") || !e.contains("Level") || !e["Level"].is_number()) {
                                                   return std::nullopt;
                                               }
                                               StageLevel l{e["Stage"].get<int>(), e["Level"].get<float>()};
                                               if (l.Stage < 0 || l.Level < 0.0f) return std::nullopt;
                                               return l;
                                           });
        // A failed load is kept as an empty list, so it is not retried and the returned pointer is
        // never null.
        stageLevelData = table ? std::move(*table) : std::vector<StageLevel>{};
    }
    return &*stageLevelData;
}

int DynamicStage::GetVanguardUserStep(int stageNum, int totalStep, bool firstDayOfPlay, bool unfinishedTutorial,
                                      int abFlag) {
    if (firstDayOfPlay || unfinishedTutorial || abFlag == 0) return totalStep;
    const std::vector<StageLevel>* levels = GetStageLevelData();
    const StageLevel* entry = nullptr;
    for (const StageLevel& l : *levels) {
        if (l.Stage == stageNum) {
            entry = &l;
            break;
        }
    }
    if (!entry) return totalStep;
    // Lower levels lose more steps: 4.0 and up lose 1, from 3.0 lose 2, from 2.0 lose 3, below
    // that 5. A total of 22 at level 1.5 gives 17, returned as 20.
    const int delta = entry->Level >= 4.0f ? -1 : entry->Level >= 3.0f ? -2 : entry->Level >= 2.0f ? -3 : -5;
    return std::max(20, totalStep + delta);
}

int DynamicStage::GetLeagueStep(stagedata::StageDifficuty type, int totalStep, int leagueStage) {
    int n = totalStep;
    if (type == stagedata::StageDifficuty::Hard) {
        n = static_cast<int>(static_cast<float>(totalStep) * 1.1f);
    } else if (type != stagedata::StageDifficuty::Normal) {
        n = static_cast<int>(static_cast<float>(totalStep) * 1.15f);
    }
    static constexpr float kFraction[15] = {0.0f, 0.0f,  0.05f, 0.05f, 0.0f,  0.1f, 0.05f, 0.05f,
                                            0.0f, 0.05f, 0.1f,  0.05f, 0.15f, 0.1f, 0.05f};
    const int r = leagueStage % 15;
    // A negative leagueStage leaves a remainder that can be negative; the test keeps it from
    // indexing the array and applies no cut.
    const float f = r >= 0 ? kFraction[r] : 0.0f;
    return n - static_cast<int>(static_cast<float>(n) * f);
}
