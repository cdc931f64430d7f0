/*
 * Holds the installed tuning as a bare pointer, so that object must outlive its use; null selects
 * a static default.
 */
#include "board/StepTuning.h"

namespace {

StageStepTuning* g_current = nullptr;

StageStepTuning& EmptyTables() {
    static StageStepTuning empty;
    return empty;
}

}  // namespace

StageStepTuning& StageStepTuning::Current() { return g_current ? *g_current : EmptyTables(); }

void StageStepTuning::SetCurrent(StageStepTuning* tuning) { g_current = tuning; }
