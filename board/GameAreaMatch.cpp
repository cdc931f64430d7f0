// Swap validation and match detection on the board. Every check here reads the board only and
// works in the board's fixed scratch arrays, so it allocates nothing; hint lists are made only
// when a hint search asks for them.

#include <algorithm>
#include <array>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"

namespace {

using E = GameElements;

std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

// The two walks of a match check: axis 0 is vertical (up first), axis 1 horizontal (right first).
constexpr std::array<std::array<TDirection, 2>, 2> kAxes = {{
    {TDirection::EDir_Up, TDirection::EDir_Down},
    {TDirection::EDir_Right, TDirection::EDir_Left},
}};

// One cell in a direction (BoardGeometry::GoTo with one step), inline for the hot walks.
Position Step(const Position& p, TDirection dir) {
    static constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int d = static_cast<int>(dir);
    if (d < 0 || d > 7) return p;
    return Position(p.x + kDx[d], p.y + kDy[d]);
}

bool IsBusyState(BlockState s) {
    return s == BlockState::Moving || s == BlockState::MovingEnd || s == BlockState::ChangingElement;
}

}  // namespace

// ---- Cell predicates ----

// The piece's colour when it may join a match (LogicBlock::MatchAble), in one pass over the
// cell: this runs for every cell a match check looks at, so it reads the layers directly.
TBlockColor GameArea::GetBlockColor(const Position& p) {
    if (!CheckPosAvailable(p)) return TBlockColor::None;
    const LogicBlock* piece = m_blocks[Ux(p.x)][Ux(p.y)];
    if (!piece) return TBlockColor::None;
    const TBlockColor color = piece->color;
    if (color == TBlockColor::None || !GameRule::IsMatchElement(piece->element)) return TBlockColor::None;
    if (piece->m_state != BlockState::Normal && piece->m_state != BlockState::MovingEnd) return TBlockColor::None;
    const auto& cell = GridDatas[Ux(p.x)][Ux(p.y)];
    if (!cell || cell->Grids.empty()) return TBlockColor::None;
    const auto& grids = cell->Grids;
    const int layers = static_cast<int>(grids.size());
    // Foam and hard tiles keep the piece out of matches wherever the stage puts them.
    const int foam = GetElementLayerIndex(E::Foam);
    if (foam > 0 && foam < layers && grids[Ux(foam)].element == E::Foam) return TBlockColor::None;
    const int hard = GetElementLayerIndex(E::HardTiles);
    if (hard > 0 && hard < layers && grids[Ux(hard)].element == E::HardTiles) return TBlockColor::None;
    // Any other element above the block layer locks the cell (ValidateGridMoveAbleState).
    const int top = std::min(std::min(MaxLayer, ToInt(GameLayer::Layer10)), layers - 1);
    const int bottom = std::max(BlockLayer() + 1, MinLayer);
    for (int l = top; l >= bottom; --l) {
        if (grids[Ux(l)].element != E::None) return TBlockColor::None;
    }
    return color;
}

TBlockColor GameArea::ColorInCheck(int x, int y) const {
    // GetBlockColor with the check's layer values; the tests are folded into one flag so that
    // the reads of the piece and of the cell's layers do not wait on each other's branches.
    const LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
    const auto& cell = GridDatas[Ux(x)][Ux(y)];
    if (!piece || !cell) return TBlockColor::None;
    const auto& grids = cell->Grids;
    const int layers = static_cast<int>(grids.size());
    if (layers == 0) return TBlockColor::None;
    const TBlockColor color = piece->color;
    const BlockState state = piece->m_state;
    bool ok = (color != TBlockColor::None) & GameRule::IsMatchElement(piece->element) &
              ((state == BlockState::Normal) | (state == BlockState::MovingEnd));
    const CheckLayers& k = m_checkLayers;
    if (k.foam > 0 && k.foam < layers) ok &= grids[Ux(k.foam)].element != E::Foam;
    if (k.hardTiles > 0 && k.hardTiles < layers) ok &= grids[Ux(k.hardTiles)].element != E::HardTiles;
    for (int l = std::min(k.lockTop, layers - 1); l >= k.lockBottom; --l) ok &= grids[Ux(l)].element == E::None;
    return ok ? color : TBlockColor::None;
}

bool GameArea::ValidateGridMoveAbleState(int x, int y) {
    if (!CellExists(x, y)) return false;
    const int aboveBlock = BlockLayer() + 1;
    const GameElements top = GetTopElement(x, y, ToInt(GameLayer::Layer10), aboveBlock);
    if (top != E::Foam && top != E::HardTiles) return top == E::None;
    // Foam and hard tiles let pieces through; what lies under them decides.
    return GetTopElement(x, y, GetElementLayerIndex(top) - 1, aboveBlock) == E::None;
}

bool GameArea::PieceExchangeAble(const LogicBlock& piece, int x, int y) {
    // The element may be swapped (not a grid element, not an ice cage) and the piece is at rest.
    if (piece.m_state != BlockState::Normal) return false;
    if (GetElementLayerIndex(piece.element) != BlockLayer() || piece.element == E::IceCage) return false;
    if (!CellExists(x, y)) return false;
    // No foam or hard tiles on the cell, and nothing above the block layer locks it.
    const auto& grids = GridDatas[Ux(x)][Ux(y)]->Grids;
    const int layers = static_cast<int>(grids.size());
    for (GameElements cover : {E::Foam, E::HardTiles}) {
        const int l = GetElementLayerIndex(cover);
        if (l > 0 && l < layers && grids[Ux(l)].element == cover) return false;
    }
    return ValidateGridMoveAbleState(x, y);
}

bool GameArea::ValidateBlockToExchange(const Position& p) {
    if (!CellExists(p.x, p.y)) return false;
    if (const LogicBlock* piece = m_blocks[Ux(p.x)][Ux(p.y)]) {
        return piece->area == this ? PieceExchangeAble(*piece, p.x, p.y) : piece->ExchangeAble(p.x, p.y);
    }
    const auto& grids = GridDatas[Ux(p.x)][Ux(p.y)]->Grids;
    const int top = std::min(MaxLayer, static_cast<int>(grids.size()) - 1);
    for (int layer = top; layer > BlockLayer() && layer >= MinLayer; --layer) {
        if (grids[Ux(layer)].element != E::None) return false;
    }
    return true;
}

bool GameArea::CheckGridExchangeAble(int x, int y) {
    if (!HasGridDatas(x, y, false)) return false;
    if (GetElementPriority(x, y, ToInt(GameLayer::Layer10), BlockLayer() + 1, true) != E::None) return false;
    LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
    const bool busy = Droping || Eating || !m_processingGrid.empty();
    if (!busy) return piece ? piece->ExchangeAble(x, y) : true;
    if (!piece) return y < m_slantDropingLock[Ux(x)];
    if (KeepDropDown(x, y) || !piece->ExchangeAble(x, y)) return false;
    if (const LogicBlock* belowRight = GetBlock(x + 1, y + 1); belowRight && belowRight->m_state != BlockState::Normal) {
        return false;
    }
    if (const LogicBlock* belowLeft = GetBlock(x - 1, y + 1)) return belowLeft->m_state == BlockState::Normal;
    return true;
}

void GameArea::TryExchange(const Position& p1, const Position& p2) {
    if (!CheckPosAvailable(p1) || !CheckPosAvailable(p2)) return;
    std::swap(m_blocks[Ux(p1.x)][Ux(p1.y)], m_blocks[Ux(p2.x)][Ux(p2.y)]);
}

bool GameArea::CheckPosCanDropDown(int x, int y) {
    if (!CheckPosAvailable(x, y) || !HasGridDatas(x, y, false)) return false;
    return m_blocks[Ux(x)][Ux(y)] == nullptr && ValidateGridMoveAbleState(x, y);
}

bool GameArea::KeepDropDown(int x, int y) {
    if (UsePathDrop) {
        const StageData::DataItem* cell = Cell(x, y);
        if (!cell || !cell->Path || cell->Path->toGrid == -1) return false;
        const Position next = GetGamePos(cell->Path->toGrid);
        return CheckPosCanDropDown(next.x, next.y);
    }
    if (CheckPosCanDropDown(x, y + 1)) return true;
    const LogicBlock* piece = GetBlock(x, y);
    if (piece && !GameRule::SlantDropAble(piece->element)) return false;
    // A diagonal gap is taken only when the whole neighbouring column may move.
    auto columnMayDrop = [this](int column) {
        for (int row = BoardArea::BlockYStart; row <= BoardArea::BlockYEnd; ++row) {
            const LogicBlock* p = GetBlock(column, row);
            if (p && !p->DropDownAble(column, row)) return false;
        }
        return true;
    };
    for (int side : {x - 1, x + 1}) {
        if (side < 0 || side >= kCountX) continue;
        if (CheckPosCanDropDown(side, y + 1) && y + 1 < m_slantDropingLock[Ux(side)]) return columnMayDrop(side);
    }
    return false;
}

// ---- Match detection ----

TDirection GameArea::GetSquareCheckDir(int i, TDirection& vertical, TDirection& horizontal) {
    switch (i) {
        case 0:
            vertical = TDirection::EDir_Up;
            horizontal = TDirection::EDir_Left;
            return TDirection::EDir_LeftUp;
        case 1:
            vertical = TDirection::EDir_Down;
            horizontal = TDirection::EDir_Left;
            return TDirection::EDir_LeftDown;
        case 2:
            vertical = TDirection::EDir_Up;
            horizontal = TDirection::EDir_Right;
            return TDirection::EDir_RightUp;
        default:
            vertical = TDirection::EDir_Down;
            horizontal = TDirection::EDir_Right;
            return TDirection::EDir_RightDown;
    }
}

GameArea::MatchResult GameArea::ValidateMatch3(const Position& toPos) {
    return ValidateMatch3(toPos, Position::UnAvailablePos, TBlockColor::None);
}

GameArea::MatchResult GameArea::ValidateMatch3(const Position& toPos, const Position& fromPos, TBlockColor fromColor) {
    BeginCheck();
    return MatchCheck(toPos, fromPos, fromColor);
}

void GameArea::BeginScan() {
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            CheckCell& c = m_checkCells[Ux(x * kCountY + y)];
            c.stamp = m_checkStamp;
            c.color = ColorInCheck(x, y);
            c.top = static_cast<std::int8_t>(ToInt(SwapTop(Position(x, y))));
            c.exchange = ValidateBlockToExchange(Position(x, y)) ? 1 : 0;
            const std::size_t i = Ux(ScanIndex(x, y));
            m_scanColors[i] = c.color;
            m_scanTops[i] = static_cast<GameElements>(c.top);
            m_scanExchange[i] = c.exchange != 0;
        }
    }
}

GameElements GameArea::SwapTop(const Position& p) const {
    const GameElements top = GetTopElement(p.x, p.y, ToInt(GameLayer::Layer10), ToInt(GameLayer::Layer1));
    return GetElementLayerIndex(top) != BlockLayer() ? E::None : top;
}

template <bool kScan>
GameArea::MatchResult GameArea::MatchCheckIn(const Position& toPos, const Position& fromPos, TBlockColor fromColor) {
    eatBlockPos[0] = toPos;
    allEatBlockPos[0] = toPos;
    // The colour of a cell on the board or one step beyond its edge (None there).
    const std::uint32_t stamp = m_checkStamp;
    auto colorAt = [&](int x, int y) {
        if constexpr (kScan) {
            return m_scanColors[Ux(ScanIndex(x, y))];
        } else {
            if (!CheckPosAvailable(x, y)) return TBlockColor::None;
            CheckCell& c = m_checkCells[Ux(x * kCountY + y)];
            if (c.stamp != stamp) {
                c.stamp = stamp;
                c.color = ColorInCheck(x, y);
                c.exchange = -1;
                c.top = -1;
            }
            return c.color;
        }
    };
    const TBlockColor c0 = CheckPosAvailable(toPos) ? colorAt(toPos.x, toPos.y) : TBlockColor::None;
    auto exchangeAt = [&](const Position& p) {
        if constexpr (kScan) {
            return CheckPosAvailable(p) && m_scanExchange[Ux(ScanIndex(p.x, p.y))];
        } else {
            return CheckExchange(p);
        }
    };
    const bool swapMode = fromColor != TBlockColor::None && fromPos.IsRealAvailable() && exchangeAt(toPos);
    const TBlockColor test = swapMode ? fromColor : c0;

    MatchResult result;
    result.genPos = Position::UnAvailablePos;
    result.genElement = E::Block;
    result.totalSameColorCount = 1;
    result.reslut = false;
    if (test == TBlockColor::None || test == TBlockColor::MaxCount) return result;
    if constexpr (kScan) {
        // Most cells of a board have no neighbour of the tested colour, and then there is no
        // match: find that out from the four neighbours at once, without a branch per colour.
        const int i = ScanIndex(toPos.x, toPos.y);
        const int partner = swapMode ? ScanIndex(fromPos.x, fromPos.y) : -1;
        auto shows = [&](int j) { return (j == partner ? c0 : m_scanColors[Ux(j)]) == test; };
        if (!(shows(i - 1) | shows(i + 1) | shows(i + kScanStride) | shows(i - kScanStride))) return result;
    }
    if (static_cast<int>(m_host->GetGameFlow()) > static_cast<int>(TGameFlow::EGameState_EffectTime)) return result;

    // The colour of a cell in the runs: in swap mode the partner's cell shows c0.
    auto runColor = [&](int x, int y) {
        if (swapMode && x == fromPos.x && y == fromPos.y) return c0;
        return colorAt(x, y);
    };
    // Up, down, right, left: the two walks of each axis.
    static constexpr int kWalkDx[4] = {0, 0, 1, -1};
    static constexpr int kWalkDy[4] = {-1, 1, 0, 0};

    int longest = 0;
    int longestAxis = 0;
    int n = 1;
    for (int axis = 0; axis < 2; ++axis) {
        int cells = 0;
        for (int w = 2 * axis; w < 2 * axis + 2; ++w) {
            const int dx = kWalkDx[w];
            const int dy = kWalkDy[w];
            int length = 0;
            // Off the board the colour is None, which is never the tested colour.
            while (runColor(toPos.x + (length + 1) * dx, toPos.y + (length + 1) * dy) == test) ++length;
            for (int k = 1; k <= length; ++k) eatBlockPos[Ux(cells + k)] = Position(toPos.x + k * dx, toPos.y + k * dy);
            cells += length;
        }
        const int length = cells + 1;
        if (length > longest) {
            longest = length;
            longestAxis = axis;
        }
        if (length >= 3) {
            for (int i = 1; i <= cells; ++i) allEatBlockPos[Ux(n++)] = eatBlockPos[Ux(i)];
        }
    }

    if (longest < 2) return result;
    if (longest >= 5) {
        result.genElement = E::Rainbow;
    } else if (n >= 5) {
        result.genElement = E::Bomb;
    } else if (longest == 4) {
        result.genElement = longestAxis == 0 ? E::LineHorizontal : E::LineVertical;
    } else {
        // A run of two or three may close a 2 x 2 square with the diagonal.
        const bool fromMoves = swapMode && exchangeAt(fromPos);
        auto squareColor = [&](int x, int y) {
            if (fromMoves && x == fromPos.x && y == fromPos.y) return c0;
            return colorAt(x, y);
        };
        // The four square-direction sets of GetSquareCheckDir in order: the vertical neighbour
        // (0, sy), the horizontal neighbour (sx, 0) and the diagonal (sx, sy).
        static constexpr int kSquareSx[4] = {-1, -1, 1, 1};
        static constexpr int kSquareSy[4] = {-1, 1, -1, 1};
        bool square = false;
        for (int i = 0; i < 4 && !square; ++i) {
            const int sx = kSquareSx[i];
            const int sy = kSquareSy[i];
            if (squareColor(toPos.x, toPos.y + sy) != test || squareColor(toPos.x + sx, toPos.y) != test ||
                squareColor(toPos.x + sx, toPos.y + sy) != test) {
                continue;
            }
            square = true;
            const Position v(toPos.x, toPos.y + sy);
            const Position h(toPos.x + sx, toPos.y);
            allEatBlockPos[Ux(n++)] = Position(toPos.x + sx, toPos.y + sy);
            if (longest == 2) {
                allEatBlockPos[Ux(n++)] = v;
                allEatBlockPos[Ux(n++)] = h;
            } else {
                allEatBlockPos[Ux(n++)] = longestAxis == 0 ? h : v;
            }
        }
        if (square) {
            result.genElement = E::FlyBomb;
        } else if (longest == 3) {
            result.reslut = true;
            result.totalSameColorCount = n;
            return result;
        } else {
            return result;
        }
    }

    // The special is born in the tested cell when it can stand there, else in the first cell of
    // the match that can hold it; with none, the match is a plain one.
    if (GameUitil::CanGenBomb(*this, toPos.x, toPos.y)) {
        result.genPos = toPos;
    } else {
        for (int i = 1; i < n; ++i) {
            const Position& p = allEatBlockPos[Ux(i)];
            if (GameUitil::CanGenBomb(*this, p.x, p.y)) {
                result.genPos = p;
                break;
            }
        }
        if (result.genPos == Position::UnAvailablePos) result.genElement = E::Block;
    }
    result.reslut = true;
    result.totalSameColorCount = n;
    return result;
}

template GameArea::MatchResult GameArea::MatchCheckIn<true>(const Position&, const Position&, TBlockColor);
template GameArea::MatchResult GameArea::MatchCheckIn<false>(const Position&, const Position&, TBlockColor);

ExchangeReslut GameArea::CanExchange(const Position& p1, const Position& p2, bool helpCheck) {
    BeginCheck();
    ExchangeReslut r;
    r.p1 = p1;
    r.p2 = p2;
    // A grid element on top (its layer is not the block layer) keeps the cell out of the swap.
    const int blockLayer = BlockLayer();
    const bool scan = m_scopeDepth > 0;
    auto partOf = [this, scan](const Position& p) {
        if (!CheckPosAvailable(p)) return E::None;
        if (scan) return m_scanTops[Ux(ScanIndex(p.x, p.y))];
        CheckCell& c = CheckEntry(p);
        if (c.top < 0) c.top = static_cast<std::int8_t>(ToInt(SwapTop(p)));
        return static_cast<GameElements>(c.top);
    };
    r.p1Element = partOf(p1);
    r.p2Element = partOf(p2);
    const GameElements a = r.p1Element;
    const GameElements b = r.p2Element;

    if (a == E::None && b == E::None) return r;
    if (a == E::None && !CellExists(p1.x, p1.y) && !GameRule::IsBomb(b)) return r;
    if (b == E::None && !CellExists(p2.x, p2.y) && !GameRule::IsBomb(a)) return r;
    const bool aSpecial = GameRule::IsBomb(a);
    const bool bSpecial = GameRule::IsBomb(b);
    // GameRule::ExchangeAble on this board: not a grid element and not an ice cage.
    auto swappable = [this, blockLayer](GameElements e) {
        return GetElementLayerIndex(e) == blockLayer && e != E::IceCage;
    };
    if (!aSpecial && !bSpecial && !(swappable(a) && swappable(b))) return r;

    if (aSpecial || bSpecial) {
        r.result = true;
        r.gen = E::None;
        r.action = ExchangeReslut::ExchangeAction::P1_To_P2;
        if (aSpecial != bSpecial) {
            // A rainbow swapped with anything but a plain block is fired where it stands.
            if (a == E::Rainbow && b != E::Block) r.action = ExchangeReslut::ExchangeAction::P1_Click;
            if (bSpecial && b == E::Rainbow && a != E::Block) r.action = ExchangeReslut::ExchangeAction::P1_Click;
        }
        if (helpCheck) {
            if (r.action == ExchangeReslut::ExchangeAction::P1_Click) {
                r.helplist = std::vector<Position>{p1};
            } else {
                r.helplist = std::vector<Position>{p1, p2};
            }
        }
        return r;
    }

    // Hint lists: the moving cell, then the matched cells other than the cell moved into.
    auto hintList = [this](const Position& mover, const MatchResult& m) {
        std::vector<Position> list;
        list.reserve(static_cast<std::size_t>(m.totalSameColorCount));
        list.push_back(mover);
        for (int i = 1; i < m.totalSameColorCount; ++i) list.push_back(allEatBlockPos[Ux(i)]);
        return list;
    };
    auto colorOf = [this, scan](const Position& p) {
        return scan && CheckPosAvailable(p) ? m_scanColors[Ux(ScanIndex(p.x, p.y))] : CheckColor(p);
    };
    const MatchResult checkA = MatchCheck(p1, p2, colorOf(p2));
    std::optional<std::vector<Position>> hintA;
    if (helpCheck && checkA.reslut) hintA = hintList(p2, checkA);
    const MatchResult checkB = MatchCheck(p2, p1, colorOf(p1));
    std::optional<std::vector<Position>> hintB;
    if (helpCheck && checkB.reslut) hintB = hintList(p1, checkB);

    if (!checkA.reslut && !checkB.reslut) return r;
    r.result = true;
    // Only a strictly larger match on p1's side wins; a tie goes to p2's side.
    const int countA = checkA.reslut ? checkA.totalSameColorCount : 0;
    const int countB = checkB.reslut ? checkB.totalSameColorCount : 0;
    if (countA > countB) {
        r.action = ExchangeReslut::ExchangeAction::P1_To_P2;
        r.gen = checkA.genElement;
        if (helpCheck) r.helplist = std::move(hintA);
    } else {
        r.action = ExchangeReslut::ExchangeAction::P2_To_P1;
        r.gen = checkB.genElement;
        if (helpCheck) r.helplist = std::move(hintB);
    }
    return r;
}

bool GameArea::IsHaveLine(const Position& p) {
    BeginCheck();
    const TBlockColor c = CheckColor(p);
    if (c == TBlockColor::None) return false;
    for (const auto& axis : kAxes) {
        int found = 0;
        for (Position q = Step(p, axis[0]); found < 2 && CheckColor(q) == c;
             q = Step(q, axis[0])) {
            ++found;
        }
        if (found == 2) return true;
        int needed = 3 - (found + 1);
        for (Position q = Step(p, axis[1]); needed > 0 && CheckColor(q) == c;
             q = Step(q, axis[1])) {
            --needed;
        }
        if (needed == 0) return true;
    }
    for (int i = 0; i < 4; ++i) {
        TDirection vertical = TDirection::None;
        TDirection horizontal = TDirection::None;
        const TDirection diagonal = GetSquareCheckDir(i, vertical, horizontal);
        if (CheckColor(Step(p, vertical)) == c &&
            CheckColor(Step(p, horizontal)) == c &&
            CheckColor(Step(p, diagonal)) == c) {
            return true;
        }
    }
    return false;
}

bool GameArea::BetterMatch3(int x, int y) {
    const LogicBlock* landed = GetBlock(x, y);
    if (!landed) return false;
    // A block of the same colour above fires the match itself, or the cascade check does.
    if (y > BoardArea::BlockYStart) {
        const LogicBlock* above = GetBlock(x, y - 1);
        if (above && above->color == landed->color) return false;
    }
    for (int row = y - 2; row <= y + 2; ++row) {
        if (!CheckPosAvailable(x, row) || !ValidateGridMoveAbleState(x, row)) continue;
        const LogicBlock* p = m_blocks[Ux(x)][Ux(row)];
        if (!p || IsBusyState(p->m_state)) return false;
    }

    Position chosen = Position::UnAvailablePos;
    int best = 0;
    for (int row = BoardArea::BlockYEnd; row >= BoardArea::BlockYStart; --row) {
        const Position p(x, row);
        const MatchResult m = ValidateMatch3(p);
        if (m.reslut && (chosen == Position::UnAvailablePos || m.totalSameColorCount > best)) {
            chosen = p;
            best = m.totalSameColorCount;
        }
    }
    if (chosen == Position::UnAvailablePos) return false;

    // Moving the origin to a corner of the match lets an L or T be seen as one shape.
    const MatchResult first = ValidateMatch3(chosen);
    std::array<Position, kMatchListCapacity> cells{};
    const int count = first.totalSameColorCount;
    for (int i = 0; i < count; ++i) cells[Ux(i)] = allEatBlockPos[Ux(i)];
    const Position origin = chosen;
    for (int i = 0; i < count; ++i) {
        if (cells[Ux(i)] == origin) continue;
        const MatchResult m = ValidateMatch3(cells[Ux(i)]);
        if (m.reslut && m.totalSameColorCount > best) {
            chosen = cells[Ux(i)];
            best = m.totalSameColorCount;
        }
    }
    return Match3(chosen);
}

void GameArea::SideMatch(int x, int y, const Position& actionPos, HitType hitBy, TBlockColor color,
                         bool weakSideMatch) {
    static constexpr std::array<TDirection, 4> kSides = {TDirection::EDir_Up, TDirection::EDir_Right,
                                                         TDirection::EDir_Down, TDirection::EDir_Left};
    for (TDirection dir : kSides) {
        const Position n = BoardGeometry::GoTo(Position(x, y), dir, 1);
        if (!n.IsRealAvailable()) continue;
        if (weakSideMatch && !HasGridElement(n.x, n.y, E::GlassBox)) continue;
        const GameElements top = GetElementPriority(n.x, n.y, ToInt(GameLayer::Layer10), BlockLayer(), true);
        if (hitBy == HitType::Item || !GameRule::SideMatchAble(top)) continue;
        CreateEatCommand(n, actionPos, top).SetHitDir(dir).SetHitBy(HitType::SideMatch).SetHitByColor(color).Start();
    }
}

bool GameArea::Match3(const Position& matchPos) {
    const MatchResult m = ValidateMatch3(matchPos);
    if (!m.reslut) return false;
    // The commands below run board queries of their own, so the match list is kept aside first.
    std::array<Position, kMatchListCapacity> cells{};
    for (int i = 0; i < m.totalSameColorCount; ++i) cells[Ux(i)] = allEatBlockPos[Ux(i)];
    const bool special = m.genElement != E::Block;
    for (int i = 0; i < m.totalSameColorCount; ++i) {
        GridEatingCommand& cmd = CreateEatCommand(cells[Ux(i)], matchPos, E::None);
        cmd.SetHitBy(special ? HitType::MergeBomb : HitType::Match);
        if (special && cells[Ux(i)] == m.genPos) cmd.SetGen(m.genElement);
        cmd.Start();
    }
    return true;
}

bool GameArea::MatchGameZone() {
    bool fired = false;
    for (int x : m_randomColunms) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (!HasGridDatas(x, y, false)) continue;
            const LogicBlock* piece = GetBlock(x, y);
            if (!piece || piece->color == TBlockColor::None || piece->m_state != BlockState::Normal) continue;
            if (Match3(Position(x, y))) fired = true;
        }
    }
    return fired;
}
