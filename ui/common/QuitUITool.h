#pragma once
// The order in which the quit confirmation shows what leaving a level would cost in live-event
// progress: battle pass (one more win reaches its next level), setting sail (progress above 0),
// collect element (a cached count above 0); setting sail and collect element together make one
// combined board. Past the last one it comes back to None.

class QuitUITool {
public:
    enum class LoseAcitvity { None = 0, BattlePass = 1, SettingSail = 2, CollectElement = 3, CollectElementAndSettingSail = 4, Max = 5 };

    LoseAcitvity m_curActivity = LoseAcitvity::None;

    // Back to the start of the list; the quit confirmation calls it each time it is about to show.
    void Reset() { m_curActivity = LoseAcitvity::None; }
    // Moves to the next loss after the current one (None past the last) and returns it; at Max
    // nothing changes.
    LoseAcitvity FindNextActivity();
    LoseAcitvity GetCurrentActivity() const { return m_curActivity; }

    // The setting-sail event runs and this level gained progress in it.
    static bool CheckSettingSail();
    // The collect-element event runs and this level collected some of its elements.
    static bool CheckCollectElement();

private:
    static bool CheckBattlePass();
};
