#include "level/ElementTable.h"

namespace {

// Both tables are indexed by element value 0 to 61.
constexpr std::array<int, StageLayout::ElementCount> kDefaultLayer = {
    5, 5, 5, 5, 5, 5, 5,                               // None .. FlyBomb
    6, 4, 7, 6, 5, 5, 5, 7, 7, 8, 7, 7, 5, 4, 6, 6,    // Box .. FourFlower
    6, 10, 5, 6, 7, 6, 5, 5, 7, 7, 6, 7, 4, 5, 7, 5,   // Statue .. Piggy
    7, 7, 5, 7, 7, 5, 7, 6, 7, 5, 6, 5, 5, 5, 8, 6,    // CupsGroup .. SeedBox
    4, 7, 6, 5, 7,                                     // GameAreaSeed .. MoleBox
    5, 5,                                              // TreasureBottle, TreasureMap
};

constexpr std::array<int, StageLayout::ElementCount> kMaxHp = {
    1, 1, 1, 1, 1, 1, 1,                               // None .. FlyBomb
    4, 2, 10, 1, 1, 2, 3, 4, 5, 3, 5, 4, 1, 2, 1, 4,   // Box .. FourFlower
    3, 1, 2, 2, 1, 5, 3, 1, 5, 2, 3, 1, 1, 2, 1, 1,    // Statue .. Piggy
    1, 5, 2, 1, 9, 1, 1, 1, 7, 2, 3, 2, 3, 2, 1, 3,    // CupsGroup .. SeedBox
    2, 4, 1, 4, 4,                                     // GameAreaSeed .. MoleBox
    2, 1,                                              // TreasureBottle, TreasureMap
};

}  // namespace

int ElementTable::GetElementLayer(GameElements element) {
    const int v = ToInt(element);
    return IsElementValue(v) ? kDefaultLayer[static_cast<std::size_t>(v)] : 5;
}

int ElementTable::GetElementMaxHp(GameElements element) {
    const int v = ToInt(element);
    return IsElementValue(v) ? kMaxHp[static_cast<std::size_t>(v)] : 1;
}
