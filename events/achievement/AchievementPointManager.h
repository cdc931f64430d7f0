#pragma once
// Achievement points: a lifetime score earned for milestones (every 20th stage, a finished room,
// the premium battle pass, champion league rewards). The player's total lives in
// LocalUser::AchievementPoint and "AchievementPoint"; the points earned since the last country
// upload wait in "WaitToAddPoint" and are added to the player's country row of the cloud bucket
// "CountryDataTable" once a day. The points not yet shown to the player wait per kind in
// `waittingShowPoint` for the player card and the points mail.
//
// The map's pop-up queue, the name window and the country table stand on floors above (or
// beside) this one; the shell installs `links` at start. Without them no pop-up is queued and no
// country is known, so nothing is uploaded.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"

class AchievementPointManager : public GameSingleton<AchievementPointManager> {
public:
    static constexpr const char* kClassName = "AchievementPointManager";
    static constexpr const char* CountryDataTable = "CountryDataTable";
    static constexpr const char* kPointKey = "AchievementPoint";
    static constexpr const char* kWaitKey = "WaitToAddPoint";
    static constexpr const char* kSavedTodayKey = "SavedAchievementPointToday";
    static constexpr const char* kPopName = "PopAchievementPoint";

    enum class AchievementType { PassStage = 0, WatchAdsV = 1, BattlePass = 2, Subscribe = 3, Purchase = 4, RoomFinish = 5, Dev = 6, Max = 7 };
    static const char* TypeName(AchievementType type);

    // What the manager asks of the floors above it.
    struct Links {
        // Whether the upper-cased country code is in the country point table.
        std::function<bool(const std::string& code)> availableCountry;
        // Registers the map pop-up "PopAchievementPoint" with the given condition (once; a later
        // call finds it registered) and makes it due at once when the condition holds.
        std::function<void(std::function<bool()> condition)> armPopup;
    };
    static inline Links links;

    AchievementPointManager();

    // Points earned per kind and not yet shown on the player card; every kind from PassStage to
    // Dev is present.
    std::map<AchievementType, int> waittingShowPoint;
    // The total the player card is about to count up.
    int uiMasterPointShowPoint = 0;
    // The points of the last successful country upload of this run.
    int tmp_waitToAddPoint = 0;
    // The player has any points (DetectActive).
    bool m_isActive = false;
    // Alternates on every developer award.
    bool devTrigger = false;

    // The one way points are awarded; a count below 1 does nothing.
    void AddAchievementPoint(int count, AchievementType kind);

    // The award hooks.
    void OnStageFinish();
    void OnChampionLeagueReward(int points);
    void OnBuyBattlePass();
    void OnRoomFinish();
    // Develop mode only (logged and refused otherwise).
    void OnDev();
    void OnWatchAdsV();
    void OnSubscribe();
    void OnPurchased(float amount);

    void DetectActive();
    bool IsActive() const { return m_isActive; }
    bool NeedPopUI() const;
    // Two or more kinds have a point or more waiting.
    bool HasMultipleReasonPoint() const;
    // Sums every kind's waiting points into the shown total.
    void OnPreShow();
    // The card has shown them: nothing waits any more.
    void OnShowOver();

    static int WaitToAddPoint();
    static void SetWaitToAddPoint(int value);
    static bool savedToday();
    static void SetSavedToday(bool saved);
    static std::string GetAreaCode();

    // Adds the waiting points to the player's country row (the daily upload).
    void SaveCloudObjectPerDay();
    bool Uploading() const { return m_uploading; }

    // The manager's state as the tools report it.
    engine::OrderedJson State() const;

private:
    void Init();
    void ArmPopup();
    void FinishUpload(int uploaded);

    bool m_uploading = false;
};
