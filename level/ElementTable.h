#pragma once
// The per-element defaults that the stage model needs: each element's default cell layer, its
// maximum hp (the starting hp of a new obstacle record) and the order in which a birth cell's
// special drop configurations are tried.
//
// These are the same tables the board's rule set exposes; they live here, below the board, so
// that the stage model can use them, and the board's rules read them from here.

#include <array>

#include "level/LevelTypes.h"

class ElementTable {
public:
    ElementTable() = delete;

    // Default layer of an element (1 to 10); 5 for a value outside the catalogue.
    static int GetElementLayer(GameElements element);
    // Maximum hp of an element; 1 for a value outside the catalogue.
    static int GetElementMaxHp(GameElements element);

    // The elements a birth cell may drop as specials, highest priority first.
    static constexpr std::array<GameElements, 20> SpecialDropPrioritylevel = {
        GameElements::Cake,          GameElements::Vase,       GameElements::Egg,
        GameElements::IceCage,       GameElements::Fruit,      GameElements::Nut,
        GameElements::UnderCreamCan, GameElements::Piggy,      GameElements::Crystal,
        GameElements::Chess,         GameElements::BowTieBox,  GameElements::Fukubukuro,
        GameElements::Lantern,       GameElements::Duckling,   GameElements::Reward,
        GameElements::LineHorizontal, GameElements::LineVertical, GameElements::Rainbow,
        GameElements::Bomb,          GameElements::Block,
    };
};
