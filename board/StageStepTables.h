#pragma once
// The per-player step tuning of stages: the fixed step table (FixStageStepManager), the
// dynamic table with its running offset of -4..4 that follows the attempts of the last ten won
// stages and adds a step per four losses in a row (DynFixStageDifManager), and the vanguard
// player's cut and the league's scaling (DynamicStage). The tables are text assets of
// "datas/gamedatas" ("StageStepConfig_" + dimension, "StageLevelConfig"); the counters live in
// the key-value store. StageStepTables joins the three behind the binding's tuning seam and is
// installed with StageStepTuning::SetCurrent.
//
// Outside input: an asset that does not parse, or an entry with a negative field, is left out
// with one error line (the stage keeps its file's steps); stored counters that are negative or
// do not parse read as 0 or empty, with an error line, and are written back sound.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/StepTuning.h"

class FixStageStepManager {
public:
    struct StageStep {
        int stage = 0;
        int step = 0;
    };
    struct StageStepData {
        std::vector<StageStep> StageSteps;
    };
    // Loads the table of every dimension of HollowtopSettingData.stepConfigDimension, once.
    void Init(const std::vector<int>& dimensions);
    // 0 without a table for the dimension or an entry for the stage.
    int GetFixStageStep(int stageNum, int dimension) const;
    bool Inited = false;

private:
    std::map<int, StageStepData> m_stageStepDictionary;
};

class DynFixStageDifManager {
public:
    static constexpr int StepCountUpperLimit = 4;
    static constexpr int StepCountLowestLimit = -4;
    struct StageStep {
        int stage = 0;
        int step = 0;
        float lowerDifficulty = 0.0f;
        float upperDifficulty = 0.0f;
        int lowestStep = 0;
    };
    struct StageStepData {
        std::vector<StageStep> StageSteps;
    };

    // Restores the attempts of the last won stages from the store.
    DynFixStageDifManager();
    // Loads the tables of the given dimensions once; ResetConfig makes the next call read them
    // again (after a hot upgrade replaced the game data).
    void LoadConfig(const std::vector<int>& dimensions);
    // The same for the dimensions the game setting record names (stepConfigDimension).
    void LoadConfig();
    void ResetConfig() { m_hasLoad = false; }
    bool HasLoad() const { return m_hasLoad; }
    // The tuned step count; 0 without a table or an entry for the stage. Updates the offset.
    int GetDynFixStageStep(int stageNum, int dimension, int sameStageFailCount);
    // -1, 0 or +1: the trend of the attempts of the last ten won stages.
    int GetDynStepCount(float upperDifficulty, float lowerDifficulty) const;
    // The running step offset, -4 to +4, as stored ("DynStepCount"; 0 until the first tuning).
    static int DynStepCount();
    void AddStageOpenCount();
    void RefreshStageOpenCount();
    const std::vector<int>& BeforeTenOpenCount() const { return m_beforeTenOpenCount; }

private:
    std::map<int, StageStepData> m_stageStepDictionary;
    std::vector<int> m_beforeTenOpenCount;
    bool m_hasLoad = false;
};

class DynamicStage {
public:
    static constexpr int openStage = 55;
    struct StageLevel {
        int Stage = 0;
        float Level = 0.0f;
    };
    // Reads the watch flags: with the switch on, a vanguard player stays one, and a player on the
    // first day of play is watched.
    void Init(bool switchOn, bool firstDayOfPlay);
    bool IsVanguardUser() const { return isOpenUser; }
    // One more stage won while watched; at 55 the player becomes a vanguard player.
    void AddPlayedStage();
    int GetVanguardUserStep(int stageNum, int totalStep, bool firstDayOfPlay, bool unfinishedTutorial, int abFlag);
    static int GetLeagueStep(stagedata::StageDifficuty type, int totalStep, int leagueStage);
    bool needCheckUser = false;
    int playedStage = 0;

private:
    const std::vector<StageLevel>* GetStageLevelData();
    bool isOpenUser = false;
    std::optional<std::vector<StageLevel>> stageLevelData;
};

// The three tables behind the binding's tuning seam.
class StageStepTables : public StageStepTuning {
public:
    FixStageStepManager fixed;
    DynFixStageDifManager dynamic;
    DynamicStage vanguard;
    // The run's first day of play and the remote flag "DynamicStageAB" (set by the owner).
    bool firstDayOfPlay = false;
    int dynamicStageAB = 0;

    void SetContext(const StageStepContext& ctx) override { m_context = ctx; }
    int GetFixStageStep(int stageNum, int dimension) override { return fixed.GetFixStageStep(stageNum, dimension); }
    int GetDynFixStageStep(int stageNum, int dimension) override {
        return dynamic.GetDynFixStageStep(stageNum, dimension, m_context.sameStageFailCount);
    }
    bool IsOpenUser() override { return vanguard.IsVanguardUser(); }
    int GetLeagueStep(stagedata::StageDifficuty difficulty, int totalStep) override {
        return DynamicStage::GetLeagueStep(difficulty, totalStep, m_context.leagueStageNumber);
    }
    int GetVanguardUserStep(int stageNum, int totalStep) override {
        return vanguard.GetVanguardUserStep(stageNum, totalStep, firstDayOfPlay, m_context.stageHasUnfinishedTutorial,
                                            dynamicStageAB);
    }

private:
    StageStepContext m_context;
};
