#include "ui/common/QuitUITool.h"

#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/settingsail/SettingSailManager.h"

bool QuitUITool::CheckBattlePass() {
    const BattlePassManager* pass = BattlePassManager::Instance();
    return BattlePassManager::IsActive() && pass && pass->IfWinCanLevelUp();
}
bool QuitUITool::CheckSettingSail() { return SettingSailManager::IsActive() && SettingSailManager::TmpProgress > 0; }
bool QuitUITool::CheckCollectElement() { return CollectElementManager::IsActive() && CollectElementManager::m_cacheCount > 0; }

QuitUITool::LoseAcitvity QuitUITool::FindNextActivity() {
    if (m_curActivity == LoseAcitvity::Max) return m_curActivity;
    // The candidates after the current one, in order; the first that holds ends the call. Setting
    // sail and collect element found together make the combined board, which is never a candidate
    // of its own; past the last candidate the list starts again at None.
    for (int a = static_cast<int>(m_curActivity) + 1; a <= static_cast<int>(LoseAcitvity::Max); ++a) {
        switch (static_cast<LoseAcitvity>(a)) {
            case LoseAcitvity::BattlePass:
                if (CheckBattlePass()) return m_curActivity = LoseAcitvity::BattlePass;
                break;
            case LoseAcitvity::SettingSail:
                if (CheckSettingSail())
                    return m_curActivity = CheckCollectElement() ? LoseAcitvity::CollectElementAndSettingSail : LoseAcitvity::SettingSail;
                break;
            case LoseAcitvity::CollectElement:
                if (CheckCollectElement())
                    return m_curActivity = CheckSettingSail() ? LoseAcitvity::CollectElementAndSettingSail : LoseAcitvity::CollectElement;
                break;
            case LoseAcitvity::Max: return m_curActivity = LoseAcitvity::None;
            default: break;
        }
    }
    return m_curActivity = LoseAcitvity::None;
}
