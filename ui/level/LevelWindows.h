#pragma once
// The in-level windows as the match controller meets them, without drawing: each pop is
// recorded in order (with its after-game slot when it came from the pop list), the window that
// is up is known, and the buttons a player would press are calls that reach the controller as
// the windows do.
//
// UIStepLimit, UIAddStep and UIGameWin are real windows that record their pops here; UIStage
// (ui/level/UIStage.h) offers the retry after a loss, or UIRecommedBooster before it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/level/UIGameTop.h"
#include "ui/level/UIGiveUp.h"
#include "ui/level/UILevelPassEffectNew.h"
#include "ui/level/UIQuickEnd.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"
#include "ui/level/UIAddStep.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIStepLimit.h"

class UIWindows {
public:
    struct PopRecord {
        std::string window;
        int slot = -1;  // after-game slot, -1 when popped directly
    };
    static void Pop(std::string_view window, int slot = -1);
    static void Close(std::string_view window);
    static void CloseCurrent();
    // The window that is up ("" when none).
    static const std::string& Current() { return s_current; }
    static bool HasPopped() { return !s_current.empty(); }
    static const std::vector<PopRecord>& Pops() { return s_pops; }
    static void Reset();

private:
    static inline std::string s_current;
    static inline std::vector<PopRecord> s_pops;
};
