/*
 * Checks a stage's data against a set of rules and reports the first one broken, as a field, a
 * value and a rule. Check builds a Checker over the stage, and Run takes it through its passes in
 * a fixed order, from plain numbers over tables, cells and paths to obstacles. The passes share
 * one problem slot: Fail fills it once, and Ok tells the loops and the next pass to stop. Order
 * matters, since the path and obstacle passes look up cells whose dimensions the cell pass has
 * already confirmed. The stage itself is only read.
 */
#include "level/StageValidator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "level/StageData.h"

namespace {

using namespace stagedata;
constexpr int kCells = StageLayout::CellCount;

std::string Str(int v) {
    return std::to_string(v);
}

// A field name, or a callable that makes one: names are only composed for the problem reported.
template <class F>
std::string Name(F&& field) {
    if constexpr (std::is_invocable_v<F>) {
        return field();
    } else {
        return std::string(field);
    }
}
std::string Str(const Position& p) {
    return p.ToString();
}

// Collects the first problem; every check after it is skipped.
class Checker {
public:
    explicit Checker(const StageData& s) : m_s(s) {}

    std::optional<StageProblem> Run();

private:
    // The result is false even when an earlier problem is already held, so a check can end with
    // return Fail(...) or sit in a chain such as v >= 0 || Fail(...), where false stops the &&
    // that follows. The first problem is kept and later ones are dropped, so the report names the
    // earliest broken rule.
    bool Fail(std::string field, std::string value, std::string rule) {
        if (!m_problem) m_problem = StageProblem{std::move(field), std::move(value), std::move(rule)};
        return false;
    }
    bool Ok() const { return !m_problem; }

    // A cell of the 9 x 11 board that is not a hole.
    bool IsBoardCell(int x, int y) const {
        if (!Position(x, y).IsAvailable()) return false;
        // The lookup gives null for every cell while the stored dimensions and the number of
        // values disagree. The passes that ask about board cells therefore run after Cells,
        // otherwise a wrong Datas.row could surface as a misplaced obstacle.
        const DataItem* cell = m_s.Datas.target(x, y);
        return cell && !cell->IsHole();
    }
    bool IsBoardIndex(int index) const {
        // A cell index counts along x first, while Datas.values counts along y first, so the two
        // are not interchangeable. With a GRID_COUNT of 9, index 29 is 29 % 9 = 2 and 29 / 9 = 3,
        // cell (2, 3), which is stored at values[3 + 2 * 11] = values[25]. The range test comes
        // first because a negative index has no such split.
        return index >= 0 && index < kCells &&
               IsBoardCell(index % Position::GRID_COUNT, index / Position::GRID_COUNT);
    }

    template <class F>
    bool Range(F&& field, int v, int lo, int hi) {
        if (v < lo || v > hi) return Fail(Name(field), Str(v), "must be " + Str(lo) + " to " + Str(hi));
        return true;
    }
    template <class F>
    bool Element(F&& field, GameElements e) {
        // None passes, since an empty layer or target slot holds it. The upper end matches the
        // size that Tables demands of the per-element tables, so an accepted element can index
        // them.
        return Range(field, ToInt(e), 0, StageLayout::ElementCount - 1);
    }
    template <class F>
    bool Color(F&& field, TBlockColor c) {
        return Range(field, ToInt(c), 0, ToInt(TBlockColor::Color6));
    }
    template <class F>
    bool CellIndex(F&& field, int index) {
        return Range(field, index, 0, kCells - 1);
    }
    bool Colors(const std::string& field, const std::vector<int>& list) {
        // The entries are colour numbers and start at 1, so 0 is refused here although Color
        // accepts it as no colour. An empty list passes.
        for (std::size_t i = 0; i < list.size() && Ok(); ++i) {
            Range([&] { return field + "[" + std::to_string(i) + "]"; }, list[i], 1,
                  StageLayout::MaxColorCount);
        }
        return Ok();
    }
    bool Collect(const std::string& field, const CollectItem& t) {
        return Element(field + ".target", t.target) && Color(field + ".color", t.color) &&
               (t.targetNum >= 0 || Fail(field + ".targetNum", Str(t.targetNum), "must not be negative"));
    }

    // Every footprint cell of a record must be a board cell.
    template <class R>
    bool Footprint(const std::string& field, const R& r) {
        // The callback returns nothing that could stop the walk, so this flag mutes the remaining
        // cells after the first bad one. A record with no cells passes, which is why cups and link
        // groups are tested for emptiness before they get here.
        bool ok = true;
        r.ForEachCell([&](int x, int y) {
            if (ok && !IsBoardCell(x, y)) {
                ok = Fail(field, "cell " + Str(Position(x, y)),
                          "every cell of the obstacle must be a board cell");
            }
        });
        return ok;
    }
    template <class L>
    bool ListFootprints(const std::string& field, const L& list) {
        const auto& records = list.Records();
        for (std::size_t i = 0; i < records.size() && Ok(); ++i) {
            Footprint(field + "." + L::kStoredName + "[" + std::to_string(i) + "]", records[i]);
        }
        return Ok();
    }
    // A dictionary kind: keys on the board, each the cell index of its record.
    template <class Group, class Cells>
    bool OneGroupPerCell(const std::string& field, const std::vector<Group>& groups, Cells cellsOf) {
        // Cells seen so far across the groups, including the current one, so a cell listed twice
        // in one group is refused as well. For groups {(1, 1), (1, 2)} and {(1, 2)} the second is
        // reported as entry [1] with the value of cell (1, 2).
        std::vector<int> seen;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            for (const Position& p : cellsOf(groups[i])) {
                const int index = Position::ToInt(p.x, p.y);
                if (std::find(seen.begin(), seen.end(), index) != seen.end()) {
                    Fail(field + "[" + std::to_string(i) + "]", Str(p), "a cell belongs to at most one group");
                    return false;
                }
                seen.push_back(index);
            }
        }
        return true;
    }

    template <class Dictionary>
    bool FeederHp(const std::string& field, const Dictionary& dictionary) {
        for (const auto& [key, r] : dictionary.target) {
            if (r.hp < 1) {
                Fail(field + "[" + std::to_string(key) + "].hp", Str(r.hp), "must be 1 or more");
                return false;
            }
        }
        return true;
    }
    template <class D>
    bool KeyedFootprints(const std::string& field, const D& dict) {
        int i = 0;
        for (const auto& [key, r] : dict.target) {
            // The counter moves on while this name is built, so the matching value is named with i
            // - 1 further down: the third entry gives keys[2] and values[2].
            const std::string f = field + ".keys[" + std::to_string(i++) + "]";
            if (!CellIndex(f, key)) return false;
            const Position anchor = r.Anchor();
            // The record knows its own cell besides the key, and the two must agree, or a lookup
            // by cell would find a record that lies elsewhere. An anchor off the board is refused
            // before its index is compared.
            if (!anchor.IsAvailable() || anchor.ToInt() != key) {
                return Fail(f, Str(key), "must be the cell index of its record's cell " + Str(anchor));
            }
            if (!Footprint(field + ".values[" + std::to_string(i - 1) + "]", r)) return false;
        }
        return true;
    }
    template <class V>
    bool Keys(const std::string& field, const IndexDictionary<V>& d) {
        int i = 0;
        for (const auto& e : d) {
            // The position is copied before the counter advances, so the lambda names this entry
            // and not the next. Only the range is tested: a key that points at a hole passes.
            const int at = i++;
            if (!CellIndex([&] { return field + ".keys[" + std::to_string(at) + "]"; }, e.first))
                return false;
        }
        return true;
    }
    template <class L>
    bool Lines(const std::string& field, const L& list, bool shrinks) {
        const auto& records = list.Records();
        for (std::size_t i = 0; i < records.size() && Ok(); ++i) {
            const std::string f = field + "." + L::kStoredName + "[" + std::to_string(i) + "]";
            const auto& r = records[i];
            // Direction and length are settled before Footprint walks the cells. The callers pass
            // shrinks as true for band tapes and hard pipes, where a length of 0 is refused, and
            // false for grow grasses, which may have length 0.
            if (!IsMovingDirection(ToInt(r.growDir))) {
                Fail(f + ".growDir", Str(ToInt(r.growDir)), "must be a direction 0 to 7");
            } else if (r.coverLength < 0) {
                Fail(f + ".coverLength", Str(r.coverLength), "must not be negative");
            } else if (shrinks && r.coverLength == 0) {
                // A line of length 0 can never be hit nor leave the board.
                Fail(f + ".coverLength", Str(r.coverLength), "must be 1 or more");
            } else {
                Footprint(f, r);
            }
        }
        return Ok();
    }

    void Scalars();
    void Tables();
    void Drops();
    void Cells();
    void Paths();
    void Flags();
    void Maps();
    void Obstacles();
    void SquareObstacles();

    const StageData& m_s;
    std::optional<StageProblem> m_problem;
};

std::optional<StageProblem> Checker::Run() {
    // Later passes build on earlier ones, so a pass moved forward would lose a guarantee:
    // SquareObstacles, for one, skips cells off the board because Obstacles has already reported
    // them.
    Scalars();
    if (Ok()) Tables();
    if (Ok()) Drops();
    if (Ok()) Cells();
    if (Ok()) Paths();
    if (Ok()) Flags();
    if (Ok()) Maps();
    if (Ok()) Obstacles();
    if (Ok()) SquareObstacles();
    return m_problem;
}

void Checker::Scalars() {
    // The chain is written for its short circuit and its value is dropped, since the first false
    // link has already stored the problem. Zero steps or a zero duration pass, except that a
    // time-reward stage with duration 0 is stopped by the last link.
    Range("Type", static_cast<int>(m_s.Type), 0, 1) &&
        Range("Difficuty", static_cast<int>(m_s.Difficuty), 0, 2) &&
        Range("ColorCount", m_s.ColorCount, 2, StageLayout::MaxColorCount) &&
        (m_s.TotalStep >= 0 || Fail("TotalStep", Str(m_s.TotalStep), "must not be negative")) &&
        (m_s.StageDuration >= 0 || Fail("StageDuration", Str(m_s.StageDuration), "must not be negative")) &&
        // The clock of a time-reward stage runs down from its duration and its bar divides by it,
        // so such a stage must last a while.
        (m_s.Type != StageData::StageType::TimeReward || m_s.StageDuration > 0 ||
         Fail("StageDuration", Str(m_s.StageDuration), "a time-reward stage must last more than 0 seconds"));
}

void Checker::Tables() {
    const auto tableSize = [&](const char* field, std::size_t size) {
        if (size != static_cast<std::size_t>(StageLayout::ElementCount)) {
            return Fail(std::string(field) + " entries", std::to_string(size), "must be 62");
        }
        return true;
    };
    if (!tableSize("ElementLayerIndex", m_s.ElementLayerIndex.size())) return;
    if (!tableSize("ElementFlyBombScore", m_s.ElementFlyBombScore.size())) return;
    for (std::size_t e = 0; e < m_s.ElementLayerIndex.size(); ++e) {
        const int layer = m_s.ElementLayerIndex[e];
        // Only the upper end is tested: 10 passes and 11 fails. A value of 0 or less is accepted
        // and names no layer, in which case SquareObstacles takes the default from ElementTable
        // for its kinds.
        if (layer > StageLayout::LayerCount - 1) {
            Fail("ElementLayerIndex[" + std::to_string(e) + "]", Str(layer), "must be at most 10");
            return;
        }
    }
    if (m_s.CollectTargets.size() != static_cast<std::size_t>(StageLayout::CollectTargetCount)) {
        Fail("CollectTargets entries", std::to_string(m_s.CollectTargets.size()), "must be 4");
        return;
    }
    for (std::size_t i = 0; i < m_s.CollectTargets.size() && Ok(); ++i) {
        Collect("CollectTargets[" + std::to_string(i) + "]", m_s.CollectTargets[i]);
    }
    if (Ok()) Colors("ColorWeight.target", m_s.ColorWeight.target);
    // A colour list replaces the colour count in every draw: one that names a single colour
    // gives a board that matches itself without end.
    const std::vector<int>& weights = m_s.ColorWeight.target;
    // The emptiness test has to come first: all_of is true for an empty range, and an empty list
    // is allowed. {3, 3, 3} is refused, {3, 4} passes.
    if (Ok() && !weights.empty() &&
        std::all_of(weights.begin(), weights.end(), [&](int c) { return c == weights.front(); })) {
        Fail("ColorWeight.target", "only colour " + Str(weights.front()), "must name at least 2 colours");
    }
}

void Checker::Drops() {
    if (m_s.dropCount.size() > static_cast<std::size_t>(StageLayout::MaxDropCounts)) {
        Fail("dropCount entries", std::to_string(m_s.dropCount.size()), "must be at most 7");
        return;
    }
    for (std::size_t i = 0; i < m_s.dropCount.size() && Ok(); ++i) {
        Element("dropCount[" + std::to_string(i) + "].element", m_s.dropCount[i].element);
    }
    int i = 0;
    for (const auto& [key, drop] : m_s.dropData.target) {
        if (!Ok()) return;
        // The lambdas copy i, which still has this entry's position; it advances only at the end
        // of the body. A failed key leaves the problem slot filled, so the checks below it are
        // skipped through Ok().
        const auto f = [i] { return "dropData.values[" + std::to_string(i) + "]"; };
        CellIndex([i] { return "dropData.keys[" + std::to_string(i) + "]"; }, key);
        for (std::size_t c = 0; c < drop.specialDropConfigs.size() && Ok(); ++c) {
            Element([&] { return f() + ".specialDropConfigs[" + std::to_string(c) + "].element"; },
                    drop.specialDropConfigs[c].element);
        }
        if (Ok() && !drop.colorWeight.empty()) Colors(f() + ".colorWeight", drop.colorWeight);
        ++i;
    }
}

void Checker::Cells() {
    const ArrayDataItem& d = m_s.Datas;
    // Row, column and value count are tested apart so that the report names the one that differs.
    // Once all three hold, 9 * 11 = 99 and Datas.target answers for each cell, which the later
    // passes need.
    if (d.row != StageLayout::BlockCountX) {
        Fail("Datas.row", Str(d.row), "must be 9");
        return;
    }
    if (d.col != StageLayout::BlockCountY) {
        Fail("Datas.col", Str(d.col), "must be 11");
        return;
    }
    if (d.values.size() != static_cast<std::size_t>(kCells)) {
        Fail("Datas.values entries", std::to_string(d.values.size()), "must be 99");
        return;
    }
    for (std::size_t v = 0; v < d.values.size(); ++v) {
        const DataItem& cell = d.values[v];
        const auto grids = [v] { return "Datas.values[" + std::to_string(v) + "].Grids"; };
        // No layers means a hole, which is valid and has nothing more to check. Anything else
        // short of the full count, such as 10 layers, is refused, so an accepted board cell can be
        // indexed by any layer from 0 to 10.
        if (cell.Grids.empty()) continue;
        if (cell.Grids.size() != static_cast<std::size_t>(StageLayout::LayerCount)) {
            Fail(grids() + " entries", std::to_string(cell.Grids.size()), "must be 0 or 11");
            return;
        }
        for (std::size_t l = 0; l < cell.Grids.size(); ++l) {
            const auto layer = [&](const char* member) {
                return grids() + "[" + std::to_string(l) + "]." + member;
            };
            if (!Element([&] { return layer("element"); }, cell.Grids[l].element) ||
                !Color([&] { return layer("color"); }, cell.Grids[l].color)) {
                return;
            }
        }
    }
}

// Drop paths: each board cell's sources and next cell are board cells, the chains of next cells
// end, and the sources never lead back to the cell they feed.
void Checker::Paths() {
    std::array<int, kCells> next;
    // -1 ends a chain. Cells that are holes or have no path keep it, here and in the source table,
    // so both walks below stop at them.
    next.fill(-1);
    std::array<std::array<int, 4>, kCells> from;
    for (auto& f : from) f.fill(-1);

    for (int x = 0; x < StageLayout::BlockCountX && Ok(); ++x) {
        for (int y = 0; y < StageLayout::BlockCountY && Ok(); ++y) {
            const DataItem* cell = m_s.Datas.target(x, y);
            if (!cell || cell->IsHole() || !cell->Path) continue;
            const int index = Position::ToInt(x, y);
            const PathData& p = *cell->Path;
            const auto path = [&] {
                return "Datas.values[" + std::to_string(y + StageLayout::BlockCountY * x) + "].Path";
            };
            if (p.fromGrids.size() != 4) {
                Fail(path() + ".fromGrids entries", std::to_string(p.fromGrids.size()), "must be 4");
                return;
            }
            for (int k = 0; k < 4; ++k) {
                const int src = p.fromGrids[static_cast<std::size_t>(k)];
                // IsBoardIndex refuses holes as well as indexes outside 0 to 98. The walks below
                // depend on this, because they use each stored link directly as an array index.
                if (src != -1 && !IsBoardIndex(src)) {
                    Fail(path() + ".fromGrids[" + std::to_string(k) + "]", Str(src),
                         "must be -1 or the index of a board cell");
                    return;
                }
                from[static_cast<std::size_t>(index)][static_cast<std::size_t>(k)] = src;
            }
            if (p.toGrid != -1 && !IsBoardIndex(p.toGrid)) {
                Fail(path() + ".toGrid", Str(p.toGrid), "must be -1 or the index of a board cell");
                return;
            }
            next[static_cast<std::size_t>(index)] = p.toGrid;
        }
    }

    // Chains of next cells: walking more steps than there are cells means a cycle.
    for (int start = 0; start < kCells; ++start) {
        int at = start;
        for (int steps = 0; at != -1; ++steps) {
            // A chain without a repeat visits at most 99 cells and reaches -1 before the limit, so
            // step 100 can only come from a cycle. With links 0 to 1 and 1 to 0, the walk from 0
            // alternates until then. A start that merely leads into a cycle is caught too, so the
            // cell named need not lie on it.
            if (steps > kCells) {
                Fail("Datas: drop path through cell " + Str(Position::FromInt(start)),
                     "toGrid " + Str(next[static_cast<std::size_t>(start)]),
                     "drop paths must not form a cycle");
                return;
            }
            at = next[static_cast<std::size_t>(at)];
        }
    }

    // Sources: a depth-first walk over the source links finds a cell that is its own source.
    enum : unsigned char { kNew, kOpen, kDone };
    // All cells start as kNew, the zero value. kOpen marks a cell on the path now being walked,
    // kDone one whose sources were all followed without meeting a cycle. Only kOpen means a cycle:
    // if 1 and 2 both feed 5 and both draw from 0, the second visit to 0 finds it kDone and goes
    // on.
    std::array<unsigned char, kCells> state{};
    for (int root = 0; root < kCells; ++root) {
        if (state[static_cast<std::size_t>(root)] != kNew) continue;
        // Explicit stack of (cell, next source slot).
        std::array<std::pair<int, int>, kCells> stack;
        // A cell is pushed only while kNew and turns kOpen at once, so it enters at most one time
        // and 99 places are enough.
        std::size_t depth = 0;
        stack[depth++] = {root, 0};
        state[static_cast<std::size_t>(root)] = kOpen;
        while (depth > 0) {
            auto& [cell, slot] = stack[depth - 1];
            if (slot >= 4) {
                state[static_cast<std::size_t>(cell)] = kDone;
                --depth;
                continue;
            }
            // The slot is advanced in place before the source is pushed, so when this cell is on
            // top again it resumes with its next source.
            const int src = from[static_cast<std::size_t>(cell)][static_cast<std::size_t>(slot++)];
            if (src < 0) continue;
            if (state[static_cast<std::size_t>(src)] == kOpen) {
                Fail("Datas: drop path sources of cell " + Str(Position::FromInt(cell)),
                     "fromGrids " + Str(src), "drop paths must not form a cycle");
                return;
            }
            if (state[static_cast<std::size_t>(src)] == kNew) {
                state[static_cast<std::size_t>(src)] = kOpen;
                stack[depth++] = {src, 0};
            }
        }
    }
}

void Checker::Flags() {
    const auto& list = m_s.GridSettings.target;
    // Entry i belongs to cell index i. The list may be shorter than the board, but a longer one
    // would have entries without a cell.
    if (list.size() > static_cast<std::size_t>(kCells)) {
        Fail("GridSettings.target entries", std::to_string(list.size()), "must be at most 99");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& flags = list[i].target;
        const auto f = [i] { return "GridSettings.target[" + std::to_string(i) + "]"; };
        if (!flags.empty() && flags.size() != static_cast<std::size_t>(StageLayout::FlagCount)) {
            Fail(f() + " entries", std::to_string(flags.size()), "must be 0 or 5");
            return;
        }
        // The slot can be read because the count of 5 was just confirmed. Only the presence of an
        // entry under the same cell index is asked; its two ends are checked in Maps, and an entry
        // for a cell without the flag is allowed.
        if (!flags.empty() && flags[ToInt(GridFlag::Portal)] > 0 &&
            !m_s.PortalMap.target.ContainsKey(static_cast<int>(i))) {
            Fail(f() + ".Portal", Str(flags[ToInt(GridFlag::Portal)]),
                 "a portal cell needs an entry in PortalMap");
            return;
        }
    }
}

void Checker::Maps() {
    if (!Keys("PortalMap", m_s.PortalMap.target)) return;
    int i = 0;
    for (const auto& [key, portal] : m_s.PortalMap.target) {
        const std::string f = "PortalMap.values[" + std::to_string(i++) + "]";
        for (const auto& [name, p] :
             {std::pair<const char*, Position>{"from", portal.from}, {"to", portal.to}}) {
            // UnAvailablePos stands for an end that links nothing and passes; other positions must
            // be on the board. Holes are not looked at here.
            if (p != Position::UnAvailablePos && !p.IsAvailable()) {
                Fail(f + "." + name, Str(p), "must be a cell of the board or (-99999,-99999)");
                return;
            }
        }
    }
    for (std::size_t k = 0; k < m_s.FruitExitMap.size(); ++k) {
        if (!CellIndex("FruitExitMap[" + std::to_string(k) + "]", m_s.FruitExitMap[k])) return;
    }
    for (std::size_t k = 0; k < m_s.GlassBoxes.size(); ++k) {
        if (!CellIndex("GlassBoxes[" + std::to_string(k) + "]", m_s.GlassBoxes[k])) return;
    }
    if (!Keys("SpBoxTargets", m_s.SpBoxTargets.target)) return;
    if (!Keys("IceCages", m_s.IceCages.target)) return;
    i = 0;
    for (const auto& entry : m_s.IceCages.target) {
        const std::string f = "IceCages.values[" + std::to_string(i++) + "]";
        if (!Element(f + ".elements", entry.second.elements) || !Color(f + ".color", entry.second.color))
            return;
    }
    if (!Keys("FukubukuroDatas", m_s.FukubukuroDatas.target)) return;
    i = 0;
    for (const auto& entry : m_s.FukubukuroDatas.target) {
        const std::string f = "FukubukuroDatas.values[" + std::to_string(i++) + "].Weight";
        const auto& w = entry.second.Weight;
        if (w.size() != static_cast<std::size_t>(StageLayout::FukubukuroWeightCount)) {
            Fail(f + " entries", std::to_string(w.size()), "must be 5");
            return;
        }
        // Five int weights near the top of their range add up to about 10.7 billion, more than a
        // 32-bit int holds. With negatives refused on the way, a sum of 0 proves that each weight
        // is 0, as the report says; {0, 0, 3, 0, 0} passes.
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < w.size(); ++k) {
            if (w[k] < 0) {
                Fail(f + "[" + std::to_string(k) + "]", Str(w[k]), "must not be negative");
                return;
            }
            sum += w[k];
        }
        if (sum == 0) {
            Fail(f, "all 0", "at least one weight must be above 0");
            return;
        }
    }
}

void Checker::Obstacles() {
    const StageData& s = m_s;
    if (!ListFootprints("Machines", s.Machines) || !ListFootprints("JuiceBoxs", s.JuiceBoxs) ||
        !ListFootprints("HardMachines", s.HardMachines) || !ListFootprints("IceBoxes", s.IceBoxes) ||
        !ListFootprints("FruitBoxs", s.FruitBoxs) || !ListFootprints("ExplodeBoxs", s.ExplodeBoxs) ||
        !ListFootprints("BowlingBoxs", s.BowlingBoxs) || !ListFootprints("moleBox", s.moleBox) ||
        !ListFootprints("SoftSweetsBoxData", s.SoftSweetsBoxData)) {
        return;
    }

    const auto& colorMachines = s.ColorMachines.colorMachines();
    for (std::size_t i = 0; i < colorMachines.size(); ++i) {
        const std::string f = "ColorMachines.colorMachines[" + std::to_string(i) + "]";
        const auto& colors = colorMachines[i].dataColors;
        if (colors.size() > 4) {
            Fail(f + ".dataColors entries", std::to_string(colors.size()), "must be at most 4");
            return;
        }
        for (std::size_t k = 0; k < colors.size(); ++k) {
            if (!Color(f + ".dataColors[" + std::to_string(k) + "]", colors[k])) return;
        }
        if (!Footprint(f, colorMachines[i])) return;
    }

    const auto& neonBoxes = s.NeonBoxes.neonBoxs();
    for (std::size_t i = 0; i < neonBoxes.size(); ++i) {
        const std::string f = "NeonBoxes.neonBoxs[" + std::to_string(i) + "]";
        for (std::size_t k = 0; k < neonBoxes[i].colorList.size(); ++k) {
            const std::string entry = f + ".colorList[" + std::to_string(k) + "]";
            if (!Color(entry, neonBoxes[i].colorList[k])) return;
            if (neonBoxes[i].colorList[k] == TBlockColor::None) {
                Fail(entry, "0", "a neon box cycles through colours 1 to 6");
                return;
            }
        }
        // Nine fragments: a box outside 1 to 9 hp has no fragment for its hits.
        if (neonBoxes[i].hp < 1 || neonBoxes[i].hp > 9) {
            Fail(f + ".hp", Str(neonBoxes[i].hp), "must be 1 to 9");
            return;
        }
        if (!Footprint(f, neonBoxes[i])) return;
    }

    const auto& palettes = s.Palettes.palettes();
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        const std::string f = "Palettes.palettes[" + std::to_string(i) + "]";
        if (palettes[i].hitColors.size() != 5) {
            Fail(f + ".hitColors entries", std::to_string(palettes[i].hitColors.size()), "must be 5");
            return;
        }
        if (!Footprint(f, palettes[i])) return;
    }

    // The problem is put on ColorCount, not on a flower, because the two settings conflict:
    // Scalars accepts 2 or 3 colours for stages without four-flowers.
    if (!s.FourFlowers.fourFlowers().empty() && s.ColorCount < 4) {
        Fail("ColorCount", Str(s.ColorCount), "a stage with four-flowers needs at least 4 colours");
        return;
    }
    const auto& flowers = s.FourFlowers.fourFlowers();
    for (std::size_t i = 0; i < flowers.size(); ++i) {
        if (flowers[i].hp < 1 || flowers[i].hp > 4) {
            Fail("FourFlowers.fourFlowers[" + std::to_string(i) + "].hp", Str(flowers[i].hp), "must be 1 to 4");
            return;
        }
    }
    if (!ListFootprints("FourFlowers", s.FourFlowers)) return;

    if (!Lines("BandTapes", s.BandTapes, true) || !Lines("HardPipes", s.HardPipes, true) ||
        !Lines("GrowGrasses", s.GrowGrasses, false)) {
        return;
    }

    const auto& curtains = s.Curtains.curtains();
    for (std::size_t i = 0; i < curtains.size(); ++i) {
        const std::string f = "Curtains.curtains[" + std::to_string(i) + "]";
        const Curtain& c = curtains[i];
        // Once the corners are in order and both on the board, the rectangle between them is on it
        // too, as the board is itself a rectangle. Equal corners make a curtain of one cell. Holes
        // inside are left to Footprint.
        if (c.pointStart.x > c.pointEnd.x || c.pointStart.y > c.pointEnd.y) {
            Fail(f + ".pointEnd", Str(c.pointEnd),
                 "must not lie left of or above pointStart " + Str(c.pointStart));
            return;
        }
        if (!c.pointStart.IsAvailable() || !c.pointEnd.IsAvailable()) {
            Fail(f, Str(c.pointStart) + " to " + Str(c.pointEnd), "the rectangle must lie on the board");
            return;
        }
        if (!Collect(f + ".collectItem", c.collectItem)) return;
        // A curtain without a target, or wanting none, never opens.
        if (c.collectItem.target == GameElements::None) {
            Fail(f + ".collectItem.target", "0", "a curtain needs a target element");
            return;
        }
        if (c.collectItem.targetNum < 1) {
            Fail(f + ".collectItem.targetNum", Str(c.collectItem.targetNum), "must be 1 or more");
            return;
        }
        if (!Footprint(f, c)) return;
    }

    const auto& cups = s.CupsGroups.cupsGroups();
    for (std::size_t i = 0; i < cups.size(); ++i) {
        const std::string f = "CupsGroups.cupsGroups[" + std::to_string(i) + "]";
        // An empty group has no cell for Footprint to refuse, so it would pass unnoticed.
        if (cups[i].cupsList.empty()) {
            Fail(f + ".cupsList entries", "0", "a group needs at least one cup");
            return;
        }
        if (!Footprint(f, cups[i])) return;
    }
    if (!OneGroupPerCell("CupsGroups.cupsGroups", cups, [](const CupsGroup& g) {
            std::vector<Position> cells;
            for (const auto& cup : g.cupsList) cells.push_back(cup.point);
            return cells;
        })) {
        return;
    }
    const auto& links = s.LinkGroups.Links();
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::string f = "LinkGroups.Links[" + std::to_string(i) + "]";
        if (links[i].links.empty()) {
            Fail(f + ".links entries", "0", "a group needs at least one cell");
            return;
        }
        if (!Footprint(f, links[i])) return;
    }
    if (!OneGroupPerCell("LinkGroups.Links", links, [](const LinkGroup& g) { return g.links; })) return;

    const auto& rockets = s.Rockets.Rockets();
    for (std::size_t i = 0; i < rockets.size(); ++i) {
        const std::string f = "Rockets.Rockets[" + std::to_string(i) + "]";
        const Rocket& r = rockets[i];
        // The direction is tested twice. Here 0 to 7 is accepted; after the footprint only 0 to 3
        // is, so a rocket with direction 5 that also stands on a hole is reported for the cell
        // first. The count is narrowed in the same way, from not negative to at least 1.
        if (!IsMovingDirection(ToInt(r.dir))) {
            Fail(f + ".dir", Str(ToInt(r.dir)), "must be a direction 0 to 7");
            return;
        }
        if (!Color(f + ".color", r.color)) return;
        if (r.count < 0) {
            Fail(f + ".count", Str(r.count), "must not be negative");
            return;
        }
        if (!Footprint(f, r)) return;
        // A rocket fires up, right, down or left, at pieces of a colour, after at least one.
        if (ToInt(r.dir) > ToInt(TDirection::EDir_Left)) {
            Fail(f + ".dir", Str(ToInt(r.dir)), "must be a direction 0 to 3");
            return;
        }
        if (r.color == TBlockColor::None) {
            Fail(f + ".color", "0", "a rocket needs a colour 1 to 6");
            return;
        }
        if (r.count < 1) {
            Fail(f + ".count", Str(r.count), "must be 1 or more");
            return;
        }
    }

    const auto& maps = s.treasureMap.mapList();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (!maps[i].point.IsAvailable()) {
            Fail("treasureMap.mapList[" + std::to_string(i) + "].point", Str(maps[i].point),
                 "must be a cell of the board");
            return;
        }
        if (maps[i].needCollectCount < 0) {
            Fail("treasureMap.mapList[" + std::to_string(i) + "].needCollectCount", Str(maps[i].needCollectCount),
                 "must not be negative");
            return;
        }
    }

    if (!KeyedFootprints("BlueBaskets", s.BlueBaskets) || !KeyedFootprints("Crucibles", s.Crucibles) ||
        !KeyedFootprints("SeedBox", s.SeedBox)) {
        return;
    }
    // A feeder at 0 hp or below never empties, so it never throws.
    FeederHp("BlueBaskets", s.BlueBaskets) && FeederHp("Crucibles", s.Crucibles) && FeederHp("SeedBox", s.SeedBox);
}



// The 2 x 2 kinds: a stored hp from 1 to the kind's maximum hp (a record outside that range
// never breaks, never heals right, names presentation that does not exist, or starts spent and
// blocks its cells); no footprint cell whose layer for the kind holds another element in the
// cell data or is claimed by a record of another kind (records of one kind may overlap); and a
// Fruit target only where a fruit-exit cell can collect the fruit.
void Checker::SquareObstacles() {
    const StageData& s = m_s;
    // Owner of each cell's layer: the field of the record that claimed it, and its kind.
    struct Claim {
        GameElements kind = GameElements::None;
        std::string field;
    };
    // One slot per cell and layer, 99 * 11 = 1089 in a flat list. The slot is the cell index times
    // 11 plus the layer: cell 29 on layer 4 is 29 * 11 + 4 = 323.
    std::vector<Claim> claims(static_cast<std::size_t>(kCells * StageLayout::LayerCount));

    // Handles a whole list of one kind. A return inside ends only this kind, so the calls below
    // test Ok() before the next.
    auto kind = [&](const std::string& container, const auto& list, auto hpOf) {
        using List = std::decay_t<decltype(list)>;
        using Record = typename List::RecordType;
        constexpr GameElements element = Record::kElement;
        const int maxHp = ElementTable::GetElementMaxHp(element);
        // The stage's layer for the kind when it names one of the ten layers, else the default.
        const std::size_t e = static_cast<std::size_t>(ToInt(element));
        // A table too short for this element reads as 0, which selects the default layer just like
        // a stored 0. A stored 7 is used as it is.
        const int fileLayer = e < s.ElementLayerIndex.size() ? s.ElementLayerIndex[e] : 0;
        const int layer =
            fileLayer >= 1 && fileLayer <= 10 ? fileLayer : ElementTable::GetElementLayer(element);
        const auto& records = list.Records();
        for (std::size_t i = 0; i < records.size() && Ok(); ++i) {
            const std::string f = container + "." + List::kStoredName + "[" + std::to_string(i) + "]";
            if (const int* hp = hpOf(records[i]); hp && !Range(f + ".hp", *hp, 1, maxHp)) return;
            records[i].ForEachCell([&](int x, int y) {
                // The walk goes on after a failure, hence the Ok() test. Leaving at cells off the
                // board also keeps the cell pointer below from being null.
                if (!Ok() || !IsBoardCell(x, y)) return;
                const std::string at = "cell " + Str(Position(x, y)) + " layer " + Str(layer);
                const DataItem* cell = m_s.Datas.target(x, y);
                if (layer >= 0 && static_cast<std::size_t>(layer) < cell->Grids.size()) {
                    const GameElements there = cell->Grids[static_cast<std::size_t>(layer)].element;
                    if (there != GameElements::None && there != element) {
                        Fail(f, at + " holds " + std::string(ElementName(there)),
                             "the obstacle's layer must not hold another element");
                        return;
                    }
                }
                Claim& claim =
                    claims[static_cast<std::size_t>(Position::ToInt(x, y) * StageLayout::LayerCount + layer)];
                if (claim.kind != GameElements::None && claim.kind != element) {
                    Fail(f, at + " of " + claim.field,
                         "obstacles of different kinds must not share a layer of a cell");
                    return;
                }
                // The first record keeps the claim when another of its kind overlaps, so a later
                // conflict names the first one.
                if (claim.kind == GameElements::None) claim = {element, f};
            });
        }
    };
    auto storedHp = [](const auto& r) -> const int* { return &r.hp; };
    auto noHp = [](const auto&) -> const int* { return nullptr; };
    // The order decides who is reported: if an ice box and a machine share a layer of a cell, the
    // Machines record is the reported field and the IceBoxes record appears in the value.
    kind("IceBoxes", s.IceBoxes, storedHp);
    if (Ok()) kind("Machines", s.Machines, storedHp);
    if (Ok()) kind("ExplodeBoxs", s.ExplodeBoxs, noHp);
    if (Ok()) kind("ColorMachines", s.ColorMachines, storedHp);
    if (Ok()) kind("FruitBoxs", s.FruitBoxs, storedHp);
    if (Ok()) kind("HardMachines", s.HardMachines, storedHp);
    if (Ok()) kind("BowlingBoxs", s.BowlingBoxs, storedHp);
    if (Ok()) kind("JuiceBoxs", s.JuiceBoxs, storedHp);
    if (Ok()) kind("moleBox", s.moleBox, storedHp);
    if (!Ok()) return;

    if (s.FruitExitMap.empty()) {
        for (std::size_t i = 0; i < s.CollectTargets.size(); ++i) {
            if (s.CollectTargets[i].target == GameElements::Fruit) {
                Fail("CollectTargets[" + std::to_string(i) + "].target", "Fruit",
                     "a Fruit target needs a fruit-exit cell in FruitExitMap");
                return;
            }
        }
    }
}

}  // namespace

namespace StageValidator {

// No value means that no rule was broken. Otherwise one problem is given per call, so a stage with
// several shows the next one only after the first is gone.
std::optional<StageProblem> Check(const StageData& stage) {
    return Checker(stage).Run();
}

}  // namespace StageValidator
