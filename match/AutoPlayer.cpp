/*
 * Chooses one action per frame for a level and carries it out through the controller. Step works
 * down a fixed order: a finished level, the out-of-steps window, the skip button, the board's
 * readiness, the reward clock, and last a move from the hint or the random scan. The first case
 * that applies ends the frame's decision, so a frame gives at most one action.
 */
#include "match/AutoPlayer.h"


#include "match/GameLogic.h"
#include "match/LevelWindowsLink.h"
#include "presentation/windows/UIWindows.h"

bool AutoPlayer::Done() const {
    // A refused level counts as done even though it has no result.
    return m_logic.Refused() ||
           (m_logic.HasResult() && m_logic.GetGameFlow() == TGameFlow::EGameState_WaittingUserAction);
}

bool AutoPlayer::CanAct() const {
    GameLogic& l = m_logic;
    GameArea& board = l.Board();
    return l.GetGameFlow() == TGameFlow::EGameState_Playing && l.IsMoveAble() && l.IsNothingMoving(true) &&
           !board.HasEatCommand() && !board.m_needProcessDropDownEnd && l.FlightsInAir() == 0 &&
           l.GetFlyBombCount() == 0;
}

bool AutoPlayer::Step() {
    if (Done()) return false;
    if (UIWindows::Current() == "UIAddStep") return LevelWindowsLink::DeclineAddStep();
    // This comes before CanAct, which passes only in the Playing flow and would block both of
    // these end states.
    if (m_quickEnd && LevelWindowsLink::QuickEndShown() &&
        (m_logic.GetGameFlow() == TGameFlow::EGameState_EndStepRewarding ||
         m_logic.GetGameFlow() == TGameFlow::EGameState_EndEatingSpecial)) {
        return LevelWindowsLink::PressQuickEnd();
    }
    if (!CanAct()) return false;
    // A time-reward stage runs its clock only from the top bar's start button, as a player
    // presses it before the first move; the level ends when the clock runs out.
    if (m_logic.Board().StageType == stagedata::StageType::TimeReward && !m_logic.IsStartTimeReward) {
        m_logic.StartRewardGame();
        return true;
    }
    const bool acted = m_policy == Policy::Hint ? PlayHint() : PlayRandom();
    if (acted) ++m_moves;
    return acted;
}

bool AutoPlayer::PlayHint() {
    if (!m_logic.Help(true)) return false;
    const ExchangeReslut& h = m_logic.m_help;
    if (h.action == ExchangeReslut::ExchangeAction::P1_Click || h.action == ExchangeReslut::ExchangeAction::P2_Click) {
        const Position cell = h.action == ExchangeReslut::ExchangeAction::P1_Click ? h.p1 : h.p2;
        // The accepted-move count, compared across the click, tells whether the click was taken as
        // a move.
        const int before = m_logic.AcceptedMoves();
        m_logic.ClickCell(cell);
        return m_logic.AcceptedMoves() != before;
    }
    const Position p1 = h.p1;
    const Position p2 = h.p2;
    return m_logic.MoveSelected(p1, p2);
}

bool AutoPlayer::PlayRandom() {
    GameArea& board = m_logic.Board();
    const int w = BoardArea::BlockXEnd - BoardArea::BlockXStart + 1;
    const int h = BoardArea::BlockYEnd - BoardArea::BlockYStart + 1;
    // An empty board would give the draw below an upper bound of -1, under its lower bound of 0.
    if (w < 1 || h < 1) return false;
    // Every neighbouring pair once, from its lower or left cell, walked from a drawn start: the
    // first legal one is played.
    const int cells = w * h;
    std::uniform_int_distribution<int> pick(0, cells * 2 - 1);
    const int start = pick(m_random);
    const GameArea::CheckScope scope(board);
    for (int i = 0; i < cells * 2; ++i) {
        // k / 2 picks the cell and k % 2 the partner: with w = 9, k = 21 is cell 10, column 1 of
        // row 1, paired with its right neighbour.
        const int k = (start + i) % (cells * 2);
        const int x = BoardArea::BlockXStart + (k / 2) % w;
        const int y = BoardArea::BlockYStart + (k / 2) / w;
        const Position p1(x, y);
        const Position p2 = k % 2 == 0 ? Position(x, y - 1) : Position(x + 1, y);
        const LogicBlock* piece = board.GetBlock(x, y);
        if (!board.HasGridDatas(x, y, false) || !piece || !piece->ExchangeAble(x, y)) continue;
        const ExchangeReslut r = board.CanExchange(p1, p2, false);
        if (r.result && r.GetDir() != TDirection::EDir_InSitu) return m_logic.MoveSelected(p1, p2);
    }
    return false;
}
