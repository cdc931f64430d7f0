// The 2 x 2 obstacle kinds' rules: hits, ends and what each kind leaves behind when it breaks.

#include "board/obstacles/SquareObstacleRules.h"

#include <array>
#include <string>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/LogicBlock.h"
#include "framework/tools/logging/GameDebug.h"

namespace obstacles {

using E = GameElements;
using Fx = BoardPlayHost::ObstacleFx;

namespace {

constexpr int kCollectSlots = StageLayout::CollectTargetCount;

// The 4 x 4 square around a 2 x 2 anchor, columns outer and rows inner.
template <class F>
void ForEachAround(const Position& anchor, F&& f) {
    // Anchor (3, 3) gives columns and rows 2 to 5, sixteen cells including the box's own four.
    // Nothing is clipped at the board's edge, so callbacks must check each cell themselves.
    for (int i = anchor.x - 1; i <= anchor.x + 2; ++i) {
        for (int j = anchor.y - 1; j <= anchor.y + 2; ++j) f(i, j);
    }
}

// The element standing in the layer the kind `element` uses on a cell (None for an empty layer).
GameElements LayerHolder(const GameArea& area, int x, int y, GameElements element) {
    const int layer = area.GetElementLayerIndex(element);
    // Passing the same layer as both limits confines the search to that one layer.
    return area.GetTopElement(x, y, layer, layer);
}

// Raises a collect target's goal by one and redraws it on the top bar.
void RaiseTarget(GameArea& area, GameElements element) {
    const int index = area.GetCollectTargetIndex(element, TBlockColor::None);
    // An element that the stage does not ask for has no valid index, and then no goal changes.
    if (index < 0 || index >= kCollectSlots) return;
    area.CollectTargets[static_cast<std::size_t>(index)].targetNum += 1;
    area.Host().RefreshCollectTarget(index, false);
}

// The completion of a collect a record shows itself: it keeps the target's index, never the
// record, and finishes on the board then in play.
std::function<void()> FinishLater(int index) {
    return [index] {
        if (GameArea* board = GameArea::Current()) {
            // The collect is finished first and the bar redrawn after it, so the bar shows the
            // finished count.
            board->Host().OnAddCollectEnd(index);
            board->Host().RefreshCollectTarget(index, true);
        }
    };
}

bool IsPowerfulOrBlank(HitType hitType, TBlockColor hitColor) {
    // A hit with neither type nor colour counts like a powerful one: neither names a colour, so
    // the colour boxes pick one of their own.
    return (hitType == HitType::None && hitColor == TBlockColor::None) ||
           GameRule::IsPowerfulHitType(hitType);
}

}  // namespace

Fx FxAtCell(const std::string& name, const Position& cell, const std::string& sound) {
    Fx fx;
    fx.name = name;
    fx.cell = cell;
    fx.sound = sound;
    return fx;
}

Fx FxAtCentre(const std::string& name, const Position& anchor, const std::string& sound) {
    Fx fx = FxAtCell(name, anchor, sound);
    // The anchor is the upper left cell; size 2 marks the effect as belonging to a 2 x 2 piece.
    fx.size = 2;
    return fx;
}

void FinishCollect(GameArea& area, const BoardHost::CollectResult& counted) {
    // Only a collect that belongs to a target has an index that can be finished.
    if (!counted.ByTarget()) return;
    area.Host().OnAddCollectEnd(counted.index);
    area.Host().RefreshCollectTarget(counted.index, true);
}

// ---- Machine ----

void MachineRules::EatBlockStart(GameArea& area, StageData::Machine& r, HitType, TBlockColor) {
    const Position p = r.point;
    // The machine counts once, on the hit that takes its last hp, so this block must run before hp
    // is lowered below.
    if (r.hp == 1) {
        const BoardHost::CollectResult counted =
            area.Host().CountCollect(p.x, p.y, E::Machine, TBlockColor::None, -1.0f);
        area.PlayHost().PlayObstacleEffect(FxAtCell("Effect_Machine", p, "sound_eatmachine"), {});
        if (counted.ByTarget()) {
            Fx from = FxAtCell({}, p);
            from.layer = E::Machine;
            area.PlayHost().FlyToCollectSlot("MachineCollect", {},
                                             GameUitil::GetElementImgStr(E::Machine, TBlockColor::None, 1),
                                             from, counted.index, FinishLater(counted.index));
        }
        // The four covered cells each credit one foam, at delays of 0, 0.2, 0.4 and 0.6: left
        // column from top to bottom, then the right.
        const std::array<Position, 4> cells{Position(p.x, p.y), Position(p.x, p.y + 1),
                                            Position(p.x + 1, p.y), Position(p.x + 1, p.y + 1)};
        for (std::size_t k = 0; k < cells.size(); ++k) {
            area.Host().AddCollect(cells[k].x, cells[k].y, E::Foam, TBlockColor::None,
                                   0.2f * static_cast<float>(k), {});
        }
    }
    // A spent machine is not lowered below zero; another hit only redraws it.
    if (r.hp > 0) {
        --r.hp;
        if (r.hp == 0) area.SetLayerHp(p.x, p.y, E::Machine, 0);
    }
    area.Host().ProcessGridSprites(p.x, p.y);
}

void MachineRules::EatBlockEnd(GameArea& area, StageData::ListMachine& list, int x, int y) {
    StageData::Machine* r = list.Covering(x, y);
    // The end step runs after any hit, so a machine with hp left must stay. Take hands over a
    // copy, and r is not used after it.
    if (!r || r->hp > 0) return;
    const StageData::Machine taken = list.Take(*r);
    DestroyBlock(area, taken);
    // Foam comes after the removal because Machine is in the list of elements that foam avoids;
    // with the machine still standing, its own four cells would be refused.
    GenerateFoam(area, taken);
}

void MachineRules::GenerateFoam(GameArea& area, const StageData::Machine& r) {
    // A cell holding one of these elements gets no foam, and its goal is not raised.
    static constexpr std::array<E, 28> kFoamUnEffectRule{
        E::Machine, E::ExplodeBox, E::IceBox,    E::HardMachine, E::ColorMachine, E::BlueBasket, E::Curtain,
        E::Box,     E::GlassBox,   E::GrowGrass, E::Palette,     E::FourFlower,   E::Link,       E::Susliks,
        E::Statue,  E::JuiceBox,   E::Foam,      E::Hat,         E::BandTape,     E::CupsGroup,  E::Rocket,
        E::NeonBox, E::HardPipe,   E::Crucible,  E::HardTiles,   E::SeedBox,      E::Emitter,    E::MoleBox};
    ForEachAround(r.point, [&](int x, int y) {
        if (!area.HasGridDatas(x, y, false)) return;
        for (E kept : kFoamUnEffectRule) {
            if (area.HasGridElement(x, y, kept)) return;
        }
        // Another element in the foam layer stays: foam would erase it uncounted.
        if (LayerHolder(area, x, y, E::Foam) != E::None) return;
        area.SetLayer(x, y, E::Foam, 1, TBlockColor::None);
        area.Host().ProcessGridSprites(x, y);
        area.PlayHost().PlayLayerClip(x, y, E::Foam, "Bubble1Move");
        // The goal grows by one for each foam actually laid: if 10 of the 16 cells accept foam,
        // the foam goal rises by 10.
        RaiseTarget(area, E::Foam);
    });
}

// ---- Hard machine ----

void HardMachineRules::EatBlockStart(GameArea& area, StageData::HardMachine& r, HitType, TBlockColor) {
    const Position p = r.point;
    BoardHost::CollectResult counted;
    // The count is taken while hp is still 1 but finished further down, after the break effect has
    // been played.
    if (r.hp == 1) counted = area.Host().CountCollect(p.x, p.y, E::HardMachine, TBlockColor::None, -1.0f);
    if (r.hp < 1) return;
    --r.hp;
    BoardPlayHost& play = area.PlayHost();
    play.PlayObstacleEffect(
        FxAtCentre(GameUitil::GetEatEffectStr(E::HardMachine, TBlockColor::None, r.hp + 1), p), {});
    if (r.hp < 1) {
        play.PlaySound("sound_hardmachine_break");
        FinishCollect(area, counted);
    } else {
        play.PlayLayerClip(p.x, p.y, E::HardMachine, "Ani_HardMachine" + std::to_string(r.hp + 1));
    }
    // These tests use the hp left: a hit from 5 to 4 plays Door5, one from 2 to 1 plays Door2, and
    // all others play the plain hit sound, including the last, which has also played the break
    // sound.
    if (r.hp == 4) {
        play.PlayObstacleEffect(FxAtCentre("Effect_HardMachineDoor5", p, "sound_hardmachine_hit"), {});
    } else if (r.hp == 1) {
        play.PlayObstacleEffect(FxAtCentre("Effect_HardMachineDoor2", p, "sound_hardmachine_hit2"), {});
    } else {
        play.PlaySound("sound_hardmachine_hit2");
    }
    if (r.hp == 0) {
        // The layer's hp drops to 0 and the cell is redrawn on the last hit; taking the record out
        // waits for EatBlockEnd.
        area.SetLayerHp(p.x, p.y, E::HardMachine, 0);
        area.Host().ProcessGridSprites(p.x, p.y);
    }
}

void HardMachineRules::EatBlockEnd(GameArea& area, StageData::ListHardMachine& list, int x, int y) {
    StageData::HardMachine* r = list.Covering(x, y);
    if (!r || r->hp >= 1) return;
    const StageData::HardMachine taken = list.Take(*r);
    DestroyBlock(area, taken);
}

// ---- Ice box ----

void IceBoxRules::EatBlockStart(GameArea& area, StageData::IceBox& r, HitType, TBlockColor) {
    const Position p = r.point;
    // The break effect tests for hp 1 before the decrement, so it belongs to the last hit alone.
    if (r.hp == 1)
        area.PlayHost().PlayObstacleEffect(FxAtCentre("Effect_IceBox1", p, "sound_icebox_eat"), {});
    if (r.hp < 1) return;
    --r.hp;
    if (r.hp == 0) {
        // No icon flies for the ice box, so its count is taken and finished in one step.
        FinishCollect(area, area.Host().CountCollect(p.x, p.y, E::IceBox, TBlockColor::None, -1.0f));
        area.SetLayerHp(p.x, p.y, E::IceBox, 0);
    }
    area.Host().ProcessGridSprites(p.x, p.y);
}

void IceBoxRules::EatBlockEnd(GameArea& area, StageData::ListIceBox& list, int x, int y) {
    StageData::IceBox* r = list.Covering(x, y);
    if (!r || r->hp > 0) return;
    const StageData::IceBox taken = list.Take(*r);
    DestroyBlock(area, taken);
    // The box is off the board before the ice spreads, so its own four cells are judged by what
    // remains on them.
    GenerateIce(area, taken);
}

void IceBoxRules::GenerateIce(GameArea& area, const StageData::IceBox& r) {
    ForEachAround(r.point, [&](int x, int y) {
        if (!area.HasGridDatas(x, y, false)) return;
        const bool emitter = area.HasGridElement(x, y, E::Emitter);
        // An emitter cell takes ice in spite of these two tests; any other cell must be available
        // and free of elements that cannot be eliminated.
        if (!emitter && (!GameArea::CheckPosAvailable(x, y) || area.HasUnEliminateElement(x, y))) return;
        // The ice layer is shared (hard ice, under cream, seeds): ice never overwrites another
        // element there.
        const E holder = LayerHolder(area, x, y, E::Ice);
        if (holder != E::None && holder != E::Ice) return;
        // New ice raises the goal, while ice already there is only set back to 2. If 12 cells take
        // ice and 5 had it before, the goal rises by 7.
        if (holder == E::None) RaiseTarget(area, E::Ice);
        area.SetLayer(x, y, E::Ice, 2, TBlockColor::None);
        area.Host().ProcessGridSprites(x, y);
        area.Host().ShowIceEffect(x, y);
        // The growth animation ends later, so its callback keeps coordinates and asks for the
        // board then in play.
        area.PlayHost().PlayObstacleAgile("IceBox_Grow", Position(x, y), E::Ice, [x, y] {
            if (GameArea* board = GameArea::Current()) board->Host().ProcessGridSprites(x, y);
        });
    });
}

bool IceBoxRules::InIceRange(const StageData::IceBox& r, int x, int y) {
    // This is the same 4 x 4 square that GenerateIce covers: an anchor at x = 4 reaches columns 3
    // to 6. A change to one must be made to the other.
    return x >= r.point.x - 1 && x < r.point.x + 3 && y >= r.point.y - 1 && y < r.point.y + 3;
}

bool IceBoxRules::InIceRange(const StageData::ListIceBox& list, int x, int y) {
    for (const StageData::IceBox& r : list.Records()) {
        if (InIceRange(r, x, y)) return true;
    }
    return false;
}

bool IceBoxRules::CanCoverRange(const StageData::ListIceBox& list, std::span<const Position> cells) {
    for (const StageData::IceBox& r : list.Records()) {
        // One box has to reach all the cells by itself; two boxes that cover half of them each do
        // not count. An empty set of cells is covered as soon as any box exists.
        bool all = true;
        for (const Position& c : cells) {
            if (!InIceRange(r, c.x, c.y)) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

// ---- Juice box ----

bool JuiceBoxRules::HasOpenDoor(StageData::JuiceBox& r, const Position& actionPos) {
    // The first call stores the action's position and answers yes. The same position asked again
    // gets no, so one action that touches the box on several cells is accepted once; a different
    // position gets yes.
    if (r.firstActionPos == Position::UnAvailablePos) {
        r.firstActionPos = actionPos;
        return true;
    }
    return r.firstActionPos != actionPos;
}

void JuiceBoxRules::EatBlockStart(GameArea& area, StageData::JuiceBox& r, HitType, TBlockColor) {
    if (r.hp < 1) return;
    const Position p = r.point;
    BoardPlayHost& play = area.PlayHost();
    // The first hit opens the door and leaves hp alone, so a box needs one hit more than its hp.
    if (!r.firstHitted) {
        r.firstHitted = true;
        // The stored position is replaced here, so later calls of HasOpenDoor compare against the
        // new value.
        r.firstActionPos = r.firstActionPos.GetMegaPosition();
        play.PlayLayerClip(p.x, p.y, E::JuiceBox, "Ani_Discbox");
        play.PlayObstacleEffect(FxAtCentre("Effect_DiscboxDoorBroken", p, "sound_eatmachine"), {});
    } else {
        const BoardHost::CollectResult counted =
            area.Host().CountCollect(p.x, p.y, E::JuiceBox, TBlockColor::None, -1.0f);
        if (counted.ByTarget()) {
            Fx fx = FxAtCell("Effect_DiscboxDiscBroken", p);
            fx.layer = E::JuiceBox;
            // The child number comes from the hp already lost and is read before the decrement: a
            // box at its default hp uses Box1, the next hit Box2.
            fx.child = "Box" + std::to_string(StageData::JuiceBox().hp - r.hp + 1);
            play.PlayObstacleEffect(fx, FinishLater(counted.index));
        }
        --r.hp;
        // The layer is marked spent on the last hit, but the record stays listed until EatBlockEnd
        // takes it out.
        if (r.hp <= 0) area.SetLayerHp(p.x, p.y, E::JuiceBox, 0);
        play.PlayLayerClip(p.x, p.y, E::JuiceBox, "Ani_Discbox");
    }
    area.Host().ProcessGridSprites(p.x, p.y);
}

void JuiceBoxRules::EatBlockEnd(GameArea& area, StageData::ListJuiceBox& list, int x, int y) {
    StageData::JuiceBox* r = list.Covering(x, y);
    if (!r || r->hp > 0) return;
    // The effect and the removal below both use this copy, because the record has left the list.
    const StageData::JuiceBox taken = list.Take(*r);
    area.PlayHost().PlayObstacleEffect(
        FxAtCentre("Effect_DiscboxCupboardBroken", taken.point, "sound_juiceboxeat"), {});
    DestroyBlock(area, taken);
}

// ---- Fruit box ----

void FruitBoxRules::EatBlockStart(GameArea& area, StageData::FruitBox& r, HitType, TBlockColor) {
    if (r.hp < 1) return;
    const Position p = r.point;
    // Effect and sound follow the hp before the hit, so this line must stay ahead of the
    // decrement.
    area.PlayHost().PlayObstacleEffect(FxAtCentre("Effect_Flowerbed" + std::to_string(r.hp), p,
                                                  r.hp == 1 ? "sound_fruitbox_remove" : "sound_fruitbox_hit"),
                                       {});
    --r.hp;
    area.Host().ProcessGridSprites(p.x, p.y);
    if (r.hp < 1) {
        area.Host().AddCollect(p.x, p.y, E::FruitBox, TBlockColor::None, -1.0f, {});
        area.SetLayerHp(p.x, p.y, E::FruitBox, 0);
        // The cells chosen here stay in the record's genPos; EatBlockEnd later reads how many were
        // found from the copy it takes.
        GenFruitStart(area, r);
    } else {
        // While the box stands, the clip is named after the hp left: a hit from 3 to 2 plays clip
        // 2.
        area.PlayHost().PlayLayerClip(p.x, p.y, E::FruitBox, std::to_string(r.hp));
    }
}

void FruitBoxRules::GenFruitStart(GameArea& area, StageData::FruitBox& r) {
    FindRandomPos(area, r, StageData::FruitBox::GenFruitCount);
    for (const Position& cell : r.genPos) {
        if (!area.GetBlock(cell)) continue;
        // Each chosen piece gets a command of its own, with the box's anchor as the source and
        // FruitBox as the hit type.
        area.CreateEatCommand(cell, r.point, E::None).SetHitBy(HitType::FruitBox).Start();
    }
}

const std::vector<Position>& FruitBoxRules::FindRandomPos(GameArea& area, StageData::FruitBox& r, int) {
    constexpr int kWanted = StageData::FruitBox::GenFruitCount;
    r.genPos.clear();
    // Rows are used up one by one from the first. If four cells were wanted and the first row had
    // three fitting pieces, all three would be taken and the fourth drawn from the next row that
    // has one.
    for (int y = BoardArea::BlockYStart;
         y <= BoardArea::BlockYEnd && static_cast<int>(r.genPos.size()) < kWanted; ++y) {
        r.tmpContainer.clear();
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
            const LogicBlock* piece = area.GetBlock(x, y);
            if (piece && piece->ExchangeAble(x, y) && piece->element == E::Block)
                r.tmpContainer.emplace_back(x, y);
        }
        while (!r.tmpContainer.empty() && static_cast<int>(r.genPos.size()) < kWanted) {
            const int i = area.m_gameRandom.Range(0, static_cast<int>(r.tmpContainer.size()));
            r.genPos.push_back(r.tmpContainer[static_cast<std::size_t>(i)]);
            // A drawn cell leaves the row's candidates, so no piece is chosen twice.
            r.tmpContainer.erase(r.tmpContainer.begin() + i);
        }
    }
    return r.genPos;
}

void FruitBoxRules::EatBlockEnd(GameArea& area, StageData::ListFruitBox& list, int x, int y) {
    StageData::FruitBox* r = list.Covering(x, y);
    if (!r || r->hp > 0) return;
    const StageData::FruitBox taken = list.Take(*r);
    DestroyBlock(area, taken);
    // The shortfall is settled after the removal, from the copy, since genPos must outlive the
    // record in the list.
    GenFruitEnd(area, taken);
}

void FruitBoxRules::GenFruitEnd(GameArea& area, const StageData::FruitBox& r) {
    // If 5 fruits were due and 3 pieces were found, 2 are missing; with the target at 9 of 10, the
    // first is credited and the loop then stops.
    const int missing = StageData::FruitBox::GenFruitCount - static_cast<int>(r.genPos.size());
    if (missing <= 0) return;
    const int index = area.GetCollectTargetIndex(E::Fruit, TBlockColor::None);
    if (index < 0 || index >= kCollectSlots) return;
    StageData::CollectItem& target = area.CollectTargets[static_cast<std::size_t>(index)];
    for (int k = 0; k < missing; ++k) {
        // A fruit that found no piece is credited only while the target still wants fruit.
        if (target.currentNum >= target.targetNum) break;
        target.currentNum += 1;
        area.Host().OnAddCollectEnd(index);
        area.Host().RefreshCollectTarget(index, true);
    }
}

// ---- Colour machine ----

void ColorMachineRules::InitBlock(GameArea& area, StageData::ColorMachine& r) {
    obstacles::InitBlock(area, r);
    for (std::size_t i = 0; i < r.runColors.size(); ++i) {
        const TBlockColor stored = i < r.dataColors.size() ? r.dataColors[i] : TBlockColor::None;
        // A colour stored in the stage is kept; an empty or absent one is drawn from 1 to
        // ColorCount, as the upper bound of Range is not included.
        r.runColors[i] = stored != TBlockColor::None
                             ? stored
                             : static_cast<TBlockColor>(area.m_gameRandom.Range(1, area.ColorCount + 1));
        // Slots from hp upward start as already hit: with hp 3 the slots 0 to 2 stand and a fourth
        // is spent from the beginning.
        r.hits[i] = static_cast<int>(i) >= r.hp;
    }
}

int ColorMachineRules::GetCurrentHP(const StageData::ColorMachine& r) {
    // The remaining hp is counted from the slots. Hits do not lower r.hp, which keeps the value it
    // was placed with.
    int standing = 0;
    for (bool hit : r.hits) standing += hit ? 0 : 1;
    return standing;
}

bool ColorMachineRules::CanHit(const StageData::ColorMachine& r, TBlockColor color) {
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
        // A spent slot no longer answers to its colour, so a box whose red slots are all hit
        // refuses red.
        if (!r.hits[i] && r.runColors[i] == color) return true;
    }
    return false;
}

TBlockColor ColorMachineRules::HitRandomColor(GameArea& area, const StageData::ColorMachine& r) {
    std::array<std::size_t, 4> standing{};
    int count = 0;
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
        // Slots are drawn, not colours, so a colour standing twice is twice as likely: with two
        // red slots and one blue, red comes up two times in three.
        if (!r.hits[i]) standing[static_cast<std::size_t>(count++)] = i;
    }
    const int k = area.m_gameRandom.Range(0, count);
    // With nothing standing, the first slot's colour is returned just to have a value;
    // EatBlockStart then finds no standing slot for it and stops.
    return k >= 0 && k < count ? r.runColors[standing[static_cast<std::size_t>(k)]] : r.runColors[0];
}

void ColorMachineRules::EatBlockStart(GameArea& area, StageData::ColorMachine& r, HitType hitType,
                                      TBlockColor hitColor) {
    if (IsPowerfulOrBlank(hitType, hitColor)) hitColor = HitRandomColor(area, r);
    // The number of slots serves as the mark for not found, since no real slot has that index.
    std::size_t slot = r.hits.size();
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
        if (!r.hits[i] && r.runColors[i] == hitColor) {
            slot = i;
            break;
        }
    }
    if (slot == r.hits.size()) return;
    const Position p = r.point;
    // One hit spends one slot, the first standing one of the colour, even if others share it.
    r.hits[slot] = true;
    area.Host().ProcessGridSprites(p.x, p.y);
    // The colour machine counts once for each slot hit, not once for the whole box, and finishes
    // the count at once.
    const BoardHost::CollectResult counted =
        area.Host().CountCollect(p.x, p.y, E::ColorMachine, TBlockColor::None, -1.0f);
    FinishCollect(area, counted);
    const int i = static_cast<int>(slot);
    area.PlayHost().PlayObstacleEffect(
        FxAtCell("Effect_Colormachine" + std::to_string(ToInt(r.runColors[slot])),
                 Position(p.x + i % 2, p.y + i / 2)),
        {});
    // This reads the slots after the hit was marked, so the big break effect comes with the last
    // one.
    if (GetCurrentHP(r) == 0) {
        area.PlayHost().PlayObstacleEffect(FxAtCentre("Effect_Colormachine", p, "sound_colormachineeat"), {});
    }
}

void ColorMachineRules::EatBlockStart(GameArea& area, StageData::ListColorMachine& list, int x, int y,
                                      HitType hitType, TBlockColor hitColor) {
    for (StageData::ColorMachine& r : list.Records()) {
        // A hit must name the anchor cell here; the other three cells of the machine match
        // nothing.
        if (r.point == Position(x, y)) {
            EatBlockStart(area, r, hitType, hitColor);
            return;
        }
    }
}

void ColorMachineRules::EatBlockEnd(GameArea& area, StageData::ListColorMachine& list, int x, int y) {
    for (StageData::ColorMachine& r : list.Records()) {
        if (r.point != Position(x, y)) continue;
        if (GetCurrentHP(r) > 0) return;
        const StageData::ColorMachine taken = list.Take(r);
        DestroyBlock(area, taken);
        // Leaving at once matters: Take has changed the list that this loop is walking over.
        return;
    }
}

// ---- Explode box ----

void ExplodeBoxRules::InitBlock(GameArea& area, StageData::ExplodeBox& r) {
    obstacles::InitBlock(area, r);
    // Colours come in pairs by slot: slots 0 and 1 get colour 1, slots 2 and 3 get colour 2, and
    // so on. Colours stored in the stage are overwritten.
    for (std::size_t i = 0; i < r.color.size(); ++i)
        r.color[i] = static_cast<TBlockColor>(1 + static_cast<int>(i) / 2);
}

int ExplodeBoxRules::GetCurrentHp(const StageData::ExplodeBox& r) {
    int left = 0;
    // A broken slot is marked by the colour None, so the remaining hp is the number of slots that
    // still have a colour.
    for (TBlockColor c : r.color) left += c != TBlockColor::None ? 1 : 0;
    return left;
}

bool ExplodeBoxRules::CanHit(const StageData::ExplodeBox& r, TBlockColor color) {
    for (TBlockColor c : r.color) {
        if (c == color) return true;
    }
    return false;
}

TBlockColor ExplodeBoxRules::GetRandomColor(GameArea& area, const StageData::ExplodeBox& r) {
    std::array<std::size_t, 8> left{};
    int count = 0;
    for (std::size_t i = 0; i < r.color.size(); ++i) {
        // The slots that still have a colour are packed to the front, so one draw below count
        // always meets one of them.
        if (r.color[i] != TBlockColor::None) left[static_cast<std::size_t>(count++)] = i;
    }
    const int k = area.m_gameRandom.Range(0, count);
    return k >= 0 && k < count ? r.color[left[static_cast<std::size_t>(k)]] : TBlockColor::None;
}

void ExplodeBoxRules::EatBlockStart(GameArea& area, StageData::ExplodeBox& r, HitType hitType,
                                    TBlockColor hitColor) {
    // An emptied box returns here, so the collect at the end of this method is made once, by the
    // hit that empties it.
    if (GetCurrentHp(r) == 0) return;
    if (IsPowerfulOrBlank(hitType, hitColor)) hitColor = GetRandomColor(area, r);
    const Position p = r.point;
    if (hitColor != TBlockColor::None) {
        // Slots are searched from the last down and one is broken per hit: of the pair in slots 2
        // and 3, slot 3 goes first and plays clip 4.
        for (int slot = static_cast<int>(r.color.size()) - 1; slot >= 0; --slot) {
            if (r.color[static_cast<std::size_t>(slot)] != hitColor) continue;
            r.color[static_cast<std::size_t>(slot)] = TBlockColor::None;
            BoardPlayHost& play = area.PlayHost();
            play.PlayLayerClip(p.x, p.y, E::ExplodeBox, std::to_string(slot + 1));
            if (GetCurrentHp(r) > 0) {
                play.PlaySound("sound_explorebox_hit");
            } else {
                play.PlayLayerClip(p.x, p.y, E::ExplodeBox, "Ani_ExplodeBox_BombBefore");
                play.PlayObstacleEffect(FxAtCentre("Effect_ExplodeBox1", p), {});
                play.PlayObstacleEffect(FxAtCentre("Effect_ExplodeBox_Bomb", p), {});
                play.PlaySound("sound_explorebox_break");
            }
            break;
        }
    }
    // A colour that the box does not hold breaks nothing and leaves this count above zero, so it
    // collects nothing.
    if (GetCurrentHp(r) == 0) area.Host().AddCollect(p.x, p.y, E::ExplodeBox, TBlockColor::None, -1.0f, {});
}

void ExplodeBoxRules::EatBlockEnd(GameArea& area, StageData::ListExplodeBox& list, int x, int y) {
    StageData::ExplodeBox* r = list.Covering(x, y);
    if (!r || GetCurrentHp(*r) > 0) return;
    const StageData::ExplodeBox taken = list.Take(*r);
    // The record is already out of the list when the blast goes out, so the blast cannot find it
    // there; the cells are cleared afterwards.
    Explode(area, taken);
    DestroyBlock(area, taken);
    area.Host().ProcessGridSprites(taken.point.x, taken.point.y);
}

void ExplodeBoxRules::Explode(GameArea& area, const StageData::ExplodeBox& r) {
    area.BombSquare({}, r.point, r.point, 12, 12, 0.0f, 0.0f, true, true);
    area.PlayHost().PlayObstacleAgile("ExplodeBoxShake", Position::UnAvailablePos, E::None, {});
}

// ---- Bowling box ----

std::string BowlingBoxRules::ItemIcon(int hp) {
    // The number is the hp before the hit. Icons repeat after four steps, so 5 looks like 1 and 6
    // like 2.
    switch (hp) {
        case 1:
            return "skirt_pink";
        case 2:
            return "skirt_green";
        case 3:
            return "skirt_bai";
        case 4:
            return "skirt_huang";
        case 5:
            return "skirt_pink";
        case 6:
            return "skirt_green";
        default:
            return {};
    }
}

void BowlingBoxRules::EatBlockStart(GameArea& area, StageData::BowlingBox& r, HitType, TBlockColor) {
    const Position p = r.boxPosition;
    BoardPlayHost& play = area.PlayHost();
    if (r.hp == kDoorShutHp) {
        // Opening the door costs one hp and collects nothing; the hits after it take the items
        // out.
        r.hp = kDoorShutHp - 1;
        play.PlayLayerClip(p.x, p.y, E::BowlingBox, "Ani_WardrobeShake");
        play.PlayObstacleEffect(FxAtCentre("Effect_wardrobe_open", p), {});
        play.PlaySound("sound_bowlingbox");
    } else if (r.hp >= 1 && r.hp < kDoorShutHp) {
        const BoardHost::CollectResult counted =
            area.Host().CountCollect(p.x, p.y, E::BowlingBox, TBlockColor::None, -1.0f);
        if (counted.ByTarget()) {
            play.PlayLayerClip(p.x, p.y, E::BowlingBox, "Ani_WardrobeShake");
            Fx from = FxAtCell({}, p);
            from.layer = E::BowlingBox;
            // Items are numbered by the hits since the door opened: the first hp below kDoorShutHp
            // gives hp1, the next hp2. This and the icon are read before hp is lowered.
            from.child = "hp" + std::to_string(kDoorShutHp - r.hp);
            play.FlyToCollectSlot("CollectElement", "Effect_CollectFly", ItemIcon(r.hp), from, counted.index,
                                  FinishLater(counted.index));
        }
        // hp falls with or without a collect target; without one, just the shake and the flight
        // are left out.
        --r.hp;
        if (r.hp == 0) {
            area.SetLayerHp(p.x, p.y, E::BowlingBox, 0);
            play.PlaySound("sound_bowlingbox");
        }
    }
    // The redraw comes last so that it shows the hp after the hit.
    play.RefreshLayerGraphics(p.x, p.y, E::BowlingBox, TBlockColor::None, r.hp);
}

void BowlingBoxRules::EatBloackEnd(GameArea& area, StageData::ListBowlingBox& list, int x, int y) {
    StageData::BowlingBox* r = list.GetBowlingBox(x, y);
    if (!r || r->hp >= 1) return;
    const StageData::BowlingBox taken = list.Take(*r);
    DestroyBlock(area, taken);
    // The position comes from the copy, and the redraw follows the removal so that the cell is
    // drawn without the box.
    area.Host().ProcessGridSprites(taken.boxPosition.x, taken.boxPosition.y);
    area.PlayHost().PlayObstacleEffect(FxAtCentre("Effect_wardrobe_Broken", taken.boxPosition), {});
}

// ---- Mole box ----

void MoleBoxRules::InitBlock(GameArea& area, StageData::MoleBox& r) {
    obstacles::InitBlock(area, r);
    // A new box starts unmarked, so it does not count as hit before play begins.
    r.HasBlow = false;
}

void MoleBoxRules::EatBlockStart(GameArea&, StageData::MoleBox& r, HitType, TBlockColor) {
    if (r.hp < 1) return;
    // The mark tells CheckMoleBox that the box was hit, so it does not heal in that check. Nothing
    // is drawn here; EatBlockEnd redraws.
    r.HasBlow = true;
    --r.hp;
}

void MoleBoxRules::EatBlockEnd(GameArea& area, StageData::ListMoleBox& list, int x, int y) {
    StageData::MoleBox* r = list.Covering(x, y);
    if (!r) return;
    const Position p = r->position;
    if (r->hp < 1) {
        area.Host().AddCollect(p.x, p.y, E::MoleBox, TBlockColor::None, -1.0f, {});
        // Unlike most boxes here, this one is cleared from the board while its record is still in
        // the list, because r is read once more below.
        DestroyBlock(area, *r);
    }
    area.Host().ProcessGridSprites(p.x, p.y);
    // The removal is the last step, as r must not be used once the record has been taken.
    if (r->hp <= 0) list.Take(*r);
}

void MoleBoxRules::ChangeMoleBox(GameArea&, StageData::ListMoleBox& list) {
    // Clearing the marks opens a new span of hits. It has to come after CheckMoleBox has read
    // them, or a box that was just hit would heal.
    for (StageData::MoleBox& r : list.Records()) r.HasBlow = false;
}

void MoleBoxRules::CheckMoleBox(GameArea& area, StageData::ListMoleBox& list) {
    for (StageData::MoleBox& r : list.Records()) {
        // A box at full hp never grows beyond kFullHp.
        if (r.hp == kFullHp) continue;
        const GridCommandContainer* pending = GameArea::GetCommandContainer(r.position.x, r.position.y);
        // Commands still waiting on the anchor cell put the healing off, since they may yet hit
        // the box.
        if (pending && pending->GetGridCommandCount() != 0) continue;
        if (r.HasBlow) continue;
        // A box that was left alone regains one hp per check: at 1 below full it is whole again
        // after one check without a hit.
        ++r.hp;
        GameDebug::Log("GameArea", "molebox_血量+1：" + std::to_string(r.hp));
        area.Host().ProcessGridSprites(r.position.x, r.position.y);
    }
}

}  // namespace obstacles
