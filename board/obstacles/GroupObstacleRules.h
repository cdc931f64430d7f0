#pragma once
// Rules of the obstacles with footprints of their own shape: the curtain, the cup group, the link
// group, the rocket, soft sweets and the treasure map. The curtain, the rocket and the treasure
// map are not hit: the collect routine offers collected pieces to them first.

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

// The curtain keeps nothing back yet: no collected piece is its target, so every collect goes on
// to the rockets, the maps and the stage's targets.
struct CurtainRules : NoHitRule<StageData::Curtain> {
    static bool IsTarget(const StageData::ListCurtain&, GameElements, TBlockColor) { return false; }
    // The curtain that wants the element and colour (none yet), and its news of one collected.
    static StageData::Curtain* WantedBy(StageData::ListCurtain&, GameElements, TBlockColor) { return nullptr; }
    static void OnCollect(GameArea&, StageData::Curtain&) {}
};

// No cup is hit yet, so a group stands until it is taken off; its settling needs no cell.
struct CupsGroupRules : NoHitRule<StageData::CupsGroup> {
    using NoHitRule<StageData::CupsGroup>::EatBlockEnd;
    static bool IsHitted(const StageData::CupsGroup&, int, int) { return false; }
    static bool AllHitted(const StageData::CupsGroup&) { return false; }
    static void EatBlockEnd(GameArea&, StageData::ListCupsGroup&) {}
};

// A link keeps its hp in its cells' layers; the board hits those itself.
struct LinkGroupRules : NoHitRule<StageData::LinkGroup> {};

// The rocket takes no collected piece yet.
struct RocketRules : NoHitRule<StageData::Rocket> {
    static bool AddCollect(GameArea&, StageData::ListRocket&, int, int, TBlockColor, GameElements, float) {
        return false;
    }
};

struct SoftSweetsRules : HitPointRule<StageData::SoftSweetsData> {};

// The treasure map counts no collected piece yet; its strength is one.
struct TreasureMapRules : NoHitRule<StageData::TreasureMap> {
    static int GetCurrrentHp(const StageData::TreasureMap&) { return 1; }
    static bool AddCollect(GameArea&, StageData::ListTreasureMap&, GameElements) { return false; }
};

}  // namespace obstacles
