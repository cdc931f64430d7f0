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

// The rocket takes cleared pieces of its colour until it has its count, then fires along its
// direction, hitting every cell to the board's edge, and leaves at its first hit's start.
struct RocketRules : NoHitRule<StageData::Rocket> {
    // Offers a cleared piece to the rockets in list order; true when one takes it.
    static bool AddCollect(GameArea& area, StageData::ListRocket& list, int x, int y, TBlockColor color,
                           GameElements element, float delay);
    static bool AddCollect(GameArea& area, StageData::Rocket& r, TBlockColor color, int x, int y, float delay);
    // forLogic: every piece accepted; else every piece arrived.
    static bool CollectFinish(const StageData::Rocket& r, bool forLogic) {
        return (forLogic ? r.collectedCount : r.temp_collectCount) >= r.count;
    }
    // The delay of the n-th cell of a firing.
    static float GetDelayTime(int n);
    // A piece arrived at the rocket over the cell.
    static void OnArrive(GameArea& area, const Position& cell);
    static void OnCollectFinish(GameArea& area, StageData::Rocket& r);
    static void PlayCollectEffect(GameArea& area, const StageData::Rocket& r);
    // Takes the rocket over the cell off the board, once.
    static void DestroyBlock(GameArea& area, const Position& cell);
};

struct SoftSweetsRules : HitPointRule<StageData::SoftSweetsData> {};

// The treasure map takes collected treasure bottles while it has fewer than it needs; the
// first map of the list answers for every cell. Its cells are never a hit target.
struct TreasureMapRules : NoHitRule<StageData::TreasureMap> {
    static bool AddCollect(StageData::TreasureMap& r) {
        if (r.collectedCount >= r.needCollectCount) return false;
        r.collectedCount += 1;
        return true;
    }
    static bool AddCollect(GameArea&, StageData::ListTreasureMap& list, GameElements element) {
        return AddCollect(list, element);
    }
    static bool AddCollect(StageData::ListTreasureMap& list, GameElements element) {
        if (element != GameElements::TreasureBottle) return false;
        for (StageData::TreasureMap& r : list.Records()) {
            if (AddCollect(r)) return true;
        }
        return false;
    }
    // Holds once the map has all the bottles it needs.
    static bool CollectFinish(const StageData::TreasureMap& r) { return r.collectedCount >= r.needCollectCount; }
    // What the board reads for a map cell: the bottles still missing beyond the need, never above 0.
    static int GetCurrrentHp(const StageData::TreasureMap& r) {
        return r.collectedCount < r.needCollectCount ? 0 : r.needCollectCount - r.collectedCount;
    }
};

}  // namespace obstacles
