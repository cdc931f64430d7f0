// The curtain: which collected pieces it takes, their landing, its opening and its leaving.

#include <string>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "board/obstacles/SquareObstacleRules.h"

namespace obstacles {

using E = GameElements;
using Fx = BoardPlayHost::ObstacleFx;

bool CurtainRules::IsTarget(const StageData::Curtain& r, GameElements element, TBlockColor color) {
    const StageData::CollectItem& item = r.collectItem;
    if (item.target == E::None || item.target != element || item.IsFinished()) return false;
    if (GameRule::IsMatchElement(item.target)) return item.color == TBlockColor::None || item.color == color;
    if (item.target == E::Box) {
        // A curtain wanting coloured boxes takes any coloured box; one wanting plain boxes only
        // plain ones.
        return item.color != TBlockColor::None ? color != TBlockColor::None : color == TBlockColor::None;
    }
    return true;
}

bool CurtainRules::IsTarget(const StageData::ListCurtain& list, GameElements element, TBlockColor color) {
    for (const StageData::Curtain& r : list.Records()) {
        if (IsTarget(r, element, color)) return true;
    }
    return false;
}

// The receiver is chosen by the same rule as the test, so a piece goes to a curtain that wants it.
StageData::Curtain* CurtainRules::WantedBy(StageData::ListCurtain& list, GameElements element, TBlockColor color) {
    for (StageData::Curtain& r : list.Records()) {
        if (IsTarget(r, element, color)) return &r;
    }
    return nullptr;
}

void CurtainRules::OnCollect(GameArea& area, StageData::Curtain& r) {
    area.PlayHost().PlaySound("sound_curtaincollect");
    StageData::CollectItem& item = r.collectItem;
    item.temp_currentNum += 1;
    r.needProcessCollect = true;
    area.Host().ProcessGridSprites(r.pointStart.x, r.pointStart.y);
    if (item.target != E::None && item.temp_currentNum == item.targetNum) Open(area, r);
}

void CurtainRules::Open(GameArea& area, const StageData::Curtain& r) {
    const Position at = r.pointStart;
    const int w = r.pointEnd.x - r.pointStart.x;
    const int h = r.pointEnd.y - r.pointStart.y;
    Fx hide = FxAtCell("Effect_CurtainPrefabHide", at, "sound_curtainopen");
    hide.layer = E::Curtain;
    hide.offsetX = 55.0f * static_cast<float>(w);
    hide.offsetY = -55.0f * static_cast<float>(h);
    hide.scale = static_cast<float>(w + 1) / 3.0f * 100.0f;
    hide.scaleY = static_cast<float>(h + 1) / 3.0f * 100.0f;
    BoardPlayHost& play = area.PlayHost();
    play.PlayObstacleEffect(hide, {});
    // The curtain view's "Ring" children each call for their numbered ring effect.
    play.PlayLayerChildEffects(at, E::Curtain, "Ring", "Effect_CurtainRing");
    play.PlayObstacleAgile("Curtain_Bar_Destory", at, E::Curtain, {});
    // The closing plays on the view's "Close"; the curtain is found again by its cell when it ends.
    play.PlayObstacleAgile("Curtain_Destory", at, E::Curtain, [at] {
        if (GameArea* board = GameArea::Current()) DestroyBlock(*board, at);
    });
}

void CurtainRules::DestroyBlock(GameArea& area, const Position& cell) {
    if (!area.Curtains.GetBlock(cell.x, cell.y)) return;
    RemoveBlock(area, area.Curtains, cell.x, cell.y);
    area.DropDown(0.0f);
    area.MatchGameZone();
}

void CurtainRules::RemoveBlock(GameArea& area, StageData::ListCurtain& list, int x, int y) {
    StageData::Curtain* r = list.GetBlock(x, y);
    if (!r) return;
    const StageData::Curtain taken = list.Take(*r);
    obstacles::DestroyBlock(area, taken);
    area.Host().ProcessGridSprites(taken.pointStart.x, taken.pointStart.y);
    area.RefreshCollectBlockColors();
}

}  // namespace obstacles
