/*
 * Walks through the live events whose progress would be lost on quitting, one per call. The
 * position is m_curActivity, which FindNextActivity reads as its starting point and overwrites
 * with its result, so the caller repeats the call until None and uses Reset to start over early.
 * Whether an event is in reach is asked afresh on each call.
 */
#include "shell/QuitUITool.h"

#include "events/LiveEvents.h"

bool QuitUITool::BattlePassInReach() { return BattlePassManager::IsActive() && BattlePassManager::nextWinReachesLevel; }
bool QuitUITool::SettingSailInReach() { return SettingSailManager::IsActive() && SettingSailManager::TmpProgress > 0; }
bool QuitUITool::CollectElementInReach() {
    return CollectElementManager::IsActive() && CollectElementManager::m_cacheCount > 0;
}

QuitUITool::LoseAcitvity QuitUITool::FindNextActivity() {
    // Each step looks from the activity after the current one; setting sail and collect element
    // found together make the combined board, which ends the list.
    int from = static_cast<int>(m_curActivity) + 1;
    // Setting sail has already been weighed together with collect element, so nothing may follow
    // it. Starting at Max skips the loop and leaves None.
    if (m_curActivity == LoseAcitvity::SettingSail || m_curActivity == LoseAcitvity::CollectElementAndSettingSail)
        from = static_cast<int>(LoseAcitvity::Max);
    LoseAcitvity next = LoseAcitvity::None;
    for (int a = from; a < static_cast<int>(LoseAcitvity::Max) && next == LoseAcitvity::None; ++a) {
        switch (static_cast<LoseAcitvity>(a)) {
            case LoseAcitvity::BattlePass:
                if (BattlePassInReach()) next = LoseAcitvity::BattlePass;
                break;
            case LoseAcitvity::SettingSail:
                if (SettingSailInReach())
                    next = CollectElementInReach() ? LoseAcitvity::CollectElementAndSettingSail : LoseAcitvity::SettingSail;
                break;
            case LoseAcitvity::CollectElement:
                if (CollectElementInReach())
                    next = SettingSailInReach() ? LoseAcitvity::CollectElementAndSettingSail : LoseAcitvity::CollectElement;
                break;
            default: break;
        }
    }
    // None is stored as well, so the call after the end starts again at the battle pass. With all
    // three in reach the calls give BattlePass, CollectElementAndSettingSail, None, then
    // BattlePass again.
    m_curActivity = next;
    return next;
}
