#pragma once
// The in-level windows together, and what they add to the record of pops by class name
// (presentation/windows/UIWindows.h): the buttons a player would press are calls that reach the
// controller as the windows do.
//
// UIStepLimit, UIAddStep and UIGameWin are real windows that record their pops here; UIStage
// (ui/level/UIStage.h) offers the retry after a loss, or UIRecommedBooster before it.

#include "presentation/windows/UIWindows.h"
#include "ui/level/UIGameTop.h"
#include "ui/level/UIGiveUp.h"
#include "ui/level/UILevelPassEffectNew.h"
#include "ui/level/UIQuickEnd.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"
#include "ui/level/UIAddStep.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIStepLimit.h"

// Registers what the level windows add to the pop record: a pop of the result window opens it,
// and a reset of the record clears the level windows' own state. Installs the operations of the
// top bar and of the windows the match controller drives in their links (match/GameTopLink.h,
// match/LevelWindowsLink.h). Idempotent.
void InstallLevelWindows();
