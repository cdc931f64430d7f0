#pragma once
// Rules of the obstacles that cover a square of cells from their anchor: the 2 x 2 machine, hard
// machine, ice box, juice box, fruit box, colour machine, explode box, bowling box and mole box,
// and the 3 x 3 neon box. The 2 x 2 kinds' rules are in SquareObstacleRules.cpp.

#include <span>
#include <string>

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

// Shared by the 2 x 2 kinds: a presentation at the anchor cell, at the footprint's centre or at a
// child of the anchor's layer view; a collect that the record finishes itself.
BoardPlayHost::ObstacleFx FxAtCell(const std::string& name, const Position& cell,
                                   const std::string& sound = {});
BoardPlayHost::ObstacleFx FxAtCentre(const std::string& name, const Position& anchor,
                                     const std::string& sound = {});
// Finishes a collect that a stage target counted (OnAddCollectEnd and the top bar's refresh);
// a count by any other taker is not the record's to finish.
void FinishCollect(GameArea& area, const BoardHost::CollectResult& counted);

// Breaks after its hp of hits and fills the 4 x 4 square around it with foam.
struct MachineRules : HitPointRule<StageData::Machine> {
    static void EatBlockStart(GameArea& area, StageData::Machine& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::ListMachine& list, int x, int y);
    static void GenerateFoam(GameArea& area, const StageData::Machine& r);
};

// Five strength steps with door effects; leaves nothing behind.
struct HardMachineRules : HitPointRule<StageData::HardMachine> {
    static void EatBlockStart(GameArea& area, StageData::HardMachine& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::ListHardMachine& list, int x, int y);
};

// Breaks after its hp of hits and freezes the 4 x 4 square around it.
struct IceBoxRules : HitPointRule<StageData::IceBox> {
    static void EatBlockStart(GameArea& area, StageData::IceBox& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::ListIceBox& list, int x, int y);
    static void GenerateIce(GameArea& area, const StageData::IceBox& r);
    // The ice range: the 4 x 4 square from (x - 1, y - 1) to (x + 2, y + 2) of the anchor.
    static bool InIceRange(const StageData::IceBox& r, int x, int y);
    static bool InIceRange(const StageData::ListIceBox& list, int x, int y);
    // Some ice box's range holds every cell (true for no cells when any ice box exists).
    static bool CanCoverRange(const StageData::ListIceBox& list, std::span<const Position> cells);
};

// A cupboard of bottles behind a door: the first hit opens the door, every later one takes a
// bottle. A hit stays on the cell it landed on.
struct JuiceBoxRules : HitPointRule<StageData::JuiceBox> {
    // The board asks before a hit command goes on to the box: of the commands of the first action
    // to reach the shut door only the first passes.
    static bool HasOpenDoor(StageData::JuiceBox& r, const Position& actionPos);
    static bool DoorClosed(const StageData::JuiceBox& r) { return !r.firstHitted; }
    static void EatBlockStart(GameArea& area, StageData::JuiceBox& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::ListJuiceBox& list, int x, int y);
};

// Breaks after its hp of hits and turns up to three plain pieces of the top rows into fruit.
struct FruitBoxRules : HitPointRule<StageData::FruitBox> {
    static void EatBlockStart(GameArea& area, StageData::FruitBox& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::ListFruitBox& list, int x, int y);
    static void GenFruitStart(GameArea& area, StageData::FruitBox& r);
    static const std::vector<Position>& FindRandomPos(GameArea& area, StageData::FruitBox& r, int count);
    static void GenFruitEnd(GameArea& area, const StageData::FruitBox& r);
};

// Four colour slots, each knocked out by a hit of its colour (a powerful hit picks one); its
// strength is the number of slots standing. The container finds a hit's record by its anchor.
struct ColorMachineRules {
    static void InitBlock(GameArea& area, StageData::ColorMachine& r);
    static int GetCurrentHP(const StageData::ColorMachine& r);
    static bool CanHit(const StageData::ColorMachine& r, TBlockColor color);
    static TBlockColor HitRandomColor(GameArea& area, const StageData::ColorMachine& r);
    static void EatBlockStart(GameArea& area, StageData::ColorMachine& r, HitType hitType,
                              TBlockColor hitColor);
    static void EatBlockStart(GameArea& area, StageData::ListColorMachine& list, int x, int y,
                              HitType hitType, TBlockColor hitColor);
    static void EatBlockEnd(GameArea& area, StageData::ListColorMachine& list, int x, int y);
};

// Eight coloured charges; the last one gone blows up the whole board when its hit ends.
struct ExplodeBoxRules {
    static void InitBlock(GameArea& area, StageData::ExplodeBox& r);
    static int GetCurrentHp(const StageData::ExplodeBox& r);
    static bool CanHit(const StageData::ExplodeBox& r, TBlockColor color);
    static TBlockColor GetRandomColor(GameArea& area, const StageData::ExplodeBox& r);
    static void EatBlockStart(GameArea& area, StageData::ExplodeBox& r, HitType hitType,
                              TBlockColor hitColor);
    static void EatBlockEnd(GameArea& area, StageData::ListExplodeBox& list, int x, int y);
    static void Explode(GameArea& area, const StageData::ExplodeBox& r);
};

// The neon box is lit in one colour of its cycle at a time: ordinary hits reach it only in that
// colour, every hit breaks one of its nine fragments, and a short real-time wait after each move
// every box steps on to its next colour. Its rules are in NeonFlowerRules.cpp.
struct NeonBoxRules {
    // Places the box and builds its colour cycle (every stage colour when the file lists fewer
    // than two).
    static void InitBlock(GameArea& area, StageData::NeonBox& r);
    static TBlockColor GetCurrentColor(const StageData::NeonBox& r) { return r.GetCurrentColor(); }
    // The hit filter: an ordinary hit reaches the box only in its current colour.
    static bool ShowsColor(const StageData::NeonBox& r, TBlockColor color) { return GetCurrentColor(r) == color; }
    // The fragment that breaks for the n-th hit (1 to 9); 0 for any other n.
    static int TranslateNum(int n);
    static void EatBlockStart(GameArea& area, StageData::ListNeonBox& list, int x, int y, HitType, TBlockColor);
    // A box leaves during the hit that takes its last hp.
    static void EatBlockEnd(GameArea&, StageData::ListNeonBox&, int, int) {}
    static void PlayEatEffect(GameArea& area, const StageData::NeonBox& r);
    static void PlayCollectEffect(GameArea& area, const StageData::NeonBox& r, bool counted);
    static void DestroyBlock(GameArea& area, const StageData::NeonBox& r);
    // Arms the colour change (a new arming restarts the wait), and fires it once due.
    static void SetChangeColor(GameArea& area, StageData::ListNeonBox& list);
    static void Update(GameArea& area, StageData::ListNeonBox& list);
    static void ChangeColor(GameArea& area, StageData::ListNeonBox& list);
    static void ChangeColor(GameArea& area, StageData::NeonBox& r);
};

// A wardrobe whose door only a powerful hit opens (hp 7); then six items, one per hit, fly to
// the target. Its container settles a hit under its own name.
struct BowlingBoxRules {
    static constexpr int kDoorShutHp = 7;
    static bool IsOpenBowlingDoor(const StageData::BowlingBox& r) { return r.hp < kDoorShutHp; }
    // The item icon for the hp before the hit that takes the item.
    static std::string ItemIcon(int hp);
    static void EatBlockStart(GameArea& area, StageData::BowlingBox& r, HitType, TBlockColor);
    static void EatBloackEnd(GameArea& area, StageData::ListBowlingBox& list, int x, int y);
};

// A box that heals one hp after every accepted move that did not hit it, up to 4. The hit only
// lowers hp; the count, the clearing and the redraw come when the hit ends.
struct MoleBoxRules {
    static constexpr int kFullHp = 4;
    static void InitBlock(GameArea& area, StageData::MoleBox& r);
    static void EatBlockStart(GameArea& area, StageData::MoleBox& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::ListMoleBox& list, int x, int y);
    static void ChangeMoleBox(GameArea& area, StageData::ListMoleBox& list);
    static void CheckMoleBox(GameArea& area, StageData::ListMoleBox& list);
};

}  // namespace obstacles
