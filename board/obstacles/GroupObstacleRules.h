#pragma once
// Rules of the obstacles with footprints of their own shape: the curtain, the cup group, the link
// group, the rocket, soft sweets and the treasure map. The curtain, the rocket and the treasure
// map are not hit: the collect routine offers collected pieces to them first.

#include <cstdint>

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

// Every cup of a group is cleared by one hit of its own, which counts it; the group stays whole
// until its last cup is hit and then leaves every cell at once.
struct CupsGroupRules : NoHitRule<StageData::CupsGroup> {
    using NoHitRule<StageData::CupsGroup>::EatBlockEnd;
    // The hit flag of the cup on the cell; true when the group has no cup there.
    static bool IsHitted(const StageData::CupsGroup& r, int x, int y);
    // Every cup is hit (true for a group without cups).
    static bool AllHitted(const StageData::CupsGroup& r);
    // A hit on the cup of the cell: counts it once; a group whose cups are all hit leaves at once.
    static void EatBlockStart(GameArea& area, StageData::ListCupsGroup& list, int x, int y, HitType, TBlockColor);
    static void EatBlockStart(GameArea& area, StageData::CupsGroup& r, int x, int y);
    // A group leaves during its last cup's hit, so a settled hit has nothing to do.
    static void EatBlockEnd(GameArea&, StageData::ListCupsGroup&) {}
    static void PlayEatEffect(GameArea& area, const StageData::CupsGroup& r);
    // Clears every cup cell and lets pieces fall into them.
    static void DestroyBlock(GameArea& area, const StageData::CupsGroup& r);
};

// A link keeps its hp in its cells' layers. A hit wears down its own cell; the cell that runs
// out detonates the whole group: every cell gets one more hit, staggered by its distance, and
// the last of them counts every cell and takes the group off.
struct LinkGroupRules : NoHitRule<StageData::LinkGroup> {
    static void EatBlockStart(GameArea& area, StageData::ListLink& list, int x, int y, HitType, TBlockColor);
    // No cell of the group has hp left in its link layer.
    static bool NeedDestory(GameArea& area, const StageData::LinkGroup& r);
    static void OnCollectLink(GameArea& area, const StageData::LinkGroup& r);
    // The detonation centred on the broken cell, once per group.
    static void EatAllBlock(GameArea& area, StageData::LinkGroup& r, int x, int y);
    static void DestroyBlock(GameArea& area, const StageData::LinkGroup& r);
    // The decorative wave style (0 to 3) of a cell, drawn once and recorded in the group; a cell
    // already recorded answers its style.
    static int GetWaveType(StageData::LinkGroup& r, const Position& cell);
    static bool CanUseWave(const StageData::LinkGroup& r, const Position& cell, int style);
    // The wave styles' own generator: never the board's random source, so drawing link views
    // changes no board. Seeded here for repeatable draws.
    static void SeedWaveRandom(std::uint32_t seed);
};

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

// Soft sweets burst in stages: a big piece of 4 hp throws two medium pieces (2 hp), a medium
// piece two small ones (1 hp), and a small piece counts one. A piece with no room to be thrown is
// counted at once, so a big piece is always worth four counts. A thrown piece takes over the
// plain block it lands on, which is counted for its own target. The rules are in
// SoftSweetsRules.cpp.
struct SoftSweetsRules {
    static void InitBlock(GameArea& area, StageData::SoftSweetsData& r);
    static void EatBlockStart(GameArea& area, StageData::ListSoftSweetsData& list, int x, int y, HitType, TBlockColor);
    static void EatBlockStart(GameArea& area, StageData::SoftSweetsData& r);
    static void EatBlockEnd(GameArea& area, StageData::ListSoftSweetsData& list, int x, int y);
    // Whether a piece may be thrown onto the cell.
    static bool SatisfyTheQuery(GameArea& area, const StageData::ListSoftSweetsData& list, int x, int y);
    // The bursts: a big piece throws two medium pieces, a medium piece two small ones.
    static void FindAvailablePointVertical(GameArea& area, StageData::ListSoftSweetsData& list, StageData::SoftSweetsData& r);
    static void GenMinSoft(GameArea& area, StageData::ListSoftSweetsData& list, const StageData::SoftSweetsData& r);
    // Makes one thrown piece of the shape code on the cell, flown from the bursting piece's anchor.
    static void GenerateMedium(GameArea& area, StageData::ListSoftSweetsData& list, const Position& from, int code,
                               int x, int y);
    // The piece on the cell is counted for its own target and the cell freed.
    static void RecycleOldBlock(GameArea& area, int x, int y);
    static void AddGenPost(StageData::ListSoftSweetsData& list, int x, int y, int code);
    static void RemoveGenPost(StageData::ListSoftSweetsData& list, int x, int y, int code);
    // Counts soft sweets at the bursting piece's anchor, finishing each count the target took.
    static void CountSweets(GameArea& area, const Position& anchor, int count);
    static int StoredHp(const StageData::SoftSweetsData& r) { return r.hp; }
    // The counts the pieces on the board are still worth: a big piece always bursts into four,
    // a medium one into two, a small one into one; spent pieces are worth nothing.
    static int CountLeft(const StageData::ListSoftSweetsData& list) {
        int count = 4 * list.Count();
        for (const StageData::SoftSweetsData& r : list.tempCreationSoftSweets) {
            if (r.hp > 0) count += r.MaxHp;
        }
        return count;
    }
};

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
