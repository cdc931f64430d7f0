#pragma once
// The board's enumerations as the stage files store them (every value is written as its integer)
// and the fixed sizes of the stage layout. The element catalogue, GameElements, is one of the
// game's enumerations that setting records carry too (framework/settings/records/GameEnums.h).
//
// The enumerations are scoped and keep an int underlying type, so a value read from a file that
// lies outside the named members is still representable; the stage validator decides whether it
// may be played.

#include <string_view>

#include "framework/settings/records/GameEnums.h"

// Layer indexes of a cell; `Max` is the number of entries of a cell's `Grids`.
enum class GameLayer : int {
    None = 0,
    Layer1 = 1,
    Layer2 = 2,
    Layer3 = 3,
    Layer4 = 4,
    Layer5 = 5,
    Layer6 = 6,
    Layer7 = 7,
    Layer8 = 8,
    Layer9 = 9,
    Layer10 = 10,
    Max = 11,
};

enum class TBlockColor : int {
    None = 0,
    Color1 = 1,
    Color2 = 2,
    Color3 = 3,
    Color4 = 4,
    Color5 = 5,
    Color6 = 6,
    MaxCount = 7,
};

// Position of each flag in a cell's flag array.
enum class GridFlag : int {
    Generate = 0,
    Exit = 1,
    Portal = 2,
    FruitExit = 3,
    SpBoxTarget = 4,
    Max = 5,
};

// Directions between cells; rows grow downwards, so up is y - 1.
enum class TDirection : int {
    None = -2,
    EDir_InSitu = -1,
    EDir_Up = 0,
    EDir_Right = 1,
    EDir_Down = 2,
    EDir_Left = 3,
    EDir_RightUp = 4,
    EDir_RightDown = 5,
    EDir_LeftDown = 6,
    EDir_LeftUp = 7,
};

// The cause of a hit, as obstacle records receive it with a hit.
enum class HitType : int {
    None = 0,
    Match = 1,
    LineBomb = 2,
    Bomb = 3,
    Rainbow = 4,
    Item = 5,
    FlyBomb = 6,
    SideMatch = 7,
    DoubleRainbow = 8,
    MergeBomb = 9,
    Basket = 10,
    FruitBox = 11,
    CreationPumpkin = 12,
};

// Fixed sizes of the current stage layout.
namespace StageLayout {
inline constexpr int BlockCountX = 9;       // columns, x from 0 to 8
inline constexpr int BlockCountY = 11;      // rows, y from 0 to 10
inline constexpr int CellCount = BlockCountX * BlockCountY;  // cell indexes 0 to 98
inline constexpr int LayerCount = static_cast<int>(GameLayer::Max);
inline constexpr int ElementCount = static_cast<int>(GameElements::Max);
inline constexpr int FlagCount = static_cast<int>(GridFlag::Max);
inline constexpr int CollectTargetCount = 4;
inline constexpr int MaxDropCounts = 7;
inline constexpr int FukubukuroWeightCount = 5;
inline constexpr int MaxColorCount = 6;
}  // namespace StageLayout

constexpr int ToInt(GameElements e) { return static_cast<int>(e); }
constexpr int ToInt(GameLayer l) { return static_cast<int>(l); }
constexpr int ToInt(TBlockColor c) { return static_cast<int>(c); }
constexpr int ToInt(GridFlag f) { return static_cast<int>(f); }
constexpr int ToInt(TDirection d) { return static_cast<int>(d); }
constexpr int ToInt(HitType h) { return static_cast<int>(h); }

constexpr bool IsElementValue(int v) { return v >= 0 && v < StageLayout::ElementCount; }
constexpr bool IsColorValue(int v) { return v >= 0 && v < static_cast<int>(TBlockColor::MaxCount); }
// One of the eight directions that move from a cell (not None, not in place).
constexpr bool IsMovingDirection(int v) { return v >= 0 && v <= 7; }

// The member name of an element ("Machine"), or an empty view for a value outside the catalogue.
std::string_view ElementName(GameElements element);
// The element of a member name; Max when the name is not one of the catalogue.
GameElements ElementFromName(std::string_view name);
