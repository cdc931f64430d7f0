#include "match/AutoPlayer.h"

#include <vector>

#include "match/GameLogic.h"
#include "ui/level/LevelWindows.h"

bool AutoPlayer::Done() const {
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
    if (UIWindows::Current() == "UIAddStep") return UIAddStep::Decline();
    if (m_quickEnd && UIQuickEnd::Shown() &&
        (m_logic.GetGameFlow() == TGameFlow::EGameState_EndStepRewarding ||
         m_logic.GetGameFlow() == TGameFlow::EGameState_EndEatingSpecial)) {
        return UIQuickEnd::Press();
    }
    if (!CanAct()) return false;
    const bool acted = m_policy == Policy::Hint ? PlayHint() : PlayRandom();
    if (acted) ++m_moves;
    return acted;
}

bool AutoPlayer::PlayHint() {
    if (!m_logic.Help(true)) return false;
    const ExchangeReslut& h = m_logic.m_help;
    if (h.action == ExchangeReslut::ExchangeAction::P1_Click || h.action == ExchangeReslut::ExchangeAction::P2_Click) {
        const Position cell = h.action == ExchangeReslut::ExchangeAction::P1_Click ? h.p1 : h.p2;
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
    std::vector<std::pair<Position, Position>> legal;
    {
        const GameArea::CheckScope scope(board);
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
            for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
                const LogicBlock* piece = board.GetBlock(x, y);
                if (!board.HasGridDatas(x, y, false) || !piece || !piece->ExchangeAble(x, y)) continue;
                for (const Position& other : {Position(x, y - 1), Position(x + 1, y)}) {
                    const ExchangeReslut r = board.CanExchange(Position(x, y), other, false);
                    if (r.result && r.GetDir() != TDirection::EDir_InSitu) legal.emplace_back(Position(x, y), other);
                }
            }
        }
    }
    if (legal.empty()) return false;
    std::uniform_int_distribution<std::size_t> pick(0, legal.size() - 1);
    const auto& [p1, p2] = legal[pick(m_random)];
    return m_logic.MoveSelected(p1, p2);
}
