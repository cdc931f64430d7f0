#pragma once
// The ad placement rules. Every place that may offer an ad is a logic point ("AddStep",
// "DailyAds", ...) with one unit: its ad kind and two sets of caps, one for early purchasers and
// one for everybody else. A unit's Validate says whether it may show now; the per-point counters
// live in the store under "LocalAdsPlayDatas" and reset per day, per start and per stage. A
// remote flag named like a logic point replaces that point's unit for the run.
//
// The live copy is the ads adapter's Setting; the counters, the last shown ad's kind and time
// and the remote units are shared by the run.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/WFSetting.h"

enum class AdType { Insert = 0, Banner = 1, Video = 2, Native = 3 };

enum class ShowResult { Success = 0, LevelErr = 1, CDErr = 2, CountErr = 3, SpaceErr = 4, AdsNotFill = 5, LogicPointNotFound = 6 };

const char* ShowResultName(ShowResult result);
const char* AdTypeName(AdType type);

struct AdParameters {
    std::string appId;
    std::string appKey;
};

// Caps of one unit. Counts: 0 unlimited, below 0 never.
struct AdCondition {
    int stageStart = 0;
    int stageEnd = 0;
    int watchCD = 0;
    int perDayCount = 0;
    int perOpenCount = 0;
    int perStageCount = 0;
    int showSpace = 0;
};

struct AdPlayData {
    std::string logicPoint;
    int perDayPlayCount = 0;
    int perOpenPlayCount = 0;
    int perStagePlayCount = 0;
    int space = 0;
};

struct AdPlayDataList {
    std::vector<AdPlayData> values;
};

class AdLogicUnit {
public:
    AdType type = AdType::Insert;
    std::string nickName;
    std::string logicPoint;
    AdCondition normalCondition;
    AdCondition purchaseCondition;

    ShowResult Validate();
    // The condition in force: the early purchasers' one for an early purchaser.
    AdCondition& Condition();
    std::string GetAdUnitId() const;
};

class AdsPlaySetting : public BuiltInSetting<AdsPlaySetting> {
public:
    static constexpr const char* kClassName = "AdsPlaySetting";
    static constexpr const char* Tag = "AdsPlaySetting";
    static constexpr const char* kPlayDataKey = "LocalAdsPlayDatas";

    AdParameters AdsPlatform;
    std::string adVideoId;
    std::string adInsertId;
    std::vector<AdLogicUnit> logicUnits;

    // The live copy for the ads adapter, from the built-in asset (a broken one gives an empty
    // setting, every point unknown), with the stored counters.
    static std::unique_ptr<AdsPlaySetting> RuntimeLoad();

    AdLogicUnit* GetUnit(std::string_view logicPoint);
    bool IsActive(std::string_view logicPoint);
    bool IsActive(const std::vector<std::string>& logicPoints);
    ShowResult GetState(std::string_view logicPoint);
    void Record(std::string_view logicPoint);
    void SpaceReduce(std::string_view logicPoint);

    static AdPlayData& GetAdPlayData(std::string_view logicPoint);
    static void RefreshPerOpen();
    static void RefreshPerDay();
    static void RefreshPerStage();
    static void SavePlayData();
    static AdType GetLastShowAdType() { return s_lastAdType; }
    static float LastShowAdTime() { return s_lastAdTime; }
    static void SetLastShowAdTime(float time) { s_lastAdTime = time; }
    static void ExtendInsertAdPlayTime();
    static const std::vector<AdPlayData>& PlayDatas() { return s_playDatas.values; }
    // Back to a fresh run (tests).
    static void ResetRun();

    // A unit that cannot carry a watch cool-down (an empty point or one holding "_") is refused.
    static bool UsablePoint(std::string_view logicPoint);

private:
    static inline AdPlayDataList s_playDatas;
    static inline std::map<std::string, std::unique_ptr<AdLogicUnit>, std::less<>> s_remoteUnits;
    static inline AdType s_lastAdType = AdType::Native;
    static inline float s_lastAdTime = 0.0f;
};

HT_JSON_FIELDS(AdParameters, appId, appKey)
HT_JSON_FIELDS(AdCondition, stageStart, stageEnd, watchCD, perDayCount, perOpenCount, perStageCount, showSpace)
HT_JSON_FIELDS(AdPlayData, logicPoint, perDayPlayCount, perOpenPlayCount, perStagePlayCount, space)
HT_JSON_FIELDS(AdPlayDataList, values)
HT_JSON_FIELDS(AdLogicUnit, type, nickName, logicPoint, normalCondition, purchaseCondition)
HT_JSON_FIELDS(AdsPlaySetting, AdsPlatform, adVideoId, adInsertId, logicUnits)
