/*
 * Runs the life of a reusable board piece and answers whether it may drop, swap or match.
 * MakeActive and MakeFree alternate, guarded by m_using: a call out of turn logs an error and
 * changes nothing. The movement checks need an area and give false without one.
 */
#include "board/LogicBlock.h"

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "framework/tools/logging/GameDebug.h"

LogicBlock::LogicBlock() = default;

void LogicBlock::SetElement(GameElements value, bool refresh) {
    element = value;
    if (refresh) RefreshTemplate();
}

bool LogicBlock::DropDownAble(int x, int y) const {
    if (!area || !area->ValidateGridMoveAbleState(x, y)) return false;
    return m_state == BlockState::Normal || m_state == BlockState::MovingEnd;
}

bool LogicBlock::ExchangeAble(int x, int y) const { return area && area->PieceExchangeAble(*this, x, y); }

// Foam or HardTiles on the cell blocks matching even when the piece itself has a colour and is at
// rest.
bool LogicBlock::MatchAble(int x, int y) const {
    if (!area || color == TBlockColor::None || !GameRule::IsMatchElement(element)) return false;
    if (area->HasGridElement(x, y, GameElements::Foam) || area->HasGridElement(x, y, GameElements::HardTiles)) {
        return false;
    }
    return area->ValidateGridMoveAbleState(x, y) &&
           (m_state == BlockState::Normal || m_state == BlockState::MovingEnd);
}

// Swaps in the stored sub-element once hp is below 1. Clearing subElement makes a second call
// return false, so each one is used once.
bool LogicBlock::TryChangeElement() {
    if (hp >= 1 || subElement == GameElements::None) return false;
    m_changedElement = element;
    SetElement(subElement, true);
    color = subElementColor;
    hp = subElementHp;
    subElement = GameElements::None;
    subElementHp = 0;
    return true;
}

bool LogicBlock::MakeFree() {
    if (!m_using) {
        GameDebug::LogError("GameBlock", "MakeFree error! id = " + std::to_string(id));
        return false;
    }
    m_using = false;
    genStep = -1;
    hitStep = -1;
    fixedColor = false;
    targetY = -1;
    hp = 1;
    m_state = BlockState::Normal;
    color = TBlockColor::None;
    element = GameElements::None;
    hitBy = HitType::None;
    dropingStartTime = 0.0f;
    x_move = 0;
    y_move = 0;
    droppingFrom = Position::UnAvailablePos;
    subElement = GameElements::None;
    subElementHp = 0;
    subElementColor = TBlockColor::None;
    hasCollectItem = false;
    usedColorList.clear();
    m_changedElement = GameElements::None;
    hasinStep = false;
    // A fresh id on release means an id noted during the earlier use no longer matches this
    // object.
    CurBlockID += 1;
    id = CurBlockID;
    return true;
}

void LogicBlock::MakeActive() {
    if (m_using) {
        GameDebug::LogError("GameBlock", "MakeActive error! id = " + std::to_string(id));
        return;
    }
    m_using = true;
    SetVisible(true);
    m_state = BlockState::Normal;
    SetElement(GameElements::None, true);
}
