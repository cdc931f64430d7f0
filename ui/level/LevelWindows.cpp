#include "ui/level/LevelWindows.h"

#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "ui/level/LevelWindowSupport.h"

void UIWindows::Pop(std::string_view window, int slot) {
    s_current = std::string(window);
    s_pops.push_back({s_current, slot});
    // The after-level pop list names the result window; it shows when a manager holds it.
    if (window == UIGameWin::kClassName) UIGameWin::Open();
}

void UIWindows::Close(std::string_view window) {
    if (s_current == window) s_current.clear();
}

void UIWindows::CloseCurrent() { s_current.clear(); }

void UIWindows::Reset() {
    s_current.clear();
    s_pops.clear();
    UIQuickEnd::Hide();
    UIStepLimit::m_showBoard = false;
    UIAddStep::ClearDataEachGame();
    LevelWindowSupport::ResetMapChanges();
}
