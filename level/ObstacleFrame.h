#pragma once
// The shape every obstacle record and container shares.
//
// A record is one placed obstacle: its anchor cell (the lowest x and lowest y of its footprint,
// the first cell of a line), its stored placement fields and its run-time state. A container
// holds all records of one kind of a stage, in stage-file order (or, for three kinds, keyed by
// the anchor's cell index). A stage's containers are templates: the board binds fresh copies of
// them (`FreshCopy`) and plays on those.
//
// Records derive from ObstacleRecordFrame<Self> (and, when they carry hp in the record, from
// HitPointRecord<Self>) and provide:
//   static constexpr GameElements kElement;
//   Position Anchor() const;
//   bool InRange(int x, int y) const;            whether the footprint holds the cell
//   template <class F> void ForEachCell(F f) const;  footprint cells, columns outer, rows inner
//   int InitLayerHp() const;                     layer hp InitBlock writes on every footprint cell
//   bool Finds(int x, int y) const;              the cell GetBlock answers for (usually InRange)
// Kinds with rules of their own shadow the frame's operations in their record.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "level/ElementTable.h"
#include "level/ObstacleHost.h"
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

// The frame's operations on one record.
template <class Self>
class ObstacleRecordFrame {
public:
    // Puts the element into its layer on every footprint cell that exists on the board.
    void InitBlock() const {
        ObstacleHost* host = ObstacleHost::Current();
        if (!host) return;
        const int layerHp = self().InitLayerHp();
        self().ForEachCell([&](int x, int y) {
            if (host->HasGridDatas(x, y, false)) host->SetLayer(x, y, Self::kElement, layerHp, TBlockColor::None);
        });
    }
    // Empties the element's layer on every footprint cell that exists on the board.
    void DestroyBlock() const {
        ObstacleHost* host = ObstacleHost::Current();
        if (!host) return;
        self().ForEachCell([&](int x, int y) {
            if (host->HasGridDatas(x, y, false)) host->ClearLayer(x, y, Self::kElement);
        });
    }
    // The hit presentation of the kind.
    void PlayEatEffect() const {
        if (ObstacleHost* host = ObstacleHost::Current()) host->PlayEatEffect(Self::kElement, self().Anchor());
    }
    // The record's own collect presentation: when the stage has a target for the element, the
    // host shows the flight and, when it lands, the collect is finished on the controller and the
    // top bar.
    void PlayCollectEffect() const {
        ObstacleHost* host = ObstacleHost::Current();
        if (!host) return;
        const int index = host->GetCollectTargetIndex(Self::kElement, TBlockColor::None);
        if (index < 0) return;
        host->PlayCollectEffect(Self::kElement, self().Anchor(), index, [index] {
            if (ObstacleHost* h = ObstacleHost::Current()) {
                h->OnAddCollectEnd(index);
                h->RefreshCollectTarget(index, true);
            }
        });
    }
    bool Finds(int x, int y) const { return self().InRange(x, y); }

protected:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};

// The frame's hit rule for records that keep their hp in the record (`int hp`).
template <class Self>
class HitPointRecord : public ObstacleRecordFrame<Self> {
public:
    // One hit, made with the anchor: the hit that takes the last hp counts the obstacle for the
    // collect targets and plays its effect; hp goes down by one, and at 0 the anchor's layer gets
    // hp 0 so the board sees the obstacle as spent. A record at hp 0 or below ignores hits. The
    // record stays in its container until the container's EatBlockEnd.
    void EatBlockStart() {
        ObstacleHost* host = ObstacleHost::Current();
        Self& s = this->self();
        if (s.hp <= 0) return;
        const Position anchor = s.Anchor();
        if (s.hp == 1) {
            if (host) host->AddCollect(anchor.x, anchor.y, Self::kElement, TBlockColor::None, -1.0f, {});
            s.PlayEatEffect();
        }
        --s.hp;
        if (host) {
            if (s.hp == 0) host->SetLayerHp(anchor.x, anchor.y, Self::kElement, 0);
            host->ProcessGridSprites(anchor.x, anchor.y);
        }
    }
    // The destruction rules when hp is spent.
    void EatBlockEnd() {
        Self& s = this->self();
        if (s.hp < 1) s.DestroyBlock();
    }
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

    // Places every record on the board, in list order.
    void InitData() const {
        for (const Record& r : m_list) r.InitBlock();
    }
    // Appends a fresh copy of the record, places it and redraws its anchor cell.
    void AddBlock(const Record& record) {
        m_list.emplace_back(record, kFreshCopy);
        m_list.back().InitBlock();
        if (ObstacleHost* host = ObstacleHost::Current()) {
            const Position anchor = m_list.back().Anchor();
            host->ProcessGridSprites(anchor.x, anchor.y);
        }
    }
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

    // One hit on the record covering the cell; no record, no effect.
    template <class... Args>
    void EatBlockStart(int x, int y, Args&&... args) {
        if (Record* r = Covering(x, y)) r->EatBlockStart(std::forward<Args>(args)...);
    }
    // Settles the hit on the record covering the cell: nothing while its hp is above 0, otherwise
    // it leaves the list and its destruction rules run.
    void EatBlockEnd(int x, int y) {
        Record* r = Covering(x, y);
        if (!r || r->hp > 0) return;
        Record taken = std::move(*r);
        m_list.erase(m_list.begin() + (r - m_list.data()));
        taken.EatBlockEnd();
    }
    // Takes the record covering the cell off the board and out of the list.
    void DestroyBlock(int x, int y) {
        Record* r = Covering(x, y);
        if (!r) return;
        Record taken = std::move(*r);
        m_list.erase(m_list.begin() + (r - m_list.data()));
        taken.DestroyBlock();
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
    // Places every record on the board, in the dictionary's order.
    void InitData() const {
        for (const auto& entry : target) entry.second.InitBlock();
    }
    // The record of the cell, or null (also for a cell off the board).
    Record* GetBlock(int x, int y) {
        if (!Position(x, y).IsAvailable()) return nullptr;
        return target.TryGetValue(Position::ToInt(x, y));
    }
    const Record* GetBlock(int x, int y) const { return const_cast<ObstacleDictionary*>(this)->GetBlock(x, y); }
    bool InRange(int x, int y) const { return GetBlock(x, y) != nullptr; }
    // Takes the record of the cell off the board and out of the dictionary.
    void DestroyBlock(int x, int y) {
        Record* r = GetBlock(x, y);
        if (!r) return;
        r->DestroyBlock();
        target.Remove(Position::ToInt(x, y));
    }
    void ClearBlocks() { target.Clear(); }
};

}  // namespace stagedata
