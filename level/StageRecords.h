#pragma once
// The cell, drop and collect records of a stage and the wrapper shapes the stage file stores
// them in. They are reached as members of StageData (StageData::GridData, StageData::DropData,
// ...); they are declared here, in namespace stagedata, so that the obstacle records can use
// them before StageData itself is complete.
//
// Copies. A plain C++ copy of any record is a full value copy (containers move and copy records
// freely). Where a record distinguishes stored fields from run-time state, the constructor that
// takes `FreshCopy` makes what the board binds: the stored fields copied and the run-time state
// fresh.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "level/LevelTypes.h"
#include "level/Position.h"

// Tag of the constructors that copy a record's stored fields and start its run-time state fresh.
struct FreshCopy {};
inline constexpr FreshCopy kFreshCopy{};

// A dictionary keyed by int that enumerates in insertion order, as the stage file's dictionaries
// are written and read. Lookups walk the entries (a stage holds at most 99 per dictionary).
template <class V>
class IndexDictionary {
public:
    using Entry = std::pair<int, V>;

    // Adds the pair; false (and nothing added) when the key is already present.
    bool Add(int key, V value) {
        if (ContainsKey(key)) return false;
        m_entries.emplace_back(key, std::move(value));
        return true;
    }
    // Sets the value of a key, adding the key at the end when it is new.
    void Set(int key, V value) {
        if (V* found = TryGetValue(key)) {
            *found = std::move(value);
        } else {
            m_entries.emplace_back(key, std::move(value));
        }
    }
    V* TryGetValue(int key) {
        for (Entry& e : m_entries) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    const V* TryGetValue(int key) const {
        for (const Entry& e : m_entries) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    bool ContainsKey(int key) const { return TryGetValue(key) != nullptr; }
    bool Remove(int key) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.first == key; });
        if (it == m_entries.end()) return false;
        m_entries.erase(it);
        return true;
    }
    void Clear() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }

    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    friend bool operator==(const IndexDictionary&, const IndexDictionary&) = default;

private:
    std::vector<Entry> m_entries;
};

// {"target": [int, ...]}
struct ListInt {
    std::vector<int> target;
    friend bool operator==(const ListInt&, const ListInt&) = default;
};

// {"target": [int, ...]}
struct IntArray {
    std::vector<int> target;
    friend bool operator==(const IntArray&, const IntArray&) = default;
};

// {"target": [{"target": [...]}, ...]}
struct ListIntArray {
    std::vector<IntArray> target;
    friend bool operator==(const ListIntArray&, const ListIntArray&) = default;
};

namespace stagedata {

enum class StageType : int { Normal = 0, TimeReward = 1 };
enum class StageDifficuty : int { Normal = 0, Hard = 1, SuperHard = 2 };
// How the piece now travelling into a cell came; run-time only.
enum class PathDropType : unsigned char { None = 0, Path = 1, Slant = 2, Portal = 3 };

// {"keys": [...], "values": [...]} over a dictionary `target` keyed by cell index.
template <class V>
struct Serialization {
    IndexDictionary<V> target;
    friend bool operator==(const Serialization&, const Serialization&) = default;
};

// One layer of a cell.
struct GridData {
    GameElements element = GameElements::None;
    TBlockColor color = TBlockColor::None;
    int hp = 0;

    GridData Copy() const { return *this; }
    friend bool operator==(const GridData&, const GridData&) = default;
};

// A cell's drop path: the stored cell indexes and the run-time travel of the piece moving in.
struct PathData {
    std::vector<int> fromGrids = {-1, -1, -1, -1};
    int toGrid = -1;

    // Run-time only, never stored.
    Position DropStartPos = Position::UnAvailablePos;
    Position DropCurPos = Position::UnAvailablePos;
    float DropOffset = 0.0f;
    PathDropType DropType = PathDropType::None;
    int CurFromIndex = 0;
    int CurSlantIndex = 0;

    void ResetDropData() {
        DropStartPos = Position::UnAvailablePos;
        DropCurPos = Position::UnAvailablePos;
        DropType = PathDropType::None;
        DropOffset = 0.0f;
    }
};

// One cell: its layers indexed by layer, and its optional drop path. A cell without layers is not
// part of the board (a hole).
struct DataItem {
    std::vector<GridData> Grids;
    std::optional<PathData> Path;

    // A board cell with 11 empty layers and no path.
    static DataItem CreateOne() {
        DataItem item;
        item.Grids.resize(StageLayout::LayerCount);
        return item;
    }
    bool IsHole() const { return Grids.empty(); }
};

// {"row": r, "col": c, "values": [...]}: a row x col array with target(i, j) = values[j + i * col].
// The stage's cells use row 9 and col 11, so cell (x, y) is target(x, y) = values[y + 11x].
struct ArrayDataItem {
    int row = 0;
    int col = 0;
    std::vector<DataItem> values;

    ArrayDataItem() = default;
    ArrayDataItem(int rows, int cols)
        : row(rows), col(cols), values(static_cast<std::size_t>(std::max(rows, 0) * std::max(cols, 0))) {}

    // The cell at (i, j); null outside the array or when the stored size does not match the cells.
    DataItem* target(int i, int j) {
        if (!Holds(i, j)) return nullptr;
        return &values[static_cast<std::size_t>(j + i * col)];
    }
    const DataItem* target(int i, int j) const {
        if (!Holds(i, j)) return nullptr;
        return &values[static_cast<std::size_t>(j + i * col)];
    }
    bool SizeMatches() const {
        return row >= 0 && col >= 0 && static_cast<std::size_t>(row) * static_cast<std::size_t>(col) == values.size();
    }

private:
    bool Holds(int i, int j) const { return SizeMatches() && i >= 0 && i < row && j >= 0 && j < col; }
};

// A collect target: collect `targetNum` pieces of `target` (of `color` where it counts by colour).
// A slot whose target is None is empty.
struct CollectItem {
    int targetNum = 0;
    TBlockColor color = TBlockColor::None;
    GameElements target = GameElements::None;

    // Run-time only: the collected count and the counts the top bar shows while flights run.
    int currentNum = 0;
    int temp_currentNum = 0;
    int temp_targetNum = 0;

    CollectItem() = default;
    CollectItem(const CollectItem& o, FreshCopy)
        : targetNum(o.targetNum),
          color(o.color),
          target(o.target),
          currentNum(o.currentNum),
          temp_currentNum(o.currentNum),
          temp_targetNum(o.targetNum) {}

    bool IsFinished() const { return target != GameElements::None && targetNum > 0 && currentNum >= targetNum; }
    bool IsTempFinished() const {
        return target != GameElements::None && temp_targetNum > 0 && temp_currentNum >= temp_targetNum;
    }
};

// A stage-wide budget of special drops of one element.
struct TotalDropCount {
    GameElements element = GameElements::None;
    int totalCount = 0;
    friend bool operator==(const TotalDropCount&, const TotalDropCount&) = default;
};

// One element a birth cell may drop, `count` times (for Block the count does not limit).
struct DropConfig {
    GameElements element = GameElements::None;
    int hp = 0;
    int count = 0;

    // Run-time only: how many have dropped.
    int dropCount = 0;

    DropConfig() = default;
    DropConfig(int count_, GameElements element_, int hp_) : element(element_), hp(hp_), count(count_) {}
    DropConfig(const DropConfig& o, FreshCopy) : element(o.element), hp(o.hp), count(o.count) {}

    bool DropFinished() const { return dropCount >= count; }
    void ReduceCount() { ++dropCount; }
};

// The drop rules of one birth cell.
struct DropData {
    std::vector<DropConfig> specialDropConfigs;
    std::vector<int> colorWeight;
    int normalPercent = 0;

    DropData() = default;
    DropData(const DropData& o, FreshCopy) : colorWeight(o.colorWeight), normalPercent(o.normalPercent) {
        specialDropConfigs.reserve(o.specialDropConfigs.size());
        for (const DropConfig& c : o.specialDropConfigs) specialDropConfigs.emplace_back(c, kFreshCopy);
    }

    // The first config of that element, or null.
    DropConfig* GetDropConfig(GameElements element);
    bool HasCustomColorWeight() const { return !colorWeight.empty(); }
    // The config a birth cell uses for a new piece without interval drops: by the special-drop
    // priority, the first Block config at once, else the first config of the element that has
    // drops left (whose drop count then goes up); null when none.
    DropConfig* GetNormalDropConfig();
};

// A portal link into the keyed cell; `from` equal to UnAvailablePos links nothing.
struct Portal {
    Position from = Position::UnAvailablePos;
    Position to = Position::UnAvailablePos;
    int flag = 0;
    friend bool operator==(const Portal&, const Portal&) = default;
};

// A floor link record; no stage field holds it.
struct Floor {
    Position next = Position::UnAvailablePos;
    Position last = Position::UnAvailablePos;
    friend bool operator==(const Floor&, const Floor&) = default;
};

struct SpBoxTarget {
    int hp = 0;
    int score = 0;
    friend bool operator==(const SpBoxTarget&, const SpBoxTarget&) = default;
};

// What sits inside the ice cage of the keyed cell.
struct IceCageData {
    GameElements elements = GameElements::Block;
    int hp = 1;
    TBlockColor color = TBlockColor::None;

    IceCageData() = default;
    IceCageData(GameElements elements_, int hp_, TBlockColor color_) : elements(elements_), hp(hp_), color(color_) {}
    friend bool operator==(const IceCageData&, const IceCageData&) = default;
};

// The weights of the five outcomes of the lucky bag on the keyed cell.
struct FukubukuroData {
    std::vector<int> Weight = std::vector<int>(StageLayout::FukubukuroWeightCount, 1);

    FukubukuroData() = default;
    // Keeps the first five entries of `weight`.
    explicit FukubukuroData(const std::vector<int>& weight)
        : Weight(weight.begin(), weight.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                   weight.size(), StageLayout::FukubukuroWeightCount))) {}
    friend bool operator==(const FukubukuroData&, const FukubukuroData&) = default;
};

using DictDrop = Serialization<DropData>;
using DictPortal = Serialization<Portal>;
using DictSpBoxTarget = Serialization<SpBoxTarget>;
using DictIceCage = Serialization<IceCageData>;
using DictFukubukuroData = Serialization<FukubukuroData>;
using DictFloor = Serialization<Floor>;

}  // namespace stagedata
