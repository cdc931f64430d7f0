// The board's work for one frame: advance and land falling pieces, apply the two phases of every
// eat command, free destroyed pieces, run gravity and refill, then either look for cascades or
// settle the board after its last drop; and the delayed checks of the timed obstacles.

#include <algorithm>
#include <array>
#include <utility>

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/obstacles/ObstacleTable.h"

namespace {

using E = GameElements;

// Update rebuilds its activity flags from nothing on every frame, and the later stages read them:
// gravity runs when something moved or was eaten, and settling waits until nothing is. A landing
// calls the matchers, whose hits are then worked off as commands in the cells. Once a drop has
// happened, m_needProcessDropDownEnd stays set until CascadeScan finds no more matches and
// OnDropEnd has its turn. OnDropEnd does the work due once per step and shuffles the column order
// that the next chain will use.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

}  // namespace

void GameArea::Update() {
    Eating = false;
    hasEattingCommand = false;
    Droping = false;
    LockFrame = false;
    // Every column starts the frame with kCountY, one past its last row, as its lock; the command
    // pass then replaces this where a piece is busy.
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) SetSlantDropingLock(x, kCountY);

    for (int x : m_randomColunms) {
        // Movement pass, bottom row first.
        for (int y = BoardArea::BlockYEnd; y >= BoardArea::BlockYStart; --y) {
            if (!CellExists(x, y)) continue;
            LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
            if (!piece) continue;
            switch (piece->m_state) {
                case BlockState::Moving:
                    // Going from the bottom up, a lower piece has moved on before the one above it
                    // is handled.
                    ProcessBlockOffsetMove(x, y);
                    Droping = true;
                    break;
                case BlockState::MovingEnd:
                    // A piece at the end of a move may go straight on falling; only when it cannot
                    // does it land and look for matches.
                    if (KeepDropDown(x, y)) {
                        Droping = true;
                    } else {
                        ProcessBlockMoveEnd(x, y);
                    }
                    break;
                case BlockState::Destorying: Droping = true; break;
                default: break;
            }
            // Read again, because moving or landing may have changed the piece in this cell or put
            // it into the eating state.
            const LogicBlock* now = m_blocks[Ux(x)][Ux(y)];
            if (now && now->m_state == BlockState::Eating) Eating = true;
        }
        // Command pass.
        for (int y = BoardArea::BlockYEnd; y >= BoardArea::BlockYStart; --y) {
            if (!CellExists(x, y)) continue;
            GridCommandContainer& container = m_gridCommand[Ux(x)][Ux(y)];
            if (container.GetBlockCommandCount() > 0 || container.GetGridCommandCount() > 0) {
                hasEattingCommand = true;
                if (container.GetBlockCommandCount() > 0 && ProcessBlockEatChanges(x, y)) Eating = true;
                // The count is asked for again after the block phase has run, so this sees the
                // container as that phase left it.
                if (container.GetGridCommandCount() > 0 && ProcessPowerDownEatChanges(x, y)) Eating = true;
            }
            LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
            if (piece && piece->m_state == BlockState::Destory) {
                MakeBlockFree(x, y);
                // Marks the board as busy so that gravity can fill the freed cell in this same
                // frame.
                Eating = true;
                piece = nullptr;
            }
            // Rows are visited from the bottom up, so the last call for a column comes from its
            // topmost busy piece.
            if (piece && piece->m_state != BlockState::Normal && piece->m_state != BlockState::MovingEnd) {
                SetSlantDropingLock(x, y);
            }
        }
    }

    bool dropped = false;
    if (Droping || Eating || !m_processingGrid.empty()) {
        if (!StartWithoutDrop && !StopDropping) {
            dropped = UsePathDrop ? PathDropDown() : NormalDropDown();
            if (dropped) m_needProcessDropDownEnd = true;
        }
    }

    if (m_needProcessDropDownEnd && m_host->GetGameFlow() == TGameFlow::EGameState_Playing && !dropped && !Droping &&
        !Eating && m_processingGrid.empty()) {
        // A cascade keeps the board busy; the settle is tried again on a later frame.
        if (!CascadeScan()) {
            // Cleared before the call, so a request raised while settling is not lost.
            m_needProcessDropDownEnd = false;
            OnDropEnd();
        }
    }

    BoardPlayHost& play = PlayHost();
    play.FlyBombProcessState();
    // Merged only now, as the settle test above needs to tell a new drop from pieces already in
    // motion.
    if (dropped) Droping = true;
    if (waitChangeNeonBoxColor) obstacles::ObstacleRules<StageData::NeonBox>::Update(*this, NeonBoxes);

    if (hasChess) {
        play.ChessJump(false);
        // After a swap sets it to 2, the first frame brings it to 1 and the second runs the check.
        // It then goes on below zero and does nothing until the next swap.
        if (checkChessStep == 1) {
            checkChessStep = 0;
            play.CheckChess();
        }
        --checkChessStep;
    }

    // The lantern, bow-tie and mole-box checks share one delay, and each armed mechanism runs it
    // down once per frame: with two armed it runs out twice as fast. That is how the checks are
    // paced, so it is kept.
    auto timedCheck = [&](bool& armed, int& countdown, auto&& check) {
        if (!armed) return;
        m_bowTieDelayTime -= play.FrameDeltaTime();
        if (m_host->GetGameFlow() != TGameFlow::EGameState_Playing || play.GetFlyBombCount() != 0 ||
            m_bowTieDelayTime > 0.0f) {
            return;
        }
        // The frame that runs the check also disarms it, so it happens once per swap. Resetting
        // the shared delay to 0 lets another armed check with an equal countdown run in the same
        // frame.
        if (countdown == 1) {
            check();
            armed = false;
            countdown = 0;
            m_bowTieDelayTime = 0.0f;
        }
        --countdown;
    };
    timedCheck(hasLantern, checkLantern, [&] { play.CheckLantern(); });
    timedCheck(hasBowTie, checkBowTie, [&] { play.ChangeBowTieHPState(); });
    timedCheck(hasMoleBox, checkMoleBox, [&] { obstacles::ObstacleRules<StageData::MoleBox>::CheckMoleBox(*this, moleBox); });
}

bool GameArea::CascadeScan() {
    bool fired = false;
    for (int x : m_randomColunms) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (!CellExists(x, y)) continue;
            const LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
            if (!piece || piece->color == TBlockColor::None || piece->m_state != BlockState::Normal) continue;
            // A match needs a run of two at least, so a neighbour of the same colour.
            const TBlockColor c = piece->color;
            auto same = [&](int nx, int ny) {
                const LogicBlock* n = GetBlock(nx, ny);
                return n && n->color == c;
            };
            if (!same(x, y - 1) && !same(x, y + 1) && !same(x - 1, y) && !same(x + 1, y)) continue;
            // The scan goes on after a match, so separate matches on the board all start in the
            // same frame.
            if (Match3(Position(x, y))) fired = true;
        }
    }
    return fired;
}

// ---- Landing ----

void GameArea::ProcessBlockMoveEnd(int x, int y) {
    LogicBlock* piece = GetBlock(x, y);
    if (!piece) return;
    // Set before the match tests below, so they see the landed piece at rest.
    piece->m_state = BlockState::Normal;

    const char* anim = "DropDown";
    if (UsePathDrop) {
        const StageData::DataItem* cell = Cell(x, y);
        if (cell && cell->Path) {
            // The first source cell tells where the piece came from: landing at (4, 4) from (4, 3)
            // gives DropDown, from (3, 4) DropRight. At a path's start there is no source, so the
            // direction towards the next cell is used and the comparisons are reversed.
            const int from = cell->Path->fromGrids.empty() ? -1 : cell->Path->fromGrids.front();
            if (from == -1) {
                const Position p = NextOnPath(Position(x, y));
                if (p.x == x) {
                    anim = y < p.y ? "DropDown" : "DropUp";
                } else {
                    anim = x < p.x ? "DropRight" : "DropLeft";
                }
            } else {
                const Position p = GetGamePos(from);
                if (p.x == x) {
                    anim = y < p.y ? "DropUp" : "DropDown";
                } else {
                    anim = x < p.x ? "DropLeft" : "DropRight";
                }
            }
        }
    }
    piece->PlayAnimation(anim);
    if (piece->droppingFrom.x != x) PlayHost().PlaySound("sound_drop");

    // Both calls are made before the test, so a fruit leaving the board does not keep the match
    // from being tried.
    const bool fruit = TryEatFruit(x, y);
    const bool match = BetterMatch3(x, y);
    if (fruit || match) LockFrame = true;
}

// ---- Settling ----

void GameArea::OnDropEnd() {
    if (!m_processingGrid.empty()) return;
    RefreshMaxMinLayer();
    BoardPlayHost& play = PlayHost();
    // True at the first settle after a swap. A drop without a new step skips this part, so grass
    // grows and Susliks recover once per step.
    if (m_stepChange) {
        RefreshPublicCanUsePosList();
        obstacles::ObstacleRules<StageData::GrowGrass>::Grow(*this, GrowGrasses);
        const int susliksLayer = GetElementLayerIndex(E::Susliks);
        for (int x = 0; x < kCountX; ++x) {
            for (int y = 0; y < kCountY; ++y) {
                if (!HasGridElement(x, y, E::Susliks)) continue;
                StageData::GridData& layer = Cell(x, y)->Grids[Ux(susliksLayer)];
                // A layer worn down to 1 is restored to 2 before the next step.
                if (layer.hp == 1) {
                    layer.hp = 2;
                    Host().ProcessGridSprites(x, y);
                }
            }
        }
        if (hasChess) play.ChessJump(true);
    }
    if (m_host->GetGameFlow() == TGameFlow::EGameState_Playing) {
        play.ContinuePauseFtue();
        if (m_stepChange) {
            play.OnWaitUserAction();
            m_stepChange = false;
        }
    }
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) OnDropEndResetLogicFlag(x, y);
    }
    play.OnGameDropFinish();
    // When this returns false the helped colours are off, and later settles no longer ask.
    if (play.GetUseSubWeight()) play.SetUseSubWeight(SetSubWeight());

    // A fresh column order for the next chain: one draw per column, then a stable sort.
    std::array<std::pair<int, int>, kCountX> keyed{};
    const std::size_t n = std::min(m_randomColunms.size(), keyed.size());
    // Sorting random keys shuffles the columns. Equal keys keep their former order, so the same
    // seed gives the same result with any standard library.
    for (std::size_t i = 0; i < n; ++i) keyed[i] = {m_gameRandom.Next(), m_randomColunms[i]};
    std::stable_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < n; ++i) m_randomColunms[i] = keyed[i].second;
}

void GameArea::OnDropEndResetLogicFlag(int x, int y) {
    LogicBlock* piece = GetBlock(x, y);
    if (!piece) return;
    piece->hitBy = HitType::None;
    piece->PlayIdleAnimation();
}

void GameArea::RefreshPublicCanUsePosList() {
    m_normalPosList.clear();
    m_bombPosList.clear();
    m_specialBlockPosList.clear();
    // A piece covered by an element on a layer above its own goes into none of the lists; any
    // other piece goes into exactly one.
    const int aboveBlock = BlockLayer() + 1;
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            const LogicBlock* piece = GetBlock(x, y);
            if (!piece || !HasGridDatas(x, y, false)) continue;
            if (GetElementPriority(x, y, ToInt(GameLayer::Layer10), aboveBlock, true) != E::None) continue;
            const int index = Position::ToInt(x, y);
            if (GameRule::IsBomb(piece->element)) {
                m_bombPosList.insert(index);
            } else if (GameRule::IsBlock(piece->element)) {
                m_normalPosList.insert(index);
            } else {
                m_specialBlockPosList.insert(index);
            }
        }
    }
}
