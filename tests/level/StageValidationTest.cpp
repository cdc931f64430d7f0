// Stages that must not be played are refused by the loader with one error line naming the
// stage, the field and the value.

#include <gtest/gtest.h>

#include <functional>

#include "LevelTestSupport.h"
#include "level/StageValidator.h"

namespace {

using leveltest::CapturedLog;
using leveltest::SmallStage;
using Mutation = std::function<void(StageData&)>;

// Checks that a stage with one broken value is refused, by running a table of small edits through
// the loader. An edit changes a fresh small stage, which is written out as text, stored with the
// test services and loaded again, so the bad value has to survive writing and reading. The loader
// must return null and log a single error that holds the expected part. Two more tests cover the
// other sides: a stage full of fitting obstacles must pass, and text that cannot be read must be
// refused with a different line.
struct Case {
    const char* name;
    Mutation mutate;
    const char* expected;  // part of the error line
};

// Builds a record with its default values and sets its cell. It fits record types whose anchor
// member is called point; bowling boxes, mole boxes, crucibles, seed boxes and curtains name
// theirs differently and are filled in by hand.
template <class R>
R At(int x, int y) {
    // Many cases rely on the defaults: a machine from here passes the check as it is, but a rocket
    // has colour 0 and count 0 and is refused until both are set.
    R r;
    r.point = {x, y};
    return r;
}

// Describes a drop path by cell index, where -1 stands for no cell. The default list has four
// sources because a list of three is refused, so a case that sets just toGrid has no second fault
// in its sources.
StageData::PathData PathTo(int toGrid, std::vector<int> from = {-1, -1, -1, -1}) {
    StageData::PathData p;
    p.toGrid = toGrid;
    p.fromGrids = std::move(from);
    return p;
}

// The small stage is a 3 x 3 board in the top-left corner: cells 0, 1, 2, 9, 10, 11, 18, 19, 20.
const std::vector<Case>& Cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing, so an edit depends on nothing but the stage it is given.
    static const std::vector<Case> cases = {
        {"colour count 0", [](StageData& s) { s.ColorCount = 0; }, "ColorCount = 0 (must be 2 to 6)"},
        {"one colour", [](StageData& s) { s.ColorCount = 1; }, "ColorCount = 1 (must be 2 to 6)"},
        {"colour list of one colour", [](StageData& s) { s.ColorWeight.target = {3}; },
         "ColorWeight.target = only colour 3 (must name at least 2 colours)"},
        {"colour list naming one colour often", [](StageData& s) { s.ColorWeight.target = {2, 2, 2, 2}; },
         "ColorWeight.target = only colour 2"},
        {"colour count 7", [](StageData& s) { s.ColorCount = 7; }, "ColorCount = 7"},
        {"stage type", [](StageData& s) { s.Type = static_cast<StageData::StageType>(2); }, "Type = 2"},
        {"difficulty", [](StageData& s) { s.Difficuty = static_cast<StageData::StageDifficuty>(-1); }, "Difficuty = -1"},
        {"negative steps", [](StageData& s) { s.TotalStep = -4; }, "TotalStep = -4"},
        {"negative duration", [](StageData& s) { s.StageDuration = -1; }, "StageDuration = -1 (must not be negative)"},
        {"time reward without a duration", [](StageData& s) { s.Type = StageData::StageType::TimeReward; },
         "StageDuration = 0 (a time-reward stage must last more than 0 seconds)"},
        {"layer above 10", [](StageData& s) { s.ElementLayerIndex[18] = 11; }, "ElementLayerIndex[18] = 11"},
        {"short layer table", [](StageData& s) { s.ElementLayerIndex.resize(61); }, "ElementLayerIndex entries = 61"},
        {"long score table", [](StageData& s) { s.ElementFlyBombScore.resize(63); }, "ElementFlyBombScore entries = 63"},
        {"three targets", [](StageData& s) { s.CollectTargets.resize(3); }, "CollectTargets entries = 3 (must be 4)"},
        {"five targets", [](StageData& s) { s.CollectTargets.resize(5); }, "CollectTargets entries = 5"},
        {"target element", [](StageData& s) { s.CollectTargets[1].target = GameElements::Max; },
         "CollectTargets[1].target = 62"},
        {"target colour", [](StageData& s) { s.CollectTargets[0].color = TBlockColor::MaxCount; },
         "CollectTargets[0].color = 7"},
        {"target number", [](StageData& s) { s.CollectTargets[0].targetNum = -1; }, "CollectTargets[0].targetNum = -1"},
        {"weight colour", [](StageData& s) { s.ColorWeight.target = {1, 7}; }, "ColorWeight.target[1] = 7"},
        {"weight none", [](StageData& s) { s.ColorWeight.target = {0}; }, "ColorWeight.target[0] = 0"},
        {"eight drop counts", [](StageData& s) { s.dropCount.resize(8); }, "dropCount entries = 8 (must be at most 7)"},
        {"drop count element", [](StageData& s) { s.dropCount[2].element = static_cast<GameElements>(70); },
         "dropCount[2].element = 70"},
        {"birth cell index", [](StageData& s) { s.dropData.target.Add(99, {}); }, "dropData.keys[3] = 99"},
        {"drop element", [](StageData& s) { s.dropData.target.TryGetValue(1)->specialDropConfigs[0].element = static_cast<GameElements>(-1); },
         "dropData.values[1].specialDropConfigs[0].element = -1"},
        {"drop colours", [](StageData& s) { s.dropData.target.TryGetValue(2)->colorWeight = {2, 9}; },
         "dropData.values[2].colorWeight[1] = 9"},
        {"cell rows", [](StageData& s) { s.Datas.row = 8; }, "Datas.row = 8"},
        {"cell columns", [](StageData& s) { s.Datas.col = 12; }, "Datas.col = 12"},
        {"cell count", [](StageData& s) { s.Datas.values.pop_back(); }, "Datas.values entries = 98"},
        {"ten layers", [](StageData& s) { s.Datas.target(0, 1)->Grids.resize(10); }, "Datas.values[1].Grids entries = 10 (must be 0 or 11)"},
        {"twelve layers", [](StageData& s) { s.Datas.target(1, 0)->Grids.resize(12); }, "Datas.values[11].Grids entries = 12"},
        {"layer element", [](StageData& s) { s.Datas.target(0, 0)->Grids[5].element = GameElements::Max; },
         "Datas.values[0].Grids[5].element = 62"},
        {"layer colour", [](StageData& s) { s.Datas.target(0, 0)->Grids[5].color = static_cast<TBlockColor>(8); },
         "Datas.values[0].Grids[5].color = 8"},
        {"three path sources", [](StageData& s) { s.Datas.target(0, 0)->Path = PathTo(-1, {-1, -1, -1}); },
         "Datas.values[0].Path.fromGrids entries = 3"},
        {"path source off the board", [](StageData& s) { s.Datas.target(0, 1)->Path = PathTo(-1, {99, -1, -1, -1}); },
         "Datas.values[1].Path.fromGrids[0] = 99"},
        {"path into a hole", [](StageData& s) { s.Datas.target(0, 0)->Path = PathTo(40); }, "Datas.values[0].Path.toGrid = 40"},
        {"path to itself", [](StageData& s) { s.Datas.target(1, 1)->Path = PathTo(10); }, "drop paths must not form a cycle"},
        {"path loop", [](StageData& s) {
             // Datas.target takes x and then y, while a path holds cell indices of the form y * 9
             // + x. So target(0, 1) is cell 9 and target(1, 1) is cell 10, and the paths run 0 to
             // 9 to 10 and back to 0. The index in an error such as Datas.values[11] is counted
             // differently, as x * 11 + y, there for cell (1,0).
             s.Datas.target(0, 0)->Path = PathTo(9);
             s.Datas.target(0, 1)->Path = PathTo(10);
             s.Datas.target(1, 1)->Path = PathTo(0);
         }, "toGrid 9 (drop paths must not form a cycle)"},
        {"source loop", [](StageData& s) {
             // A loop told through sources alone: cell 0 is fed by 1, cell 1 by 2 and cell 2 by 0.
             // toGrid stays -1, so the check must follow fromGrids too, whichever of the four
             // slots holds the source.
             s.Datas.target(0, 0)->Path = PathTo(-1, {1, -1, -1, -1});
             s.Datas.target(1, 0)->Path = PathTo(-1, {-1, 2, -1, -1});
             s.Datas.target(2, 0)->Path = PathTo(-1, {0, -1, -1, -1});
         }, "drop paths must not form a cycle"},
        {"three flags", [](StageData& s) { s.GridSettings.target[9].target = {1, 0, 0}; }, "GridSettings.target[9] entries = 3"},
        {"flag list too long", [](StageData& s) { s.GridSettings.target.resize(100); }, "GridSettings.target entries = 100"},
        {"portal without link", [](StageData& s) { s.GridSettings.target[10].target[2] = 1; },
         "GridSettings.target[10].Portal = 1 (a portal cell needs an entry in PortalMap)"},
        {"portal key", [](StageData& s) { s.PortalMap.target.Add(-3, {}); }, "PortalMap.keys[0] = -3"},
        {"portal source", [](StageData& s) { s.PortalMap.target.Add(10, {{9, 0}, Position::UnAvailablePos, 0}); },
         "PortalMap.values[0].from = (9,0)"},
        {"fruit exit", [](StageData& s) { s.FruitExitMap = {5, -1}; }, "FruitExitMap[1] = -1"},
        {"glass box", [](StageData& s) { s.GlassBoxes = {99}; }, "GlassBoxes[0] = 99"},
        {"special box key", [](StageData& s) { s.SpBoxTargets.target.Add(120, {}); }, "SpBoxTargets.keys[0] = 120"},
        {"ice cage element", [](StageData& s) { s.IceCages.target.Add(1, {static_cast<GameElements>(80), 1, TBlockColor::None}); },
         "IceCages.values[0].elements = 80"},
        {"four weights", [](StageData& s) { s.FukubukuroDatas.target.Add(0, StageData::FukubukuroData({1, 1, 1, 1})); },
         "FukubukuroDatas.values[0].Weight entries = 4 (must be 5)"},
        {"six weights", [](StageData& s) {
             StageData::FukubukuroData d;
             // A default record already holds five weights, so one more gives the six that are
             // refused.
             d.Weight.push_back(1);
             s.FukubukuroDatas.target.Add(0, d);
         }, "Weight entries = 6"},
        {"negative weight", [](StageData& s) { s.FukubukuroDatas.target.Add(0, StageData::FukubukuroData({1, 1, -2, 1, 1})); },
         "FukubukuroDatas.values[0].Weight[2] = -2"},
        {"no weight", [](StageData& s) { s.FukubukuroDatas.target.Add(0, StageData::FukubukuroData({0, 0, 0, 0, 0})); },
         "Weight = all 0"},
        {"machine hp 0", [](StageData& s) {
             auto m = At<StageData::Machine>(0, 0);
             // This case and the next ones step just outside the range allowed for their kind,
             // here 0 against 1 to 4. A machine fits at (0,0), so hp is its single fault.
             m.hp = 0;
             s.Machines.Records().push_back(m);
         }, "Machines.machines[0].hp = 0 (must be 1 to 4)"},
        {"hard machine hp 6", [](StageData& s) {
             auto m = At<StageData::HardMachine>(1, 1);
             m.hp = 6;
             s.HardMachines.Records().push_back(m);
         }, "HardMachines.hardMachines[0].hp = 6 (must be 1 to 5)"},
        {"ice box hp 6", [](StageData& s) {
             auto m = At<StageData::IceBox>(0, 0);
             m.hp = 6;
             s.IceBoxes.Records().push_back(m);
         }, "IceBoxes.IceBoxs[0].hp = 6 (must be 1 to 5)"},
        {"juice box hp 11", [](StageData& s) {
             auto m = At<StageData::JuiceBox>(0, 0);
             m.hp = 11;
             s.JuiceBoxs.Records().push_back(m);
         }, "JuiceBoxs.juiceBoxs[0].hp = 11 (must be 1 to 10)"},
        {"fruit box hp 6", [](StageData& s) {
             auto m = At<StageData::FruitBox>(0, 0);
             m.hp = 6;
             s.FruitBoxs.Records().push_back(m);
         }, "FruitBoxs.fruitBoxs[0].hp = 6 (must be 1 to 5)"},
        {"colour machine hp 5", [](StageData& s) {
             auto m = At<StageData::ColorMachine>(0, 0);
             m.hp = 5;
             s.ColorMachines.Records().push_back(m);
         }, "ColorMachines.colorMachines[0].hp = 5 (must be 1 to 4)"},
        {"bowling box hp 8", [](StageData& s) {
             StageData::BowlingBox m;
             m.boxPosition = {1, 0};
             m.hp = 8;
             s.BowlingBoxs.Records().push_back(m);
         }, "BowlingBoxs.Bowlings[0].hp = 8 (must be 1 to 7)"},
        {"mole box hp 5", [](StageData& s) {
             StageData::MoleBox m;
             m.position = {0, 1};
             m.hp = 5;
             s.moleBox.Records().push_back(m);
         }, "moleBox.moleBoxs[0].hp = 5 (must be 1 to 4)"},
        {"two kinds in one layer", [](StageData& s) {
             // The machine at (0,0) also covers (1,1), where the juice box has its anchor, and
             // both kinds sit in layer 7. The error is put on the juice box and names the machine
             // as holder of the layer, so the expected text depends on machines being taken before
             // juice boxes.
             s.Machines.Records().push_back(At<StageData::Machine>(0, 0));
             s.JuiceBoxs.Records().push_back(At<StageData::JuiceBox>(1, 1));
         }, "JuiceBoxs.juiceBoxs[0] = cell (1,1) layer 7 of Machines.machines[0] (obstacles of different kinds must not "
            "share a layer of a cell)"},
        {"layer holds another element", [](StageData& s) {
             // The fruit box is anchored at (0,0) but reaches (1,0), so the clash is on a cell
             // other than its anchor. A layer that holds the obstacle's own element is accepted,
             // as the passing stage shows with a machine.
             s.Datas.target(1, 0)->Grids[7] = {GameElements::Box, TBlockColor::None, 1};
             s.FruitBoxs.Records().push_back(At<StageData::FruitBox>(0, 0));
         }, "FruitBoxs.fruitBoxs[0] = cell (1,0) layer 7 holds Box (the obstacle's layer must not hold another element)"},
        {"fruit target without exit", [](StageData& s) {
             s.FruitExitMap.clear();
             s.CollectTargets[2].target = GameElements::Fruit;
             s.CollectTargets[2].targetNum = 3;
         }, "CollectTargets[2].target = Fruit (a Fruit target needs a fruit-exit cell in FruitExitMap)"},
        {"machine over a hole", [](StageData& s) { s.Machines.Records().push_back(At<StageData::Machine>(2, 2)); },
         "Machines.machines[0] = cell (2,3) (every cell of the obstacle must be a board cell)"},
        {"neon box leaves the board", [](StageData& s) { s.NeonBoxes.Records().push_back(At<StageData::NeonBox>(1, 0)); },
         "NeonBoxes.neonBoxs[0] = cell (3,0)"},
        {"mole box", [](StageData& s) {
             StageData::MoleBox m;
             // Here y * 9 + x gives -1, the value that paths use for no cell, so the position has
             // to be refused by its coordinates and not be taken as unset.
             m.position = {-1, 0};
             s.moleBox.Records().push_back(m);
         }, "moleBox.moleBoxs[0] = cell (-1,0)"},
        {"line beyond the board", [](StageData& s) {
             auto tape = At<StageData::BandTape>(0, 0);
             tape.growDir = TDirection::EDir_Right;
             tape.coverLength = 3;  // cells beyond the anchor: (1,0) to (3,0)
             s.BandTapes.Records().push_back(tape);
         }, "BandTapes.bandTypes[0] = cell (3,0)"},
        {"line direction", [](StageData& s) {
             auto pipe = At<StageData::HardPipe>(0, 0);
             // coverLength stays at its default 0, which is refused for a hard pipe as well. The
             // expected text therefore needs the direction to be checked before the length.
             pipe.growDir = TDirection::EDir_InSitu;
             s.HardPipes.Records().push_back(pipe);
         }, "HardPipes.hardPipes[0].growDir = -1"},
        {"line length", [](StageData& s) {
             auto grass = At<StageData::GrowGrass>(0, 0);
             grass.coverLength = -1;
             s.GrowGrasses.Records().push_back(grass);
         }, "GrowGrasses.growGrasses[0].coverLength = -1"},
        {"rocket leaves the board", [](StageData& s) {
             // A rocket takes its own cell and the next one in its direction, so from (2,1)
             // pointing right it reaches (3,1). Colour and count are still 0 and would be refused
             // too, so the cells must be checked before them.
             auto r = At<StageData::Rocket>(2, 1);
             r.dir = TDirection::EDir_Right;
             s.Rockets.Records().push_back(r);
         }, "Rockets.Rockets[0] = cell (3,1)"},
        {"rocket without direction", [](StageData& s) {
             auto r = At<StageData::Rocket>(0, 0);
             r.dir = TDirection::None;
             s.Rockets.Records().push_back(r);
         }, "Rockets.Rockets[0].dir = -2"},
        {"curtain upside down", [](StageData& s) {
             StageData::Curtain c;
             // Both corners are board cells; what is wrong is their order, with the end above and
             // left of the start. The curtain also lacks a collect target, which a later case
             // shows to be refused, so the corners must be checked first.
             c.pointStart = {2, 2};
             c.pointEnd = {1, 1};
             s.Curtains.Records().push_back(c);
         }, "Curtains.curtains[0].pointEnd = (1,1)"},
        {"curtain beyond the board", [](StageData& s) {
             StageData::Curtain c;
             // The cell table has 99 entries, 9 to a row, which makes rows 0 to 10. Row 11 is the
             // first one outside.
             c.pointEnd = {2, 11};
             s.Curtains.Records().push_back(c);
         }, "the rectangle must lie on the board"},
        {"empty cup group", [](StageData& s) { s.CupsGroups.Records().emplace_back(); }, "CupsGroups.cupsGroups[0].cupsList entries = 0"},
        {"link over a hole", [](StageData& s) { s.LinkGroups.Records().emplace_back().links = {{0, 0}, {5, 5}}; },
         "LinkGroups.Links[0] = cell (5,5)"},
        {"basket key", [](StageData& s) { s.BlueBaskets.target.Add(1, At<StageData::BlueBasket>(0, 0)); },
         "BlueBaskets.keys[0] = 1 (must be the cell index of its record's cell (0,0))"},
        {"crucible key", [](StageData& s) {
             StageData::Crucible c;
             // Cell (1,1) has index 1 * 9 + 1 = 10, so key 11 points at a neighbour. Key and
             // position give the same cell twice and must agree.
             c.position = {1, 1};
             s.Crucibles.target.Add(11, c);
         }, "Crucibles.keys[0] = 11"},
        {"seed box on a hole", [](StageData& s) {
             StageData::SeedBoxData b;
             // Key 4 is right for (4,0), so the refusal comes from the cell itself, which is on
             // the 9-wide grid but not one of the nine cells of this board.
             b.position = {4, 0};
             s.SeedBox.target.Add(4, b);
         }, "SeedBox.values[0] = cell (4,0)"},
        {"four-flower with three colours", [](StageData& s) {
             // Three colours pass the general rule of 2 to 6. The flower added next raises the
             // minimum to 4, so the count and the flower list have to be checked together.
             s.ColorCount = 3;
             s.FourFlowers.Records().push_back(At<StageData::FourFlower>(1, 1));
         }, "ColorCount = 3 (a stage with four-flowers needs at least 4 colours)"},
        {"colour machine colours", [](StageData& s) {
             auto m = At<StageData::ColorMachine>(0, 0);
             // The default list holds four colours, so this makes five.
             m.dataColors.push_back(TBlockColor::Color1);
             s.ColorMachines.Records().push_back(m);
         }, "ColorMachines.colorMachines[0].dataColors entries = 5"},
        {"palette wells", [](StageData& s) {
             auto p = At<StageData::Palette>(0, 0);
             p.hitColors.pop_back();
             s.Palettes.Records().push_back(p);
         }, "Palettes.palettes[0].hitColors entries = 4"},
        {"treasure map", [](StageData& s) { s.treasureMap.Records().push_back(At<StageData::TreasureMap>(9, 0)); },
         "treasureMap.mapList[0].point = (9,0)"},
        {"band tape of length 0", [](StageData& s) { s.BandTapes.Records().push_back(At<StageData::BandTape>(0, 0)); },
         "BandTapes.bandTypes[0].coverLength = 0 (must be 1 or more)"},
        {"hard pipe of length 0", [](StageData& s) { s.HardPipes.Records().push_back(At<StageData::HardPipe>(1, 1)); },
         "HardPipes.hardPipes[0].coverLength = 0"},
        {"curtain without target", [](StageData& s) { s.Curtains.Records().emplace_back(); },
         "Curtains.curtains[0].collectItem.target = 0"},
        {"curtain wanting none", [](StageData& s) {
             StageData::Curtain c;
             // The default target 0 is refused in the case before this one. Setting it lets the
             // check get as far as the count, which is still 0.
             c.collectItem.target = GameElements::Block;
             s.Curtains.Records().push_back(c);
         }, "Curtains.curtains[0].collectItem.targetNum = 0 (must be 1 or more)"},
        {"rocket firing aslant", [](StageData& s) {
             auto r = At<StageData::Rocket>(0, 0);
             // RightDown is a direction of its own with the value 5, but a rocket may use just 0
             // to 3. Colour and count are set so that nothing else is wrong.
             r.dir = TDirection::EDir_RightDown;
             r.color = TBlockColor::Color2;
             r.count = 3;
             s.Rockets.Records().push_back(r);
         }, "Rockets.Rockets[0].dir = 5 (must be a direction 0 to 3)"},
        {"rocket without colour", [](StageData& s) {
             auto r = At<StageData::Rocket>(0, 0);
             r.count = 3;
             s.Rockets.Records().push_back(r);
         }, "Rockets.Rockets[0].color = 0"},
        {"rocket wanting nothing", [](StageData& s) {
             auto r = At<StageData::Rocket>(0, 0);
             r.color = TBlockColor::Color2;
             s.Rockets.Records().push_back(r);
         }, "Rockets.Rockets[0].count = 0 (must be 1 or more)"},
        {"treasure map need", [](StageData& s) {
             auto m = At<StageData::TreasureMap>(0, 0);
             m.needCollectCount = -1;
             s.treasureMap.Records().push_back(m);
         }, "treasureMap.mapList[0].needCollectCount = -1"},
        {"cup listed twice", [](StageData& s) {
             StageData::CupsGroup g;
             // One group is enough to break the rule, since the second (0,0) meets the first in
             // the same list.
             g.cupsList = {Position(0, 0), Position(1, 0), Position(0, 0)};
             s.CupsGroups.Records().push_back(g);
         }, "CupsGroups.cupsGroups[0] = (0,0) (a cell belongs to at most one group)"},
        {"cup in two groups", [](StageData& s) {
             StageData::CupsGroup a;
             a.cupsList = {Position(0, 0), Position(1, 0)};
             StageData::CupsGroup b;
             // The shared cell (1,0) is blamed on the later group, index 1; the first group that
             // names a cell keeps it.
             b.cupsList = {Position(1, 1), Position(1, 0)};
             s.CupsGroups.Records().push_back(a);
             s.CupsGroups.Records().push_back(b);
         }, "CupsGroups.cupsGroups[1] = (1,0)"},
        {"link in two groups", [](StageData& s) {
             StageData::LinkGroup a;
             a.links = {Position(0, 1), Position(1, 1)};
             StageData::LinkGroup b;
             b.links = {Position(0, 1)};
             s.LinkGroups.Records().push_back(a);
             s.LinkGroups.Records().push_back(b);
         }, "LinkGroups.Links[1] = (0,1) (a cell belongs to at most one group)"},
        {"neon box above nine", [](StageData& s) {
             auto n = At<StageData::NeonBox>(0, 0);
             n.hp = 10;
             s.NeonBoxes.Records().push_back(n);
         }, "NeonBoxes.neonBoxs[0].hp = 10 (must be 1 to 9)"},
        {"neon box spent", [](StageData& s) {
             auto n = At<StageData::NeonBox>(0, 0);
             n.hp = 0;
             s.NeonBoxes.Records().push_back(n);
         }, "NeonBoxes.neonBoxs[0].hp = 0"},
        {"neon colour none", [](StageData& s) {
             auto n = At<StageData::NeonBox>(0, 0);
             // Entry 0 is a real colour and entry 1 is None, so the case fails to be refused if
             // the check looks at the first entry alone.
             n.colorList = {TBlockColor::Color2, TBlockColor::None};
             s.NeonBoxes.Records().push_back(n);
         }, "NeonBoxes.neonBoxs[0].colorList[1] = 0"},
        {"four-flower of five petals", [](StageData& s) {
             auto f = At<StageData::FourFlower>(1, 1);
             // A flower may have 1 to 4 petals; this case and the next take the values on either
             // side, 5 and 0.
             f.hp = 5;
             s.FourFlowers.Records().push_back(f);
         }, "FourFlowers.fourFlowers[0].hp = 5 (must be 1 to 4)"},
        {"four-flower without petals", [](StageData& s) {
             auto f = At<StageData::FourFlower>(1, 1);
             f.hp = 0;
             s.FourFlowers.Records().push_back(f);
         }, "FourFlowers.fourFlowers[0].hp = 0"},
        {"basket spent", [](StageData& s) {
             auto b = At<StageData::BlueBasket>(1, 1);
             b.hp = 0;
             // The key is right for (1,1), as 1 * 9 + 1 = 10, so hp is the one fault. The hp error
             // names the record by this key, BlueBaskets[10], while an error about the key itself
             // uses its place in the table, as in BlueBaskets.keys[0].
             s.BlueBaskets.target.Add(10, b);
         }, "BlueBaskets[10].hp = 0 (must be 1 or more)"},
        {"crucible spent", [](StageData& s) {
             StageData::Crucible c;
             c.position = {1, 1};
             c.hp = -1;
             s.Crucibles.target.Add(10, c);
         }, "Crucibles[10].hp = -1"},
        {"seed box spent", [](StageData& s) {
             StageData::SeedBoxData b;
             b.position = {0, 1};
             b.hp = 0;
             s.SeedBox.target.Add(9, b);
         }, "SeedBox[9].hp = 0"},
    };
    return cases;
}

class StageValidationTest : public leveltest::LoaderTest {};

// Puts many fitting obstacles into one stage to show that the refusals are not too strict. It asks
// the validator directly and not the loader, so a failure can print the problem that was found.
TEST_F(StageValidationTest, SmallStageAndItsFittingObstaclesPass) {
    StageData s = SmallStage();
    // The box reaches over cells that the machines below also use, and the stage still passes:
    // kinds clash when they share a layer, not when they merely share a cell.
    s.NeonBoxes.Records().push_back(At<StageData::NeonBox>(0, 0));
    auto tape = At<StageData::BandTape>(0, 0);
    tape.growDir = TDirection::EDir_Right;
    tape.coverLength = 2;  // (0,0), (1,0), (2,0)
    s.BandTapes.Records().push_back(tape);
    s.Datas.target(0, 0)->Path = PathTo(9);
    // The same link told from both ends: cell 0 drops into 9, and 9, which is target(0, 1), names
    // 0 as its source. This must not be taken for a cycle of two cells.
    s.Datas.target(0, 1)->Path = PathTo(-1, {0, -1, -1, -1});
    s.BlueBaskets.target.Add(10, At<StageData::BlueBasket>(1, 1));
    // Records of one kind may overlap; a cell may carry the kind's own element in its layer.
    s.Machines.Records().push_back(At<StageData::Machine>(0, 0));
    s.Machines.Records().push_back(At<StageData::Machine>(1, 1));
    s.Datas.target(1, 1)->Grids[7] = {GameElements::Machine, TBlockColor::None, 1};
    s.CollectTargets[2].target = GameElements::Fruit;
    // Exit 20 is cell (2,2), as 2 * 9 + 2 = 20. Without an exit the Fruit target would be refused.
    s.FruitExitMap = {20};
    const auto problem = StageValidator::Check(s);
    // The result is empty when the stage is fine. The message after the macro is evaluated only on
    // failure, so an empty problem is not dereferenced.
    EXPECT_FALSE(problem) << problem->ToString();
    // A time-reward stage with a duration is played; a normal one needs none.
    s.Type = StageData::StageType::TimeReward;
    // A duration of 0 is refused for this type. The obstacles stay in place, so the second check
    // covers them again.
    s.StageDuration = 1;
    const auto timed = StageValidator::Check(s);
    EXPECT_FALSE(timed) << timed->ToString();
}

// Exactly one error is wanted per case, so the loader has to stop at the first fault even where an
// edit causes several.
TEST_F(StageValidationTest, MalformedStagesAreRefusedWithOneLine) {
    for (const Case& c : Cases()) {
        // The edits change the stage in place and would pile up if it were shared between cases.
        StageData s = SmallStage();
        c.mutate(s);
        services.PutStage(1, 1, StageJson::Write(s));
        CapturedLog log;
        EXPECT_EQ(StageData::LoadStage(1), nullptr) << c.name;
        const auto errors = log.Errors();
        // Ends the test on a wrong count, because errors[0] is read next. The cases after it are
        // then not run, so one failure may hide others.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // This prefix marks a stage that was read and then refused; unreadable text gets another
        // line, checked in the next test.
        EXPECT_NE(errors[0].find("Stage1_1 refused: "), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.name << ": " << errors[0];
    }
}

// Covers texts that fail while being read. The error line just says that the stage was not found,
// so the exact fault is searched for in the log.
TEST_F(StageValidationTest, BrokenTextsAreRefusedWithOneLine) {
    const std::string good = StageJson::Write(SmallStage());
    // Swaps the first place where a piece of the good text occurs. The pieces must match the
    // output of StageJson::Write to the letter, with no space after a colon, so a change in that
    // format makes the lookup fail.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const auto at = t.find(from);
        // An ASSERT cannot stand in a lambda that returns a value. If the piece is missing,
        // replace gets npos and throws std::out_of_range, so an outdated piece does not pass
        // unnoticed.
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    struct TextCase {
        std::string text;
        const char* expected;
    };
    const TextCase cases[] = {
        {good.substr(0, good.size() / 2), "Stage1_1: "},
        {replaced("\"TotalStep\":20", "\"TotalStep\":\"20\""), "TotalStep: expected an integer"},
        {replaced("\"UsePathDrop\":false", "\"UsePathDrop\":0"), "UsePathDrop: expected true or false"},
        {replaced("\"keys\":[0,1,2]", "\"keys\":[0,1,0]"), "dropData.keys[2]: key 0 is listed twice"},
        {replaced("\"Machines\":{\"machines\":[]}", "\"Machines\":[]"), "Machines: expected an object"},
        {"\xEF\xBB\xBF", "unexpected end of text"},
    };
    for (const TextCase& c : cases) {
        services.PutStage(1, 1, c.text);
        CapturedLog log;
        EXPECT_EQ(StageData::LoadStage(1), nullptr) << c.expected;
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("Not found StageData:1"), std::string::npos) << log.Errors()[0];
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected;
    }
}

}  // namespace
