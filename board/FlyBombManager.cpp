/*
 * Launches planes from a board cell, picks a target cell for each, flies them there and starts the
 * eat commands when they land. StartFlyBombs creates the planes, and the manager's ProcessState
 * steps each one through its states. Animation callbacks make the changes that wait for a flight
 * or hover to end. All planes choose through one shared snapshot, which holds the hits an obstacle
 * cell can still take and the number of planes aimed at each cell. The obstacle figures are as
 * fresh as the last refresh, while pieces on the block layer are read live. An aim is added when a
 * target is chosen and taken back when the plane hits or changes target.
 */
#include "board/FlyBombManager.h"

#include <algorithm>

#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/LogicBlock.h"
#include "framework/settings/records/MatchConfig.h"

namespace {

using E = GameElements;
using State = FlyBombManager::FlyBomb::FlyBombState;

constexpr int kTop = ToInt(GameLayer::Layer10);
constexpr int kBottom = ToInt(GameLayer::Layer1);

// Cells are numbered row by row, nine to a row: index 13 becomes x 4, y 1. A negative index is how
// the pickers report that they found no target.
Position FromIndex(int i) { return i < 0 ? Position::UnAvailablePos : Position(i % 9, i / 9); }

bool OnGrid(const Position& p) { return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 11; }

bool IsSpecial(E e) { return GameRule::IsBomb(e); }

// Gives the enum's numeric order, so that a test such as "not past Eating" covers a whole range of
// states; reordering BlockState changes which pieces can be targeted.
int StateOf(BlockState s) { return static_cast<int>(s); }

// Visits column by column. The candidate lists are filled in this order, so changing it changes
// which cell a given random number selects.
template <class F>
void ForUsed(F&& f) {
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) f(x, y);
    }
}

}  // namespace

// ---- The snapshot ----

bool FlyBombManager::FlyBombSnapshot::Open(int x, int y) const {
    return GameArea::CheckPosAvailable(x, y) && m_area.HasGridDatas(x, y, false) && !m_area.Curtains.InRange(x, y);
}

// A cell listed several times is proportionally more likely to be chosen. An empty list gives -1
// without drawing a random number. The bound passed to Range is the list size, so the result must
// stay below it.
int FlyBombManager::FlyBombSnapshot::Pick(const std::vector<int>& list) {
    if (list.empty()) return -1;
    return list[Ux(m_area.m_gameRandom.Range(0, static_cast<int>(list.size())))];
}

// Takes cells other planes already aim at out of a candidate list. With perAim one entry goes for
// each aim, so a cell listed three times and aimed at once keeps two entries; without it an aimed
// cell loses a single entry, which suits lists that name a cell once.
void FlyBombManager::FlyBombSnapshot::RemoveAimed(std::vector<int>& list, bool perAim) const {
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            const int aims = aimingPosCount[Ux(x)][Ux(y)];
            const int times = perAim ? aims : (aims > 0 ? 1 : 0);
            const int index = Position::ToInt(x, y);
            for (int k = 0; k < times; ++k) {
                auto it = std::find(list.begin(), list.end(), index);
                // More aims than entries is normal, for example when the aimed cell is not a
                // candidate of this list at all.
                if (it == list.end()) break;
                list.erase(it);
            }
        }
    }
}

// Rebuilds the obstacle figures from the live board. Aim counts are left alone, because planes in
// the air still hold them.
void FlyBombManager::FlyBombSnapshot::TakeAllGridSnapshot() {
    ClearGridArray();
    ForUsed([this](int x, int y) { RefreshGridSnapshot(x, y); });
}

// Re-reads one cell's obstacle, looking above the block layer first and below it second. The block
// layer itself is left out because the block pickers cover it. Whatever returns early leaves a hit
// count of 0, which keeps the cell out of the obstacle draw.
void FlyBombManager::FlyBombSnapshot::RefreshGridSnapshot(int x, int y) {
    if (!GameArea::CheckPosAvailable(x, y)) return;
    GridSnapShot& cell = gridSnapshot[Ux(x)][Ux(y)];
    cell.canHitCount = 0;
    if (!Open(x, y)) return;
    const int block = m_area.BlockLayer();
    E a = m_area.GetElementPriority(x, y, kTop, block + 1, false);
    if (a == E::None) a = m_area.GetElementPriority(x, y, block - 1, kBottom, false);
    if (a == E::None || !GameRule::IsGridElement(a, &m_area)) return;
    // A multi-cell obstacle is recorded at its anchor cell alone; counting it on each cell it
    // covers would multiply both its hits and its chance of being chosen.
    if (m_area.GetVaildPosition(x, y, a, true) == Position(x, y)) {
        cell.canHitCount = m_area.GetGridElementHp(x, y, a, true);
        cell.percent = m_area.GetElementFlyBombScore(a);
    }
}

// Lowers the remaining hits without reading the board again. A JuiceBox hit on any of its cells is
// charged to the anchor, where the snapshot keeps its count; for other elements the caller's cell
// is used as given.
void FlyBombManager::FlyBombSnapshot::ReduceGridSnapshot(int x, int y, GameElements element) {
    Position at(x, y);
    if (element == E::JuiceBox) at = GetBigBlockRealPos(x, y, element);
    if (!GameArea::CheckPosAvailable(at)) return;
    gridSnapshot[Ux(at.x)][Ux(at.y)].canHitCount -= 1;
}

void FlyBombManager::FlyBombSnapshot::ClearGridSnapshot(int x, int y) {
    if (GameArea::CheckPosAvailable(x, y)) gridSnapshot[Ux(x)][Ux(y)].canHitCount = 0;
}

void FlyBombManager::FlyBombSnapshot::ClearGridArray() {
    ForUsed([this](int x, int y) { gridSnapshot[Ux(x)][Ux(y)].canHitCount = 0; });
}

void FlyBombManager::FlyBombSnapshot::ClearAimingPos() {
    ForUsed([this](int x, int y) { aimingPosCount[Ux(x)][Ux(y)] = 0; });
}

// Indices outside 0 to 98 are ignored, so a caller without a target may pass -1.
void FlyBombManager::FlyBombSnapshot::AddAimingPos(int index) {
    if (index < 0 || index >= 99) return;
    ++aimingPosCount[Ux(index % 9)][Ux(index / 9)];
}

void FlyBombManager::FlyBombSnapshot::ReduceAimingPos(int index) {
    if (index < 0 || index >= 99) return;
    --aimingPosCount[Ux(index % 9)][Ux(index / 9)];
}

// Counts obstacle cells with hits to spare, not the hits themselves: a cell with 3 hits left and 2
// planes aimed adds 1, and with a third plane aimed it adds 0.
int FlyBombManager::FlyBombSnapshot::GetGridListAvaliableCount() const {
    int n = 0;
    ForUsed([&](int x, int y) { n += aimingPosCount[Ux(x)][Ux(y)] < gridSnapshot[Ux(x)][Ux(y)].canHitCount ? 1 : 0; });
    return n;
}

// Draws among the same cells, weighted by their score. A score of 0 puts a cell in the list zero
// times, so this can return -1 although GetGridListAvaliableCount is above 0.
int FlyBombManager::FlyBombSnapshot::GetGridListRandomAvaliablePos() {
    std::vector<int> list;
    ForUsed([&](int x, int y) {
        const GridSnapShot& c = gridSnapshot[Ux(x)][Ux(y)];
        if (aimingPosCount[Ux(x)][Ux(y)] >= c.canHitCount) return;
        for (int k = 0; k < c.percent; ++k) list.push_back(Position::ToInt(x, y));
    });
    return Pick(list);
}

// Picks a piece on the block layer that is neither a plain block nor a special and has a positive
// score. It also sets blockFirstPriorityCount, which GetPos needs for its draw.
int FlyBombManager::FlyBombSnapshot::GetBlockFirstPos() {
    std::vector<int> list;
    int surplus = 0;
    ForUsed([&](int x, int y) {
        if (!Open(x, y)) return;
        const LogicBlock* p = m_area.GetBlock(x, y);
        if (!p || GameRule::InvincibleBlock(p->element, p->hp) || StateOf(p->m_state) > StateOf(BlockState::Eating) ||
            p->element == E::Block || IsSpecial(p->element)) {
            return;
        }
        const int score = m_area.GetElementFlyBombScore(p->element);
        if (score <= 0) return;
        for (int k = 0; k < score; ++k) list.push_back(Position::ToInt(x, y));
        // Remembers the entries beyond the first for each cell, so that the weighted list can be
        // turned back into a cell count below.
        surplus += score - 1;
    });
    RemoveAimed(list, true);
    if (list.empty()) {
        blockFirstPriorityCount = 0;
        return -1;
    }
    // Two cells scoring 3 give 6 entries and a surplus of 4, so the count is 2. One plane already
    // aimed at either removes an entry, and the count becomes 1.
    blockFirstPriorityCount = static_cast<int>(list.size()) - surplus;
    return Pick(list);
}

// Second tier: plain blocks of a colour the level still collects. One aim is enough to take a cell
// out.
int FlyBombManager::FlyBombSnapshot::GetBlockSecondPos() {
    if (m_area.needCollectBlockColor.empty()) return -1;
    std::vector<int> list;
    ForUsed([&](int x, int y) {
        if (!Open(x, y)) return;
        const LogicBlock* p = m_area.GetBlock(x, y);
        if (p && p->element == E::Block && StateOf(p->m_state) <= StateOf(BlockState::Eating) &&
            m_area.IsCollectBlockColor(p->color)) {
            list.push_back(Position::ToInt(x, y));
        }
    });
    RemoveAimed(list, false);
    return Pick(list);
}

// Pieces in other states, such as those being eaten, are left out, so the tiers that work beneath
// fruit ignore them.
std::vector<int> FlyBombManager::FlyBombSnapshot::GetFruitList() const {
    std::vector<int> list;
    ForUsed([&](int x, int y) {
        if (!Open(x, y)) return;
        const LogicBlock* p = m_area.GetBlock(x, y);
        if (!p || (p->element != E::Fruit && p->element != E::Chess)) return;
        const BlockState s = p->m_state;
        if (s == BlockState::Normal || s == BlockState::Moving || s == BlockState::MovingEnd || s == BlockState::ChangingElement) {
            list.push_back(Position::ToInt(x, y));
        }
    });
    return list;
}

// Walks down from each listed fruit until it meets a closed cell, the board's edge or another
// Fruit or Chess. That last stop keeps two fruits in one column from listing the same cell twice.
// In target mode a special also ends the walk, and the cells are returned. With countOnly specials
// are passed and counted, the returned list stays empty, and counts receives one number per fruit,
// in the order of GetFruitList.
std::vector<int> FlyBombManager::FlyBombSnapshot::UnderFruit(bool countOnly, std::vector<int>* counts) const {
    std::vector<int> list;
    for (int fruit : GetFruitList()) {
        int count = 0;
        Position at = FromIndex(fruit);
        for (;;) {
            at = StepFrom(at, TDirection::EDir_Down, 1);
            if (!Open(at.x, at.y)) break;
            const LogicBlock* p = m_area.GetBlock(at);
            // An empty cell does not end the walk; pieces further down still hold the fruit up.
            if (!p) continue;
            if (p->element == E::Fruit || p->element == E::Chess || (!countOnly && IsSpecial(p->element))) break;
            if (countOnly) {
                if (StateOf(p->m_state) < StateOf(BlockState::GenerateBomb)) ++count;
                continue;
            }
            if (StateOf(p->m_state) > StateOf(BlockState::Eating)) continue;
            list.push_back(Position::ToInt(at.x, at.y));
        }
        if (counts) counts->push_back(count);
    }
    return list;
}

int FlyBombManager::FlyBombSnapshot::GetBlockThirdPos() {
    if (GetFruitList().empty()) return -1;
    std::vector<int> list = UnderFruit(false, nullptr);
    RemoveAimed(list, false);
    return Pick(list);
}

// Last resort: any piece that can be hit, specials included, as long as no plane aims at it.
int FlyBombManager::FlyBombSnapshot::GetBlockNormalPos() {
    std::vector<int> list;
    ForUsed([&](int x, int y) {
        if (!Open(x, y)) return;
        const LogicBlock* p = m_area.GetBlock(x, y);
        if (p && StateOf(p->m_state) <= StateOf(BlockState::Eating) && !GameRule::InvincibleBlock(p->element, p->hp)) {
            list.push_back(Position::ToInt(x, y));
        }
    });
    RemoveAimed(list, false);
    return Pick(list);
}

Position FlyBombManager::FlyBombSnapshot::GetPos() {
    // Has to run before the draw, since it also sets the blockFirstPriorityCount used there.
    const int first = GetBlockFirstPos();
    const int count = GetGridListAvaliableCount();
    int pick = -1;
    if (first >= 0 && count > 0) {
        // Each tier gets a share equal to its number of cells. With 4 free obstacle cells and a
        // block count of 2 the roll runs from 0 to 5: 0 and 1 take the block-layer piece, 2 to 5
        // an obstacle, a chance of 4 in 6.
        const int r = m_area.m_gameRandom.Range(0, count + blockFirstPriorityCount);
        // A grid pick can come back empty when every free grid cell weighs 0; the block-layer
        // obstacle is the target then.
        pick = r >= blockFirstPriorityCount ? GetGridListRandomAvaliablePos() : first;
        if (pick < 0) pick = first;
    } else if (first >= 0) {
        pick = first;
    } else if (count > 0) {
        pick = GetGridListRandomAvaliablePos();
    }
    // With no target from the tiers above (also when the free grid cells all weigh 0), the
    // lower tiers are asked in turn.
    if (pick < 0) pick = GetBlockSecondPos();
    if (pick < 0) pick = GetBlockThirdPos();
    if (pick < 0) pick = GetBlockNormalPos();
    return FromIndex(pick);
}

// Reads the live board rather than the snapshot, and accepts a multi-cell obstacle at its anchor
// cell alone.
bool FlyBombManager::FlyBombSnapshot::GridRule(int x, int y, GameElements element) const {
    return GameRule::IsGridElement(element, &m_area) && m_area.GetVaildPosition(x, y, element, true) == Position(x, y) &&
           m_area.GetGridElementHp(x, y, element, true) >= 1;
}

// Chooses where a carried special does most. L collects the cells worth hitting, judged by the
// topmost element, and the special's shape then decides between them. Aims of other planes play no
// part in that choice; they count again in the fallback pickers.
Position FlyBombManager::FlyBombSnapshot::GetSpecialPos(GameElements special) {
    std::vector<Position> L;
    const int block = m_area.BlockLayer();
    ForUsed([&](int x, int y) {
        if (!Open(x, y)) return;
        const E top = m_area.GetElementPriority(x, y, kTop, kBottom, false);
        if (top == E::None || IsSpecial(top)) return;
        if (GameRule::IsGridElement(top, &m_area)) {
            if (GridRule(x, y, top)) L.emplace_back(x, y);
        } else if (top == E::Block) {
            const LogicBlock* p = m_area.GetBlock(x, y);
            if (p && m_area.IsCollectBlockColor(p->color)) {
                L.emplace_back(x, y);
            } else {
                // A plain block of an unwanted colour still qualifies when an obstacle beneath it
                // can be hit.
                const E below = m_area.GetElementPriority(x, y, block - 1, kBottom, false);
                if (below != E::None && GridRule(x, y, below)) L.emplace_back(x, y);
            }
        } else {
            L.emplace_back(x, y);
        }
    });
    GameRandom& rnd = m_area.m_gameRandom;
    const auto pickOf = [&rnd](const auto& list) { return list[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(list.size())))]; };
    int pick = -1;
    if (special == E::Bomb) {
        if (!L.empty()) {
            std::vector<Position> best;
            int bestCount = -1;
            for (const Position& p : L) {
                int n = 0;
                // Counts the worthwhile cells in the 5 by 5 square around p, the reach of the Bomb
                // blast in Hit. With L holding (2,2), (4,3) and (7,3) the counts are 2, 2 and 1,
                // so the draw is between the first two.
                for (const Position& q : L) n += std::abs(q.x - p.x) <= 2 && std::abs(q.y - p.y) <= 2 ? 1 : 0;
                if (n > bestCount) {
                    bestCount = n;
                    best.clear();
                }
                if (n == bestCount) best.push_back(p);
            }
            const Position p = pickOf(best);
            return p;
        }
        std::vector<int> counts;
        const std::vector<int> fruits = GetFruitList();
        if (!fruits.empty()) {
            // Nothing is worth hitting directly, so the blast goes to the fruit with the most
            // pieces below it. The counts line up with fruits by index because both come from the
            // same GetFruitList scan.
            UnderFruit(true, &counts);
            std::vector<int> best;
            int bestCount = 0;
            for (std::size_t i = 0; i < fruits.size(); ++i) {
                if (counts[i] > bestCount) {
                    bestCount = counts[i];
                    best.clear();
                }
                // Fruits with no piece below them are not candidates; if that holds for all of
                // them, the normal pick follows.
                if (counts[i] == bestCount && bestCount > 0) best.push_back(fruits[i]);
            }
            if (!best.empty()) pick = pickOf(best);
        }
        if (pick < 0) pick = GetBlockNormalPos();
        return FromIndex(pick);
    }
    if (special == E::LineVertical || special == E::LineHorizontal) {
        const bool vertical = special == E::LineVertical;
        const int from = vertical ? BoardArea::BlockXStart : BoardArea::BlockYStart;
        const int to = vertical ? BoardArea::BlockXEnd : BoardArea::BlockYEnd;
        std::vector<int> best;
        int bestCount = -1;
        for (int line = from; line <= to; ++line) {
            int n = 0;
            // A vertical special clears a column, so its cells are grouped by x; a horizontal one
            // groups by y.
            for (const Position& p : L) n += (vertical ? p.x : p.y) == line ? 1 : 0;
            if (n > bestCount) {
                bestCount = n;
                best.clear();
            }
            if (n == bestCount) best.push_back(line);
        }
        if (!best.empty()) {
            const int line = pickOf(best);
            std::vector<Position> members;
            for (const Position& p : L) {
                if ((vertical ? p.x : p.y) == line) members.push_back(p);
            }
            // When L is empty, every line ties at 0 and one is still drawn, but it has no members,
            // so control falls through to the pickers below.
            if (!members.empty()) return pickOf(members);
        }
        pick = GetBlockThirdPos();
        if (pick < 0) pick = GetBlockNormalPos();
        return FromIndex(pick);
    }
    return GetPos();
}

// Maps any cell of a listed multi-cell obstacle to its anchor. Elements not listed give an
// unavailable position, which TargetShape takes as a single-cell target and ReduceGridSnapshot
// ignores.
Position FlyBombManager::FlyBombSnapshot::GetBigBlockRealPos(int x, int y, GameElements element) const {
    switch (element) {
        case E::JuiceBox:
        case E::ColorMachine:
        case E::IceBox:
        case E::HardMachine:
        case E::Machine:
        case E::ExplodeBox:
        case E::FruitBox:
        case E::NeonBox:
        case E::BowlingBox:
        case E::SoftSweets:
        case E::MoleBox: {
            const Position anchor = m_area.GetVaildPosition(x, y, element, true);
            return GameArea::CheckPosAvailable(anchor) ? anchor : Position::UnAvailablePos;
        }
        default: return Position::UnAvailablePos;
    }
}

// ---- A plane ----

Position FlyBombManager::FlyBomb::GetTargetPos() {
    return IsSpecial(m_special) ? m_owner.SnapShot.GetSpecialPos(m_special) : m_owner.SnapShot.GetPos();
}

// A plain plane hides the piece it starts from and waits for the pre-flight animation, which
// carries the delay; a plane with a special takes off at the next step. The plane must already be
// owned by a shared_ptr, or weak_from_this yields nothing to lock and the callback does nothing.
void FlyBombManager::FlyBomb::Start() {
    m_at = m_startPos;
    if (m_special == E::None) {
        if (LogicBlock* p = m_owner.m_area.GetBlock(m_startPos)) p->SetVisible(false);
        std::weak_ptr<FlyBomb> self = weak_from_this();
        m_owner.m_host.PlayFlyBombAnimation("FlyBomb_PreFly", m_startPos, m_startPos, 1, 1, m_delay, 1.0f, [self] {
            if (auto plane = self.lock()) plane->ChangeState(State::Flying);
        });
    } else {
        ChangeState(State::Flying);
    }
}

// Decides on arrival whether the target is still worth a hit, as the board may have changed during
// the flight. A plain block counts if its colour is collected or it lies under fruit; otherwise
// it, like a special, needs something beneath it.
bool FlyBombManager::FlyBomb::IsTargetAvaliable(int x, int y) {
    GameArea& a = m_owner.m_area;
    // Ends the search for better targets: once the stage is finished, or after the sixth change,
    // any target is accepted. Hovering counts as a change too.
    if (m_owner.m_host.IsStageFinish() || changeCount > 5) return true;
    if (!GameArea::CheckPosAvailable(x, y)) return false;
    const E top = a.GetElementPriority(x, y, kTop, kBottom, false);
    if (top == E::None) return false;
    if (top == E::Block) {
        const LogicBlock* p = a.GetBlock(x, y);
        if ((p && a.IsCollectBlockColor(p->color)) || a.IsUnderFruit(x, y)) return true;
    } else if (!IsSpecial(top)) {
        return true;
    }
    return a.GetElementPriority(x, y, a.BlockLayer() - 1, kBottom, false) != E::None;
}

// Gives the flight animation the target's anchor and its size in cells. Unless a big element with
// a usable anchor is found, the result is the target cell itself, 1 by 1.
void FlyBombManager::FlyBomb::TargetShape(Position& anchor, int& xLength, int& yLength) const {
    GameArea& a = m_owner.m_area;
    anchor = m_targetPos;
    xLength = yLength = 1;
    const E big = a.GetBigElement(m_targetPos.x, m_targetPos.y);
    if (big == E::None) return;
    const Position real = m_owner.SnapShot.GetBigBlockRealPos(m_targetPos.x, m_targetPos.y, big);
    if (!GameArea::CheckPosAvailable(real)) return;
    anchor = real;
    engine::Vector3 scale = GameUitil::GetFlyBombTargetScale(big);
    if (big == E::SoftSweets) {
        if (const auto* rec = a.softSweetsData.GetBlock(m_targetPos.x, m_targetPos.y)) {
            // SoftSweets vary in size, so the record decides: MaxHp 2 covers two cells, one wide
            // and two high with showState set and the other way round without it, and MaxHp 1
            // covers one. Other values keep the default scale.
            if (rec->MaxHp == 2) {
                scale = rec->showState ? engine::Vector3{100.0f, 200.0f, 1.0f} : engine::Vector3{200.0f, 100.0f, 1.0f};
            } else if (rec->MaxHp == 1) {
                scale = {100.0f, 100.0f, 1.0f};
            }
        }
    }
    // The scale is in hundredths of a cell: 200 gives 2, and anything below 100 is raised to 1.
    xLength = std::max(1, static_cast<int>(scale.x) / 100);
    yLength = std::max(1, static_cast<int>(scale.y) / 100);
}

// Starts one leg of the flight. A target still set from a redirection is kept, and its aim was
// counted then, so it is not added again here.
void FlyBombManager::FlyBomb::Fly() {
    if (!OnGrid(m_targetPos)) {
        m_targetPos = GetTargetPos();
        // Registers the aim at take-off, so planes choosing later see this cell as taken. Without
        // a target the -1 is ignored.
        m_owner.SnapShot.AddAimingPos(OnGrid(m_targetPos) ? Position::ToInt(m_targetPos.x, m_targetPos.y) : -1);
        if (!OnGrid(m_targetPos)) {
            // A plane hovers only while the level can still use a hit. Once the stage is
            // finished nothing is left to wait for: a board without birth cells never refills,
            // so the plane would hover for ever and hold the end of the level with it.
            if (m_owner.m_host.IsStageFinish()) {
                ChangeState(State::End);
                return;
            }
            ChangeState(State::Hover);
            ++changeCount;
            return;
        }
    }
    // Set before the animation begins, so that the next step does not start a second flight and a
    // callback's change to HitTarget is not overwritten.
    ChangeState(State::Waitting);
    Position anchor;
    int xl = 1;
    int yl = 1;
    TargetShape(anchor, xl, yl);
    float scale = 1.0f;
    // Each earlier change of target or hover multiplies the factor by 0.85; after two it is
    // 0.7225.
    for (int i = 0; i < changeCount; ++i) scale *= 0.85f;
    const char* name = m_special != E::None ? "FlyBomb_AndBomb" : "FlyBomb_StartFly";
    const Position from = m_at;
    // Moved to the target at take-off, so a following leg or hover starts where this one ends; the
    // old place is saved first for the animation.
    m_at = m_targetPos;
    std::weak_ptr<FlyBomb> self = weak_from_this();
    m_owner.m_host.PlayFlyBombAnimation(name, from, anchor, xl, yl, 0.0f, scale, [self] {
        if (auto plane = self.lock()) plane->ChangeState(State::HitTarget);
    });
}

// Hits the target cell first, then adds the carried special's line or 5 by 5 square around it. All
// of these act from the plane's start position, not from the target. Chaining on the command is
// fine even when it was refused.
void FlyBombManager::FlyBomb::Hit() {
    GameArea& a = m_owner.m_area;
    FlyBombSnapshot& snap = m_owner.SnapShot;
    const Position action = m_startPos.GetMegaPosition();
    a.CreateEatCommand(m_targetPos, action, E::None).SetHitBy(HitType::FlyBomb).Start();
    switch (m_special) {
        case E::LineHorizontal: a.EatLineHorizontal(m_targetPos, action, 0.0f); break;
        case E::LineVertical: a.EatLineVertical(m_targetPos, action, 0.0f); break;
        case E::Bomb: a.BombSquare("EatEffect_Bomb", m_targetPos, action, 2, 2, 0.1f, 0.0f, false, true); break;
        default: break;
    }
    m_owner.m_host.PlayBoardEffect("EatEffect_FlyBomb_Item", m_targetPos, "sound_planeattack", 0.0f, 0.0f);
    // Gives back the aim this plane held. Leaving it out would make the cell look taken to later
    // planes.
    snap.ReduceAimingPos(Position::ToInt(m_targetPos.x, m_targetPos.y));
    ChangeState(State::End);
}

void FlyBombManager::FlyBomb::ProcessState() {
    switch (m_currentState) {
        case State::Flying: Fly(); break;
        case State::HitTarget: {
            // Consumes the arrival, so it is handled once; the branches below set a new state
            // where one is needed.
            ChangeState(State::Waitting);
            if (!OnGrid(m_targetPos)) {
                ChangeState(State::Flying);
                return;
            }
            // A special is set off wherever it lands, since its area matters more than the one
            // cell.
            if (m_special != E::None || IsTargetAvaliable(m_targetPos.x, m_targetPos.y)) {
                Hit();
                return;
            }
            Position next = GetTargetPos();
            if (!OnGrid(next) || !IsTargetAvaliable(next.x, next.y)) {
                // The stored obstacle figures may be out of date, so they are rebuilt once and the
                // choice repeated before giving up.
                m_owner.SnapShot.TakeAllGridSnapshot();
                next = GetTargetPos();
            }
            if (!OnGrid(next) || !IsTargetAvaliable(next.x, next.y)) {
                // Nothing better was found, so the plane strikes its original target, whose aim
                // Hit then releases.
                Hit();
                return;
            }
            ++changeCount;
            // The aim moves along with the target: one is added for the new cell and one taken
            // from the old. Fly relies on this and does not count it again.
            m_owner.SnapShot.AddAimingPos(Position::ToInt(next.x, next.y));
            m_owner.SnapShot.ReduceAimingPos(Position::ToInt(m_targetPos.x, m_targetPos.y));
            m_targetPos = next;
            ChangeState(State::Flying);
            break;
        }
        case State::Hover: {
            // One hover animation per entry; when it ends the plane looks for a target again.
            ChangeState(State::Waitting);
            std::weak_ptr<FlyBomb> self = weak_from_this();
            m_owner.m_host.PlayFlyBombAnimation("FlyBomb_Hover", m_at, m_at, 1, 1, 0.0f, 1.0f, [self] {
                if (auto plane = self.lock()) plane->ChangeState(State::Flying);
            });
            break;
        }
        default: break;
    }
}

// ---- The manager ----

void FlyBombManager::StartFlyBombs(const Position& startPos, float delay, bool cross, GameElements special) {
    m_launches.push_back({startPos, delay, cross, special});
    if (cross) {
        // With a special the cross starts at once, ignoring delay; otherwise it waits for the
        // configured time plus the launch delay.
        const float startDelay = special != E::None ? 0.0f : MatchConfig::InstanceOrDefault().FlyBombCrossEatDelay + delay;
        m_area.BombSquare("Effect_FlyBomb_Start", startPos, startPos, 1, 1, startDelay, 0.3f, true, false);
    }
    const auto launch = [this, &startPos](GameElements carried, float d) {
        auto plane = std::make_shared<FlyBomb>(*this, startPos, carried, d);
        m_flyBombs.push_back(plane);
        plane->Start();
    };
    // A FlyBomb combined with another becomes three plain planes 0.1 apart: a delay of 0.5 gives
    // 0.5, 0.6 and 0.7. They carry None, so each uses the ordinary target tiers.
    if (special == E::FlyBomb) {
        launch(E::None, delay);
        launch(E::None, delay + 0.1f);
        launch(E::None, delay + 0.2f);
    } else {
        launch(special, delay);
    }
    m_host.PlaySound("sound_bomb_fly");
}

// Whether a plane has ended is read before its step, so one that hits in this pass is still in the
// list until the next pass.
void FlyBombManager::ProcessState() {
    // Planes launched during the pass wait for the next one; a plane that had ended before its
    // step leaves the list.
    const std::vector<std::shared_ptr<FlyBomb>> planes = m_flyBombs;
    for (const std::shared_ptr<FlyBomb>& plane : planes) {
        const bool ended = plane->IsFinish();
        plane->ProcessState();
        if (ended) m_flyBombs.erase(std::remove(m_flyBombs.begin(), m_flyBombs.end(), plane), m_flyBombs.end());
    }
}

// Aims are reset together with the planes, because a dropped plane no longer gives its own back.
// Animation callbacks still pending hold weak pointers and do nothing once their plane is gone.
void FlyBombManager::ClearFlyBombData() {
    SnapShot.ClearAimingPos();
    SnapShot.ClearGridArray();
    m_flyBombs.clear();
}
