#pragma once
// Records and containers of the obstacles with footprints of their own shape: the curtain (a
// rectangle), the cup group and the link group (listed cells), the rocket (two cells), soft
// sweets (a piece of up to 2 x 2 cells) and the treasure map (no cell of its own).

#include <map>
#include <utility>
#include <vector>

#include "level/ObstacleFrame.h"

namespace stagedata {

struct Curtain : ObstacleRecordFrame<Curtain> {
    static constexpr GameElements kElement = GameElements::Curtain;
    Position pointStart;
    Position pointEnd;
    CollectItem collectItem;
    // Run-time: set by the curtain's view once laid out; set when a collected piece lands and
    // cleared by the view once it has redrawn its counter.
    bool inited = false;
    bool needProcessCollect = false;

    Curtain() = default;
    Curtain(const Curtain& o, FreshCopy)
        : pointStart(o.pointStart), pointEnd(o.pointEnd), collectItem(o.collectItem, kFreshCopy) {}

    Position Anchor() const { return pointStart; }
    bool InRange(int x, int y) const { return InRect(pointStart, pointEnd, x, y); }
    template <class F>
    void ForEachCell(F&& f) const {
        ForEachRectCell(pointStart, pointEnd, f);
    }
    int InitLayerHp() const { return 1; }
};

struct CupsGroup : ObstacleRecordFrame<CupsGroup> {
    static constexpr GameElements kElement = GameElements::CupsGroup;
    struct CupsGroupPoint {
        Position point;
        // Run-time: set by the cup's first hit, never cleared.
        bool hited = false;
        CupsGroupPoint() = default;
        CupsGroupPoint(const Position& p) : point(p) {}
    };
    std::vector<CupsGroupPoint> cupsList;

    CupsGroup() = default;
    // New cups on the source's cells, none hit.
    CupsGroup(const CupsGroup& o, FreshCopy) {
        cupsList.reserve(o.cupsList.size());
        for (const CupsGroupPoint& c : o.cupsList) cupsList.emplace_back(c.point);
    }

    Position Anchor() const { return cupsList.empty() ? Position() : cupsList.front().point; }
    bool InRange(int x, int y) const {
        for (const CupsGroupPoint& c : cupsList) {
            if (c.point.x == x && c.point.y == y) return true;
        }
        return false;
    }
    template <class F>
    void ForEachCell(F&& f) const {
        for (const CupsGroupPoint& c : cupsList) f(c.point.x, c.point.y);
    }
    int InitLayerHp() const { return 1; }
};

struct LinkGroup : ObstacleRecordFrame<LinkGroup> {
    static constexpr GameElements kElement = GameElements::Link;
    std::vector<Position> links;
    // Run-time: set once the group detonates; the wave style recorded for each cell (by cell
    // index) whose view has asked.
    bool hasSentCommand = false;
    std::map<int, int> useWave;

    LinkGroup() = default;
    LinkGroup(const LinkGroup& o, FreshCopy) : links(o.links) {}

    Position Anchor() const { return links.empty() ? Position() : links.front(); }
    bool InRange(int x, int y) const {
        for (const Position& p : links) {
            if (p.x == x && p.y == y) return true;
        }
        return false;
    }
    template <class F>
    void ForEachCell(F&& f) const {
        for (const Position& p : links) f(p.x, p.y);
    }
    // Every link cell starts at the element's maximum hp; the hp of a link lives in its layer.
    int InitLayerHp() const { return ElementTable::GetElementMaxHp(GameElements::Link); }
};

struct Rocket : ObstacleRecordFrame<Rocket> {
    static constexpr GameElements kElement = GameElements::Rocket;
    Position point;
    TDirection dir = TDirection::EDir_Up;
    TBlockColor color = TBlockColor::None;
    int count = 0;
    // Run-time: pieces accepted (their flight started), pieces arrived, and whether the rocket
    // has left the board.
    int collectedCount = 0;
    int temp_collectCount = 0;
    bool destoryed = false;

    Rocket() = default;
    Rocket(const Rocket& o, FreshCopy) : point(o.point), dir(o.dir), color(o.color), count(o.count) {}

    // Up and down make a vertical rocket (anchor and the cell below), every other direction a
    // horizontal one (anchor and the cell to its right).
    bool IsVertical() const { return dir == TDirection::EDir_Up || dir == TDirection::EDir_Down; }
    Position SecondCell() const { return IsVertical() ? Position(point.x, point.y + 1) : Position(point.x + 1, point.y); }
    Position Anchor() const { return point; }
    bool InRange(int x, int y) const {
        const Position second = SecondCell();
        return (point.x == x && point.y == y) || (second.x == x && second.y == y);
    }
    template <class F>
    void ForEachCell(F&& f) const {
        f(point.x, point.y);
        const Position second = SecondCell();
        f(second.x, second.y);
    }
    int InitLayerHp() const { return 1; }
};

// A stage places big pieces of 2 x 2 cells; smaller pieces come from play.
struct SoftSweetsData : ObstacleRecordFrame<SoftSweetsData> {
    static constexpr GameElements kElement = GameElements::SoftSweets;
    static constexpr int kPlacedHp = 4;
    // Shape codes of a thrown piece: small, lying medium (second cell to the right), standing
    // medium (second cell below).
    static constexpr int kSmall = 1;
    static constexpr int kLying = 2;
    static constexpr int kStanding = 3;
    Position position;
    int hp = kPlacedHp;
    // Run-time: the size (4 big, 2 medium, 1 small) and whether a medium piece stands; the
    // medium pieces a bursting big piece is about to throw (cell, shape code) in planning order.
    int MaxHp = kPlacedHp;
    bool showState = false;
    std::vector<std::pair<Position, int>> m_tempGenPost;

    SoftSweetsData() = default;
    SoftSweetsData(int x, int y, int hp_, int maxHp, bool standing)
        : position(x, y), hp(hp_), MaxHp(maxHp), showState(standing) {}
    // Every copied piece is a new big piece on the source's cell, whatever hp the source holds.
    SoftSweetsData(const SoftSweetsData& o, FreshCopy) : position(o.position) {}

    Position Anchor() const { return position; }
    // The cells the piece covers, by its shape.
    bool InRange(int x, int y) const {
        if (MaxHp >= 4) return InSquare(position, 2, x, y);
        if (x == position.x && y == position.y) return true;
        if (MaxHp == 2) return showState ? (x == position.x && y == position.y + 1) : (x == position.x + 1 && y == position.y);
        return false;
    }
    template <class F>
    void ForEachCell(F&& f) const {
        if (MaxHp >= 4) {
            ForEachSquareCell(position, 2, f);
        } else if (MaxHp == 2) {
            f(position.x, position.y);
            if (showState) {
                f(position.x, position.y + 1);
            } else {
                f(position.x + 1, position.y);
            }
        } else {
            f(position.x, position.y);
        }
    }
    int InitLayerHp() const { return 1; }
};

// A counter store; it places nothing on the board and every lookup takes the first map.
struct TreasureMap : ObstacleRecordFrame<TreasureMap> {
    static constexpr GameElements kElement = GameElements::TreasureMap;
    Position point;
    int needCollectCount = 0;
    // Run-time: bottles taken, and whether the map has been taken off.
    int collectedCount = 0;
    bool destoryed = false;

    TreasureMap() = default;
    TreasureMap(const TreasureMap& o, FreshCopy) : point(o.point), needCollectCount(o.needCollectCount) {}

    Position Anchor() const { return point; }
    bool InRange(int, int) const { return false; }
    template <class F>
    void ForEachCell(F&&) const {}
    int InitLayerHp() const { return 1; }
    bool Finds(int, int) const { return true; }
};

struct ListCurtain : ObstacleList<Curtain> {
    using ObstacleList<Curtain>::ObstacleList;
    static constexpr const char* kStoredName = "curtains";
    std::vector<Curtain>& curtains() { return m_list; }
    const std::vector<Curtain>& curtains() const { return m_list; }
};

struct ListCupsGroup : ObstacleList<CupsGroup> {
    using ObstacleList<CupsGroup>::ObstacleList;
    static constexpr const char* kStoredName = "cupsGroups";
    std::vector<CupsGroup>& cupsGroups() { return m_list; }
    const std::vector<CupsGroup>& cupsGroups() const { return m_list; }
};

struct ListLink : ObstacleList<LinkGroup> {
    using ObstacleList<LinkGroup>::ObstacleList;
    static constexpr const char* kStoredName = "Links";
    std::vector<LinkGroup>& Links() { return m_list; }
    const std::vector<LinkGroup>& Links() const { return m_list; }
};

struct ListRocket : ObstacleList<Rocket> {
    using ObstacleList<Rocket>::ObstacleList;
    static constexpr const char* kStoredName = "Rockets";
    std::vector<Rocket>& Rockets() { return m_list; }
    const std::vector<Rocket>& Rockets() const { return m_list; }
    // Run-time: the colour-6 pieces the colour-6 rockets still needed when the list was placed.
    int totalColor6Count = 0;
    int GetColor6NeedCount() const {
        int need = 0;
        for (const Rocket& r : m_list) {
            if (r.color == TBlockColor::Color6) need += r.count - r.collectedCount;
        }
        return need;
    }
};

struct ListSoftSweetsData : ObstacleList<SoftSweetsData> {
    using ObstacleList<SoftSweetsData>::ObstacleList;
    static constexpr const char* kStoredName = "softSweets";
    std::vector<SoftSweetsData>& softSweets() { return m_list; }
    const std::vector<SoftSweetsData>& softSweets() const { return m_list; }
    // Run-time: the pieces made during play, in the order they were made (spent ones stay), and
    // the cells reserved for medium pieces in flight (cell index, shape code) in reserving order.
    std::vector<SoftSweetsData> tempCreationSoftSweets;
    std::vector<std::pair<int, int>> TempGendPost;

    // The piece covering the cell: the stage's pieces first, then those made in play; a spent
    // piece answers only for a cell no live piece covers.
    SoftSweetsData* GetBlock(int x, int y) {
        SoftSweetsData* spent = nullptr;
        for (std::vector<SoftSweetsData>* list : {&m_list, &tempCreationSoftSweets}) {
            for (SoftSweetsData& r : *list) {
                if (!r.InRange(x, y)) continue;
                if (r.hp > 0) return &r;
                if (!spent) spent = &r;
            }
        }
        return spent;
    }
    const SoftSweetsData* GetBlock(int x, int y) const { return const_cast<ListSoftSweetsData*>(this)->GetBlock(x, y); }
    // Whether any piece, spent ones made in play included, covers the cell.
    bool IsRangeTempSoftSweets(int x, int y) const {
        for (const std::vector<SoftSweetsData>* list : {&m_list, &tempCreationSoftSweets}) {
            for (const SoftSweetsData& r : *list) {
                if (r.InRange(x, y)) return true;
            }
        }
        return false;
    }
    bool IsReserved(int index) const {
        for (const auto& entry : TempGendPost) {
            if (entry.first == index) return true;
        }
        return false;
    }
};

struct ListTreasureMap : ObstacleList<TreasureMap> {
    using ObstacleList<TreasureMap>::ObstacleList;
    static constexpr const char* kStoredName = "mapList";
    std::vector<TreasureMap>& mapList() { return m_list; }
    const std::vector<TreasureMap>& mapList() const { return m_list; }
};

}  // namespace stagedata
