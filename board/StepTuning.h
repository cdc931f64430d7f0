#pragma once
// The per-player tuning of a stage's step count that binding consults: the fixed step table, the
// dynamic difficulty table, the champion-league steps and the vanguard-player cut.
//
// The tables and their stored counters are not built yet; until they are, the tuning in use
// answers as an empty table does: no fixed entry (0), no dynamic value (0), no vanguard player,
// and league and vanguard steps unchanged. The tables install their own implementation with
// SetCurrent; tests install theirs the same way.

#include "level/StageRecords.h"

struct StageStepContext;

class StageStepTuning {
public:
    virtual ~StageStepTuning() = default;
    // What the controller knows of the stage being bound; given before the queries below.
    virtual void SetContext(const StageStepContext&) {}

    // Fixed step count of a stage, or a value below 1 when the table has none.
    virtual int GetFixStageStep(int stageNum, int dimension) { return 0; }
    // Dynamic step count; called once per binding of a normal stage, whatever the switches,
    // because it also advances the table's stored counters. 0 or below when none applies.
    virtual int GetDynFixStageStep(int stageNum, int dimension) { return 0; }
    // The player counts as a vanguard player.
    virtual bool IsOpenUser() { return false; }
    virtual int GetLeagueStep(stagedata::StageDifficuty difficulty, int totalStep) { return totalStep; }
    virtual int GetVanguardUserStep(int stageNum, int totalStep) { return totalStep; }

    static StageStepTuning& Current();
    // Installs `tuning` (not owned); null goes back to the empty tables.
    static void SetCurrent(StageStepTuning* tuning);
};
