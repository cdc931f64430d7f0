#pragma once
// The board's rules about elements: per-element tables (default layer, maximum hp, fly-bomb
// target score, side hits, hits passing under the block layer) and the predicates that matching,
// swapping, hits, drops, refill, reshuffle and hints ask; the element sets of the stage editor;
// and each element's editor label.
//
// A stage may move an element to another layer. The predicates that depend on layers take the
// board to ask; their one-argument forms ask the board in play (GameArea::Current), or the
// default layers when no board is in play.

#include <array>
#include <string_view>

#include "level/ElementTable.h"
#include "level/LevelTypes.h"

class GameArea;

class GameRule {
public:
    GameRule() = delete;

    // The hp reported for elements that hits never wear down.
    static constexpr int MAX_HP = 99999;

    // Elements that no hit removes.
    static constexpr std::array<GameElements, 7> UnEliminateElement = {
        GameElements::BlueBasket, GameElements::Hat,      GameElements::DogFood,    GameElements::Crucible,
        GameElements::SeedBox,    GameElements::Emitter,  GameElements::TreasureMap,
    };
    // The order in which refill tries a birth cell's special drop configurations: the stage
    // model's table, which the stage's own drop data walks too.
    static constexpr const auto& SpecialDropPrioritylevel = ElementTable::SpecialDropPrioritylevel;
    static constexpr std::array<GameElements, 2> FixedColorElements = {GameElements::Box, GameElements::GlassBox};
    // The elements whose colour the stage file may set.
    static constexpr std::array<GameElements, 2> CanPreSettingColorBlocks = {GameElements::Block,
                                                                            GameElements::IceCage};

    // Per-element tables; an element outside the catalogue has max hp 1, layer 5 and score 10.
    static int GetElementMaxHp(GameElements element);
    static int GetElementLayer(GameElements elements);
    static int FlyBombScroe(GameElements element);
    // Whether a side hit next to a match reaches the element.
    static bool SideMatchAble(GameElements element);
    // Whether a hit on a block-layer element is also passed to the first obstacle under it.
    static bool IsEnableUnderGround(GameElements element);

    // Hint weight of a block-layer piece.
    static int GetHelpPriority(GameElements element);
    // The hit kind a special makes; None for anything else.
    static HitType GetHitType(GameElements element);
    static bool IsPowerfulHitType(HitType hitType);

    static bool IsBlock(GameElements element) { return element == GameElements::Block; }
    // The five specials: LineHorizontal, LineVertical, Bomb, Rainbow, FlyBomb.
    static bool IsBomb(GameElements special) {
        const int v = ToInt(special);
        return v >= ToInt(GameElements::LineHorizontal) && v <= ToInt(GameElements::FlyBomb);
    }
    static bool ClickAble(GameElements element) { return IsBomb(element); }
    // Block and the five specials slide diagonally.
    static bool SlantDropAble(GameElements element);
    // Block and IceCage match by colour.
    static bool IsMatchElement(GameElements element) {
        return element == GameElements::Block || element == GameElements::IceCage;
    }
    static bool PreSettingColorBlocks(GameElements element);
    static bool IsFixedColor(GameElements element);

    // The element's layer on the board differs from the layer of Block.
    static bool IsGridElement(GameElements element);
    static bool IsGridElement(GameElements element, const GameArea* board);
    // Not Foam or HardTiles, and the element's layer lies above the layer of Block.
    static bool IsFixedGrid(GameElements element);
    static bool IsFixedGrid(GameElements element, const GameArea* board);
    // Not a grid element and not IceCage: the piece may be swapped.
    static bool ExchangeAble(GameElements element);
    static bool ExchangeAble(GameElements element, const GameArea* board);
    // Not a grid element and one of Block and the specials: it takes part in a reshuffle.
    static bool CanResort(GameElements element);
    static bool CanResort(GameElements element, const GameArea* board);

    // Fruit and Chess at any hp, and BowTieBox at hp 2: not a hit target.
    static bool InvincibleBlock(GameElements element, int hp) {
        return element == GameElements::Fruit || element == GameElements::Chess ||
               (element == GameElements::BowTieBox && hp == 2);
    }
    static bool OnlyHitBySameColor(GameElements element) { return false; }
    // Statue, Nut and Piggy at any hp, and Crystal above hp 1: only powerful hits and clearing
    // hits affect them.
    static bool OnlyHitByBomb(GameElements element, int hp);
    static bool CanZeroCollectTargetElement(GameElements element);

private:
    static int LayerOn(GameElements element, const GameArea* board);
};

class StageEditorUitil {
public:
    StageEditorUitil() = delete;

    // The elements a birth cell may drop.
    static constexpr std::array<GameElements, 22> DropElements = {
        GameElements::Block,         GameElements::Bomb,       GameElements::Rainbow,  GameElements::FlyBomb,
        GameElements::LineHorizontal, GameElements::LineVertical, GameElements::Cake,   GameElements::Vase,
        GameElements::Egg,           GameElements::IceCage,    GameElements::Fruit,    GameElements::Nut,
        GameElements::Piggy,         GameElements::Crystal,    GameElements::Reward,   GameElements::UnderCreamCan,
        GameElements::Chess,         GameElements::BowTieBox,  GameElements::Fukubukuro, GameElements::Lantern,
        GameElements::Duckling,      GameElements::TreasureBottle,
    };
    static constexpr std::array<GameElements, 1> SpecialBlock = {GameElements::IceCage};

    static bool IsNeverGenBlockElement(GameElements element);
    static bool IsSpecialBlock(GameElements elements);
    static bool CanDropElement(GameElements element);
};

// The stage editor's label of an element and whether the element appears in the editor's CSV.
class GameElementsTag {
public:
    std::string_view name;
    bool inCsv = false;

    // The tag of a catalogue value (Max included, labelled "Max"); null for any other value.
    static const GameElementsTag* GetTag(GameElements enm);
};
