#include "ui/level/LevelWindows.h"

#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "ui/level/LevelWindowSupport.h"

void InstallLevelWindows() {
    // The after-level pop list names the result window; it shows when a manager holds it.
    UIWindows::RegisterOpener(UIGameWin::kClassName, [] { UIGameWin::Open(); });
    UIWindows::RegisterReset("LevelWindows", [] {
        UIQuickEnd::Hide();
        UIStepLimit::m_showBoard = false;
        UIAddStep::ClearDataEachGame();
        LevelWindowSupport::ResetMapChanges();
    });
}
