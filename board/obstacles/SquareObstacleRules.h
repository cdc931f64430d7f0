#pragma once
// Rules of the obstacles that cover a square of cells from their anchor: the 2 x 2 machine, hard
// machine, ice box, juice box, fruit box, colour machine, explode box, bowling box and mole box,
// and the 3 x 3 neon box.

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

struct MachineRules : HitPointRule<StageData::Machine> {};
struct HardMachineRules : HitPointRule<StageData::HardMachine> {};
struct IceBoxRules : HitPointRule<StageData::IceBox> {};
struct FruitBoxRules : HitPointRule<StageData::FruitBox> {};

// The juice box's door: the board asks it before a hit command goes on to the box.
struct JuiceBoxRules : HitPointRule<StageData::JuiceBox>, DoorsOpen {};

// The colour machine is hit by every colour; its strength is its stored hp.
struct ColorMachineRules : HitPointRule<StageData::ColorMachine>, EveryColorHits {
    static int GetCurrentHP(const StageData::ColorMachine& r) { return r.hp; }
};

// The explode box takes no hit yet; its strength is one slot.
struct ExplodeBoxRules : NoHitRule<StageData::ExplodeBox>, EveryColorHits {
    static int GetCurrentHp(const StageData::ExplodeBox&) { return 1; }
};

// The neon box shows every colour and changes none.
struct NeonBoxRules : HitPointRule<StageData::NeonBox> {
    static bool ShowsColor(const StageData::NeonBox&, TBlockColor) { return true; }
    static void SetChangeColor(GameArea&, StageData::ListNeonBox&) {}
    static void Update(GameArea&, StageData::ListNeonBox&) {}
};

// The bowling box's door stays shut while it holds 7 hp or more: only a powerful hit gets in.
// Its container settles a hit under its own name.
struct BowlingBoxRules : HitPointRule<StageData::BowlingBox> {
    static constexpr int kDoorShutHp = 7;
    static bool DoorOpen(const StageData::BowlingBox* r) { return !r || r->hp < kDoorShutHp; }
    static void EatBloackEnd(GameArea& area, StageData::ListBowlingBox& list, int x, int y) {
        EatBlockEnd(area, list, x, y);
    }
};

// The mole boxes' per-move mechanics.
struct MoleBoxRules : HitPointRule<StageData::MoleBox> {
    static void ChangeMoleBox(GameArea&, StageData::ListMoleBox&) {}
    static void CheckMoleBox(GameArea&, StageData::ListMoleBox&) {}
};

}  // namespace obstacles
