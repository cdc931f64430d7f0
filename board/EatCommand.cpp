/*
 * Carries one hit on a board cell from creation to its end, and keeps the pool that hits are drawn
 * from. A command is set up through chained setters; Start then works out its times, checks
 * whether the target takes the hit, and either stores the command in the cell's container or
 * releases it. From there the container hands out the command that ends first and drops those
 * whose target is gone. Closing a command empties its slot and returns it to the pool, which all
 * cells share. Pointers are therefore reused: a command must not be touched after its release.
 */
#include "board/EatCommand.h"

#include <utility>

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/ObstacleTable.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

// One shared object that stands for "no command". Setters, Start and Release do nothing on it, so
// a caller can chain calls without a null check, and Store and MakeFree keep it out of the cell
// lists and the pool.
GridEatingCommand GridEatingCommand::UnAvailableCommand;

namespace {

using E = GameElements;

// Runs a callback that stays set; a callback that replaces itself while it runs keeps the new one.
void RunKept(GridEatingCommand::Callback& slot, GridEatingCommand& cmd) {
    // The callback is moved to a local before it runs, so one that assigns a new callback to its
    // own slot does not destroy the function being executed. The old one goes back only if the
    // slot is still empty afterwards.
    if (!slot) return;
    GridEatingCommand::Callback running = std::move(slot);
    slot = nullptr;
    running(cmd);
    if (!slot) slot = std::move(running);
}

}  // namespace

// ---- Set-up ----

void GridEatingCommand::Reset(GameArea* area, Position eatPos, Position actionPos) {
    // Wipes what earlier setters stored, so it has to come before them. Setting m_using makes the
    // command live: until then Start ignores a command that has been released.
    m_area = area;
    m_block = nullptr;
    Index = -1;
    m_logicPos = eatPos;
    m_eatPos = eatPos;
    m_actionPos = actionPos;
    m_startTime = 0.0f;
    m_isTrigger = false;
    m_onCompleteStart = nullptr;
    m_onCompleteEnd = nullptr;
    m_using = true;
    m_clearGrid = false;
    m_settling = false;
    m_genElement = E::None;
    m_animDuration = 0.0f;
    m_startDelay = 0.0f;
    m_endDelay = 0.0f;
    m_savedBlockId = 0;
    m_hitType = HitType::None;
    m_hitFromDir = TDirection::EDir_Up;
    m_hitByColor = TBlockColor::None;
    m_endTime = 0.0f;
    m_element = E::None;
}

GridEatingCommand& GridEatingCommand::SetEatingItem(GameArea* area, Position eatPos, Position actionPos,
                                                    GameElements element) {
    if (IsUnAvailable()) return *this;
    Reset(area, eatPos, actionPos);
    m_element = element;
    return *this;
}

// Variant for a piece. The id is saved beside the pointer so that AbandonBlockEatting can tell
// later whether the object still holds the same piece. With a null block the element stays None
// and SendBlock releases the command.
GridEatingCommand& GridEatingCommand::SetEatingItem(GameArea* area, Position eatPos, Position actionPos,
                                                    LogicBlock* block) {
    if (IsUnAvailable()) return *this;
    Reset(area, eatPos, actionPos);
    m_block = block;
    if (block) {
        m_element = block->element;
        m_savedBlockId = block->id;
    }
    return *this;
}

// Every setter leaves the shared unavailable command untouched.

GridEatingCommand& GridEatingCommand::SetLogicPos(Position p) {
    if (!IsUnAvailable()) m_logicPos = p;
    return *this;
}

GridEatingCommand& GridEatingCommand::SetHp(int hp) {
    if (!IsUnAvailable()) m_hp = hp;
    return *this;
}

GridEatingCommand& GridEatingCommand::SetFromPos(Position p) {
    if (!IsUnAvailable()) m_fromPos = p;
    return *this;
}

GridEatingCommand& GridEatingCommand::SetHitDir(TDirection dir) {
    if (!IsUnAvailable()) m_hitFromDir = dir;
    return *this;
}

GridEatingCommand& GridEatingCommand::SetHitByColor(TBlockColor color) {
    if (!IsUnAvailable()) m_hitByColor = color;
    return *this;
}

GridEatingCommand& GridEatingCommand::SetGen(GameElements element) {
    if (!IsUnAvailable()) m_genElement = element;
    return *this;
}

GridEatingCommand& GridEatingCommand::ClearGrid(bool flag) {
    if (!IsUnAvailable()) m_clearGrid = flag;
    return *this;
}

GridEatingCommand& GridEatingCommand::EndDelay(float seconds) {
    if (!IsUnAvailable()) m_endDelay = seconds;
    return *this;
}

// Adds up, while EndDelay replaces: two calls with 0.1 and 0.2 give a start delay of 0.3, but an
// end delay of 0.2.
GridEatingCommand& GridEatingCommand::StartDelay(float seconds) {
    if (!IsUnAvailable()) m_startDelay += seconds;
    return *this;
}

GridEatingCommand& GridEatingCommand::OnCompleteStart(Callback callback) {
    if (!IsUnAvailable()) m_onCompleteStart = std::move(callback);
    return *this;
}

GridEatingCommand& GridEatingCommand::OnAbandon(Callback callback) {
    if (!IsUnAvailable()) m_onAbandon = std::move(callback);
    return *this;
}

GridEatingCommand& GridEatingCommand::OnCompleteEnd(Callback callback) {
    if (!IsUnAvailable()) m_onCompleteEnd = std::move(callback);
    return *this;
}

// Also marks the piece itself at once, before Start has decided whether the hit is accepted. Call
// it after SetEatingItem, which sets the block and clears the hit type.
GridEatingCommand& GridEatingCommand::SetHitBy(HitType hitType) {
    if (IsUnAvailable()) return *this;
    m_hitType = hitType;
    if (m_block) m_block->hitBy = hitType;
    return *this;
}

// ---- Life ----

bool GridEatingCommand::IsPowerful() const { return GameRule::IsPowerfulHitType(m_hitType); }

// After this call the command is either held by a cell or back in the pool, so the caller should
// not go on using it.
void GridEatingCommand::Start() {
    if (IsUnAvailable() || !m_using) return;
    if (m_eatPos == Position::UnAvailablePos || !m_area) {
        Release();
        return;
    }
    // An element that only bombs can hurt drops an ordinary hit here; a powerful hit type or the
    // clear flag gets past this test, though SendGrid may still refuse it.
    if (IsPowerful() || !GameRule::OnlyHitByBomb(m_element, m_hp) || m_clearGrid) {
        // Times come first because CalcGraphicsTime looks at the commands already waiting in the
        // cell, and this one must not be among them yet.
        CalcGraphicsTime();
        TrySendEatCommand();
    } else {
        Release();
    }
}

// The comparison is strict: a command with no delay and no duration started at 2.0 also ends at
// 2.0 and is complete only once the clock has moved past that. The times were built from the
// area's CurTime, so both clocks must share one time base.
bool GridEatingCommand::IsComplete() const { return m_endTime < Timer::s_currentGameTime; }

// True once per use, on the first call after the start time has passed; m_isTrigger blocks repeats
// until Reset. A start time of 0 or less counts as not timed.
bool GridEatingCommand::DetectTrigger() {
    if (m_isTrigger || m_startTime <= 0.0f || !(m_startTime < Timer::s_currentGameTime)) return false;
    m_isTrigger = true;
    return true;
}

void GridEatingCommand::CompleteStart() {
    if (IsUnAvailable()) return;
    RunKept(m_onCompleteStart, *this);
}

// The host hears of the element before the callback runs, so its notice does not depend on what
// the callback changes.
void GridEatingCommand::CompleteEnd() {
    if (IsUnAvailable()) return;
    if (m_area) m_area->Host().OnHittingSome(m_element);
    RunKept(m_onCompleteEnd, *this);
}

// Runs at most once, unlike the two completion callbacks, which stay set. It must come before
// Release, which clears the callback.
void GridEatingCommand::Abandon() {
    if (IsUnAvailable()) return;
    Callback once = std::move(m_onAbandon);
    m_onAbandon = nullptr;
    if (once) once(*this);
}

// The hit is void when the piece is missing, already destroyed, or the block object now carries
// another id, meaning it stands for a different piece. A saved id of 0 counts as no piece.
bool GridEatingCommand::AbandonBlockEatting() const {
    return !m_block || m_block->m_state == BlockState::Destory || m_savedBlockId == 0 ||
           m_savedBlockId != m_block->id;
}

bool GridEatingCommand::AbandonGridEatting() const {
    return !m_area || !m_area->HasGridElement(m_eatPos.x, m_eatPos.y, m_element);
}

// Does not take the command out of a cell's list; Close, Clear and ReleaseCommandsOf empty the
// slot first.
void GridEatingCommand::Release() {
    if (IsUnAvailable()) return;
    // A second release would put the same pointer in the pool twice, and two later hits would then
    // share one command.
    if (!m_using) {
        GameDebug::LogError("GeidEattingCommand", " 发生了重复引用错误!");
        return;
    }
    m_using = false;
    m_settling = false;
    Index = -1;
    // A free command carries nothing of its last use into the next one.
    m_onCompleteStart = nullptr;
    m_onCompleteEnd = nullptr;
    m_onAbandon = nullptr;
    GridCommandContainer::MakeFree(this);
}

// ---- Timing ----

int GridEatingCommand::TimingHp() const {
    // Picks the hp that selects the animation length, read from the obstacle's own record. A
    // missing record counts as 1, as does any element not listed. ExplodeBox knows just two
    // lengths: hp 1 gives 1, anything else 2. HardPipe uses its cover length instead of an hp.
    GameArea& a = *m_area;
    const int x = m_eatPos.x;
    const int y = m_eatPos.y;
    switch (m_element) {
        case E::HardMachine: {
            const auto* r = a.HardMachines.GetBlock(x, y);
            return r ? r->hp : 1;
        }
        case E::Palette: {
            const auto* r = a.Palettes.GetBlock(x, y);
            return r ? obstacles::ObstacleRules<StageData::Palette>::GetCurrentHP(*r) : 1;
        }
        case E::FourFlower: {
            const auto* r = a.FourFlowers.GetBlock(x, y);
            return r ? obstacles::ObstacleRules<StageData::FourFlower>::GetCurrentHP(*r) : 1;
        }
        case E::BlueBasket: {
            const auto* r = a.BlueBaskets.GetBlock(x, y);
            return r ? r->hp : 1;
        }
        case E::Crucible: {
            const auto* r = a.Crucibles.GetBlock(x, y);
            return r ? r->hp : 1;
        }
        case E::SeedBox: {
            const auto* r = a.SeedBoxData.GetBlock(x, y);
            return r ? r->hp : 1;
        }
        case E::ExplodeBox: {
            const auto* r = a.ExplodeBoxs.GetBlock(x, y);
            return r && obstacles::ObstacleRules<StageData::ExplodeBox>::GetCurrentHp(*r) == 1 ? 1 : 2;
        }
        case E::HardPipe: {
            const auto* r = a.HardPipes.GetOrginalBlock(x, y);
            return r ? r->coverLength : 1;
        }
        default: return 1;
    }
}

void GridEatingCommand::CalcGraphicsTime() {
    float duration = 0.0f;
    switch (m_element) {
        case E::HardMachine:
        case E::Palette:
        case E::FourFlower:
        case E::BlueBasket:
        case E::Crucible:
        case E::SeedBox:
        case E::ExplodeBox: duration = GameUitil::GetEatDuration(m_element, TimingHp()); break;
        case E::HardPipe:
        case E::BandTape: {
            // Hits on one line cell play one after another.
            duration = GameUitil::GetEatDuration(m_element, TimingHp());
            // A new hit waits for the one that ends last, and its own start delay is overwritten.
            // With a duration of 0.2 and three hits in the same frame, the delays become 0, 0.2
            // and 0.4. In a cell with no waiting hit the delay stays as set.
            const GridCommandContainer* cell = GameArea::GetCommandContainer(m_eatPos.x, m_eatPos.y);
            const int count = cell ? cell->GetGridCommandCount() : 0;
            if (count > 0) {
                const GridEatingCommand* latest = cell->GetLatestCommand();
                m_startDelay = (latest ? latest->m_startDelay : 0.0f) + duration;
            } else {
                m_startDelay += duration * static_cast<float>(count);
            }
            break;
        }
        default:
            if (m_hitType == HitType::FlyBomb || m_hitType == HitType::MergeBomb || m_hitType == HitType::Basket) {
                duration = 0.0f;  // the special's own animation carries the time
            } else if (m_block) {
                duration = GameUitil::GetEatDuration(m_block->element, m_block->hp);
            } else {
                duration = GameUitil::GetEatDuration(m_element, 1);
            }
            break;
    }
    // Turns delays into absolute game times. At clock 10 with start delay 0.2, duration 0.3 and
    // end delay 0.1, the hit starts at 10.2 and ends at 10.6.
    const float clock = m_area->CurTime;
    m_animDuration = duration;
    m_startTime = clock + m_startDelay;
    m_endTime = clock + m_startDelay + duration + m_endDelay;
}

// ---- Acceptance and dispatch ----

void GridEatingCommand::TrySendEatCommand() {
    // A hit on a piece may also reach the obstacle beneath it. That second command is sent first,
    // because SendBlock can release this one, and the pool could then hand this very object out
    // again while its delays and hit type are still being read.
    const bool gridElement = GameRule::IsGridElement(m_element, m_area);
    if (!gridElement && GameRule::IsEnableUnderGround(m_element)) SendUnderGridCommand(m_actionPos);
    if (gridElement) {
        SendGrid();
    } else {
        SendBlock();
    }
}

void GridEatingCommand::ReportFinishingHit(GameElements element, TBlockColor color) {
    // Names the cell the action came from; a hit without a real action position is reported at the
    // cell it strikes.
    const Position at = m_actionPos.IsRealAvailable() ? m_actionPos : m_eatPos;
    m_area->Host().ListenActionPos(at.x, at.y, element, color);
}

// Replaces a clearing hit by a new one aimed at the logic cell, which may differ from the cell
// struck. The start callback and start delay move over; m_clearGrid is not passed on, so the new
// command takes the ordinary path in SendGrid rather than being remade again.
void GridEatingCommand::Remake() {
    // The new command is taken before this one is freed, so the pool never hands this one back.
    GridEatingCommand& fresh = m_area->CreateEatCommand(m_logicPos, m_actionPos, m_element);
    fresh.OnCompleteStart(std::move(m_onCompleteStart)).StartDelay(m_startDelay);
    Release();
    fresh.Start();
}

void GridEatingCommand::SendGrid() {
    GameArea& a = *m_area;
    const int x = m_eatPos.x;
    const int y = m_eatPos.y;
    // The element may have gone since the command was set up.
    if (!a.HasGridElement(x, y, m_element)) {
        Release();
        return;
    }
    // A strong hit skips the colour tests below. It does not override each refusal: a JuiceBox
    // without an open door to the action position and a closed basket, crucible or seed box still
    // turn it away.
    const bool strong = m_clearGrid || IsPowerful();
    bool accepted = true;
    switch (m_element) {
        case E::Box: {
            // A box without a colour takes any hit; a coloured one takes an ordinary hit only of
            // its own colour.
            const TBlockColor boxColor = a.GetGridElementColor(x, y, E::Box);
            if (!strong && boxColor != TBlockColor::None && boxColor != m_hitByColor) accepted = false;
            break;
        }
        case E::JuiceBox: {
            auto* r = a.JuiceBoxs.GetBlock(x, y);
            if (r && !obstacles::ObstacleRules<StageData::JuiceBox>::HasOpenDoor(*r, m_actionPos)) accepted = false;
            break;
        }
        case E::Hat:
        case E::BandTape:
        case E::HardPipe:
        case E::DogFood:
        case E::Emitter:
            if (m_clearGrid) {
                Remake();
                return;
            }
            break;
        case E::ColorMachine: {
            auto* r = a.ColorMachines.GetBlock(x, y);
            if (!strong && r && !obstacles::ObstacleRules<StageData::ColorMachine>::CanHit(*r, m_hitByColor)) {
                accepted = false;
            }
            break;
        }
        case E::HardMachine: accepted = strong; break;
        // Above 1 hp an ordinary hit is refused; the last hp can be taken by any hit.
        case E::HardIce:
            if (!strong && m_hp > 1) accepted = false;
            break;
        case E::FourFlower: {
            auto* r = a.FourFlowers.GetBlock(x, y);
            if (!strong && r && !obstacles::ObstacleRules<StageData::FourFlower>::CanHit(*r, m_hitByColor)) {
                accepted = false;
            }
            break;
        }
        case E::ExplodeBox: {
            auto* r = a.ExplodeBoxs.GetBlock(x, y);
            if (!strong && r && !obstacles::ObstacleRules<StageData::ExplodeBox>::CanHit(*r, m_hitByColor)) {
                accepted = false;
            }
            break;
        }
        case E::NeonBox: {
            const auto* r = a.NeonBoxes.GetBlock(x, y);
            if (!strong && r && !obstacles::ObstacleRules<StageData::NeonBox>::ShowsColor(*r, m_hitByColor)) accepted = false;
            break;
        }
        case E::BowlingBox: {
            // Tests IsPowerful rather than strong, so the clear flag alone does not get through a
            // closed door.
            const auto* r = a.Bowlings.GetBowlingBox(x, y);
            if (r && !obstacles::ObstacleRules<StageData::BowlingBox>::IsOpenBowlingDoor(*r) && !IsPowerful()) accepted = false;
            break;
        }
        case E::BlueBasket:
        case E::Crucible:
        case E::SeedBox: {
            if (a.IsClosedKind(m_element)) {
                accepted = false;
                break;
            }
            // Clearing brings the record down to 1 hp before the hit is remade, so that the new
            // hit finds a single hp left. The record is looked up at the logic position, the same
            // cell Remake aims at.
            if (m_clearGrid) {
                const int lx = m_logicPos.x;
                const int ly = m_logicPos.y;
                if (m_element == E::BlueBasket) {
                    if (auto* r = a.BlueBaskets.GetBlock(lx, ly)) r->hp = 1;
                } else if (m_element == E::Crucible) {
                    if (auto* r = a.Crucibles.GetBlock(lx, ly)) r->hp = 1;
                } else if (auto* r = a.SeedBoxData.GetBlock(lx, ly)) {
                    r->hp = 1;
                }
                Remake();
                return;
            }
            break;
        }
        default: break;
    }
    if (!accepted) {
        Release();
        return;
    }
    GridCommandContainer* cell = GameArea::GetCommandContainer(x, y);
    if (!cell) {
        Release();
        return;
    }
    // Hits already waiting count as damage to come. With 3 hp and two hits waiting, this is the
    // third and the finishing one (3 == 2 + 1); with one waiting, nothing is reported. The test
    // has to precede the store, which raises the count.
    if (a.GetGridElementHp(x, y, m_element, true) == cell->GetGridCommandCount() + 1) {
        ReportFinishingHit(m_element, TBlockColor::None);
    }
    cell->SendGridEatCommand(this);
}

void GridEatingCommand::SendBlock() {
    GridCommandContainer* cell = GameArea::GetCommandContainer(m_eatPos.x, m_eatPos.y);
    if (m_element == E::None || !m_block || !cell) {
        Release();
        return;
    }
    // The same count as for obstacles, against the piece's hp: with 1 hp and no hit waiting, this
    // hit finishes it.
    if (m_block->hp == cell->GetBlockCommandCount() + 1) ReportFinishingHit(m_block->element, m_block->color);
    if (m_block->element == E::BowTieBox && m_block->hp == 2) {
        Release();
        return;
    }
    // The piece changes state as soon as the hit is queued, even if its start delay has yet to
    // run. In a merge, the piece with an element to generate becomes the bomb and the others merge
    // into it. A dropping piece keeps its state, so the hit does not break off its fall.
    switch (m_hitType) {
        case HitType::Basket:
        case HitType::CreationPumpkin: m_block->m_state = BlockState::ChangingElement; break;
        case HitType::MergeBomb:
            m_block->m_state = m_genElement != E::None ? BlockState::GenerateBomb : BlockState::Merging;
            break;
        default:
            if (!m_block->IsDroping()) m_block->m_state = BlockState::Eating;
            break;
    }
    cell->SendBlockEatCommand(this);
}

void GridEatingCommand::SendUnderGridCommand(Position actionPos) {
    if (IsUnAvailable() || !m_area) return;
    GameArea& a = *m_area;
    const StageData::DataItem* cell = a.Cell(m_logicPos.x, m_logicPos.y);
    if (!cell) return;
    GameElements under = E::None;
    // Searches downward from just below the piece layer and takes the topmost obstacle only. With
    // the piece layer at 4 it looks at 3, 2, then 1; layer 0 is never examined.
    for (int layer = a.BlockLayer() - 1; layer >= 1 && layer < static_cast<int>(cell->Grids.size()); --layer) {
        const GameElements e = cell->Grids[static_cast<std::size_t>(layer)].element;
        if (e != E::None && GameRule::IsGridElement(e, &a)) {
            under = e;
            break;
        }
    }
    if (under == E::None) return;
    GridEatingCommand* cmd = GridCommandContainer::GetItem();
    cmd->Reset(&a, m_logicPos, actionPos);
    cmd->m_element = under;
    // Reset leaves m_hp alone, so a pooled command would otherwise keep the value of its last use;
    // Start needs it for the bomb-only test.
    cmd->m_hp = a.GetGridElementHp(m_logicPos.x, m_logicPos.y, under, true);
    cmd->m_startDelay = m_startDelay;
    cmd->m_endDelay = m_endDelay;
    cmd->m_hitType = m_hitType;
    cmd->m_clearGrid = m_clearGrid;
    const GridCommandContainer* container = GameArea::GetCommandContainer(m_logicPos.x, m_logicPos.y);
    // One action hurts the layer below once at a time: if a waiting obstacle hit in this cell has
    // the same action position, the new command goes straight back to the pool.
    if (container && container->ValidateGridActionPos(actionPos)) {
        cmd->Start();
    } else {
        cmd->Release();
    }
}

// ---- Containers and the pool ----

GridCommandContainer::GridCommandContainer() {
    m_blockCmds.reserve(4);
    m_gridCmds.reserve(4);
}

// Holds free commands as plain pointers; ownership lies with Owned, whose entries are not removed
// when a command is freed. Since each command is allocated separately, pointers stay valid when
// that vector grows.
FixedQueue<GridEatingCommand*>& GridCommandContainer::Pool() {
    static FixedQueue<GridEatingCommand*> pool;
    return pool;
}

std::vector<std::unique_ptr<GridEatingCommand>>& GridCommandContainer::Owned() {
    static std::vector<std::unique_ptr<GridEatingCommand>> owned;
    return owned;
}

GridEatingCommand* GridCommandContainer::CreateCommand() {
    Owned().push_back(std::make_unique<GridEatingCommand>());
    return Owned().back().get();
}

// A pooled command comes back as Release left it, so the caller must Reset it before use.
GridEatingCommand* GridCommandContainer::GetItem() {
    if (!Pool().Empty()) return Pool().Dequeue();
    return CreateCommand();
}

void GridCommandContainer::MakeFree(GridEatingCommand* cmd) {
    if (!cmd || cmd->IsUnAvailable()) return;
    Pool().Enqueue(cmd);
}

int GridCommandContainer::PoolCount() { return static_cast<int>(Pool().Count()); }

// Subtracting PoolCount gives the commands in use: 12 made and 9 free means 3 are out.
int GridCommandContainer::MadeCount() { return static_cast<int>(Owned().size()); }

// Fills the first empty slot and never shifts the others, since each command finds its slot
// through Index. The list therefore grows to the largest number held at once, and the counter, not
// the list size, tells how many are live.
void GridCommandContainer::Store(std::vector<GridEatingCommand*>& list, int& counter, GridEatingCommand* cmd) {
    if (!cmd || cmd->IsUnAvailable()) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            list[i] = cmd;
            cmd->Index = static_cast<int>(i);
            ++counter;
            return;
        }
    }
    list.push_back(cmd);
    cmd->Index = static_cast<int>(list.size() - 1);
    ++counter;
}

void GridCommandContainer::Close(std::vector<GridEatingCommand*>& list, int& counter, GridEatingCommand* cmd) {
    if (!cmd || cmd->IsUnAvailable()) return;
    const int index = cmd->Index;
    // Checks that the slot really holds this command, so a stale pointer cannot close another hit
    // or push the counter off.
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)] != cmd) {
        GameDebug::LogError("GridCommandContainer", "Close: the command is not held by this cell");
        return;
    }
    // The slot is emptied before Release, as the pool may hand the command out for another cell
    // right after.
    list[static_cast<std::size_t>(index)] = nullptr;
    --counter;
    cmd->Release();
}

void GridCommandContainer::SendBlockEatCommand(GridEatingCommand* cmd) { Store(m_blockCmds, m_blockCounter, cmd); }

void GridCommandContainer::SendGridEatCommand(GridEatingCommand* cmd) { Store(m_gridCmds, m_gridCounter, cmd); }

void GridCommandContainer::CloseBlockCommand(GridEatingCommand* cmd) { Close(m_blockCmds, m_blockCounter, cmd); }

void GridCommandContainer::CloseGridCommand(GridEatingCommand* cmd) { Close(m_gridCmds, m_gridCounter, cmd); }

// Not a plain getter: hits whose piece is gone are abandoned and closed on the way. Of the rest
// the one ending first is returned, the lower slot on a tie, or null if none is left.
GridEatingCommand* GridCommandContainer::GetValidBlockCommand() {
    GridEatingCommand* best = nullptr;
    // Goes by index because an abandon callback may store a new hit in this cell, and a growing
    // vector would invalidate iterators.
    for (std::size_t i = 0; i < m_blockCmds.size(); ++i) {
        GridEatingCommand* c = m_blockCmds[i];
        if (!c) continue;
        if (c->AbandonBlockEatting()) {
            c->Abandon();
            CloseBlockCommand(c);
            continue;
        }
        if (!best || c->m_endTime < best->m_endTime) best = c;
    }
    return best;
}

GridEatingCommand* GridCommandContainer::GetValidGridCommand() {
    GridEatingCommand* best = nullptr;
    for (std::size_t i = 0; i < m_gridCmds.size(); ++i) {
        GridEatingCommand* c = m_gridCmds[i];
        if (!c) continue;
        // A settling command is kept even when its element has already left the cell.
        if (!c->IsSettling() && c->AbandonGridEatting()) {
            c->Abandon();
            CloseGridCommand(c);
            continue;
        }
        if (!best || c->m_endTime < best->m_endTime) best = c;
    }
    return best;
}

// Leaves the list as it is, so a hit whose target has gone can still be returned until
// GetValidGridCommand drops it.
GridEatingCommand* GridCommandContainer::GetLatestCommand() const {
    GridEatingCommand* latest = nullptr;
    for (GridEatingCommand* c : m_gridCmds) {
        if (c && (!latest || c->m_endTime > latest->m_endTime)) latest = c;
    }
    return latest;
}

// Lets a caller keep one action from hitting a cell twice while its first hit is waiting; once
// that hit is closed, the position is free again.
bool GridCommandContainer::ActionFree(const std::vector<GridEatingCommand*>& list, int counter, Position actionPos) {
    if (counter == 0) return true;
    for (const GridEatingCommand* c : list) {
        if (c && c->m_actionPos == actionPos) return false;
    }
    return true;
}

bool GridCommandContainer::ValidateBlockActionPos(Position actionPos) const {
    return ActionFree(m_blockCmds, m_blockCounter, actionPos);
}

bool GridCommandContainer::ValidateGridActionPos(Position actionPos) const {
    return ActionFree(m_gridCmds, m_gridCounter, actionPos);
}

// Drops the hits of every area without running their abandon callbacks.
void GridCommandContainer::Clear() {
    for (auto* list : {&m_blockCmds, &m_gridCmds}) {
        for (GridEatingCommand*& c : *list) {
            if (!c) continue;
            GridEatingCommand* held = c;
            c = nullptr;
            held->Release();
        }
    }
    m_blockCounter = 0;
    m_gridCounter = 0;
}

// Containers are looked up by cell alone, so hits of several areas can share one. Only those of
// the given area go, without their abandon callbacks, and the counter falls one by one because the
// others stay.
void GridCommandContainer::ReleaseCommandsOf(const GameArea* area) {
    auto drop = [area](std::vector<GridEatingCommand*>& list, int& counter) {
        for (GridEatingCommand*& c : list) {
            if (!c || c->m_area != area) continue;
            GridEatingCommand* held = c;
            c = nullptr;
            --counter;
            held->Release();
        }
    };
    drop(m_blockCmds, m_blockCounter);
    drop(m_gridCmds, m_gridCounter);
}
