#pragma once
// Every obstacle record kind of a stage, in one list. The board keeps one rule table entry per
// kind and checks this list against its table when it compiles, so a kind added here without
// its rules does not build.

#include "level/obstacles/CellObstacles.h"
#include "level/obstacles/GroupObstacles.h"
#include "level/obstacles/LineObstacles.h"
#include "level/obstacles/SquareObstacles.h"

namespace stagedata {

template <class... Records>
struct RecordKindList {};

using ObstacleRecordKinds =
    RecordKindList<Machine, HardMachine, IceBox, JuiceBox, FruitBox, ColorMachine, ExplodeBox, NeonBox, BowlingBox,
                   MoleBox, SoftSweetsData, FourFlower, Palette, BlueBasket, Crucible, SeedBoxData, BandTape,
                   HardPipe, GrowGrass, Curtain, CupsGroup, LinkGroup, Rocket, TreasureMap>;

}  // namespace stagedata
