#pragma once
// Records and containers of the one-cell obstacles: four-flower and palette (lists), and the blue
// basket, crucible and seed box, whose containers are dictionaries keyed by the cell index of the
// record's own cell.

#include <utility>
#include <vector>

#include "level/ObstacleFrame.h"

namespace stagedata {

struct FourFlower : ObstacleRecordFrame<FourFlower> {
    static constexpr GameElements kElement = GameElements::FourFlower;
    Position point;
    int hp = ElementTable::GetElementMaxHp(kElement);
    // Run-time: the four petal colours in petal order, each set once collected; drawn at
    // placement.
    std::vector<std::pair<TBlockColor, bool>> hitColors;

    FourFlower() = default;
    FourFlower(const FourFlower& o, FreshCopy) : point(o.point), hp(o.hp), hitColors(o.hitColors) {}

    // Every petal is collected.
    bool CollectAllColor() const {
        for (const auto& petal : hitColors) {
            if (!petal.second) return false;
        }
        return true;
    }

    Position Anchor() const { return point; }
    bool InRange(int x, int y) const { return point.x == x && point.y == y; }
    template <class F>
    void ForEachCell(F&& f) const {
        f(point.x, point.y);
    }
    // The flower's layer carries the record's hp.
    int InitLayerHp() const { return hp; }
};

struct Palette : ObstacleRecordFrame<Palette> {
    static constexpr GameElements kElement = GameElements::Palette;
    Position point;
    // Entry i is set once colour i + 1 is painted.
    std::vector<bool> hitColors = std::vector<bool>(5, false);

    Palette() = default;
    Palette(const Palette& o, FreshCopy) : point(o.point), hitColors(o.hitColors) {}

    Position Anchor() const { return point; }
    bool InRange(int x, int y) const { return point.x == x && point.y == y; }
    template <class F>
    void ForEachCell(F&& f) const {
        f(point.x, point.y);
    }
    int InitLayerHp() const { return 1; }
};

struct BlueBasket : ObstacleRecordFrame<BlueBasket> {
    static constexpr GameElements kElement = GameElements::BlueBasket;
    Position point;
    int hp = ElementTable::GetElementMaxHp(kElement);
    // Class-wide, for every basket of the level: items supplied (thrown or counted at once),
    // thrown items whose command has completed, and whether the baskets are closed.
    static inline int m_totalGenCount = 0;
    static inline int m_finishedCount = 0;
    static inline bool IsClose = false;
    // Run-time: the basket is empty and waits to throw; the cells of its last throw and the
    // candidates of its last search.
    bool IsNeedGen = false;
    static constexpr int GenBlockCount = 3;
    std::vector<int> genPos;
    std::vector<int> tmpContainer;

    BlueBasket() = default;
    BlueBasket(const BlueBasket& o, FreshCopy) : point(o.point), hp(o.hp) {}

    Position Anchor() const { return point; }
    bool InRange(int x, int y) const { return point.x == x && point.y == y; }
    template <class F>
    void ForEachCell(F&& f) const {
        f(point.x, point.y);
    }
    int InitLayerHp() const { return hp; }
};

struct Crucible : ObstacleRecordFrame<Crucible> {
    static constexpr GameElements kElement = GameElements::Crucible;
    Position position;
    int hp = ElementTable::GetElementMaxHp(kElement);
    // Chosen cells and candidates of the crucible's search; replaced at the first search.
    std::vector<int> m_genPos;
    std::vector<int> m_tempPos;
    // Class-wide: pumpkins supplied (thrown or counted at once), thrown pumpkins landed, and
    // whether the crucibles are closed.
    static inline int m_gatherCount = 0;
    static inline int m_fieldCount = 0;
    static inline bool IsClose = false;
    // Run-time: the crucible is empty and waits to throw.
    bool IsCreationPumpkin = false;
    static constexpr int GenBlockLength = 3;

    Crucible() = default;
    Crucible(const Crucible& o, FreshCopy) : position(o.position), hp(o.hp) {}

    Position Anchor() const { return position; }
    bool InRange(int x, int y) const { return position.x == x && position.y == y; }
    template <class F>
    void ForEachCell(F&& f) const {
        f(position.x, position.y);
    }
    int InitLayerHp() const { return 1; }
};

struct SeedBoxData : ObstacleRecordFrame<SeedBoxData> {
    static constexpr GameElements kElement = GameElements::SeedBox;
    Position position;
    int hp = ElementTable::GetElementMaxHp(kElement);
    // Class-wide: seeds supplied (thrown or counted at once), seed flights set up, and whether
    // the seed boxes are closed.
    static inline int m_TotalGenCount = 0;
    static inline int m_FinishedCound = 0;
    static inline bool IsClose = false;
    // Run-time: emptied and about to throw; whether this box has run the closing pass; the cells
    // of its last throw and the candidates of its last search.
    bool IsNeedGen = false;
    bool IsPlayClose = false;
    static constexpr int GenSeedCount = 3;
    std::vector<int> m_genPos;
    std::vector<int> m_tempContainer;

    SeedBoxData() = default;
    SeedBoxData(const SeedBoxData& o, FreshCopy) : position(o.position), hp(o.hp) {}

    Position Anchor() const { return position; }
    bool InRange(int x, int y) const { return position.x == x && position.y == y; }
    template <class F>
    void ForEachCell(F&& f) const {
        f(position.x, position.y);
    }
    int InitLayerHp() const { return hp; }
};

struct ListFourFlower : ObstacleList<FourFlower> {
    using ObstacleList<FourFlower>::ObstacleList;
    static constexpr const char* kStoredName = "fourFlowers";
    std::vector<FourFlower>& fourFlowers() { return m_list; }
    const std::vector<FourFlower>& fourFlowers() const { return m_list; }
};

struct ListPalette : ObstacleList<Palette> {
    using ObstacleList<Palette>::ObstacleList;
    static constexpr const char* kStoredName = "palettes";
    std::vector<Palette>& palettes() { return m_list; }
    const std::vector<Palette>& palettes() const { return m_list; }
};

using DictBlueBasket = ObstacleDictionary<BlueBasket>;
using DicCrucible = ObstacleDictionary<Crucible>;
using DicSeedBox = ObstacleDictionary<SeedBoxData>;

}  // namespace stagedata
