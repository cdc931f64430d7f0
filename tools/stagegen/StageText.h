#pragma once
// The compact text form of a stage, for writing stages by hand.
//
//   stage 3                     stage number (StageNum)
//   type timereward             Type; omitted for normal stages
//   difficulty hard             Difficuty: hard or superhard; omitted for normal
//   version 2                   Version; omitted when 0
//   seed 77                     Seed; omitted when 0
//   steps 25                    TotalStep
//   duration 60                 StageDuration; omitted when 0
//   rewardcoin 5                RewardCoin; omitted when 0
//   colors 5                    ColorCount
//   options intervaldrop holding pathdrop closesubweight startwithoutdrop   the flags that are on
//   targets Block:1:12 Ice:0:20        collect targets, element:colour:count, up to 4
//   weights 1 1 2 3 4 5         ColorWeight
//   dropcounts Bomb:2           dropCount, element:totalCount, up to 7
//   layers Machine:7            ElementLayerIndex entries that are not 0
//   flybomb Box:20              ElementFlyBombScore entries that are not 0
//   drop a Block:1:0 Bomb:1:2 colors 1 2 percent 80    a birth-cell drop rule named by one letter:
//                               configs element:hp:count, then optional colour list and percent
//   machine 3 4 hp=4            a 2 x 2 obstacle record, one line each, in this kind order:
//                               icebox, machine, explodebox (no hp), colormachine (adds
//                               colors=3,0,5,1, its dataColors), fruitbox, hardmachine,
//                               bowlingbox, juicebox, molebox
//   neonbox 3 3 hp=9 colors=3,5 a neon box (colors: its colour cycle, omitted when empty)
//   fourflower 4 4 hp=4         a four-flower; "softsweets 3 3" a big soft sweet (no hp)
//   basket 1 1 hp=3             a blue basket, keyed by its cell; likewise crucible, seedbox
//   cups 2,2 3,2                a cup group, its cells in order; "links 2,2 3,2 4,2" a link group
//   bandtape 2 3 dir=down length=3   a band tape: anchor, direction (up, right, down, left,
//                               rightup, rightdown, leftdown, leftup) and the cells beyond the
//                               anchor; likewise hardpipe, grass
//   curtain 0 0 2 1 target=Block:2:5   a curtain over the rectangle from (0, 0) to (2, 1) and
//                               what it takes, element:colour:count
//   rocket 1 5 dir=right color=3 count=5   a rocket: direction, colour and pieces it takes
//   palette 4 4 painted=1,2     a palette, with the colours already painted (omitted when none)
//   treasuremap 4 4 need=3      a treasure map and the bottles it needs
//   fruitexits 85 86            FruitExitMap, the fruit-exit cell indexes
//   grid                        then 11 rows of 9 cell codes, row 0 (the top) first
//
// A cell code is "#" for a hole, or a head followed by modifiers:
//   head  "."  an empty piece layer (the opening fill places a random piece)
//         "0".."6"  a Block of that colour (0 = none) with hp 1 in the Block layer
//   "~"  the cell has no Generate flag (board cells have it unless marked)
//   "x" Exit, "p" Portal, "f" FruitExit, "s" SpBoxTarget flags
//   "^a" a birth cell with drop rule a
//   "+Name", "+Name:hp", "+Name:hp:colour"  an element in its layer (hp 1 and colour 0 by default)
// Lines are "key value ..."; blank lines are ignored. The writer emits this layout in a fixed
// order, so a text it wrote reads back and writes again unchanged.
//
// Stages with features this form does not carry (portals, drop paths, ice cages, lucky bags,
// glass boxes, special-box targets, old layouts) cannot be written as text; Format names the
// field.

#include <string>
#include <string_view>

class StageData;

namespace StageText {

// Reads the text form into `out`; false with "line N: reason" in *error.
bool Parse(std::string_view text, StageData& out, std::string* error);

// Writes the stage in the text form; false (naming the field in *error) when the stage holds
// something the form cannot carry.
bool Format(const StageData& stage, std::string& out, std::string* error);

}  // namespace StageText
