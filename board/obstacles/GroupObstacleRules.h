#pragma once
// Rules of the obstacles with footprints of their own shape: the curtain, the cup group, the link
// group, the rocket, soft sweets and the treasure map. The curtain, the rocket and the treasure
// map are not hit: the collect routine offers collected pieces to them first.

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

// The curtain shields the cells beneath it and takes the collected pieces its own target wants;
// it opens on the landing that brings its landed count to its number and then leaves the board.
struct CurtainRules : NoHitRule<StageData::Curtain> {
    // Whether a collected element of that colour belongs to the curtain, or to any curtain.
    static bool IsTarget(const StageData::Curtain& r, GameElements element, TBlockColor color);
    static bool IsTarget(const StageData::ListCurtain& list, GameElements element, TBlockColor color);
    // The curtain that receives the element: the first, in list order, that it belongs to.
    static StageData::Curtain* WantedBy(StageData::ListCurtain& list, GameElements element, TBlockColor color);
    // One collected element has landed on the curtain.
    static void OnCollect(GameArea& area, StageData::Curtain& r);
    // The opening's presentation; when its closing animation ends the curtain leaves.
    static void Open(GameArea& area, const StageData::Curtain& r);
    // The curtain over the cell leaves: out of the list, layers cleared, a gravity step and a
    // cascade check.
    static void DestroyBlock(GameArea& area, const Position& cell);
    // Takes the curtain over the cell out of the list and off the board.
    static void RemoveBlock(GameArea& area, StageData::ListCurtain& list, int x, int y);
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
