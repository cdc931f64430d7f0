#pragma once
// Records and containers of the obstacles that cover a square of cells from their anchor: the
// 2 x 2 kinds (machine, hard machine, ice box, juice box, colour machine, explode box, fruit box,
// bowling box, mole box) and the 3 x 3 neon box.

#include <array>
#include <vector>

#include "level/ObstacleFrame.h"

namespace stagedata {

// The anchor `point` and an n x n footprint; the footprint cells carry the element with hp 1.
template <GameElements E, int N>
struct SquarePlacement {
    static constexpr GameElements kElement = E;
    static constexpr int kSize = N;
    Position point;

    Position Anchor() const { return point; }
    bool InRange(int x, int y) const { return InSquare(point, N, x, y); }
    template <class F>
    void ForEachCell(F&& f) const {
        ForEachSquareCell(point, N, f);
    }
    int InitLayerHp() const { return 1; }
};

// A square kind whose stored fields are `point` and `hp`.
template <class Self, GameElements E, int N>
struct SquareHpRecord : ObstacleRecordFrame<Self>, SquarePlacement<E, N> {
    int hp = ElementTable::GetElementMaxHp(E);

    using SquarePlacement<E, N>::InRange;
};

struct Machine : SquareHpRecord<Machine, GameElements::Machine, 2> {
    Machine() = default;
    Machine(const Machine& o, FreshCopy) {
        point = o.point;
        hp = o.hp;
    }
};

struct HardMachine : SquareHpRecord<HardMachine, GameElements::HardMachine, 2> {
    HardMachine() = default;
    HardMachine(const HardMachine& o, FreshCopy) {
        point = o.point;
        hp = o.hp;
    }
};

struct IceBox : SquareHpRecord<IceBox, GameElements::IceBox, 2> {
    IceBox() = default;
    IceBox(const IceBox& o, FreshCopy) {
        point = o.point;
        hp = o.hp;
    }
};

struct JuiceBox : SquareHpRecord<JuiceBox, GameElements::JuiceBox, 2> {
    // Run-time: the door is open; the action position of the first hit let through to the shut
    // door (a fresh unique position once the door has opened).
    bool firstHitted = false;
    Position firstActionPos = Position::UnAvailablePos;

    JuiceBox() = default;
    JuiceBox(const JuiceBox& o, FreshCopy) {
        point = o.point;
        hp = o.hp;
    }
};

struct FruitBox : SquareHpRecord<FruitBox, GameElements::FruitBox, 2> {
    static constexpr int GenFruitCount = 3;
    // Run-time: the cells chosen for fruit, in draw order, and the candidates of the row being
    // scanned, in the order they were added.
    std::vector<Position> genPos;
    std::vector<Position> tmpContainer;

    FruitBox() = default;
    FruitBox(const FruitBox& o, FreshCopy) {
        point = o.point;
        hp = o.hp;
    }
};

struct ColorMachine : SquareHpRecord<ColorMachine, GameElements::ColorMachine, 2> {
    // The fixed colour of each of the four slots, None for a colour drawn at placement.
    std::vector<TBlockColor> dataColors = std::vector<TBlockColor>(4, TBlockColor::None);
    // Run-time: each slot's colour in play and whether it has been knocked out.
    std::array<TBlockColor, 4> runColors{TBlockColor::None, TBlockColor::None, TBlockColor::None, TBlockColor::None};
    std::array<bool, 4> hits{};

    ColorMachine() = default;
    ColorMachine(const ColorMachine& o, FreshCopy) : dataColors(o.dataColors) {
        point = o.point;
        hp = o.hp;
    }
};

// Stores only its anchor; its strength is its colour slots, so the frame's hp rule does not apply.
struct ExplodeBox : ObstacleRecordFrame<ExplodeBox>, SquarePlacement<GameElements::ExplodeBox, 2> {
    // Run-time: the eight charges, None once removed (all None until placed).
    std::array<TBlockColor, 8> color{TBlockColor::None, TBlockColor::None, TBlockColor::None, TBlockColor::None,
                                     TBlockColor::None, TBlockColor::None, TBlockColor::None, TBlockColor::None};

    ExplodeBox() = default;
    ExplodeBox(const ExplodeBox& o, FreshCopy) { point = o.point; }

    using SquarePlacement::InRange;
};

struct NeonBox : SquareHpRecord<NeonBox, GameElements::NeonBox, 3> {
    // The colours the box cycles through.
    std::vector<TBlockColor> colorList;
    // Run-time: the cycle in use, built at placement, and the index of the current colour in it.
    std::vector<TBlockColor> colorListRunTime;
    int ColorIndex = 0;

    NeonBox() = default;
    NeonBox(const NeonBox& o, FreshCopy) : colorList(o.colorList) {
        point = o.point;
        hp = o.hp;
    }

    // The current colour, and the one before it in the cycle; None while the cycle is empty.
    TBlockColor GetCurrentColor() const { return ColorAt(ColorIndex); }
    TBlockColor GetLastColor() const {
        const int n = static_cast<int>(colorListRunTime.size());
        return n == 0 ? TBlockColor::None : ColorAt(ColorIndex == 0 ? n - 1 : ColorIndex - 1);
    }

private:
    TBlockColor ColorAt(int i) const {
        return i >= 0 && i < static_cast<int>(colorListRunTime.size()) ? colorListRunTime[static_cast<std::size_t>(i)]
                                                                        : TBlockColor::None;
    }
};

// The bowling box keeps its anchor in `boxPosition`.
struct BowlingBox : ObstacleRecordFrame<BowlingBox> {
    static constexpr GameElements kElement = GameElements::BowlingBox;
    Position boxPosition;
    int hp = ElementTable::GetElementMaxHp(kElement);

    BowlingBox() = default;
    BowlingBox(const BowlingBox& o, FreshCopy) : boxPosition(o.boxPosition), hp(o.hp) {}

    Position Anchor() const { return boxPosition; }
    bool InRange(int x, int y) const { return InSquare(boxPosition, 2, x, y); }
    template <class F>
    void ForEachCell(F&& f) const {
        ForEachSquareCell(boxPosition, 2, f);
    }
    int InitLayerHp() const { return 1; }
};

// The mole box keeps its anchor in `position`.
struct MoleBox : ObstacleRecordFrame<MoleBox> {
    static constexpr GameElements kElement = GameElements::MoleBox;
    Position position;
    int hp = ElementTable::GetElementMaxHp(kElement);
    // Run-time: the box has been hit since the last accepted move.
    bool HasBlow = false;

    MoleBox() = default;
    MoleBox(const MoleBox& o, FreshCopy) : position(o.position), hp(o.hp) {}

    Position Anchor() const { return position; }
    bool InRange(int x, int y) const { return InSquare(position, 2, x, y); }
    template <class F>
    void ForEachCell(F&& f) const {
        ForEachSquareCell(position, 2, f);
    }
    int InitLayerHp() const { return 1; }
};

// A list container whose records the stage file stores under `Member`.
#define HT_STAGE_OBSTACLE_LIST(Name, Record, Member)                        \
    struct Name : ObstacleList<Record> {                                    \
        using ObstacleList<Record>::ObstacleList;                           \
        static constexpr const char* kStoredName = #Member;                 \
        std::vector<Record>& Member() { return m_list; }                    \
        const std::vector<Record>& Member() const { return m_list; }        \
    }

HT_STAGE_OBSTACLE_LIST(ListMachine, Machine, machines);
HT_STAGE_OBSTACLE_LIST(ListHardMachine, HardMachine, hardMachines);
HT_STAGE_OBSTACLE_LIST(ListIceBox, IceBox, IceBoxs);
HT_STAGE_OBSTACLE_LIST(ListJuiceBox, JuiceBox, juiceBoxs);
HT_STAGE_OBSTACLE_LIST(ListFruitBox, FruitBox, fruitBoxs);
HT_STAGE_OBSTACLE_LIST(ListColorMachine, ColorMachine, colorMachines);
HT_STAGE_OBSTACLE_LIST(ListExplodeBox, ExplodeBox, explodeBoxs);
HT_STAGE_OBSTACLE_LIST(ListMoleBox, MoleBox, moleBoxs);

struct ListNeonBox : ObstacleList<NeonBox> {
    using ObstacleList<NeonBox>::ObstacleList;
    static constexpr const char* kStoredName = "neonBoxs";
    std::vector<NeonBox>& neonBoxs() { return m_list; }
    const std::vector<NeonBox>& neonBoxs() const { return m_list; }
    // Run-time: the wait between arming a colour change and the change, and the real time at
    // which it was last armed.
    float m_delay = 0.35f;
    float m_startTime = 0.0f;
};

struct ListBowlingBox : ObstacleList<BowlingBox> {
    using ObstacleList<BowlingBox>::ObstacleList;
    static constexpr const char* kStoredName = "Bowlings";
    std::vector<BowlingBox>& Bowlings() { return m_list; }
    const std::vector<BowlingBox>& Bowlings() const { return m_list; }

    // The first bowling box whose square holds the cell, or null.
    BowlingBox* GetBowlingBox(int x, int y) { return GetBlock(x, y); }
    const BowlingBox* GetBowlingBox(int x, int y) const { return GetBlock(x, y); }
};

}  // namespace stagedata
