/*
 * Translates between element values and their names through one table whose index is the element's
 * integer value. Both directions use that table, so a new element needs its name at the matching
 * position, or the names after it shift.
 */
#include "level/LevelTypes.h"

#include <array>

namespace {

// Indexed by element value.
constexpr std::array<std::string_view, StageLayout::ElementCount> kElementNames = {
    "None",         "Block",        "LineHorizontal", "LineVertical",  "Bomb",       "Rainbow",
    "FlyBomb",      "Box",          "Ice",            "JuiceBox",      "Hat",        "Egg",
    "Vase",         "Cake",         "ColorMachine",   "IceBox",        "Foam",       "HardMachine",
    "Machine",      "Fruit",        "HardIce",        "Palette",       "FourFlower", "Statue",
    "Curtain",      "IceCage",      "Susliks",        "GrowGrass",     "GlassBox",   "Nut",
    "Reward",       "Link",         "Cage",           "BlueBasket",    "BandTape",   "UnderCream",
    "UnderCreamCan", "ExplodeBox",  "Piggy",          "CupsGroup",     "FruitBox",   "Crystal",
    "Rocket",       "NeonBox",      "Chess",          "HardPipe",      "DogFood",    "BowlingBox",
    "BowTieBox",    "Crucible",     "Pumpkin",        "Fukubukuro",    "Lantern",    "HardTiles",
    "SeedBox",      "GameAreaSeed", "SoftSweets",     "Emitter",       "Duckling",   "MoleBox",
    "TreasureBottle", "TreasureMap",
};

}  // namespace

std::string_view ElementName(GameElements element) {
    const int v = ToInt(element);
    // Must come before the cast to an unsigned index, since the enumeration can hold negative or
    // too large values read from a file. Max itself also gives an empty view.
    if (!IsElementValue(v)) return {};
    return kElementNames[static_cast<std::size_t>(v)];
}

// Linear search with an exact, case-sensitive match: "Box" is found at index 7 and gives the
// element of value 7, while "box" gives Max.
GameElements ElementFromName(std::string_view name) {
    for (std::size_t i = 0; i < kElementNames.size(); ++i) {
        if (kElementNames[i] == name) return static_cast<GameElements>(i);
    }
    return GameElements::Max;
}
