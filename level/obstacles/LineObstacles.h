#pragma once
// Records and containers of the obstacles that lie on a straight run of cells: band tape, hard
// pipe and growing grass. `coverLength` counts the cells beyond the anchor, so a line covers
// coverLength + 1 cells: cell k, for k = 0 to coverLength, is StepFrom(point, growDir, k).
// GetBlock answers for the anchor only; GetOrginalBlock for any cell of the line.

#include <vector>

#include "level/ObstacleFrame.h"

namespace stagedata {

template <class Self, GameElements E>
struct LineRecord : ObstacleRecordFrame<Self> {
    static constexpr GameElements kElement = E;
    Position point;
    TDirection growDir = TDirection::EDir_Up;
    int coverLength = 0;
    // Run-time: hits on the line that have started and not yet ended. Each start claims the
    // cell just below the ones earlier unfinished hits claimed, so hits made in one frame
    // empty distinct cells.
    int startedHits = 0;

    LineRecord() = default;
    LineRecord(const LineRecord& o) = default;
    LineRecord& operator=(const LineRecord& o) = default;

    Position Anchor() const { return point; }
    bool InRange(int x, int y) const { return InLine(point, growDir, coverLength, x, y); }
    template <class F>
    void ForEachCell(F&& f) const {
        ForEachLineCell(point, growDir, coverLength, f);
    }
    int InitLayerHp() const { return 1; }
    bool Finds(int x, int y) const { return point.x == x && point.y == y; }

    // Cells 0 to coverLength, in that order.
    std::vector<Position> GetAllCoverPos() const {
        std::vector<Position> cells;
        ForEachCell([&](int x, int y) { cells.emplace_back(x, y); });
        return cells;
    }

protected:
    void CopyPlacement(const LineRecord& o) {
        point = o.point;
        growDir = o.growDir;
        coverLength = o.coverLength;
    }
};

struct BandTape : LineRecord<BandTape, GameElements::BandTape> {
    BandTape() = default;
    BandTape(const BandTape& o, FreshCopy) { CopyPlacement(o); }
};

struct HardPipe : LineRecord<HardPipe, GameElements::HardPipe> {
    HardPipe() = default;
    HardPipe(const HardPipe& o, FreshCopy) { CopyPlacement(o); }
};

struct GrowGrass : LineRecord<GrowGrass, GameElements::GrowGrass> {
    // Run-time: hit since the last growth check, which clears it.
    bool hitInStep = false;
    GrowGrass() = default;
    GrowGrass(const GrowGrass& o, FreshCopy) { CopyPlacement(o); }
};

template <class Record>
struct LineList : ObstacleList<Record> {
    using ObstacleList<Record>::ObstacleList;
    // The first line that covers the cell, or null.
    Record* GetOrginalBlock(int x, int y) { return this->Covering(x, y); }
    const Record* GetOrginalBlock(int x, int y) const { return this->Covering(x, y); }
};

struct ListBandTape : LineList<BandTape> {
    using LineList<BandTape>::LineList;
    static constexpr const char* kStoredName = "bandTypes";
    std::vector<BandTape>& bandTypes() { return m_list; }
    const std::vector<BandTape>& bandTypes() const { return m_list; }
};

struct ListHardPipe : LineList<HardPipe> {
    using LineList<HardPipe>::LineList;
    static constexpr const char* kStoredName = "hardPipes";
    std::vector<HardPipe>& hardPipes() { return m_list; }
    const std::vector<HardPipe>& hardPipes() const { return m_list; }
};

struct ListGrowGrass : LineList<GrowGrass> {
    using LineList<GrowGrass>::LineList;
    static constexpr const char* kStoredName = "growGrasses";
    std::vector<GrowGrass>& growGrasses() { return m_list; }
    const std::vector<GrowGrass>& growGrasses() const { return m_list; }
};

}  // namespace stagedata
