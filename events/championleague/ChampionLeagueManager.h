#pragma once
// The champion league: the endless run of a player who has won every numbered stage. Each league
// level is an ordinary stage file drawn at random (the engine's global generator) from the pool
// of "ChampionLeagueLevelConfig"; a won level raises the league level by one, earns a cup and one
// step of the personal round, whose three rewards fall due at the round stages of
// `ChampionLeagueConfig`. The state lives in the store under "champion_*" keys and is read once a
// run by InitData; the property setters write their key at once.
//
// The league pays its personal rewards with their points and the collected states in one write
// batch, so a kill inside the grant neither repeats nor drops them. Main thread only.

#include <array>
#include <memory>
#include <vector>

#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/EventSettings.h"
#include "level/StageData.h"

class ChampionLeagueManager : public GameSingleton<ChampionLeagueManager> {
public:
    static constexpr const char* kClassName = "ChampionLeagueManager";
    // Days after the league window was last shown during which a player who left the league is
    // still offered the rewards that were due.
    static constexpr int KEEP_CHAMPIONLEAGUE_DAY = 7;
    // The map pop-up that opens the league window, and the window's class name.
    static constexpr const char* kPopName = "PopChampionLeague";
    static constexpr const char* kWindowName = "UIChampionLeague";

    ChampionLeagueManager() = default;
    ~ChampionLeagueManager();

    // The last detection's answer, and the league level the player is on (the HUD shows both).
    bool m_isActive = false;
    int m_currentStage = 1;
    // The state of each personal reward: 0 not due, 1 due and not collected, 2 collected.
    std::array<int, 3> hadPersonalRewards{0, 0, 0};
    // The achievement points summed by the last reward collection.
    int masterPoint = 0;

    // Whether the league runs now (false without a manager).
    static bool IsActive() {
        const ChampionLeagueManager* league = Instance();
        return league && league->m_isActive;
    }
    // The league runs while its switch is on, the player has finished every stage and the
    // configuration can be used (three personal rewards, a round length above 0).
    void DetectActive();
    // Reads the stored state once a run; a player who left the league gets the league window when
    // a reward is due and it was shown within the keep period, else the league is reset.
    void InitData();
    bool IsInit() const { return m_isInit; }

    int CurrentStage() const { return m_currentStage; }
    void CurrentStage(int value);
    int PersonalRoundStage() const { return m_personalRoundStage; }
    void PersonalRoundStage(int value);
    int CurRealStageNum() const { return m_curRealStageNum; }
    void CurRealStageNum(int value);
    int CupCount() const { return m_cupCount; }
    void CupCount(int value);

    // Marks the rewards whose round stage the round counter equals as due, and reports all three
    // states in `rewardIndex`; true when any is due.
    bool NeedSendPersonalRewards(std::array<int, 3>& rewardIndex);
    // The league window was shown at most KEEP_CHAMPIONLEAGUE_DAY days ago (days of the year only).
    bool IsKeepDay() const;
    // Queues the league window as a map pop-up of high priority.
    void PopUIChampionLeague();
    // Deletes the league's stored state but the cups, and reloads the defaults.
    void ResetData();
    // Makes sure a league stage is drawn and loaded as the current stage. False, logged, when the
    // pool has no playable stage: the stage window is then not opened.
    bool ResetStage();
    // The difficulty of the current league level: 1 at remainders 5 and 12 of 15, 2 at 9, else 0.
    int GetChampionDifficuty() const;
    // Settles a won league level.
    void OnStageFinish();
    // Collects personal rewards (see GetEnableReward) and shows them; nothing to collect does
    // nothing. Collecting reward 2 restarts the round; `keepReward` pays all due and resets.
    void GetPersonalRewards(int rewardIndex, bool keepReward);
    // The rewards to collect, marked collected: every due one for index 2 or `reservedReward`,
    // else reward `rewardIndex`. An index outside 0 to 2 otherwise collects nothing, logged.
    std::vector<CommonReward> GetEnableReward(int rewardIndex, bool reservedReward, int& masterPoint);
    // The tips pop-up is due: the league runs and the league window was not shown today.
    bool NeedPopChampionTips() const;
    // The league window was shown today.
    void SetPopDay();
    // Analytics of a collected personal reward.
    static void SetDotData(int index);

    // The pool of this cycle and the stages won in it.
    const std::vector<int>& LeagueStages() const { return m_leagueStages; }
    const std::vector<int>& PlayedStages() const { return m_playedStages; }
    // The stage file loaded for the current league level (null before ResetStage).
    const StageData* LoadedStage() const { return m_stage.get(); }
    // The league's state as tools report it: "active", "currentStage", "roundStage", "rewards",
    // "cups".
    engine::OrderedJson State() const;

    // The configuration the league reads, and why it cannot be used (empty when it can).
    static const ChampionLeagueConfig& Config();
    static std::string ConfigError();

private:
    void LoadState();
    void WriteRewards() const;
    void NewCycle();
    // Refills the pool with every configured stage not known to be unplayable.
    void FillPool();
    void DrawStage();
    void RemoveFromPool(int stage);

    std::vector<int> m_leagueStages;
    std::vector<int> m_playedStages;
    // Stage files of the pool met as time-reward stages or failing to load, this run.
    std::vector<int> m_skippedStages;
    int m_personalRoundStage = 0;
    int m_curRealStageNum = 0;
    int m_cupCount = 0;
    bool m_isInit = false;
    // The stage file of the current league level and the one before it (a level still bound to
    // it may be tearing down while the next one is loaded).
    std::unique_ptr<StageData> m_stage;
    std::unique_ptr<StageData> m_previousStage;
};
