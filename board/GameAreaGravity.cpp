// Gravity: pieces move into empty cells (straight down, diagonally into gaps, through portals,
// or along authored drop paths), birth cells bring new pieces in, and every frame the drawing
// offset of each falling piece is recomputed from the time since its fall started. A drop move
// puts the piece into its destination cell at once; only its drawing catches up.
//
// Every walk along a drop path is bounded: the stage loader refuses paths that form a cycle, and
// a walk still stops after kMaxPathSteps steps whatever the data says.

#include <cmath>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "framework/settings/records/MatchConfig.h"

namespace {

using E = GameElements;

// A negative number would turn into a huge index, so callers check the range first.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

// Whole drop steps of one call; far above what any board needs, a guard against bad data only.
constexpr int kMaxDropRounds = 4 * StageLayout::CellCount;

// Cuts toward zero, so an offset of -0.6 becomes 0. In the normal mode that already counts as
// arrived.
int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

// ---- Cell questions ----

bool GameArea::HasFlag(int x, int y, GridFlag flag) const {
    // Each missing layer, from the cell to its flag list to the flag's slot, answers false, so
    // short or empty setting lists are fine.
    if (!CheckPosAvailable(x, y)) return false;
    const auto index = Ux(Position::ToInt(x, y));
    if (index >= GridSettings.size()) return false;
    const std::vector<int>& flags = GridSettings[index];
    const auto f = Ux(ToInt(flag));
    return !flags.empty() && f < flags.size() && flags[f] > 0;
}

bool GameArea::HasBirth(int x, int y) const {
    return CheckPosAvailable(x, y) && DropData.ContainsKey(Position::ToInt(x, y));
}

// The lock can only move up the board: with a lock at row 5, passing 7 changes nothing and passing
// 3 sets 3. Passing kCountY is the one way to open the whole column again.
void GameArea::SetSlantDropingLock(int x, int value) {
    if (x < 0 || x >= kCountX) return;
    int& lock = m_slantDropingLock[Ux(x)];
    lock = value == kCountY ? kCountY : std::min(lock, value);
}

// Rows above the lock are open to diagonal drops; the lock's own row and those below it are
// closed.
bool GameArea::CanDropSlant(int x, int y) const {
    return x >= 0 && x < kCountX && y < m_slantDropingLock[Ux(x)];
}

// A missing cell, a cell without a path and the end of a path all give UnAvailablePos, so the
// walks need just one test to stop.
Position GameArea::NextOnPath(const Position& p) const {
    const StageData::DataItem* cell = Cell(p.x, p.y);
    if (!cell || !cell->Path || cell->Path->toGrid < 0) return Position::UnAvailablePos;
    return GetGamePos(cell->Path->toGrid);
}

// ---- Fall motion ----

void GameArea::ProcessBlockOffsetMove(int x, int y) {
    // The piece is already stored in its destination cell, so x_move and y_move are offsets back
    // from there, which shrink to zero as it falls.
    LogicBlock* piece = GetBlock(x, y);
    if (!piece) return;
    const double t = static_cast<double>(CurTime) - piece->dropingStartTime;
    // New pieces get start times in the future to space them out. Until then their offsets stay as
    // they were set at creation.
    if (t < 0.0) return;
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    const double w = BoardGeometry::BLOCKWIDTH;
    const double h = BoardGeometry::BLOCKHEIGHT;
    const Position origin = piece->droppingFrom;

    if (!UsePathDrop) {
        if (origin.x == x) {
            // The bracket is the distance in cells. A piece from row 2 to row 5 that has covered
            // 1.5 cells gets 1.5h - 3h = -1.5h and is drawn one and a half cells above its
            // destination.
            const double d = (cfg.DropAcc * t * t + cfg.DropSpeed * t) * h;
            piece->y_move = Trunc(d - h * (y - origin.y));
        } else {
            // A slide has no acceleration. At f = 0.25 a piece coming from the upper left is drawn
            // at -0.75w and -0.75h.
            const double f = t * cfg.SlideSpeed;
            piece->x_move = Trunc((f - 1.0) * w * (x - origin.x));
            piece->y_move = Trunc((f - 1.0) * h);
        }
        // Landing is judged by the vertical offset alone. Overshoot is cut off by setting both
        // offsets to zero.
        if (piece->y_move >= 0) {
            // Arrived; the origin stays recorded (the landing reads it).
            piece->x_move = 0;
            piece->y_move = 0;
            piece->m_state = BlockState::MovingEnd;
        }
        return;
    }

    StageData::DataItem* cell = Cell(x, y);
    if (!cell || !cell->Path) return;
    StageData::PathData& path = *cell->Path;
    // In path mode one step is one cell width long, whichever way the path runs.
    const double d = (cfg.DropAcc * t * t + cfg.DropSpeed * t) * w;
    // Unlike a landing in the normal mode, this one also clears the origin and the cell's drop
    // data, so the next fall into this cell starts its walk afresh.
    auto arrive = [&] {
        piece->x_move = 0;
        piece->y_move = 0;
        piece->m_state = BlockState::MovingEnd;
        piece->droppingFrom = Position::UnAvailablePos;
        path.ResetDropData();
    };
    switch (path.DropType) {
        case StageData::PathDropType::Path: {
            const Position here(x, y);
            // A new piece starts outside the path, where NextOnPath(origin) can't find the way, so
            // the birth code stores the first cell in DropStartPos.
            Position s = path.DropStartPos != Position::UnAvailablePos ? path.DropStartPos : NextOnPath(origin);
            int n = 1;
            // Counts the steps from the origin to this cell in n. If the walk runs out before it
            // gets here, the piece is landed at once instead of being left in motion.
            for (int steps = 0; s != here; ++steps) {
                if (s == Position::UnAvailablePos || steps >= kMaxPathSteps) {
                    arrive();
                    return;
                }
                s = NextOnPath(s);
                ++n;
            }
            if (d >= w * n) {
                arrive();
                return;
            }
            // DropCurPos and DropOffset keep the progress made by earlier frames, so the walk
            // picks up at the last cell passed and not at the origin.
            Position cur = path.DropCurPos != Position::UnAvailablePos ? path.DropCurPos : origin;
            Position nxt = cur == origin && path.DropStartPos != Position::UnAvailablePos ? path.DropStartPos
                                                                                         : NextOnPath(cur);
            // c is the distance into the current step. With d = 2.3w and no progress stored, the
            // loop runs twice, sets DropOffset to 2w and leaves c = 0.3w.
            double c = d - path.DropOffset;
            for (int steps = 0; c > w; ++steps) {
                if (nxt == Position::UnAvailablePos || steps >= kMaxPathSteps) {
                    arrive();
                    return;
                }
                path.DropOffset += static_cast<float>(w);
                path.DropCurPos = nxt;
                cur = nxt;
                nxt = NextOnPath(cur);
                c = d - path.DropOffset;
            }
            if (nxt == Position::UnAvailablePos) {
                arrive();
                return;
            }
            // First the offset of the last cell passed from the destination, then c toward the
            // next cell along the one axis on which the two differ.
            double xm = w * (cur.x - x);
            double ym = w * (cur.y - y);
            if (cur.x != nxt.x) {
                xm += nxt.x < cur.x ? -c : c;
            } else {
                ym += nxt.y < cur.y ? -c : c;
            }
            piece->x_move = Trunc(xm);
            piece->y_move = Trunc(ym);
            return;
        }
        case StageData::PathDropType::Slant:
            // Both axes run together over one cell width. A piece from the left has x > origin.x,
            // so at d = 0.25w it is drawn at -0.75w.
            if (d < w) {
                piece->x_move = Trunc(x < origin.x ? w - d : d - w);
                piece->y_move = Trunc(y < origin.y ? w - d : d - w);
            } else {
                arrive();
            }
            return;
        case StageData::PathDropType::Portal:
            if (d < w) {
                // The origin of a portal drop lies one step from the exit in a straight line, so
                // just one axis moves and the other is held at zero.
                if (origin.x == x) {
                    piece->x_move = 0;
                    piece->y_move = Trunc(y < origin.y ? w - d : d - w);
                } else {
                    piece->y_move = 0;
                    piece->x_move = Trunc(x < origin.x ? w - d : d - w);
                }
            } else {
                arrive();
            }
            return;
        default: return;
    }
}

// ---- The drop step ----

bool GameArea::DropDown(float /*addTime*/) {
    // The result tells the caller whether any piece moved. While either switch is set, nothing
    // falls and no new pieces are created.
    if (StartWithoutDrop || StopDropping) return false;
    return UsePathDrop ? PathDropDown() : NormalDropDown();
}

// Straight falls have priority over portals, and portals over diagonals. After a single portal or
// diagonal move the round starts over, because the cell it emptied may now be filled from above.
// The call ends with the first round that finds neither.
bool GameArea::NormalDropDown() {
    bool any = false;
    for (int round = 0; round < kMaxDropRounds; ++round) {
        for (int pass = 0; pass < kMaxDropRounds; ++pass) {
            bool moved = false;
            // The call stands before the || so that it runs for each column. The other way round,
            // the first column that moved would keep the rest from falling in this pass.
            for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) moved = DropDownStraight(x) || moved;
            any = any || moved;
            if (!moved) break;
        }
        bool portal = false;
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd && !portal; ++x) portal = DropDownPortal(x);
        if (portal) {
            any = true;
            continue;
        }
        bool slant = false;
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd && !slant; ++x) slant = DropDownSlant(x);
        if (slant) {
            any = true;
            continue;
        }
        break;
    }
    return any;
}

bool GameArea::DropDownStraight(int x) {
    if (x < 0 || x >= kCountX) return false;
    bool moved = false;
    int birthRow = -1;
    // Going from the bottom up lets a whole stack fall in one sweep: when the lowest piece has
    // left, the one above it finds room.
    for (int y = BoardArea::BlockYEnd; y >= BoardArea::BlockYStart; --y) {
        if (!CellExists(x, y)) continue;
        LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
        if (piece && CanTakePiece(x, y + 1) && piece->DropDownAble(x, y)) {
            // The cell below is known to be free, so the drop is at least one row. The loop then
            // carries it down to the last free cell in a row.
            int dest = y + 1;
            while (CanTakePiece(x, dest + 1)) ++dest;
            // A piece that arrived and goes on down its own column keeps its fall.
            const bool goesOn = piece->IsDroping() && piece->droppingFrom.x == x;
            m_blocks[Ux(x)][Ux(dest)] = piece;
            m_blocks[Ux(x)][Ux(y)] = nullptr;
            // Resetting the start time would set the speed back at each new cell. Keeping time and
            // origin lets the piece go on accelerating as one fall.
            if (!goesOn) {
                piece->dropingStartTime = CurTime;
                piece->droppingFrom = Position(x, y);
            }
            piece->m_state = BlockState::Moving;
            // Sets the offset at once. Otherwise the piece, already stored at its destination,
            // could be drawn there for a frame before it has fallen.
            ProcessBlockOffsetMove(x, dest);
            // From here on diagonal drops into this column may only fill rows above the
            // destination.
            SetSlantDropingLock(x, dest);
            moved = true;
            // The cell was just emptied, so it may need a new piece. As the rows run upward, the
            // highest open birth cell is the one kept.
            if (HasBirth(x, y) && CanTakePiece(x, y)) birthRow = y;
        } else if (!piece && HasBirth(x, y) && CanTakePiece(x, y)) {
            birthRow = y;
        }
    }
    if (birthRow < 0) return moved;

    // New pieces fill the free run from the birth cell down to this row in one go.
    int last = birthRow;
    while (last < BoardArea::BlockYEnd && CanTakePiece(x, last + 1)) ++last;
    const float space = MatchConfig::InstanceOrDefault().DropSpace;
    for (int b = birthRow; b <= last; ++b) {
        if (!CreateBlock(x, b, x, birthRow, false, false)) {
            // A stage data error: the cell stays empty and nothing is marked moving there.
            LogStageErrorOnce(x, b, 999, "坐标(" + std::to_string(x) + "," + std::to_string(b) + ")无法生成块,请检查掉落配置！");
            continue;
        }
        LogicBlock* piece = m_blocks[Ux(x)][Ux(b)];
        piece->m_state = BlockState::Moving;
        piece->droppingFrom = Position(x, birthRow - 1);
        // The lowest piece starts first. With a birth row of 1 and a last row of 3, row 3 starts
        // now, row 2 one DropSpace later and row 1 two later, so they appear one after another out
        // of the same spot.
        piece->dropingStartTime = CurTime + space * static_cast<float>(last - b);
        // Keeps the waiting piece far off the board, since ProcessBlockOffsetMove leaves it alone
        // until its start time.
        piece->y_move = -100000;
        SetSlantDropingLock(x, b);
        moved = true;
    }
    return moved;
}

// Makes at most one move, into the highest suitable gap, and returns, so that NormalDropDown can
// settle the straight falls first.
bool GameArea::DropDownSlant(int x) {
    if (x < 0 || x >= kCountX) return false;
    for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
        // Row 0 has no row above it to take from. The lock test is the same one CanDropSlant
        // makes.
        if (y >= m_slantDropingLock[Ux(x)] || y <= 0 || m_blocks[Ux(x)][Ux(y)] || !CanTakePiece(x, y)) continue;
        if (HasEatCommand(x, y - 1)) continue;
        auto candidate = [this](int cx, int cy) -> LogicBlock* {
            LogicBlock* p = GetBlock(cx, cy);
            return p && p->DropDownAble(cx, cy) && GameRule::SlantDropAble(p->element) ? p : nullptr;
        };
        LogicBlock* left = x >= 1 ? candidate(x - 1, y - 1) : nullptr;
        // The right neighbour must lie within the used columns, so the last one takes diagonals
        // from the left only.
        LogicBlock* right = x < BoardArea::BlockXEnd ? candidate(x + 1, y - 1) : nullptr;
        if (!left && !right) continue;
        // With pieces on both sides the flag decides. It flips after each diagonal move, even when
        // only one side had a piece, so neither side is drained first.
        const bool takeLeft = left && (!right || m_bDropFromLeft);
        const Position from(takeLeft ? x - 1 : x + 1, y - 1);
        LogicBlock* piece = takeLeft ? left : right;
        m_blocks[Ux(x)][Ux(y)] = piece;
        m_blocks[Ux(from.x)][Ux(from.y)] = nullptr;
        piece->dropingStartTime = CurTime;
        piece->droppingFrom = from;
        piece->m_state = BlockState::Moving;
        ProcessBlockOffsetMove(x, y);
        SetSlantDropingLock(x, y);
        m_bDropFromLeft = !m_bDropFromLeft;
        return true;
    }
    return false;
}

// The search starts from the exits: an empty exit pulls the piece from its entry. At most one
// piece passes per call.
bool GameArea::DropDownPortal(int x) {
    if (x < 0 || x >= kCountX) return false;
    for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
        if (m_blocks[Ux(x)][Ux(y)] || !HasFlag(x, y, GridFlag::Portal) || !CanTakePiece(x, y)) continue;
        const StageData::Portal* portal = PortalMap.TryGetValue(Position::ToInt(x, y));
        if (!portal) {
            // A stage data error: the exit takes nothing.
            LogStageErrorOnce(x, y, ToInt(GridFlag::Portal), "portal cell " + Position(x, y).ToString() + " has no portal entry");
            continue;
        }
        const Position from = portal->from;
        LogicBlock* piece = GetBlock(from);
        // Nothing waits at the entry, so the column's lock stays as it is and diagonals may still
        // fill the exit.
        if (!piece) continue;
        if (piece->DropDownAble(from.x, from.y)) {
            m_blocks[Ux(x)][Ux(y)] = piece;
            m_blocks[Ux(from.x)][Ux(from.y)] = nullptr;
            piece->m_state = BlockState::Moving;
            // Drawn coming from just above the exit.
            piece->droppingFrom = Position(x, y - 1);
            piece->CreateMirror();
            piece->dropingStartTime = CurTime;
            ProcessBlockOffsetMove(x, y);
            // Set just as for a straight fall, since the piece now counts as falling into this
            // row.
            SetSlantDropingLock(x, y);
            return true;
        }
        // The entry's piece is only busy: keep diagonal drops off the exit meanwhile.
        if (ValidateGridMoveAbleState(from.x, from.y)) SetSlantDropingLock(x, y);
    }
    return false;
}

// ---- Path mode ----

bool GameArea::PathDropDown() {
    // The same order as in NormalDropDown, but the work starts from path ends for falls and from
    // path starts for portals and diagonals. RefreshDropPath must have built both lists, as with
    // empty lists nothing moves.
    bool any = false;
    bool lastFromPortal = false;
    for (int round = 0; round < kMaxDropRounds; ++round) {
        for (int pass = 0; pass < kMaxDropRounds; ++pass) {
            bool moved = false;
            for (const Position& end : m_dropPathEnds) moved = DropDownByPath(end.x, end.y) || moved;
            any = any || moved;
            if (!moved) break;
        }
        bool portal = false;
        // Only path starts are tried as portal exits; a portal flag further along a path is not
        // looked at here.
        for (const Position& start : m_dropPathStarts) {
            if (DropDownPortalByPath(start.x, start.y)) {
                portal = true;
                break;
            }
        }
        if (portal) {
            any = true;
            lastFromPortal = true;
            continue;
        }
        // Once a portal has moved a piece, the call ends when the portals run dry. Diagonal moves
        // then wait for a later call.
        if (lastFromPortal) break;
        bool slant = false;
        for (const Position& start : m_dropPathStarts) {
            if (DropDownSlantByPath(start.x, start.y)) {
                slant = true;
                break;
            }
        }
        if (!slant) break;
        any = true;
        lastFromPortal = false;
    }
    return any;
}

bool GameArea::DropDownByPath(int x, int y) { return DropDownByPathDepth(x, y, 0); }

// Handles the cell itself first, then climbs against the flow into its feeders. The depth limit
// ends the recursion even if the feeder data should loop.
bool GameArea::DropDownByPathDepth(int x, int y, int depth) {
    if (depth > kMaxPathSteps) return false;
    StageData::DataItem* cell = Cell(x, y);
    if (!cell || !cell->Path) return false;
    const Position here(x, y);
    bool moved = false;

    LogicBlock* piece = GetBlock(x, y);
    const Position next = NextOnPath(here);
    if (piece && piece->DropDownAble(x, y) && next != Position::UnAvailablePos && CheckPosCanDropDown(next.x, next.y)) {
        // The next cell is known to be free; the loop follows the path to the last free cell
        // before an obstacle or the end.
        Position dest = next;
        for (int steps = 0; steps < kMaxPathSteps; ++steps) {
            const Position further = NextOnPath(dest);
            if (further == Position::UnAvailablePos || !CheckPosCanDropDown(further.x, further.y)) break;
            dest = further;
        }
        StageData::PathData& destPath = *Cell(dest.x, dest.y)->Path;
        // Only pieces that were at rest advance the index, so one piece falling on in several
        // stages takes a single turn. With 3 feeders, index 2 goes to 3 and wraps to 0.
        if (!piece->IsDroping()) {
            // A piece that was at rest: the destination serves its next feeder first next time.
            int index = destPath.CurFromIndex + 1;
            const int size = static_cast<int>(destPath.fromGrids.size());
            if (index >= size || index < 0 || destPath.fromGrids[Ux(index)] == -1) index = 0;
            destPath.CurFromIndex = index;
        }
        m_blocks[Ux(dest.x)][Ux(dest.y)] = piece;
        m_blocks[Ux(x)][Ux(y)] = nullptr;
        piece->dropingStartTime = CurTime;
        piece->droppingFrom = here;
        // Must be set before ProcessBlockOffsetMove, which picks its motion by this type.
        destPath.DropType = StageData::PathDropType::Path;
        piece->m_state = BlockState::Moving;
        ProcessBlockOffsetMove(dest.x, dest.y);
        moved = true;
    }

    // The origin mirrors the next cell: a birth cell at (3,0) leading to (4,0) gives (2,0), and
    // one leading to (3,1) gives (3,-1). Without a next cell the pieces come from above.
    if (HasBirth(x, y) && CheckPosCanDropDown(x, y)) {
        // The pieces come from the cell one step before the birth cell, against the flow.
        const Position origin = next != Position::UnAvailablePos ? Position(2 * x - next.x, 2 * y - next.y)
                                                                  : Position(x, y - 1);
        std::array<LogicBlock*, kMaxPathSteps + 1> created{};
        int count = 0;
        Position c = here;
        // Creates pieces from the birth cell onward until the path is blocked or ends. If one
        // can't be created, the run stops there and those already made still fall.
        while (count <= kMaxPathSteps) {
            if (!CreateBlock(c.x, c.y, x, y, false, false)) {
                LogStageErrorOnce(c.x, c.y, 999,
                                  "坐标(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")无法生成块,请检查掉落配置！");
                break;
            }
            LogicBlock* fresh = m_blocks[Ux(c.x)][Ux(c.y)];
            fresh->droppingFrom = origin;
            fresh->y_move = -100000;
            StageData::PathData& cPath = *Cell(c.x, c.y)->Path;
            // Tells ProcessBlockOffsetMove where the path begins, as the origin just outside it
            // has no link to follow.
            cPath.DropStartPos = here;
            cPath.DropType = StageData::PathDropType::Path;
            fresh->m_state = BlockState::Moving;
            created[Ux(count++)] = fresh;
            const Position n = NextOnPath(c);
            if (n == Position::UnAvailablePos || !CheckPosCanDropDown(n.x, n.y)) break;
            c = n;
        }
        const float space = MatchConfig::InstanceOrDefault().DropSpace;
        for (int k = 0; k < count; ++k) {
            // The start times need the final count, so they are set afterwards. With 3 pieces the
            // one at the birth cell waits two spaces and the farthest starts now.
            created[Ux(k)]->dropingStartTime = CurTime + space * static_cast<float>(count - 1 - k);
        }
        moved = moved || count > 0;
    }

    const std::vector<int>& feeders = cell->Path->fromGrids;
    // Feeders are only asked when nothing moved at this cell. PathDropDown repeats its passes
    // until all is still, so they get their turn in a later pass.
    if (feeders.empty() || feeders.front() == -1 || moved) return moved;
    const int size = static_cast<int>(feeders.size());
    const int first = std::clamp(cell->Path->CurFromIndex, 0, size - 1);
    // Goes round the feeders from the stored index, for 3 feeders and index 2 in the order 2, 0,
    // 1, and stops at the first branch where something moved.
    for (int k = 0; k < size && !moved; ++k) {
        const int feeder = feeders[Ux((first + k) % size)];
        if (feeder == -1) continue;
        const Position from = GetGamePos(feeder);
        if (from == Position::UnAvailablePos) continue;
        moved = DropDownByPathDepth(from.x, from.y, depth + 1);
    }
    return moved;
}

// The path version of DropDownPortal. It checks one cell only, sets no diagonal lock, and works
// out the side from which the piece appears.
bool GameArea::DropDownPortalByPath(int x, int y) {
    if (!CheckPosCanDropDown(x, y) || !HasFlag(x, y, GridFlag::Portal)) return false;
    const StageData::Portal* portal = PortalMap.TryGetValue(Position::ToInt(x, y));
    if (!portal) {
        LogStageErrorOnce(x, y, ToInt(GridFlag::Portal), "portal cell " + Position(x, y).ToString() + " has no portal entry");
        return false;
    }
    const Position from = portal->from;
    LogicBlock* piece = GetBlock(from);
    if (!piece || !piece->DropDownAble(from.x, from.y)) return false;
    m_blocks[Ux(x)][Ux(y)] = piece;
    m_blocks[Ux(from.x)][Ux(from.y)] = nullptr;

    // Drawn coming from the one side of the exit that is off the board, else from the cell
    // before it against the path.
    Position origin = Position::UnAvailablePos;
    int offBoard = 0;
    for (TDirection dir : {TDirection::EDir_Up, TDirection::EDir_Right, TDirection::EDir_Down, TDirection::EDir_Left}) {
        const Position n = BoardGeometry::GoTo(Position(x, y), dir, 1);
        if (!HasGridDatas(n.x, n.y, false)) {
            ++offBoard;
            origin = n;
        }
    }
    // With no side or several off the board, the side is taken from the path: an exit at (4,3)
    // leading to (4,4) gets the origin (4,2).
    if (offBoard != 1) {
        const Position next = NextOnPath(Position(x, y));
        if (next.x == x) {
            origin = y < next.y ? Position(x, y - 1) : Position(x, y + 1);
        } else {
            origin = x < next.x ? Position(x - 1, y) : Position(x + 1, y);
        }
    }
    piece->droppingFrom = origin;
    piece->CreateMirror();
    piece->dropingStartTime = CurTime;
    Cell(x, y)->Path->DropType = StageData::PathDropType::Portal;
    piece->m_state = BlockState::Moving;
    ProcessBlockOffsetMove(x, y);
    return true;
}

// Walks the path from its start and fills the first gap that has a suitable diagonal piece. One
// move ends the call.
bool GameArea::DropDownSlantByPath(int x, int y) {
    Position c(x, y);
    for (int steps = 0; steps <= kMaxPathSteps && c != Position::UnAvailablePos; ++steps) {
        StageData::DataItem* cell = Cell(c.x, c.y);
        if (!cell || !cell->Path) return false;
        StageData::PathData& path = *cell->Path;
        // A cell without a usable first feeder is skipped, so the start of a path is not filled
        // diagonally.
        const bool fed = !path.fromGrids.empty() && GetGamePos(path.fromGrids.front()) != Position::UnAvailablePos;
        if (CheckPosCanDropDown(c.x, c.y) && fed) {
            std::array<Position, 4> candidates{};
            int count = 0;
            // All four corners are tried, because a path may run in any direction and a neighbour
            // can lie upstream on any side.
            const std::array<Position, 4> diagonals = {Position(c.x - 1, c.y - 1), Position(c.x + 1, c.y - 1),
                                                       Position(c.x - 1, c.y + 1), Position(c.x + 1, c.y + 1)};
            for (const Position& d : diagonals) {
                const LogicBlock* p = GetBlock(d);
                if (!p || !HasGridDatas(d.x, d.y, false) || !p->DropDownAble(d.x, d.y)) continue;
                const Position dn = NextOnPath(d);
                // The neighbour's own next cell must share a row or column with the gap. For a gap
                // at (3,4), a piece at (2,3) heading for (2,4) qualifies; one heading for (1,3)
                // doesn't.
                if (dn == Position::UnAvailablePos || (dn.x != c.x && dn.y != c.y)) continue;
                candidates[Ux(count++)] = d;
            }
            if (count > 0) {
                // The index takes turns among the present candidates. Their number changes from
                // call to call, so an index past the end starts again at 0.
                if (path.CurSlantIndex >= count || path.CurSlantIndex < 0) path.CurSlantIndex = 0;
                const Position from = candidates[Ux(path.CurSlantIndex)];
                LogicBlock* piece = GetBlock(from);
                m_blocks[Ux(c.x)][Ux(c.y)] = piece;
                m_blocks[Ux(from.x)][Ux(from.y)] = nullptr;
                piece->dropingStartTime = CurTime;
                piece->droppingFrom = from;
                piece->m_state = BlockState::Moving;
                path.DropType = StageData::PathDropType::Slant;
                path.CurSlantIndex += 1;
                ProcessBlockOffsetMove(c.x, c.y);
                return true;
            }
        }
        c = NextOnPath(c);
    }
    return false;
}

// Must run again whenever the path links change, since the drop step and InitPathDropEffectData
// read only these lists. The scan order also fixes which path is served first.
void GameArea::RefreshDropPath() {
    m_dropPathStarts.clear();
    m_dropPathEnds.clear();
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            const StageData::DataItem* cell = Cell(x, y);
            if (!cell || !cell->Path) continue;
            const int firstFrom = cell->Path->fromGrids.empty() ? -1 : cell->Path->fromGrids.front();
            // An empty feeder list and a leading -1 both mean no feeder. A cell with neither
            // feeder nor next cell lands in neither list.
            if (firstFrom == -1 && cell->Path->toGrid != -1) m_dropPathStarts.emplace_back(x, y);
            if (cell->Path->toGrid == -1 && firstFrom != -1) m_dropPathEnds.emplace_back(x, y);
        }
    }
}

// Needs the starts from RefreshDropPath. Where paths join, the shared cells appear in the points
// of each start.
void GameArea::InitPathDropEffectData() {
    m_pathEffectData.clear();
    maxPathLength = 0;
    for (const Position& start : m_dropPathStarts) {
        std::vector<engine::Vector3> points;
        Position c = start;
        for (int steps = 0; steps <= kMaxPathSteps && c != Position::UnAvailablePos; ++steps) {
            // The centre of the cell's view under the board node.
            points.emplace_back(BoardGeometry::GetXPos(c), -BoardGeometry::GetYPos(c), 0.0f);
            c = NextOnPath(c);
        }
        // The length is counted in cells, so paths of 4 and 7 cells give 7. It has to be read
        // before the points are moved into the map.
        maxPathLength = std::max(maxPathLength, static_cast<int>(points.size()));
        m_pathEffectData[start.ToInt()] = std::move(points);
    }
}
