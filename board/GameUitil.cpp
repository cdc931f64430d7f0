/*
 * Answers from switch tables and membership lists and keeps no state of its own. GetElementStr is
 * the root: the image, collect-icon and sound lookups extend its text and change with it, while
 * the template, animation and effect tables spell out their own names. Some answers reach beyond
 * the arguments: GetElementTemplateName falls back on GameRule, GetEatDuration reads MatchConfig,
 * and the shorter forms of CanGenBomb and GetItemToGameElements use GameArea::Current(). Each of
 * those two has a second form that takes the board or the random source as an argument.
 */
#include "board/GameUitil.h"

#include <algorithm>
#include <initializer_list>

#include "board/GameArea.h"
#include "board/GameRandom.h"
#include "board/GameRule.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using E = GameElements;

bool OneOf(E element, std::initializer_list<E> set) {
    return std::find(set.begin(), set.end(), element) != set.end();
}

std::string Num(int v) { return std::to_string(v); }
// Puts the enum's numeric value into a name, so the numbering of TBlockColor is part of the sprite
// and effect names: a colour whose value is 3 turns "item" into "item3".
std::string Num(TBlockColor c) { return std::to_string(ToInt(c)); }

}  // namespace

// Other lookups build on this text. For Ice, "icecube" becomes "icecube2" as the image at hp 2,
// "co_icecube" as the collect icon and "sound_icecube" as the eat sound, so one edit here renames
// them all. An element without a case, such as Cage, gets empty text and depends on its own cases
// in the functions below.
std::string GameUitil::GetElementStr(GameElements element) {
    switch (element) {
        case E::Block: return "item";
        case E::LineHorizontal: return "bomb_horizontal";
        case E::LineVertical: return "bomb_vertical";
        case E::Bomb: return "bomb_big";
        case E::Rainbow: return "rainbow";
        case E::FlyBomb: return "bomb_fly";
        case E::Box: return "package";
        case E::Ice: return "icecube";
        case E::JuiceBox: return "juicebox";
        case E::Hat: return "papercrane_bottle";
        case E::Egg: return "egg";
        case E::Vase: return "vase";
        case E::Cake: return "cake";
        case E::ColorMachine: return "colormachine";
        case E::IceBox: return "icebox";
        case E::Foam: return "bubble";
        case E::HardMachine: return "co_hardmachine";
        case E::Machine: return "washingmachine1";
        case E::Fruit: return "fruit";
        case E::HardIce: return "hardice";
        case E::Palette: return "palette";
        case E::FourFlower: return "fourflower";
        case E::Statue: return "statue";
        case E::Curtain: return "curtain_middle_3";
        case E::IceCage: return "icecage";
        case E::Susliks: return "susliks";
        case E::GrowGrass: return "growgrass";
        case E::GlassBox: return "glassbox";
        case E::Nut: return "nut";
        case E::Reward: return "reward";
        case E::Link: return "button";
        case E::BlueBasket: return "basket";
        case E::BandTape: return "tapeline_1";
        case E::UnderCream: return "undercream";
        case E::UnderCreamCan: return "undercreamcan";
        case E::ExplodeBox: return "explodebox";
        case E::Piggy: return "piggy";
        case E::CupsGroup: return "cups";
        case E::FruitBox: return "fruitbox";
        case E::Crystal: return "crystal";
        case E::Rocket: return "rocket";
        case E::NeonBox: return "neonbox";
        case E::Chess: return "chess";
        case E::HardPipe: return "hardpipe";
        case E::DogFood: return "dogfood";
        case E::BowlingBox: return "wardrobe";
        case E::BowTieBox: return "pearloyster";
        case E::Crucible: return "phonograph";
        case E::Pumpkin: return "pumpkin";
        case E::Fukubukuro: return "luckybag";
        case E::Lantern: return "lantern";
        case E::HardTiles: return "tiles";
        case E::SeedBox: return "seedbox";
        case E::GameAreaSeed: return "seed";
        case E::SoftSweets: return "softsweets";
        case E::Emitter: return "emitter";
        case E::Duckling: return "duckling";
        case E::MoleBox: return "molebox";
        case E::TreasureBottle: return "treasurebottle";
        default: return {};
    }
}

// The switch settles the elements that have a rule of their own; the rest pass three lists that
// append hp or put "co_" in front. An element on no list keeps its plain name, such as "palette".
// The lists share no element, and the first match wins, so a new element belongs on one of them at
// most.
std::string GameUitil::GetElementImgStr(GameElements element, TBlockColor color, int hp) {
    const std::string base = GetElementStr(element);
    switch (element) {
        case E::Block: return color == TBlockColor::None ? std::string() : base + Num(color);
        case E::Rainbow: return "rainbow";
        case E::Box:
            if (hp < 1) return {};
            // hp comes before the colour: hp 2 with colour value 4 gives "package2_color4".
            // GetEatEffectStr puts them the other way round, as "Effect_Package_color4_2".
            return color == TBlockColor::None ? base + Num(hp) : base + Num(hp) + "_color" + Num(color);
        // base is empty for Cage, so both names are written out in full; any hp other than 1 or 2
        // gives empty text.
        case E::Cage: return hp == 1 ? "chainright" : hp == 2 ? "chainleft" : std::string();
        case E::UnderCreamCan: return "paintcan_open";
        case E::Rocket: return base + "1";
        case E::BowTieBox: return hp == 1 ? "pearloyster_open" : hp == 2 ? "pearloyster_close" : std::string();
        default: break;
    }
    if (OneOf(element, {E::Ice, E::Egg, E::Vase, E::Cake, E::Foam, E::HardIce, E::Statue, E::IceCage, E::Susliks,
                        E::GlassBox, E::Nut, E::Reward, E::Crystal, E::Pumpkin, E::TreasureBottle})) {
        return hp < 1 ? std::string() : base + Num(hp);
    }
    if (OneOf(element, {E::Fukubukuro, E::Lantern, E::GameAreaSeed, E::SoftSweets, E::Duckling, E::MoleBox})) {
        // Unlike the list above, this one has no lower bound: Lantern at hp 0 still gives
        // "lantern0", while Ice at hp 0 gives empty text.
        return base + Num(hp);
    }
    if (OneOf(element, {E::JuiceBox, E::ColorMachine, E::IceBox, E::FourFlower, E::Link, E::ExplodeBox, E::FruitBox,
                        E::NeonBox, E::HardPipe, E::Emitter})) {
        return "co_" + base;
    }
    return base;
}

std::string GameUitil::GetElementTemplateName(GameElements element) {
    switch (element) {
        case E::Block: return "Block";
        case E::LineHorizontal: return "Bombhorizontal";
        case E::LineVertical: return "Bombvertical";
        case E::Bomb: return "Bombbig";
        case E::Rainbow: return "RainbowTemplate";
        case E::FlyBomb: return "Bomb_plane";
        case E::JuiceBox: return "JuiceBoxTemplate";
        case E::Hat: return "HatTemplate";
        case E::Vase: return "VaseTemplate";
        case E::Cake: return "CakeTemplate";
        case E::ColorMachine: return "ColorMachineTemplate";
        case E::IceBox: return "IceBoxTemplate";
        case E::Foam: return "FoamTemplate";
        case E::HardMachine: return "HardMachineTemplate";
        case E::Machine: return "MachineTemplate";
        case E::Palette: return "PaletteTemplate";
        case E::FourFlower: return "FourFlowerTemplate";
        case E::Curtain: return "CurtainTemplate";
        case E::IceCage: return "IceCageTemplate";
        case E::Susliks: return "SusliksTemplate";
        case E::GrowGrass: return "GrowGrassTemplate";
        case E::GlassBox: return "GlassBoxTemplate";
        case E::Reward: return "Reward";
        case E::Link: return "LinkTemplate";
        case E::Cage: return "ChainTemplate";
        case E::BlueBasket: return "BlueBasketTemplate";
        case E::BandTape: return "BandTapeTemplate";
        case E::UnderCreamCan: return "UnderCreamCanTemplate";
        case E::ExplodeBox: return "ExplodeBoxTemplate";
        case E::CupsGroup: return "CupsGroupTemplate";
        case E::FruitBox: return "FruitBoxTemplate";
        case E::Rocket: return "RocketTemplate";
        case E::NeonBox: return "NeonBoxTemplate";
        case E::HardPipe: return "HardPipeTemplate";
        case E::DogFood: return "DogFoodTemplate";
        case E::BowlingBox: return "WardrobeTemplate";
        case E::BowTieBox: return "BowTieBoxTemplate";
        case E::Crucible: return "CrucibleTemplate";
        case E::Pumpkin: return "PumpkinTemplate";
        case E::Fukubukuro: return "LuckbagTemplate";
        case E::HardTiles: return "ChocolateTemplate";
        case E::SeedBox: return "CarpetTemplate";
        case E::GameAreaSeed: return "CarpetopenTemplate";
        case E::SoftSweets: return "SoftSweetsTemplate";
        case E::Emitter: return "MagichatTemplate";
        case E::MoleBox: return "MoleBoxTemplate";
        // Elements without a row, among them Box, Ice and Egg, share one of two general templates.
        // Giving such an element its own template takes a case above; this branch is the only one
        // that asks GameRule.
        default: return GameRule::IsGridElement(element) ? "GridTemplate" : "Block";
    }
}

// A colour changes the name in different ways: with colour value 2, ColorMachine gives
// "colormachine2" and FourFlower "flower2", while Box has a single "co_package_color" for all
// colours. Without a colour these three use their "co_" icons.
std::string GameUitil::GetCollectIcon(GameElements element, TBlockColor color) {
    const bool coloured = color != TBlockColor::None;
    switch (element) {
        case E::Block: return "co_item" + Num(color);
        case E::Box: return coloured ? "co_package_color" : "co_package";
        case E::Hat: return "co_bird";
        case E::ColorMachine: return coloured ? "colormachine" + Num(color) : "co_colormachine";
        case E::FourFlower: return coloured ? "flower" + Num(color) : "co_fourflower";
        // GetElementStr already returns "co_hardmachine", so the default branch would double the
        // prefix to "co_co_hardmachine".
        case E::HardMachine: return GetElementStr(E::HardMachine);
        case E::ExplodeBox: return "co_explodebox";
        case E::DogFood: return "co_dogfood";
        case E::BowTieBox: return "co_bowtiebox";
        case E::Pumpkin: return "co_pumpkin";
        case E::HardTiles: return "tiles";
        default: return "co_" + GetElementStr(element);
    }
}

std::string GameUitil::GetEatAudioStr(GameElements element, int hp) {
    switch (element) {
        case E::Block:
        case E::Reward: return "sound_eatblock";
        case E::LineHorizontal:
        case E::LineVertical: return "sound_line";
        case E::Box: return hp == 1 ? "sound_packageeat" : "sound_packagehpdown";
        // The number is capped at 2: hp 1 gives "sound_cake1", while hp 2, 3 or more gives
        // "sound_cake2".
        case E::Egg: return "sound_cake" + Num(std::min(hp, 2));
        case E::Vase:
        case E::HardIce: return "sound_hardice";
        case E::Cake: return "sound_fourflowerhpdown";
        case E::Fruit: return "sound_fruit";
        case E::Statue: return "sound_wall";
        // Empty text means no sound; without this case the default branch would ask for
        // "sound_growgrass".
        case E::GrowGrass: return {};
        case E::Link: return "sound_link";
        case E::Cage: return "sound_chaincollect";
        case E::BandTape: return "sound_bandtape_hit";
        case E::UnderCream: return "sound_eatundercream";
        case E::UnderCreamCan: return hp == 1 ? "sound_undercreamcaneat" : "sound_undercreamcanhpdown";
        case E::Piggy: return "sound_piggy_break";
        case E::Crystal: return hp == 1 ? "sound_crystal2" : "sound_crystal";
        case E::BowTieBox: return "sound_pearloyster_broken";
        case E::Crucible: return "sound_hitphonograph";
        case E::Pumpkin: return "sound_notecollect";
        case E::Fukubukuro: return "sound_luckybagcollect";
        // Derived from the element's name, so Nut gives "sound_nut". A new element gets its key
        // this way without an entry here, and needs a case only if its sound is named differently
        // or it should be silent.
        default: return "sound_" + GetElementStr(element);
    }
}

// Both line directions share one sound. Anything but the five specials gets a general sound, so
// the result is never empty.
std::string GameUitil::GetGenSpecialAudioStr(GameElements special) {
    switch (special) {
        case E::LineHorizontal:
        case E::LineVertical: return "sound_genrocket";
        case E::Bomb: return "sound_genbomb";
        case E::Rainbow: return "sound_genrainbow";
        case E::FlyBomb: return "sound_genflybomb";
        default: return "sound_genspecial";
    }
}

std::string GameUitil::GetEatAnimStr(GameElements element, int hp) {
    switch (element) {
        case E::Egg:
        case E::Nut:
        case E::Piggy:
        case E::Crystal:
        case E::Lantern:
        case E::Duckling:
        case E::TreasureBottle: return {};
        case E::Vase: return hp == 2 ? "Ani_Vase2" : std::string();
        // hp 3 gives "Ani_Cake3" and hp 1 gives no clip. The Cake case of GetEatEffectStr is the
        // counterpart: it names an effect at hp 1 and none above.
        case E::Cake: return hp >= 2 ? "Ani_Cake" + Num(hp) : std::string();
        case E::IceCage: return "IceCage";
        case E::UnderCreamCan: return hp == 1 ? "CreamCanOil" : "CreamCanOpen";
        case E::Fukubukuro: return hp == 2 ? "Ani_Luckybag" : std::string();
        default: return "EatAnim";
    }
}

std::string GameUitil::GetIdleAnima(GameElements element, int hp) {
    switch (element) {
        case E::LineHorizontal: return "BombhorizontalIdle";
        case E::LineVertical: return "BombverticalIdle";
        case E::Bomb: return "BombbigIdle";
        case E::Rainbow: return "RainbowIdle";
        case E::FlyBomb: return "Bomb_flyIdel";
        default: return {};
    }
}

std::string GameUitil::GetEatEffectStr(GameElements element, TBlockColor color, int hp) {
    // hp 0 has no effect for any element, and neither has an element whose enum value lies after
    // GameAreaSeed. The second test rests on the order of GameElements, so a case added below for
    // a later element stays unreachable until this bound moves.
    if (hp == 0 || ToInt(element) > ToInt(E::GameAreaSeed)) return {};
    switch (element) {
        case E::Block: {
            const int c = ToInt(color);
            return c >= 1 && c <= 6 ? "Effect_BlockOut" + Num(c) : std::string();
        }
        case E::LineHorizontal:
        case E::LineVertical: return "EatEffect_LineBomb";
        case E::Bomb: return "EatEffect_Bomb";
        case E::FlyBomb: return "Effect_FlyBomb_Start";
        case E::Box:
            return color != TBlockColor::None ? "Effect_Package_color" + Num(color) + "_" + Num(hp)
                                              : "Effect_Package" + Num(hp);
        case E::Ice: return "Effect_Icecube";
        case E::Hat:
        case E::DogFood: return "Effect_Bird";
        case E::Egg: return "Effect_Egg1";
        case E::Vase: return hp == 1 ? "Effect_Vase1" : "Effect_Vase2";
        case E::Cake: return hp == 1 ? "Effect_Cake1" : std::string();
        // hp goes straight into the name with no upper limit, as in several cases below, so
        // raising such an element's hp asks for an effect with the new number.
        case E::Foam: return "Effect_BubbleEat" + Num(hp);
        case E::HardMachine: return "Effect_HardMachine" + Num(hp);
        case E::HardIce: return "Effect_Hardice" + Num(hp);
        case E::Statue: return "Effect_Statue" + Num(hp);
        case E::IceCage: return "Effect_IceCage" + Num(hp);
        case E::GlassBox: return "Effect_Pudding" + Num(hp);
        case E::Nut: return "Effect_Nut" + Num(hp);
        case E::Link: return "Effect_Button_line" + Num(hp);
        case E::Cage: return hp == 1 ? "Effect_ChainLeft" : hp == 2 ? "Effect_ChainRight" : std::string();
        case E::UnderCream: return "Effect_UnderCream";
        case E::UnderCreamCan: return hp == 1 ? "Effect_CanOil" : std::string();
        case E::Piggy: return "Effect_Piggy";
        case E::Crystal: return "Effect_Crystal";
        case E::BowTieBox: return hp == 1 ? "Effect_BowtieBoxExplode" : std::string();
        case E::Fukubukuro:
            // hp 2 has no effect here because GetEatAnimStr names a clip, "Ani_Luckybag", for
            // exactly that value; the two tables together cover hp 1 to 3.
            return hp == 1 ? "Effect_LuckbagExplode" : hp == 3 ? "Effect_LuckbagBadge" : std::string();
        case E::HardTiles: return "Effect_Chocolate_Broken";
        case E::GameAreaSeed: return "Effect_carpet_broken_p" + Num(hp);
        default: return {};
    }
}

float GameUitil::GetEatEffectDelay(GameElements element, int hp) {
    return element == E::UnderCreamCan && hp > 1 ? 0.25f : 0.0f;
}

// EatTime is read before the switch because it is both the default and the answer for some hp
// values. The fixed figures do not follow that setting: changing it leaves Rainbow at 0.5 and
// affects Palette only when hp is not 1. IceBox falls back on it outside hp 1 to 5.
float GameUitil::GetEatDuration(GameElements element, int hp) {
    const float eatTime = MatchConfig::InstanceOrDefault().EatTime;
    switch (element) {
        case E::Rainbow: return 0.5f;
        case E::Ice:
        case E::JuiceBox:
        case E::HardMachine:
        case E::Machine: return 0.01f;
        case E::IceBox:
            switch (hp) {
                case 1: return 0.45f;
                case 2: return 0.767f;
                case 3:
                case 4:
                case 5: return 0.667f;
                default: return eatTime;
            }
        case E::Palette: return hp == 1 ? 0.6f : eatTime;
        case E::BlueBasket:
        case E::Crucible: return hp == 1 ? 0.5f : 0.64f;
        case E::BandTape: return 0.475f;
        case E::UnderCreamCan: return hp == 2 ? eatTime : 0.33f;
        case E::ExplodeBox: return hp == 1 ? 0.7f : 0.01f;
        case E::HardPipe: return hp == 1 ? 0.25f : 0.475f;
        default: return eatTime;
    }
}

CollectEffectType GameUitil::GetCollectEffectType(GameElements element) {
    const int v = ToInt(element);
    // Relies on the enum order, with Box and Duckling as inclusive ends. Outside that range the
    // answer is FlyEffect whatever the lists below contain, so listing an element that comes after
    // Duckling does nothing unless the upper end moves too.
    if (v < ToInt(E::Box) || v > ToInt(E::Duckling)) return CollectEffectType::FlyEffect;
    if (OneOf(element, {E::Box, E::Ice, E::Egg, E::Vase, E::Foam, E::HardIce, E::Statue, E::IceCage, E::Link,
                        E::BandTape, E::UnderCream, E::UnderCreamCan, E::ExplodeBox, E::Piggy, E::CupsGroup,
                        E::FruitBox, E::Rocket, E::HardPipe, E::Fukubukuro, E::HardTiles, E::GameAreaSeed,
                        E::Duckling})) {
        return CollectEffectType::IdleEffect;
    }
    if (OneOf(element, {E::JuiceBox, E::Hat, E::ColorMachine, E::IceBox, E::HardMachine, E::Machine, E::FourFlower,
                        E::NeonBox, E::DogFood, E::BowlingBox, E::BowTieBox, E::SoftSweets, E::Emitter})) {
        return CollectEffectType::BySelf;
    }
    // Reached by elements within the range that are on neither list, such as Cake and Crystal.
    return CollectEffectType::FlyEffect;
}

bool GameUitil::IsAbandonElement(GameElements element) {
    return OneOf(element, {E::Machine, E::Palette, E::FourFlower, E::Susliks, E::GrowGrass, E::GlassBox});
}

// Works by exclusion: an element counts as a target unless IsAbandonElement, GameRule::IsBomb or
// the list below rules it out. A newly added element is therefore a target until it is entered in
// one of them.
bool GameUitil::CanBeCollectTarget(GameElements element) {
    if (IsAbandonElement(element) || GameRule::IsBomb(element)) return false;
    return !OneOf(element, {E::Curtain, E::BlueBasket, E::Rocket, E::Crucible, E::Fukubukuro, E::SeedBox});
}

bool GameUitil::CanPlayCollectAndEat(GameElements element) {
    return OneOf(element, {E::Cake, E::Crystal, E::BowTieBox});
}

// Non-zero for exactly the eleven kinds in BigGridElement: ten get 200 by 200 and NeonBox gets 300
// by 300. Nothing ties the two lists together, so a kind added there gets the zero vector until it
// is entered here as well.
engine::Vector3 GameUitil::GetFlyBombTargetScale(GameElements element) {
    if (OneOf(element, {E::JuiceBox, E::ColorMachine, E::IceBox, E::HardMachine, E::Machine, E::ExplodeBox,
                        E::FruitBox, E::BowlingBox, E::SoftSweets, E::MoleBox})) {
        return {200.0f, 200.0f, 0.0f};
    }
    if (element == E::NeonBox) return {300.0f, 300.0f, 0.0f};
    return {0.0f, 0.0f, 0.0f};
}

bool GameUitil::CanGenBomb(int x, int y) {
    const GameArea* board = GameArea::Current();
    return board && CanGenBomb(*board, x, y);
}

bool GameUitil::CanGenBomb(const GameArea& board, int x, int y) {
    if (board.HasGridElement(x, y, E::Cage) || board.HasGridElement(x, y, E::GrowGrass)) return false;
    const LogicBlock* piece = board.GetBlock(x, y);
    // An empty cell qualifies, and the null test has to stay ahead of the element read. The ice
    // cage is a piece, so the grid element lookups above do not cover it.
    return !piece || piece->element != E::IceCage;
}

// False in one situation only: GameRule::IsBomb accepts both elements and neither is Rainbow.
// Swapping either one for Rainbow, or for an element IsBomb rejects, gives true.
bool GameUitil::NeedPlayMoveBlock(GameElements from, GameElements to) {
    const bool bothSpecials = GameRule::IsBomb(from) && GameRule::IsBomb(to);
    return !(bothSpecials && from != E::Rainbow && to != E::Rainbow);
}

namespace {

// Shared by ItemSpecial and the board-based lookup, so the missing-board error is tied to the same
// items that draw a direction. A new line item belongs here, not in the switch of ItemSpecial.
bool IsLineItem(GameItem item) {
    return item == GameItem::ItemPreGame_Line || item == GameItem::Item_AddStep_LineBomb ||
           item == GameItem::Item_InfiniteLine;
}

// The special of an item; a line item draws its direction from `random`.
GameElements ItemSpecial(GameItem item, GameRandom* random) {
    // Without a source the && stops before the draw and the result is LineHorizontal. With one, a
    // draw of 1 gives LineVertical and anything else LineHorizontal. Other items never touch the
    // source, so asking about a bomb item leaves the sequence of draws as it was.
    if (IsLineItem(item)) return random && random->Range(0, 2) == 1 ? E::LineVertical : E::LineHorizontal;
    switch (item) {
        case GameItem::ItemPreGame_Rainbow:
        case GameItem::Item_AddStep_Rainbow:
        case GameItem::Item_InfiniteRainbow: return E::Rainbow;
        case GameItem::ItemPreGame_Bomb:
        case GameItem::Item_AddStep_Bomb:
        case GameItem::Item_InfiniteBomb: return E::Bomb;
        case GameItem::Item_AddStep_FlyBomb: return E::FlyBomb;
        default: return E::None;
    }
}

}  // namespace

// A line item draws from the board's own m_gameRandom on each call, so asking twice may give two
// different directions. A caller that needs the direction again has to keep the first answer.
GameElements GameUitil::GetItemToGameElements(GameItem item) {
    GameArea* board = GameArea::Current();
    // Only line items need a source, so other items resolve without a board and without an error.
    // After logging, the call goes on with a null source.
    if (IsLineItem(item) && !board) {
        GameDebug::LogError("GameUitil", "GetItemToGameElements: no board in play to draw a line direction");
    }
    return ItemSpecial(item, board ? &board->m_gameRandom : nullptr);
}

GameElements GameUitil::GetItemToGameElements(GameItem item, GameRandom& random) { return ItemSpecial(item, &random); }

// Layer 6 is the last of the first atlas and 7 the first of the second. Everything outside 1 to 6,
// including 0 and negative layers, also gets the second, so the result is never empty.
std::string GameUitil::GetElementLayerAtlasStr(int layer) {
    return layer >= 1 && layer <= 6 ? "layer1_6_atlas" : "layer7_10atlas";
}

std::string GameUitil::GetTBlockColorStr(TBlockColor color) {
    switch (color) {
        case TBlockColor::Color1: return "purple";
        case TBlockColor::Color2: return "green";
        case TBlockColor::Color3: return "pink";
        case TBlockColor::Color4: return "yellow";
        case TBlockColor::Color5: return "red";
        case TBlockColor::Color6: return "blue";
        default: return {};
    }
}

// The item tables are independent of each other: Item_AddStep_FlyBomb is "c_item_flybomb" here and
// "bomb_fly" in GetItemImgStr. A new item needs an entry in each table it is looked up in.
std::string GameUitil::GetPurchasedItemImg(GameItem item) {
    switch (item) {
        case GameItem::ItemPreGame_Rainbow: return "c_item_rainbow";
        case GameItem::ItemPreGame_Bomb: return "c_item_bomb";
        case GameItem::ItemPreGame_Line: return "c_item_line";
        case GameItem::ItemInGame_Hammer: return "c_item_hammer";
        case GameItem::ItemInGame_EatLineVer: return "c_item_saw";
        case GameItem::ItemInGame_EatLineHor: return "c_item_dril";
        case GameItem::ItemInGame_Resort: return "c_item_resort";
        case GameItem::Item_AddStep_FlyBomb: return "c_item_flybomb";
        case GameItem::Item_AddStep: return "c_item_5moves";
        case GameItem::Item_AddOneHeart: return "c_item_heart_1";
        case GameItem::Item_MaxHeart3: return "c_item_maxheart3";
        case GameItem::Item_GoldProfile: return "c_item_goldprofile";
        case GameItem::Item_GiftForTeam: return "c_item_giftforteam";
        case GameItem::Item_CollectDouble: return "c_item_double";
        default: return {};
    }
}

std::string GameUitil::GetPurchasedItemImgBig(GameItem item) {
    switch (item) {
        case GameItem::ItemInGame_Hammer: return "c_item_hammer_big";
        case GameItem::ItemInGame_EatLineVer: return "c_item_saw_big";
        case GameItem::ItemInGame_EatLineHor: return "c_item_dril_big";
        case GameItem::ItemInGame_Resort: return "c_item_resort_big";
        default: return {};
    }
}

// The texts equal the GetElementStr names of the matching specials. isHor matters for the line
// item alone, and nothing is drawn here, so the caller has to pass the direction it already holds.
std::string GameUitil::GetItemImgStr(GameItem item, bool isHor) {
    switch (item) {
        case GameItem::Item_AddStep_LineBomb: return isHor ? "bomb_horizontal" : "bomb_vertical";
        case GameItem::Item_AddStep_Bomb: return "bomb_big";
        case GameItem::Item_AddStep_FlyBomb: return "bomb_fly";
        case GameItem::Item_AddStep_Rainbow: return "rainbow";
        default: return {};
    }
}

std::string GameUitil::GetInfiniteItemImgStr(GameItem item) {
    switch (item) {
        case GameItem::Item_InfiniteRainbow: return "c_flag_rainbow_1";
        case GameItem::Item_InfiniteHeart: return "c_flag_heart_1";
        case GameItem::Item_InfiniteBomb: return "c_flag_bomb_big_1";
        case GameItem::Item_InfiniteLine: return "c_flag_bomb_1";
        case GameItem::Item_CollectDouble: return "c_flag_double";
        default: return {};
    }
}

// Item_CollectDouble gives empty text here although IsInfiniteItem accepts it; GetPurchasedItemImg
// and GetInfiniteItemImgStr do have a picture for it.
std::string GameUitil::GetInfiniteItemImgStrShop(GameItem item) {
    switch (item) {
        case GameItem::Item_InfiniteRainbow: return "c_item_rainbow_1";
        case GameItem::Item_InfiniteHeart: return "c_inf_heart";
        case GameItem::Item_InfiniteBomb: return "c_item_bomb_1";
        case GameItem::Item_InfiniteLine: return "c_item_line_1";
        default: return {};
    }
}

// Accepts the same five items that GetInfiniteItemImgStr has a picture for. The two are matched by
// hand: an item added only here gets empty text there.
bool GameUitil::IsInfiniteItem(GameItem item) {
    return item == GameItem::Item_InfiniteRainbow || item == GameItem::Item_InfiniteHeart ||
           item == GameItem::Item_InfiniteBomb || item == GameItem::Item_InfiniteLine ||
           item == GameItem::Item_CollectDouble;
}
