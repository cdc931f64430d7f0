/*
 * Answers questions about board elements from constant tables, small element sets and the layers
 * of a board. Table questions go through a bounds-checked row lookup, so a value outside the
 * catalogue gets a default instead of an out-of-range read. Layer questions all end in LayerOn,
 * which asks the given board or falls back to the default layers, and they compare an element with
 * Block on that same source. The forms without a board argument fetch the current board and
 * forward to the two-argument forms. Nothing here changes state, but a layer answer can differ
 * between boards.
 */
#include "board/GameRule.h"

#include <algorithm>

#include "board/GameArea.h"
#include "level/ElementTable.h"

namespace {

// Sizes both tables below. An initializer with too many rows fails to compile, but one with too
// few compiles and leaves the missing rows zeroed, so a new element needs its row and its tag
// added by hand.
constexpr std::size_t kElements = static_cast<std::size_t>(StageLayout::ElementCount);

// Per element (by value): fly-bomb target score, side hit, hit passes under the block layer.
struct ElementRow {
    // The rows are filled by position, so the field order here must match the order of the values
    // in each row.
    int flyBombScore;
    // This and the next field are both bool: exchanging them would still compile and would
    // silently swap their meaning in every row.
    bool sideHit;
    bool passesUnder;
};

// The index is the element's numeric value, and the names beside the rows are only comments. A row
// inserted or moved out of enum order shifts the rules of the elements after it without any
// compile error.
constexpr std::array<ElementRow, kElements> kRows = {{
    {10, false, true},   // None
    {10, false, true},   // Block
    {10, false, true},   // LineHorizontal
    {10, false, true},   // LineVertical
    {10, false, true},   // Bomb
    {10, false, true},   // Rainbow
    {10, false, true},   // FlyBomb
    {15, true, true},    // Box
    {4, false, true},    // Ice
    {80, true, true},    // JuiceBox
    {4, true, true},     // Hat
    {10, true, false},   // Egg
    {10, true, false},   // Vase
    {10, true, false},   // Cake
    {90, true, true},    // ColorMachine
    {100, true, true},   // IceBox
    {10, true, true},    // Foam
    {150, false, true},  // HardMachine
    {20, true, true},    // Machine
    {10, false, false},  // Fruit
    {10, false, true},   // HardIce
    {10, true, true},    // Palette
    {10, true, true},    // FourFlower
    {20, false, true},   // Statue
    {10, false, true},   // Curtain
    {10, false, false},  // IceCage
    {10, true, true},    // Susliks
    {10, true, true},    // GrowGrass
    {10, true, true},    // GlassBox
    {10, false, false},  // Nut
    {10, true, true},    // Reward
    {15, true, true},    // Link
    {10, false, true},   // Cage
    {4, true, true},     // BlueBasket
    {15, true, true},    // BandTape
    {4, false, true},    // UnderCream
    {15, true, false},   // UnderCreamCan
    {150, true, true},   // ExplodeBox
    {10, false, false},  // Piggy
    {15, true, true},    // CupsGroup
    {80, true, true},    // FruitBox
    {15, true, false},   // Crystal
    {10, false, true},   // Rocket
    {200, true, true},   // NeonBox
    {10, false, false},  // Chess
    {15, false, true},   // HardPipe
    {4, true, true},     // DogFood
    {150, true, true},   // BowlingBox
    {10, true, false},   // BowTieBox
    {15, true, true},    // Crucible
    {10, true, false},   // Pumpkin
    {10, true, false},   // Fukubukuro
    {10, true, false},   // Lantern
    {10, false, true},   // HardTiles
    {15, true, true},    // SeedBox
    {4, true, false},    // GameAreaSeed
    {10, true, true},    // SoftSweets
    {4, false, true},    // Emitter
    {10, true, false},   // Duckling
    {10, true, true},    // MoleBox
    {10, true, true},    // TreasureBottle
    {10, false, true},   // TreasureMap
}};

// Editor labels and CSV flags, by element value; the last entry is Max.
constexpr std::array<GameElementsTag, kElements + 1> kTags = {{
    {"None", false},        {"普通块", false},   {"横向火箭", false}, {"纵向火箭", false}, {"炸弹", false},
    {"彩虹", false},        {"飞机", false},     {"箱子", true},      {"草坪", true},      {"碗柜", true},
    {"信箱", true},         {"鸡蛋", true},      {"花瓶", true},      {"贝壳", true},      {"彩瓶箱", true},
    {"花坛", true},         {"黄油", true},      {"保险箱", true},    {"洗衣机", false},   {"小鸟", true},
    {"瓷砖", true},         {"调色盘", false},   {"彩笔", false},     {"小雕像", true},    {"窗帘", true},
    {"冰块", false},        {"贝壳", false},     {"常青藤", false},   {"果冻", false},     {"坚果", false},
    {"奖励金币", false},    {"纽扣", true},      {"锁链", false},     {"喷射篮", true},    {"卷尺", true},
    {"油漆", false},        {"油漆桶", true},    {"炸弹箱", true},    {"小猪", true},      {"杯架", true},
    {"花坛", true},         {"水晶", true},      {"钻头", true},      {"灯箱", true},      {"跳棋", true},
    {"铁管", true},         {"面包机", true},    {"保龄球盒", true},  {"领结盒", true},    {"坩埚", true},
    {"南瓜", true},         {"福袋", true},      {"灯笼", true},      {"瓦片", true},      {"种子盒", true},
    {"种子", true},         {"软糖", true},      {"发射台", true},    {"小黄鸭", true},    {"鼹鼠箱", true},
    {"藏宝瓶", true},       {"藏宝图", true},    {"Max", false},
}};

// Null means the value is not a catalogue element, and each caller picks its own default for that.
// The check comes before the cast to size_t, which would turn a negative value into a huge index.
const ElementRow* Row(GameElements element) {
    const int v = ToInt(element);
    return IsElementValue(v) ? &kRows[static_cast<std::size_t>(v)] : nullptr;
}

// N is deduced from the argument, so sets of different sizes share this one linear search.
template <std::size_t N>
bool In(const std::array<GameElements, N>& set, GameElements element) {
    return std::find(set.begin(), set.end(), element) != set.end();
}

}  // namespace

int GameRule::GetElementMaxHp(GameElements element) { return ElementTable::GetElementMaxHp(element); }

int GameRule::GetElementLayer(GameElements elements) { return ElementTable::GetElementLayer(elements); }

int GameRule::FlyBombScroe(GameElements element) {
    const ElementRow* row = Row(element);
    return row ? row->flyBombScore : 10;
}

bool GameRule::SideMatchAble(GameElements element) {
    const ElementRow* row = Row(element);
    return row && row->sideHit;
}

// An unknown element passes the hit on, while SideMatchAble answers false for it. Together with
// the score of 10, these defaults equal the None row.
bool GameRule::IsEnableUnderGround(GameElements element) {
    const ElementRow* row = Row(element);
    return !row || row->passesUnder;
}

int GameRule::GetHelpPriority(GameElements element) {
    switch (element) {
        case GameElements::LineHorizontal:
        case GameElements::LineVertical: return 11;
        case GameElements::Bomb: return 18;
        case GameElements::Rainbow: return 28;
        case GameElements::FlyBomb: return 2;
        default: return 0;
    }
}

// Both line directions give the same LineBomb kind, so code that needs the direction has to keep
// the element itself.
HitType GameRule::GetHitType(GameElements element) {
    switch (element) {
        case GameElements::LineHorizontal:
        case GameElements::LineVertical: return HitType::LineBomb;
        case GameElements::Bomb: return HitType::Bomb;
        case GameElements::Rainbow: return HitType::Rainbow;
        case GameElements::FlyBomb: return HitType::FlyBomb;
        default: return HitType::None;
    }
}

// A plain Rainbow hit is not powerful although DoubleRainbow is. It therefore does not count as
// powerful against the elements OnlyHitByBomb names.
bool GameRule::IsPowerfulHitType(HitType hitType) {
    return hitType == HitType::LineBomb || hitType == HitType::Bomb || hitType == HitType::Item ||
           hitType == HitType::FlyBomb || hitType == HitType::DoubleRainbow;
}

// A range test on enum values: it holds only while Block, the two lines, Bomb, Rainbow and FlyBomb
// stay contiguous. In table order they are 1 to 6, so Box at 7 is already outside.
bool GameRule::SlantDropAble(GameElements element) {
    const int v = ToInt(element);
    return v >= ToInt(GameElements::Block) && v <= ToInt(GameElements::FlyBomb);
}

bool GameRule::PreSettingColorBlocks(GameElements element) { return In(CanPreSettingColorBlocks, element); }

bool GameRule::IsFixedColor(GameElements element) { return In(FixedColorElements, element); }

int GameRule::LayerOn(GameElements element, const GameArea* board) {
    return board ? board->GetElementLayerIndex(element) : GetElementLayer(element);
}

bool GameRule::IsGridElement(GameElements element) { return IsGridElement(element, GameArea::Current()); }

// Any difference counts, so layers below Block's qualify as well as those above it.
bool GameRule::IsGridElement(GameElements element, const GameArea* board) {
    return LayerOn(element, board) != LayerOn(GameElements::Block, board);
}

bool GameRule::IsFixedGrid(GameElements element) { return IsFixedGrid(element, GameArea::Current()); }

bool GameRule::IsFixedGrid(GameElements element, const GameArea* board) {
    // These two are refused before any layer is looked up, so they are never fixed, even on a
    // stage that puts them above Block.
    if (element == GameElements::Foam || element == GameElements::HardTiles) return false;
    // Strictly above: an element that shares Block's layer or lies under it is not fixed, though
    // one lying under it is still a grid element.
    return LayerOn(element, board) > LayerOn(GameElements::Block, board);
}

bool GameRule::ExchangeAble(GameElements element) { return ExchangeAble(element, GameArea::Current()); }

bool GameRule::ExchangeAble(GameElements element, const GameArea* board) {
    // IceCage is named because the layer test alone would let it through whenever it shares
    // Block's layer. It still matches by colour, so it can be part of a match without being
    // swapped.
    return !IsGridElement(element, board) && element != GameElements::IceCage;
}

bool GameRule::CanResort(GameElements element) { return CanResort(element, GameArea::Current()); }

bool GameRule::CanResort(GameElements element, const GameArea* board) {
    // Narrower than ExchangeAble: an Egg on Block's layer may be swapped, but it fails the range
    // test and keeps out of a reshuffle.
    return !IsGridElement(element, board) && SlantDropAble(element);
}

// Only Crystal depends on hp: at hp 2 it answers true, at hp 1 false, so its last point is open to
// ordinary hits.
bool GameRule::OnlyHitByBomb(GameElements element, int hp) {
    return element == GameElements::Statue || element == GameElements::Nut || element == GameElements::Piggy ||
           (element == GameElements::Crystal && hp > 1);
}

bool GameRule::CanZeroCollectTargetElement(GameElements element) {
    return element == GameElements::Ice || element == GameElements::Foam || element == GameElements::UnderCream ||
           element == GameElements::GameAreaSeed;
}

bool StageEditorUitil::IsNeverGenBlockElement(GameElements element) {
    return element == GameElements::Hat || element == GameElements::Statue || element == GameElements::Susliks ||
           element == GameElements::DogFood || element == GameElements::Emitter;
}

bool StageEditorUitil::IsSpecialBlock(GameElements elements) { return In(SpecialBlock, elements); }

bool StageEditorUitil::CanDropElement(GameElements element) { return In(DropElements, element); }

// The upper bound is inclusive, unlike a plain catalogue check, because kTags has one extra entry
// for Max. The pointer refers to constant static data, so it stays valid for the whole run and
// must not be deleted.
const GameElementsTag* GameElementsTag::GetTag(GameElements enm) {
    const int v = ToInt(enm);
    if (v < 0 || v > StageLayout::ElementCount) return nullptr;
    return &kTags[static_cast<std::size_t>(v)];
}
