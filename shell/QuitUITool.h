#pragma once
// The order in which the quit confirmation shows what leaving a level would cost in live-event
// progress: battle pass (one more win reaches its next level), setting sail (progress above 0),
// collect element (a cached count above 0); setting sail and collect element together make one
// combined board. Past the last one it comes back to None.

class QuitUITool {
public:
    enum class LoseAcitvity { None = 0, BattlePass = 1, SettingSail = 2, CollectElement = 3, CollectElementAndSettingSail = 4, Max = 5 };

    LoseAcitvity m_curActivity = LoseAcitvity::None;

    void Reset() { m_curActivity = LoseAcitvity::None; }
    // Moves to the next activity in reach after the current one and returns it.
    LoseAcitvity FindNextActivity();

    static bool BattlePassInReach();
    static bool SettingSailInReach();
    static bool CollectElementInReach();
};
