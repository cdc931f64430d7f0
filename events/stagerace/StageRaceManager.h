#pragma once
// The stage race: a weekly event in which the player races four robots over a fixed number of
// stages, counted from the stage reached when the race began. The window opens at local midnight
// of the configured weekday and lasts the configured number of days. Robots move after each won
// stage and at every application start, each by one of four strategies; every racer that reaches
// the end stage gets a final rank, and a player who finishes in the top three collects that
// rank's rewards. The race is one JSON record in the store ("StageRace_Data"); nothing of it goes
// to the cloud. Random draws come from the engine's global generator, never from a board's.
//
// Main thread only; every save writes the whole record at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"

class StageRaceManager : public GameSingleton<StageRaceManager> {
public:
    static constexpr const char* kClassName = "StageRaceManager";
    static constexpr const char* kDataKey = "StageRace_Data";
    static constexpr const char* kFBIdKey = "StageRaceFBID";
    static constexpr const char* kRobotKey = "StageRace_Robot";
    static constexpr const char* kRewardSource = "StageRace";
    static constexpr int kRacerCount = 5;
    static constexpr int kNameGroups = 31;
    static constexpr int kNamesPerGroup = 4;
    static constexpr int kFBPortraitCount = 62;
    static constexpr int kNormalRobotPortraits = 10;

    // One racer. Index 0 is the player, 1 to 4 the robots.
    struct StageRaceUserData {
        int id = 0;
        bool isUser = false;
        int portrait = 0;
        int portrait_frame = 0;
        std::string name;
        int stage = 0;
        int final_rank = 0;
        int strategy = 0;
        int user_pass_stage = 0;
        int last_show_stage = 0;
        std::int64_t last_add_stage_time = 0;
        int portrait_type = 0;
        // In memory only: the race's end stage, and the 1-based rank before the latest ranking.
        int end_stage = 0;
        int old_rank = 0;

        // Moves towards `target` without going back or past the end stage; a ranked racer never
        // moves. Returns the stages gained.
        int SetStage(int target);
        int AddStage(int count) { return SetStage(stage + count); }
        void SyncShowStage(bool isFinished) { last_show_stage = isFinished ? end_stage : stage; }
    };

    // One race as it is stored.
    struct StageRaceData {
        std::int64_t startTime = 0;
        int start_stage = 0;
        int total_stage = 0;
        std::int64_t lastLoginTime = 0;
        std::vector<StageRaceUserData> userDatas;
        std::vector<int> allRank;
        std::vector<int> allRankOld;
        bool hasGetReward = false;
        bool IsFinished = false;
        bool IsAutoReward = false;
        int userOldRank = 0;

        int EndStage() const { return start_stage + total_stage; }
        DateTime GetStartTime() const { return DateTime::FromTicks(startTime); }
        // 1-based position of racer `id` in the current (or the old) ranking; 0 when absent.
        int GetUserRank(int id) const;
        int GetUserRank_Old(int id) const;
        // Ranks the racers by position (see the manager's CalRank).
        void CalRank(bool force);
        // The compact JSON in the stored field order, and its reading by name. A text that does
        // not parse, or a race that breaks its shape (five racers, a length of 1 or more, the
        // robots holding strategies 1 to 4 once each), gives none, with the reason in `why`.
        std::string ToJson() const;
        static std::optional<StageRaceData> FromJson(const std::string& text, std::string& why);
        void Save() const;
        // Reads the stored race; none (logged) when it is missing, unreadable or misshapen.
        static std::optional<StageRaceData> Load();
    };

    StageRaceManager();

    std::optional<StageRaceData> CurrentData;
    bool m_isActive = false;

    // The 124 robot names, 31 groups of 4.
    static const std::vector<std::string>& RobotNames();

    bool IsActive() const { return m_isActive; }
    void DetectActive();
    void InitData() { CurrentData = StageRaceData::Load(); }
    void ReloadOnSyncToClient() { InitData(); }
    bool CanPopUp() const;

    void OnTodayLogin();
    void OnGameWin();

    bool IsShowInHUD() const { return m_isActive && CurrentData && !CurrentData->IsAutoReward; }
    bool IsShowReward() const { return CurrentData && CurrentData->IsAutoReward; }
    const StageRaceUserData* GetUserData(int index) const;
    const StageRaceData* GetData() const { return CurrentData ? &*CurrentData : nullptr; }
    std::vector<StageRaceUserData> GetUserDatas() const { return CurrentData ? CurrentData->userDatas : std::vector<StageRaceUserData>{}; }
    int GetUserRank(int index) const { return CurrentData ? CurrentData->GetUserRank(index) : 0; }
    int GetUserOldRank() const { return CurrentData ? CurrentData->userOldRank : 0; }
    int GetStartStage() const { return CurrentData ? CurrentData->start_stage : 0; }
    int GetEndStage() const { return CurrentData ? CurrentData->EndStage() : 0; }
    // (stage − start) / length; 0 without a race or with a length below 1.
    float GetProgress(int stage) const;
    std::string GetDeltaTime(bool showDay) const;
    DateTime GetEndTime() const;
    DateTime GetNoRewardEndTime() const;
    std::vector<CommonReward> GetRewardByRank(int rank) const;

    void AcceptReward();
    void OnFinishAcceptReward();
    void SetPlayerNameAndHead(const std::string& name, int headId);
    bool IsEmptyNameOrHead() const;
    void AnalyticsClick() const;
    void ClearOldData();
    void SyncAllRank();
    void SyncUserRank();

    // The window of now: its opening (latest start weekday at or before today, local midnight)
    // and whether now is still inside it.
    static DateTime GetStartTime();
    static bool IsOpenTime();
    bool IsThisWeek() const;

    // The race's robots move by their strategy; exposed for tests and tools.
    static int GetRandomAddStage();
    static int GetRandAddStageByConfig();

    // The race as tools report it.
    engine::OrderedJson State() const;

private:
    bool CheckOpen();
    bool CheckExpire();
    void CreateNewRace();
    void CreateNewUserData(StageRaceData& data) const;
    void CalRank(bool force);
    StageRaceUserData& GetUserDataByStrategy(int strategy);
    void UpdateStrategyByStage(StageRaceUserData& robot, int playerStage, int gained);
    void UpdateStrategyByLoginTime(StageRaceUserData& robot, int playerStage, double hours, DateTime now);
    void Drop();
    // The mark that the reward was taken, written in the reward's batch.
    void MarkRewardTaken();
    void RegisterPop(const char* name, bool (*condition)(), const char* window);
    void Save() const {
        if (CurrentData) CurrentData->Save();
    }
};

// The racer record under the name the map HUD reads.
using StageRaceUserData = StageRaceManager::StageRaceUserData;
