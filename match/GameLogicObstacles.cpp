// The obstacle pieces that change by themselves between moves: chess pieces climb, lanterns
// relight, bow-tie boxes open and close.

#include <algorithm>

#include "board/GameRule.h"
#include "match/GameLogic.h"
#include "presentation/agile/AgileManager.h"

namespace {

using E = GameElements;

constexpr int kTop = ToInt(GameLayer::Layer10);
constexpr int kLayer5 = ToInt(GameLayer::Layer5);

// The contents a jump exchanges between two pieces that stay in their cells.
void SwapContents(LogicBlock& a, LogicBlock& b) {
    std::swap(a.element, b.element);
    std::swap(a.color, b.color);
    std::swap(a.hp, b.hp);
    std::swap(a.m_state, b.m_state);
    std::swap(a.subElement, b.subElement);
    std::swap(a.subElementHp, b.subElementHp);
    std::swap(a.subElementColor, b.subElementColor);
    std::swap(a.fixedColor, b.fixedColor);
}

}  // namespace

void GameLogic::CheckChess() {
    GameArea& board = *gameArea;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            const LogicBlock* piece = board.GetBlock(x, y);
            if (!board.HasGridDatas(x, y, false) || !piece || !piece->ExchangeAble(x, y) || piece->element != E::Chess) continue;
            if (GameArea::CheckPosAvailable(x, y - 1)) {
                const LogicBlock* above = board.GetBlock(x, y - 1);
                if (above && above->element == E::Chess) continue;
            }
            bool settled = true;
            for (int j = y + 1; j < BlockCountY && settled; ++j) {
                if (!board.HasGridDatas(x, j, false)) continue;
                const E top = board.GetElementPriority(x, j, kTop, kLayer5, false);
                if (top != E::None) {
                    if (GameRule::IsGridElement(top, &board)) continue;
                    const LogicBlock* below = board.GetBlock(x, j);
                    if (below && below->m_state != BlockState::Normal && below->hp < 2) settled = false;
                } else if (board.HasEatCommand(x, j)) {
                    settled = false;
                }
            }
            if (settled) m_needJumpChess.push_back(piece->id);
        }
    }
}

bool GameLogic::ChessPosCanJump(int x, int y) const {
    if (!GameArea::CheckPosAvailable(x, y - 1) || !gameArea->HasGridDatas(x, y - 1, false)) return false;
    const LogicBlock* above = gameArea->GetBlock(x, y - 1);
    return above && above->element != E::Chess && above->ExchangeAble(x, y - 1);
}

void GameLogic::ChessJump(bool forceClear) {
    GameArea& board = *gameArea;
    if (!m_needJumpChess.empty()) {
        std::vector<Position> jumps;
        std::vector<int> keep;
        for (int id : m_needJumpChess) {
            Position at(-1, -1);
            const LogicBlock* found = nullptr;
            for (int x = BlockXStart; x <= BlockXEnd; ++x) {
                for (int y = BlockYStart; y <= BlockYEnd; ++y) {
                    const LogicBlock* p = board.GetBlock(x, y);
                    if (p && p->id == id) {
                        at = Position(x, y);
                        found = p;
                    }
                }
            }
            if (!found) {
                keep.push_back(id);
                continue;
            }
            if (found->m_state != BlockState::Normal) continue;
            if (!ChessPosCanJump(at.x, at.y) || std::find(jumps.begin(), jumps.end(), at) != jumps.end()) {
                keep.push_back(id);
                continue;
            }
            jumps.push_back(at);
        }
        m_needJumpChess = std::move(keep);
        for (const Position& from : jumps) {
            const Position to(from.x, from.y - 1);
            LogicBlock* lower = board.GetBlock(from);
            LogicBlock* upper = board.GetBlock(to);
            if (!lower || !upper || upper->m_state != BlockState::Normal) continue;
            lower->m_state = BlockState::ChangingElement;
            upper->m_state = BlockState::ChangingElement;
            SwapContents(*lower, *upper);
            const int lowerId = lower->id;
            const int upperId = upper->id;
            AgileManager::Mode1("ChessMove")
                .SetFrom(GetTransPos(from.x, from.y))
                .SetTo(GetTransPos(to.x, to.y))
                .SetSound("sound_chess")
                .OnStart([lower, lowerId] {
                    if (lower->id != lowerId) return;
                    lower->RefreshTemplate();
                    lower->RefreshBlockSprite();
                    lower->SetVisible(false);
                })
                .OnAllComplete([this, upper, upperId] {
                    if (upper->id == upperId) {
                        upper->m_state = BlockState::Normal;
                        upper->SetVisible(true);
                    }
                    gameArea->DropDown(0.0f);
                })
                .Play();
            AgileManager::Mode1("ChessMove_Block")
                .SetFrom(GetTransPos(to.x, to.y))
                .SetTo(GetTransPos(from.x, from.y))
                .Delay(0.2f)
                .OnStart([upper, upperId] {
                    if (upper->id != upperId) return;
                    upper->RefreshTemplate();
                    upper->RefreshBlockSprite();
                    upper->SetVisible(false);
                })
                .OnAllComplete([this, lower, lowerId] {
                    if (lower->id == lowerId) {
                        lower->m_state = BlockState::Normal;
                        lower->SetVisible(true);
                    }
                    gameArea->MatchGameZone();
                })
                .Play();
        }
    }
    if (forceClear) m_needJumpChess.clear();
}

void GameLogic::CheckLantern() {
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            LogicBlock* p = gameArea->GetBlock(x, y);
            if (!p || p->element != E::Lantern || p->hp != 1 || p->hasinStep || p->IsEating()) continue;
            p->hp = 2;
            p->PlayAnimation("Ani_CatLight");
            p->RefreshBlockSprite();
        }
    }
}

void GameLogic::ChangeBowTieHPState() {
    const bool lastStep = gameArea->leftSteps <= 1;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            LogicBlock* p = gameArea->GetBlock(x, y);
            if (!p || p->element != E::BowTieBox || p->IsEating()) continue;
            p->hp = lastStep ? 1 : (p->hp == 1 ? 2 : 1);
            p->RefreshBlockSprite();
        }
    }
}
