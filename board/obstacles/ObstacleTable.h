#pragma once
// The rule table: for every obstacle record kind of the stage data, the class that holds its
// rules on the board. The board calls a kind's rules by their names through this table
// (ObstacleRules<Record>::EatBlockStart, ObstacleRules<StageData::Palette>::GetCurrentHP, ...),
// so a rule the kind does not declare, or declares under another name, fails to compile; and
// every kind of the stage data's kind list must have its entry here.
//
// Beside the table, the container operations that every kind shares: placing a whole container,
// adding, hitting, settling and taking off one record.

#include <type_traits>

#include "board/GameArea.h"
#include "board/obstacles/CellObstacleRules.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "board/obstacles/LineObstacleRules.h"
#include "board/obstacles/ObstacleFrameRules.h"
#include "board/obstacles/SquareObstacleRules.h"
#include "level/StageData.h"

namespace obstacles {

// No entry for a kind: no rules, and no build.
template <class Record>
struct RuleTable;

#define HT_OBSTACLE_RULES(Record, RulesClass) \
    template <>                               \
    struct RuleTable<Record> {                \
        using Rules = RulesClass;             \
    }

HT_OBSTACLE_RULES(StageData::Machine, MachineRules);
HT_OBSTACLE_RULES(StageData::HardMachine, HardMachineRules);
HT_OBSTACLE_RULES(StageData::IceBox, IceBoxRules);
HT_OBSTACLE_RULES(StageData::JuiceBox, JuiceBoxRules);
HT_OBSTACLE_RULES(StageData::FruitBox, FruitBoxRules);
HT_OBSTACLE_RULES(StageData::ColorMachine, ColorMachineRules);
HT_OBSTACLE_RULES(StageData::ExplodeBox, ExplodeBoxRules);
HT_OBSTACLE_RULES(StageData::NeonBox, NeonBoxRules);
HT_OBSTACLE_RULES(StageData::BowlingBox, BowlingBoxRules);
HT_OBSTACLE_RULES(StageData::MoleBox, MoleBoxRules);
HT_OBSTACLE_RULES(StageData::SoftSweetsData, SoftSweetsRules);
HT_OBSTACLE_RULES(StageData::FourFlower, FourFlowerRules);
HT_OBSTACLE_RULES(StageData::Palette, PaletteRules);
HT_OBSTACLE_RULES(StageData::BlueBasket, BlueBasketRules);
HT_OBSTACLE_RULES(StageData::Crucible, CrucibleRules);
HT_OBSTACLE_RULES(StageData::SeedBoxData, SeedBoxRules);
HT_OBSTACLE_RULES(StageData::BandTape, BandTapeRules);
HT_OBSTACLE_RULES(StageData::HardPipe, HardPipeRules);
HT_OBSTACLE_RULES(StageData::GrowGrass, GrowGrassRules);
HT_OBSTACLE_RULES(StageData::Curtain, CurtainRules);
HT_OBSTACLE_RULES(StageData::CupsGroup, CupsGroupRules);
HT_OBSTACLE_RULES(StageData::LinkGroup, LinkGroupRules);
HT_OBSTACLE_RULES(StageData::Rocket, RocketRules);
HT_OBSTACLE_RULES(StageData::TreasureMap, TreasureMapRules);

#undef HT_OBSTACLE_RULES

template <class Record>
using ObstacleRules = typename RuleTable<Record>::Rules;

// Whether the table has an entry for the record kind.
template <class Record>
concept HasRuleEntry = requires {
    typename RuleTable<Record>::Rules;
};

template <class List>
struct EveryKindHasRules;
template <class... Records>
struct EveryKindHasRules<stagedata::RecordKindList<Records...>>
    : std::bool_constant<(HasRuleEntry<Records> && ...)> {};

static_assert(EveryKindHasRules<StageData::ObstacleRecordKinds>::value,
              "an obstacle record kind of the stage data has no entry in the board's rule table");

// ---- What every container does ----

// Places one record: by the kind's own placement when its rules declare one (run-time state
// set up, colours drawn), else on its footprint.
template <class Record>
void PlaceRecord(GameArea& area, Record& r) {
    if constexpr (requires { ObstacleRules<Record>::InitBlock(area, r); }) {
        ObstacleRules<Record>::InitBlock(area, r);
    } else {
        InitBlock(area, r);
    }
}

// Places every record of a list, in list order, or of a dictionary, in its order.
template <class Record>
void InitData(GameArea& area, stagedata::ObstacleList<Record>& list) {
    for (Record& r : list.Records()) PlaceRecord(area, r);
    if constexpr (requires { list.totalColor6Count = list.GetColor6NeedCount(); }) {
        list.totalColor6Count = list.GetColor6NeedCount();
    }
}
// A kind with class-wide state has it reset at every binding, whether or not the stage has a
// record of the kind, so one stage's play never leaks into the next.
template <class Record>
void InitData(GameArea& area, stagedata::ObstacleDictionary<Record>& dictionary) {
    if constexpr (requires { ObstacleRules<Record>::ResetKind(); }) ObstacleRules<Record>::ResetKind();
    for (auto& entry : dictionary.target) PlaceRecord(area, entry.second);
}

// Appends a fresh copy of the record to a list, places it and redraws its anchor cell.
template <class List>
void AddBlock(GameArea& area, List& list, const typename List::RecordType& record) {
    auto& placed = list.Append(record);
    PlaceRecord(area, placed);
    const Position anchor = placed.Anchor();
    area.Host().ProcessGridSprites(anchor.x, anchor.y);
}

// One hit on a list: by the kind's own container rule when it has one, else on the record
// covering the cell; no record, no effect.
template <class List>
void EatBlockStart(GameArea& area, List& list, int x, int y, HitType hitType, TBlockColor color) {
    using Record = typename List::RecordType;
    if constexpr (requires { ObstacleRules<Record>::EatBlockStart(area, list, x, y, hitType, color); }) {
        ObstacleRules<Record>::EatBlockStart(area, list, x, y, hitType, color);
    } else if (Record* r = list.Covering(x, y)) {
        ObstacleRules<Record>::EatBlockStart(area, *r, hitType, color);
    }
}

// Settles a hit on the record covering the cell of a list, by the kind's settling rule (the
// bowling box's rule keeps its own spelling, EatBloackEnd).
template <class List>
void EatBlockEnd(GameArea& area, List& list, int x, int y) {
    using Record = typename List::RecordType;
    if constexpr (std::is_same_v<Record, StageData::BowlingBox>) {
        ObstacleRules<Record>::EatBloackEnd(area, list, x, y);
    } else {
        ObstacleRules<Record>::EatBlockEnd(area, list, x, y);
    }
}

// A hit and its settling on a record kept by cell index (null: no record, no effect).
template <class Record>
void RecordEatStart(GameArea& area, Record* r, HitType hitType, TBlockColor color) {
    if (r) ObstacleRules<Record>::EatBlockStart(area, *r, hitType, color);
}
template <class Record>
void RecordEatEnd(GameArea& area, Record* r) {
    // A kind whose hit settles within its start (the seed box) has no end step.
    if constexpr (requires { ObstacleRules<Record>::EatBlockEnd(area, *r); }) {
        if (r) ObstacleRules<Record>::EatBlockEnd(area, *r);
    }
}

// Takes the record covering the cell off the board and out of its list, or the record of the
// cell out of its dictionary.
template <class Record>
void DestroyBlock(GameArea& area, stagedata::ObstacleList<Record>& list, int x, int y) {
    Record* r = list.Covering(x, y);
    if (!r) return;
    const Record taken = list.Take(*r);
    DestroyBlock(area, taken);
}
template <class Record>
void DestroyBlock(GameArea& area, stagedata::ObstacleDictionary<Record>& dictionary, int x, int y) {
    const Record* r = dictionary.GetBlock(x, y);
    if (!r) return;
    DestroyBlock(area, *r);
    dictionary.Remove(x, y);
}

}  // namespace obstacles
