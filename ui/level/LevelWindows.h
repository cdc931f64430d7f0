#pragma once
// The in-level windows as the match controller meets them, without drawing: each pop is
// recorded in order (with its after-game slot when it came from the pop list), the window that
// is up is known, and the buttons a player would press are calls that reach the controller as
// the windows do.
//
// UIStepLimit leads on to UIAddStep (the add-steps offer); UIAddStep buys steps or, closed,
// makes the loss final; UIGiveUp confirms quitting; UILevelPassEffectNew shows and hides at
// once and calls its hide callback; UIQuickEnd's button skips the end bonus; UIStage offers the
// retry after a loss; UIRecommedBooster and UIGameWin only record their pop.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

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

class UIStepLimit {
public:
    static inline bool m_showBoard = false;
    // Pops the step-limit notice and the add-steps offer after it.
    static void Pop();
};

class UIAddStep {
public:
    static inline int adsPackCount = 0;
    static void ClearDataEachGame() { adsPackCount = 0; }
    // The player buys `steps` steps, with money or by an ad.
    static bool Buy(int steps, bool byAds);
    // The player closes the offer: the loss is final.
    static bool Decline();
};

class UIGiveUp {
public:
    static void Pop();
    // The player confirms quitting the level.
    static bool Confirm();
};

class UILevelPassEffectNew {
public:
    // Shows and hides the banner; `onHidden` runs when it has hidden.
    static void Pop(std::function<void()> onHidden);
};

class UIQuickEnd {
public:
    static void Show();
    static void Hide();
    static bool Shown() { return s_shown; }
    // The skip button.
    static bool Press();

private:
    static inline bool s_shown = false;
};

class UIStage {
public:
    static void PopStageInfo(bool retry);
    static void SetRecommedBooster(int index, bool on);
    // The retry button after a loss.
    static bool Retry();
};

class UIGameTop {
public:
    static inline bool stepNumLocked = false;
    static inline bool shown = false;
    static void LockStepNum() { stepNumLocked = true; }
    static void UnlockStepNum() { stepNumLocked = false; }
    static void OnUseItem(bool) {}
    static void SwitchCoinAndTarget(bool) {}
    // The start button of a time-reward stage: the level's clock starts.
    static bool PressStart();
    // World point of a target slot (0 to 3), where collect flights land: four slots across the
    // top of the screen above the board.
    static engine::Vector3 GetCollectPosition(int slot) {
        const int s = slot < 0 ? 0 : (slot > 3 ? 3 : slot);
        return {100000.0f - 300.0f + 200.0f * static_cast<float>(s), 99900.0f + 890.0f, 0.0f};
    }
};
