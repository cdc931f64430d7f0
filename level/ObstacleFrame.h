#pragma once
// The shape every obstacle record and container shares.
//
// A record is one placed obstacle: its anchor cell (the lowest x and lowest y of its footprint,
// the first cell of a line), its stored placement fields and its run-time state. A container
// holds all records of one kind of a stage, in stage-file order (or, for three kinds, keyed by
// the anchor's cell index). A stage's containers are templates: the board binds fresh copies of
// them (`FreshCopy`) and plays on those.
//
// This is data only: what a kind does on the board (placing, hits, ends, what it spreads) are
// the board's rules of that kind. Records derive from ObstacleRecordFrame<Self> and provide:
//   static constexpr GameElements kElement;
//   Position Anchor() const;
//   bool InRange(int x, int y) const;            whether the footprint holds the cell
//   template <class F> void ForEachCell(F f) const;  footprint cells, columns outer, rows inner
//   int InitLayerHp() const;                     layer hp InitBlock writes on every footprint cell
//   bool Finds(int x, int y) const;              the cell GetBlock answers for (usually InRange)

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "level/ElementTable.h"
#include "level/Position.h"
#include "level/StageRecords.h"

namespace stagedata {

// Data-driven walks over a footprint never take more steps than this, whatever a record holds.
inline constexpr int kMaxFootprintSteps = StageLayout::CellCount;

// Footprint helpers. Square: n x n cells from the anchor.
inline bool InSquare(const Position& anchor, int n, int x, int y) {
    return x >= anchor.x && y >= anchor.y && static_cast<long long>(x) - anchor.x < n &&
           static_cast<long long>(y) - anchor.y < n;
}
template <class F>
void ForEachSquareCell(const Position& anchor, int n, F&& f) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) f(anchor.x + i, anchor.y + j);
    }
}

// Line: cells k = 0 .. length from the anchor in a direction (StepFrom).
inline bool InLine(const Position& anchor, TDirection dir, int length, int x, int y) {
    const Position one = StepFrom(Position(0, 0), dir, 1);
    const long long ox = static_cast<long long>(x) - anchor.x;
    const long long oy = static_cast<long long>(y) - anchor.y;
    long long k = 0;
    if (one.x != 0) {
        k = ox * one.x;
        if (one.y == 0 ? oy != 0 : oy * one.y != k) return false;
    } else if (one.y != 0) {
        if (ox != 0) return false;
        k = oy * one.y;
    } else {
        k = (ox == 0 && oy == 0) ? 0 : -1;  // a direction that does not move covers its anchor
    }
    return k >= 0 && k <= length;
}
template <class F>
void ForEachLineCell(const Position& anchor, TDirection dir, int length, F&& f) {
    const int last = std::min(length, kMaxFootprintSteps);
    for (int k = 0; k <= last; ++k) {
        const Position p = StepFrom(anchor, dir, k);
        f(p.x, p.y);
    }
}

// Rectangle from `start` to `end` inclusive; only its cells on the board are walked.
inline bool InRect(const Position& start, const Position& end, int x, int y) {
    return x >= start.x && x <= end.x && y >= start.y && y <= end.y;
}
template <class F>
void ForEachRectCell(const Position& start, const Position& end, F&& f) {
    const int x0 = std::max(start.x, 0);
    const int x1 = std::min(end.x, StageLayout::BlockCountX - 1);
    const int y0 = std::max(start.y, 0);
    const int y1 = std::min(end.y, StageLayout::BlockCountY - 1);
    for (int i = x0; i <= x1; ++i) {
        for (int j = y0; j <= y1; ++j) f(i, j);
    }
}

// What every record shares: the cell GetBlock answers for is, unless the kind says otherwise,
// any cell of its footprint.
template <class Self>
class ObstacleRecordFrame {
public:
    bool Finds(int x, int y) const { return self().InRange(x, y); }

protected:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};

// A list container of records in stage-file order.
template <class Record>
class ObstacleList {
public:
    using RecordType = Record;

    ObstacleList() = default;
    // A fresh copy of every record of the source, in order.
    ObstacleList(const ObstacleList& source, FreshCopy) {
        m_list.reserve(source.m_list.size());
        for (const Record& r : source.m_list) m_list.emplace_back(r, kFreshCopy);
    }
    ObstacleList(const ObstacleList&) = default;
    ObstacleList(ObstacleList&&) noexcept = default;
    ObstacleList& operator=(const ObstacleList&) = default;
    ObstacleList& operator=(ObstacleList&&) noexcept = default;

    std::vector<Record>& Records() { return m_list; }
    const std::vector<Record>& Records() const { return m_list; }
    int Count() const { return static_cast<int>(m_list.size()); }

    // Appends a fresh copy of the record; the caller's record stays its own.
    Record& Append(const Record& record) { return m_list.emplace_back(record, kFreshCopy); }
    bool InRange(int x, int y) const { return Covering(x, y) != nullptr; }
    // The record GetBlock answers for the cell, or null.
    Record* GetBlock(int x, int y) {
        for (Record& r : m_list) {
            if (r.Finds(x, y)) return &r;
        }
        return nullptr;
    }
    const Record* GetBlock(int x, int y) const { return const_cast<ObstacleList*>(this)->GetBlock(x, y); }
    // The first record whose footprint holds the cell, or null.
    Record* Covering(int x, int y) {
        for (Record& r : m_list) {
            if (r.InRange(x, y)) return &r;
        }
        return nullptr;
    }
    const Record* Covering(int x, int y) const { return const_cast<ObstacleList*>(this)->Covering(x, y); }

    // Moves the record out of the list (it must be one of the list's own) and gives it back.
    Record Take(Record& record) {
        Record taken = std::move(record);
        m_list.erase(m_list.begin() + (&record - m_list.data()));
        return taken;
    }
    // Empties the list; the board layers are not touched.
    void ClearBlocks() { m_list.clear(); }

protected:
    std::vector<Record> m_list;
};

// A container of records keyed by the cell index of their anchor.
template <class Record>
class ObstacleDictionary {
public:
    using RecordType = Record;

    ObstacleDictionary() = default;
    // A fresh copy of every record under the same key, in the source's order.
    ObstacleDictionary(const ObstacleDictionary& source, FreshCopy) {
        for (const auto& [key, r] : source.target) target.Add(key, Record(r, kFreshCopy));
    }
    ObstacleDictionary(const ObstacleDictionary&) = default;
    ObstacleDictionary(ObstacleDictionary&&) noexcept = default;
    ObstacleDictionary& operator=(const ObstacleDictionary&) = default;
    ObstacleDictionary& operator=(ObstacleDictionary&&) noexcept = default;

    IndexDictionary<Record> target;

    int Count() const { return target.Count(); }
    // The record of the cell, or null (also for a cell off the board).
    Record* GetBlock(int x, int y) {
        if (!Position(x, y).IsAvailable()) return nullptr;
        return target.TryGetValue(Position::ToInt(x, y));
    }
    const Record* GetBlock(int x, int y) const { return const_cast<ObstacleDictionary*>(this)->GetBlock(x, y); }
    bool InRange(int x, int y) const { return GetBlock(x, y) != nullptr; }
    // Forgets the record of the cell, if any.
    void Remove(int x, int y) {
        if (Position(x, y).IsAvailable()) target.Remove(Position::ToInt(x, y));
    }
    void ClearBlocks() { target.Clear(); }
};

}  // namespace stagedata
