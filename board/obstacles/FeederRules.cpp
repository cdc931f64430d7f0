// The feeders: the blue basket, the crucible and the seed box supply the items a collect target
// asks for, until it is covered.

#include <algorithm>
#include <string>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "board/LogicBlock.h"
#include "board/obstacles/CellObstacleRules.h"
#include "board/obstacles/SquareObstacleRules.h"

namespace obstacles {

using E = GameElements;
using C = TBlockColor;

namespace {

// The hp each feeder returns to once emptied, whatever hp it was placed with.
constexpr int kRefillHp = 3;

// The target a feeder serves, or null when the stage has none.
const StageData::CollectItem* Served(const GameArea& area, E element, C color) {
    const int index = area.GetCollectTargetIndex(element, color);
    return index >= 0 ? &area.CollectTargets[static_cast<std::size_t>(index)] : nullptr;
}
// A missing target counts as zero wanted, which lets the NeedClose checks work without a case of
// their own.
int TargetNum(const StageData::CollectItem* item) { return item ? item->targetNum : 0; }

// A cell without a command container is free as well. The check keeps a feeder from picking a cell
// that a running command is already working on.
bool NoLiveBlockCommand(int x, int y) {
    GridCommandContainer* c = GameArea::GetCommandContainer(x, y);
    return !c || c->GetValidBlockCommand() == nullptr;
}

// A swappable plain block, of a colour other than 6 when `notColor6`, with no live block command.
bool PlainBlockCell(GameArea& area, int x, int y, bool notColor6) {
    // ExchangeAble and the element are tested only once a piece is known to exist, so empty cells
    // drop out first.
    const LogicBlock* piece = area.GetBlock(x, y);
    if (!piece || !piece->ExchangeAble(x, y) || piece->element != E::Block) return false;
    if (notColor6 && piece->color == C::Color6) return false;
    return NoLiveBlockCommand(x, y);
}

// Scans the board's used area row by row for cells that qualify, then draws up to `count` of
// them from the board's random source.
template <class Qualifies>
void DrawCells(GameArea& area, std::vector<int>& chosen, std::vector<int>& candidates, int count, Qualifies qualifies) {
    // Both vectors belong to the feeder's record and are reused between openings; the chosen cells
    // stay readable there until the next draw.
    chosen.clear();
    candidates.clear();
    // Both ends are included. The fixed scan order makes the candidate list depend on the board
    // alone, so the same random state picks the same cells.
    for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
        for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
            if (qualifies(x, y)) candidates.push_back(Position::ToInt(x, y));
        }
    }
    // Each drawn cell is erased, so none comes up twice. With fewer candidates than count the
    // result is simply shorter, and the callers have to deal with the shortfall.
    while (!candidates.empty() && static_cast<int>(chosen.size()) < count) {
        const int i = area.m_gameRandom.Range(0, static_cast<int>(candidates.size()));
        chosen.push_back(candidates[static_cast<std::size_t>(i)]);
        candidates.erase(candidates.begin() + i);
    }
}

// Without a sound name only the clip plays.
void Clip(GameArea& area, const Position& at, E layer, const std::string& clip, const std::string& sound = {}) {
    area.PlayHost().PlayLayerClip(at.x, at.y, layer, clip);
    if (!sound.empty()) area.PlayHost().PlaySound(sound);
}

}  // namespace

// ---- Blue basket ----

void BlueBasketRules::ResetKind() {
    StageData::BlueBasket::IsClose = false;
    StageData::BlueBasket::m_totalGenCount = 0;
    StageData::BlueBasket::m_finishedCount = 0;
}

void BlueBasketRules::InitBlock(GameArea& area, StageData::BlueBasket& r) {
    // The counters are shared by all baskets, so placing any one of them zeroes them. Placement
    // has to be finished before the first throw, or the blocks thrown so far would be forgotten.
    ResetKind();
    area.SetLayer(r.point.x, r.point.y, E::BlueBasket, r.hp, C::None);
}

void BlueBasketRules::EatBlockStart(GameArea& area, StageData::BlueBasket& r, HitType, TBlockColor) {
    // A basket that has run out ignores hits until EatBlockEnd refills it, and a closed kind
    // ignores them for good.
    if (r.IsNeedGen || IsClose || r.hp <= 0) return;
    // Keeps the hp from before the hit to choose the clip: a full basket at 3 shows the first
    // stage and drops to 2, while one at 1 drops to 0 and is marked to throw.
    const int before = r.hp--;
    switch (before) {
        case 3: Clip(area, r.point, E::BlueBasket, "Ani_BlueBasket2", "sound_bluebasket_hit"); break;
        case 2: Clip(area, r.point, E::BlueBasket, "Ani_BlueBasket3", "sound_bluebasket_hit2"); break;
        case 1:
            Clip(area, r.point, E::BlueBasket, "Ani_BlueBasket_Before", "sound_bluebasket_hit2");
            r.IsNeedGen = true;
            break;
        default: break;
    }
    area.SetLayerHp(r.point.x, r.point.y, E::BlueBasket, r.hp);
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

// Acts only after the hit that emptied the basket. The refill happens even if another basket has
// closed the kind in the meantime; the throw does not.
void BlueBasketRules::EatBlockEnd(GameArea& area, StageData::BlueBasket& r) {
    if (!r.IsNeedGen) return;
    r.hp = kRefillHp;
    area.SetLayerHp(r.point.x, r.point.y, E::BlueBasket, r.hp);
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
    if (!IsClose) GenBlockStart(area, r);
}

void BlueBasketRules::GenBlockStart(GameArea& area, StageData::BlueBasket& r) {
    using B = StageData::BlueBasket;
    // Cleared before the early returns, so the basket never stays locked against hits whichever
    // way the method ends.
    r.IsNeedGen = false;
    Clip(area, r.point, E::BlueBasket, "Ani_BlueBasket4_2");
    if (NeedClose(area)) {
        Close(area);
        return;
    }
    // Blocks still to supply. With a target of 20, 4 for the rockets and 22 already thrown, 2
    // remain, so this opening throws no more than 2.
    const int need = TargetNum(Served(area, E::Block, C::Color6)) + area.Rockets.totalColor6Count - B::m_totalGenCount;
    area.PlayHost().PlaySound("sound_bluebasket_hit3");
    if (need < 1) {
        Close(area);
        return;
    }
    const int n = std::min(need, B::GenBlockCount);
    // A copy, so the loop below does not depend on the record's own list.
    const std::vector<int> cells = FindRandomPos(area, r, n);
    if (static_cast<int>(cells.size()) < n) {
        // No room: what could not be thrown is counted at once.
        for (int i = static_cast<int>(cells.size()); i < n; ++i) {
            // With n at 3 and one free cell, two blocks are credited at the basket's own cell and
            // one is thrown. Counting them in the total keeps later openings from supplying them
            // again.
            ++B::m_totalGenCount;
            area.Host().AddCollect(r.point.x, r.point.y, E::Block, C::Color6, -1.0f, {});
        }
        // Returning here leaves the drawn cells untouched, because the kind has nothing more to
        // supply.
        if (NeedClose(area)) {
            Close(area);
            return;
        }
    }
    for (const int index : cells) {
        const Position cell = Position::FromInt(index);
        // The command works on the drawn cell and names the basket as its origin. The finished
        // count rises only when the command completes, while the total rises at the throw.
        area.CreateEatCommand(cell, r.point, E::None)
            .SetHitBy(HitType::Basket)
            .OnCompleteEnd([](GridEatingCommand&) { ++StageData::BlueBasket::m_finishedCount; })
            .Start();
        ++B::m_totalGenCount;
        // Since n never exceeds the need, the thrown total can reach its limit only at the last
        // cell. An earlier close comes from the target reading finished.
        if (NeedClose(area)) Close(area);
    }
}

const std::vector<int>& BlueBasketRules::FindRandomPos(GameArea& area, StageData::BlueBasket& r, int count) {
    // Cells already holding colour 6 are left out, since turning them into colour 6 would supply
    // nothing.
    DrawCells(area, r.genPos, r.tmpContainer, count, [&area](int x, int y) { return PlainBlockCell(area, x, y, true); });
    return r.genPos;
}

bool BlueBasketRules::NeedClose(const GameArea& area) {
    const StageData::CollectItem* item = Served(area, E::Block, C::Color6);
    if (item && item->IsFinished()) return true;
    // Compares blocks thrown, not blocks landed, so the kind closes while the last ones may still
    // be on their way.
    return StageData::BlueBasket::m_totalGenCount >= TargetNum(item) + area.Rockets.totalColor6Count;
}

void BlueBasketRules::Close(GameArea& area) {
    if (IsClose) return;
    // Set before the loop, so the clips and sounds of closing play once however many throws ask
    // for it.
    IsClose = true;
    for (const auto& [key, r] : area.BlueBaskets.target) {
        const Position at = r.point;
        area.PlayHost().ClearGridSnapshot(at.x, at.y);
        area.Host().ProcessGridSprites(at.x, at.y);
        area.PlayHost().PlaySound("sound_bluebasket_close");
        // Each basket closes from the stage it shows. The one whose throw ended the kind has
        // already been refilled by EatBlockEnd and so takes the hp 3 clip.
        if (r.hp < 1) {
            area.PlayHost().RefreshLayerGraphics(at.x, at.y, E::BlueBasket, C::Color6, 0);
        } else if (r.hp == 3) {
            Clip(area, at, E::BlueBasket, "Ani_BlueBasket2_5");
        } else if (r.hp == 2) {
            Clip(area, at, E::BlueBasket, "Ani_BlueBasket3_5");
        } else if (r.hp == 1) {
            Clip(area, at, E::BlueBasket, "Ani_BlueBasket4_5");
        }
    }
}

// ---- Crucible ----

void CrucibleRules::ResetKind() {
    StageData::Crucible::IsClose = false;
    StageData::Crucible::m_gatherCount = 0;
    StageData::Crucible::m_fieldCount = 0;
}

void CrucibleRules::InitBlock(GameArea& area, StageData::Crucible& r) {
    // Shared by all crucibles, so the same rule holds as for the basket: place them all before any
    // throws.
    ResetKind();
    // The layer carries the record's hp only from the first hit on.
    area.SetLayer(r.position.x, r.position.y, E::Crucible, 1, C::None);
}

void CrucibleRules::EatBlockStart(GameArea& area, StageData::Crucible& r, HitType, TBlockColor) {
    if (r.IsCreationPumpkin || IsClose || r.hp <= 0) return;
    --r.hp;
    area.PlayHost().PlaySound(GameUitil::GetEatAudioStr(E::Crucible, 1));
    // The emptying hit plays no jump clip, since the spray clip follows in GenBlockStart. The flag
    // shuts out further hits until EatBlockEnd has refilled the crucible.
    if (r.hp == 0) {
        r.IsCreationPumpkin = true;
    } else {
        Clip(area, r.position, E::Crucible, "Ani_Phonograph_Jump");
    }
    area.SetLayerHp(r.position.x, r.position.y, E::Crucible, r.hp);
    area.Host().ProcessGridSprites(r.position.x, r.position.y);
}

void CrucibleRules::EatBlockEnd(GameArea& area, StageData::Crucible& r) {
    if (!r.IsCreationPumpkin) return;
    // The refill goes to the record and then to its layer, so the two agree before any pumpkin is
    // thrown.
    r.hp = kRefillHp;
    area.SetLayerHp(r.position.x, r.position.y, E::Crucible, r.hp);
    area.Host().ProcessGridSprites(r.position.x, r.position.y);
    if (!IsClose) GenBlockStart(area, r);
}

void CrucibleRules::GenBlockStart(GameArea& area, StageData::Crucible& r) {
    using K = StageData::Crucible;
    // Reset ahead of every return below, so the crucible takes hits again after this opening.
    r.IsCreationPumpkin = false;
    Clip(area, r.position, E::Crucible, "Ani_Phonograph_Spray");
    if (NeedClose(area)) {
        Close(area);
        return;
    }
    const StageData::CollectItem* item = Served(area, E::Pumpkin, C::None);
    if (!item) {
        Close(area);
        return;
    }
    // What is still needed, as the basket counts it: an opening never supplies beyond the target.
    const int n = std::min(item->targetNum - K::m_gatherCount, K::GenBlockLength);
    if (n < 1) {
        Close(area);
        return;
    }
    const std::vector<int> cells = FindRandomPost(area, r, n);
    if (static_cast<int>(cells.size()) < n) {
        for (int i = static_cast<int>(cells.size()); i < n; ++i) {
            // Pumpkins without a free cell are credited from the crucible's own cell and count as
            // supplied.
            ++K::m_gatherCount;
            area.Host().AddCollect(r.position.x, r.position.y, E::Pumpkin, C::None, -1.0f, {});
        }
        // Unlike the basket, closing here does not end the opening: the cells already drawn still
        // get their pumpkins below.
        if (NeedClose(area)) Close(area);
    }
    for (const int index : cells) {
        // The callback raises the field count when it runs; the gather count goes up right here,
        // so the next NeedClose already includes this pumpkin.
        area.Host().EatBlockFlyCreationElement(r.position, Position::FromInt(index), E::Pumpkin, C::None, "pumpkin2",
                                               "BlueBasket_Fly", [] { ++StageData::Crucible::m_fieldCount; });
        ++K::m_gatherCount;
        if (NeedClose(area)) Close(area);
    }
}

const std::vector<int>& CrucibleRules::FindRandomPost(GameArea& area, StageData::Crucible& r, int count) {
    // Colour 6 blocks qualify too, because a pumpkin replaces the block whatever its colour.
    DrawCells(area, r.m_genPos, r.m_tempPos, count, [&area](int x, int y) { return PlainBlockCell(area, x, y, false); });
    return r.m_genPos;
}

bool CrucibleRules::NeedClose(const GameArea& area) {
    const StageData::CollectItem* item = Served(area, E::Pumpkin, C::None);
    if (item && item->IsFinished()) return true;
    // Without a pumpkin target this compares with 0 and is true at once, so the first opening
    // closes the kind.
    return StageData::Crucible::m_gatherCount >= TargetNum(item);
}

void CrucibleRules::Close(GameArea& area) {
    if (IsClose) return;
    // Guards the loop as in the basket, so each crucible's end clip plays once.
    IsClose = true;
    for (const auto& [key, r] : area.Crucibles.target) {
        area.PlayHost().ClearGridSnapshot(r.position.x, r.position.y);
        Clip(area, r.position, E::Crucible, "Ani_Phonograph_End");
    }
}

// ---- Seed box ----

void SeedBoxRules::ResetKind() {
    StageData::SeedBoxData::IsClose = false;
    StageData::SeedBoxData::m_TotalGenCount = 0;
    StageData::SeedBoxData::m_FinishedCound = 0;
}

void SeedBoxRules::InitBlock(GameArea& area, StageData::SeedBoxData& r) {
    // Zeroes the counters for every box, while IsPlayClose below belongs to this box alone.
    ResetKind();
    area.SetLayer(r.position.x, r.position.y, E::SeedBox, r.hp, C::None);
    r.IsPlayClose = false;
}

void SeedBoxRules::EatBlockStart(GameArea& area, StageData::SeedBoxData& r, HitType, TBlockColor) {
    // No test for spent hp is needed, because the hit that empties a box refills it before
    // returning.
    if (r.IsNeedGen || IsClose) return;
    --r.hp;
    const Position at = r.position;
    if (r.hp < 1) {
        // Refilled before the throw, so neither the record nor its layer is left showing an empty
        // box. GenBlockStart clears IsNeedGen again within the same call.
        r.hp = kRefillHp;
        r.IsNeedGen = true;
        area.SetLayerHp(at.x, at.y, E::SeedBox, r.hp);
        GenBlockStart(area, r);
        return;
    }
    area.SetLayerHp(at.x, at.y, E::SeedBox, r.hp);
    // The box shuts and opens again when the clip ends. By then the board may have changed or the
    // kind closed, so the callback looks both up afresh and leaves a closed box shut.
    area.PlayHost().PlayObstacleAgile("Carpet_close", at, E::SeedBox, [at] {
        GameArea* board = GameArea::Current();
        if (!board || IsClose || !board->SeedBoxData.GetBlock(at.x, at.y)) return;
        board->Host().ProcessGridSprites(at.x, at.y);
        Clip(*board, at, E::SeedBox, "Carpet_open", "sound_seedbox");
    });
}

void SeedBoxRules::GenBlockStart(GameArea& area, StageData::SeedBoxData& r) {
    using S = StageData::SeedBoxData;
    // Cleared first, so hits are accepted again even when the method leaves early.
    r.IsNeedGen = false;
    if (NeedClose(area)) {
        Close(area);
        return;
    }
    const StageData::CollectItem* item = Served(area, E::GameAreaSeed, C::None);
    if (!item) {
        Close(area);
        return;
    }
    // What is still needed, as the basket counts it.
    const int n = std::min(item->targetNum - S::m_TotalGenCount, S::GenSeedCount);
    if (n < 1) {
        Close(area);
        return;
    }
    // Taken by value because the flight callbacks run later and must not hold on to the record.
    const Position box = r.position;
    const std::vector<int> cells = FindRandomPos(area, r, n);
    if (static_cast<int>(cells.size()) < n) {
        for (int i = static_cast<int>(cells.size()); i < n; ++i) {
            ++S::m_TotalGenCount;
            // Seeds that found no cell are credited at the box itself.
            area.Host().AddCollect(box.x, box.y, E::GameAreaSeed, C::None, -1.0f, {});
        }
        if (NeedClose(area)) Close(area);
    }
    Clip(area, box, E::SeedBox, "Carpet_launch", "sound_seedbox_gen");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Position cell = Position::FromInt(cells[i]);
        ++S::m_FinishedCound;
        // The seed owns its cell at once, so a later opening never chooses it.
        area.SetLayer(cell.x, cell.y, E::GameAreaSeed, 2, C::None);
        area.PlayHost().FlyToCell("BlueBasket_Fly", "Effect_CollectFly", "juan", box, cell, E::SeedBox, {}, 0.35f,
                                  [box, cell, i] {
                                      GameArea* board = GameArea::Current();
                                      if (!board) return;
                                      board->Host().ProcessGridSprites(cell.x, cell.y);
                                      board->PlayHost().PlayObstacleEffect(FxAtCell("Effcet_ditanglow", cell), {});
                                      S* self = board->SeedBoxData.GetBlock(box.x, box.y);
                                      // Only the flight of the last drawn cell goes on. With three
                                      // cells, i = 0 and 1 stop here and i = 2 passes, so the box
                                      // reopens or closes once per throw.
                                      if (!self || i + 1 != self->m_genPos.size()) return;
                                      // Close only sets the flag, so the closing look waits until
                                      // the last seed has arrived.
                                      if (IsClose) {
                                          AllClose(*board, *self);
                                      } else {
                                          board->Host().ProcessGridSprites(box.x, box.y);
                                          Clip(*board, box, E::SeedBox, "Carpet_open");
                                      }
                                  });
        ++S::m_TotalGenCount;
        if (NeedClose(area)) Close(area);
    }
}

const std::vector<int>& SeedBoxRules::FindRandomPos(GameArea& area, StageData::SeedBoxData& r, int count) {
    // Ice and hard ice share the seed's layer: a seed there would remove them uncounted.
    DrawCells(area, r.m_genPos, r.m_tempContainer, count, [&area](int x, int y) {
        // Rules out cells that are missing, hold UnderCream or an element that cannot be
        // eliminated, already have a seed, or are under a live block command.
        if (!area.HasGridDatas(x, y, false) || area.HasGridElement(x, y, E::UnderCream) ||
            area.HasUnEliminateElement(x, y) || area.HasGridElement(x, y, E::GameAreaSeed) ||
            !NoLiveBlockCommand(x, y)) {
            return false;
        }
        const StageData::GridData* seedLayer = area.LayerEntry(x, y, E::GameAreaSeed);
        // The layer must be absent or empty, whatever else it might hold.
        return !seedLayer || seedLayer->element == E::None;
    });
    return r.m_genPos;
}

bool SeedBoxRules::NeedClose(const GameArea& area) {
    const StageData::CollectItem* item = Served(area, E::GameAreaSeed, C::None);
    if (item && item->IsFinished()) return true;
    // Counts seeds at the throw, so no box starts another opening once enough are on their way.
    return StageData::SeedBoxData::m_TotalGenCount >= TargetNum(item);
}

// Does no visual work, unlike the other feeders; AllClose does that from the flight callback.
void SeedBoxRules::Close(GameArea&) { IsClose = true; }

void SeedBoxRules::AllClose(GameArea& area, StageData::SeedBoxData& r) {
    // The flag is per box, so a second closing throw of the same box does not replay the clips.
    if (r.IsPlayClose) return;
    r.IsPlayClose = true;
    for (const auto& [key, other] : area.SeedBoxData.target) {
        area.PlayHost().ClearGridSnapshot(other.position.x, other.position.y);
        // The boxes are told apart by address, so r has to be the record held in the map and not a
        // copy of it.
        if (&other != &r) Clip(area, other.position, E::SeedBox, "Carpet_close");
    }
}

}  // namespace obstacles
