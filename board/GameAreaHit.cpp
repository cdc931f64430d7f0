// Hit processing: each frame the board hands every cell's current block command and current grid
// command to the two operations here. A command is applied in two phases: once its start time
// has passed, the hit itself (hp, element changes, collect targets, animations); once its end
// time has passed, its settling (closing it, destroying the piece or clearing a spent layer, and
// the follow-up hits of a clearing command).
//
// Obstacles kept in records are hit and settled through their record; the layer-only elements
// (boxes, ice, foam, ...) are worn down here layer hp by layer hp.

#include <cmath>
#include <string>

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/ObstacleTable.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

namespace {

using E = GameElements;

// Meant for indices already known to be non-negative; the cast would turn -1 into a huge index, so
// callers test the sign first.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

// What settling needs of a command, taken before the command goes back to the pool.
struct Settled {
    Position eatPos;
    Position actionPos;
    GameElements element = GameElements::None;
    HitType hitType = HitType::None;
    bool clearGrid = false;
};

// Returns copies, so the values stay usable after the command has been closed.
Settled Take(const GridEatingCommand& cmd) {
    return {cmd.GetEatPos(), cmd.GetActionPos(), cmd.GetElement(), cmd.GetHitBy(), cmd.clearGrid()};
}

}  // namespace

// ---- Block commands ----

bool GameArea::ProcessBlockEatChanges(int x, int y) {
    // The result is true when at least one phase ran in this call. The phases are two separate
    // tests, not an either-or, so a command that is complete right after its start also settles in
    // the same call.
    GridCommandContainer* container = GetCommandContainer(x, y);
    if (!container) return false;
    GridEatingCommand* cmd = container->GetValidBlockCommand();
    if (!cmd) return false;
    bool acted = false;
    LogicBlock* piece = cmd->Block();

    if (cmd->DetectTrigger()) {
        acted = true;
        PlayHost().OnEatCommandTrigger(*cmd);
        const HitType hit = cmd->GetHitBy();
        const bool mergeOrBasket = hit == HitType::MergeBomb || hit == HitType::Basket;
        bool playEat = true;
        // Only the hit that takes the last hp is reported as a collect: a piece with hp 3 is
        // reported on its third hit. This must stay ahead of the switch below, which may give the
        // piece another element and colour, while the target has to be counted with the old ones.
        if (piece->hp == 1) {
            const Position collectCell = hit == HitType::MergeBomb ? cmd->GetActionPos() : Position(x, y);
            std::function<void()> onStart;
            // The piece is hidden when its collect starts. Merge and basket hits leave the
            // callback empty because they go on to animate this same piece.
            if (!mergeOrBasket) onStart = [piece] { piece->SetVisible(false); };
            const bool collected =
                Host().AddCollect(collectCell.x, collectCell.y, piece->element, piece->color, -1.0f, std::move(onStart));
            if (piece->element == E::BowTieBox) PlayHost().AddBowTieBoxCollect(x, y);
            // Merge, basket and fruit box hits bring their own animation. Otherwise the eat
            // animation is dropped only when the piece was really collected and its element cannot
            // show both.
            if (mergeOrBasket || hit == HitType::FruitBox) {
                playEat = false;
            } else if (collected && !GameUitil::CanPlayCollectAndEat(piece->element)) {
                playEat = false;
            }
        }
        if (playEat) piece->PlayEatAnimation(x, y);

        bool generated = false;
        if (piece->hp >= 1) {
            // Set when the hit turns the piece into something else instead of wearing it down; the
            // hp is then not reduced further on.
            bool keepHp = false;
            switch (hit) {
                case HitType::MergeBomb:
                    // Only the command that carries a generated element marks the birth cell of
                    // the new special. The other pieces of the merge have None here and lose their
                    // hp as usual.
                    if (cmd->GetGenElement() != E::None) {
                        piece->SetElement(cmd->GetGenElement(), false);
                        generated = piece->m_state == BlockState::GenerateBomb;
                        keepHp = true;
                    }
                    PlayGenSpecialAnimation(*cmd);
                    break;
                case HitType::LineBomb: PlayLineBombShakeWake(*cmd); break;
                case HitType::Basket:
                    // The element is changed before the animation call, since that call refreshes
                    // the sprite from it.
                    piece->SetElement(E::Block, false);
                    piece->color = TBlockColor::Color6;
                    PlayBasketJetAnimation(*cmd);
                    keepHp = true;
                    break;
                case HitType::FruitBox:
                    piece->SetElement(E::Fruit, false);
                    // The colour has to be cleared before PlayGenFruit, which can send the fruit
                    // straight through an exit and reports the piece's colour while doing so.
                    piece->color = TBlockColor::None;
                    PlayGenFruit(*cmd);
                    keepHp = true;
                    break;
                default: break;
            }
            // Remembers whether the switch already transformed the piece, before opening a bag
            // also sets keepHp. In that case the sprite refresh for the bag is skipped.
            const bool mergeKept = keepHp;
            bool bagOpened = false;
            // A bag on its last hp opens into its content and keeps that hp. The element is read
            // after the switch, so a piece that was just turned into a special, a block or a fruit
            // no longer counts as a bag.
            if (piece->element == E::Fukubukuro && piece->hp == 1) {
                GameElements opened = piece->subElement;
                if (opened == E::None) {
                    // Without a fixed content, one of five equally likely elements is drawn. The
                    // index is shifted by 2 and cast to GameElements, so this depends on the
                    // numeric order of that enum; inserting a value near its start changes what
                    // bags contain.
                    static constexpr int kEqual[] = {1, 1, 1, 1, 1};
                    opened = static_cast<GameElements>(m_gameRandom.GetWeightRandomIndex(kEqual) + 2);
                }
                piece->SetElement(opened, true);
                piece->subElement = E::None;
                bagOpened = true;
                keepHp = true;
            } else if (piece->subElement != E::None) {
                // Dropping the sub-element does not spare the piece: its hp is still reduced below
                // unless the switch kept it.
                piece->subElement = E::None;
            }
            // With hp 3 the piece drops to 2 and is redrawn; with hp 1 it drops to 0 and is left
            // as it is, because the next block decides whether it changes or goes.
            if (!keepHp) {
                if (piece->element == E::Lantern) piece->hasinStep = true;
                piece->hp -= 1;
                if (piece->hp > 0) piece->RefreshBlockSprite();
            }
            if (bagOpened && !mergeKept) piece->RefreshBlockSprite();
        }
        if (piece->hp < 1) {
            // A piece out of hp may still become another element and stay on the board. Only when
            // that fails is it marked Destorying, and the end phase relies on that mark to remove
            // it.
            if (piece->TryChangeElement()) {
                piece->RefreshBlockSprite();
            } else {
                piece->m_state = BlockState::Destorying;
                if (GameRule::IsBomb(piece->element)) cmd->ProcessBomb();
                PlayHost().PlayRewardCoins(piece->element, x, y);
            }
            generated = true;
        }
        // A plain block passes its hit on to its neighbours when it was used up or became a
        // special, not when it merely lost one of several hp. The command's element is tested
        // because the piece's own may have changed above. Clearing commands never spread this way,
        // and bomb hits spread as weak ones.
        if (generated && cmd->GetElement() == E::Block && !cmd->clearGrid()) {
            const bool weak = hit == HitType::LineBomb || hit == HitType::Bomb || hit == HitType::FlyBomb;
            SideMatch(x, y, cmd->GetActionPos(), hit, piece->color, weak);
        }
        cmd->CompleteStart();
        // A clearing command does not wait out its end time, so the check below can settle it.
        if (cmd->clearGrid()) cmd->EatCompleteNow();
    }

    if (cmd->IsComplete()) {
        acted = true;
        const Settled s = Take(*cmd);
        bool reported = true;
        if (piece->m_state == BlockState::Destorying) {
            // This box is destroyed whatever hp it has left; for other pieces, remaining hp in
            // this state is reported as an error and the piece is not removed.
            if (piece->element == E::BowTieBox) piece->hp = 0;
            if (piece->hp < 1) {
                piece->m_state = BlockState::Destory;
                if (s.element == E::UnderCreamCan) {
                    const Position at(x, y);
                    // During a clear the cream spreads 0.2 seconds later, otherwise at once. The
                    // cell is captured by value because the command will be closed by then.
                    if (s.clearGrid) {
                        Timer::AddDelayFunc(0.2f, [this, at] { ProcessUnderCreamCan(at.x, at.y); });
                    } else {
                        ProcessUnderCreamCan(at.x, at.y);
                    }
                }
            } else {
                GameDebug::LogError("GameArea", "block state error: hp > 0 but state is Destorying");
                reported = false;
            }
        } else {
            const BlockState st = piece->m_state;
            // The piece survived, so the passing states of a hit go back to Normal. Other states
            // must be left alone: a fruit that left through an exit during the start phase is
            // already Destory and would come back to life here.
            if (st == BlockState::Eating || st == BlockState::GenerateBomb || st == BlockState::Merging ||
                st == BlockState::ChangingElement) {
                piece->m_state = BlockState::Normal;
            }
            piece->hitBy = HitType::None;
        }
        // The end callbacks run while the command is still held, so that a callback that hits
        // the cell again is not refused by the one-command-per-action-position rule afterwards.
        cmd->CompleteEnd();
        // The command is given up here; the lines below may read only the copy in s.
        container->CloseBlockCommand(cmd);
        // The basket match is checked only after a basket hit, the crucible match after every
        // settled block command. A basket match already found skips the crucible check, as one
        // scan is enough for both.
        if ((s.hitType == HitType::Basket && obstacles::ObstacleRules<StageData::BlueBasket>::CheckMatch()) ||
            obstacles::ObstacleRules<StageData::Crucible>::CheckMatch()) {
            CascadeScan();
        }
        // A command without a usable action position reports its own cell instead.
        const Position report = s.actionPos.IsAvailable() ? s.actionPos : Position(x, y);
        if (reported) PlayHost().PlayCollectElementEffect(report.x, report.y);
        // A clearing command starts its successor, which takes whatever the cell holds next, so a
        // cell is emptied one command at a time. The successor reuses the action position and
        // therefore has to come after the close above.
        if (s.clearGrid) CreateEatCommand(Position(x, y), report, E::None).ClearGrid(true).Start();
    }
    return acted;
}

// ---- Grid commands ----

bool GameArea::ProcessPowerDownEatChanges(int x, int y) {
    GridCommandContainer* container = GetCommandContainer(x, y);
    if (!container) return false;
    GridEatingCommand* cmd = container->GetValidGridCommand();
    if (!cmd) return false;
    bool acted = false;
    // Both phases look up the layer by this element, so the command stays with the layer it was
    // aimed at.
    const GameElements element = cmd->GetElement();

    if (cmd->DetectTrigger()) {
        acted = true;
        PlayHost().OnEatCommandTrigger(*cmd);
        const HitType hit = cmd->GetHitBy();
        const TBlockColor hitColor = cmd->GetHitByColor();
        // Null when the cell no longer has a layer with this element. The trigger then gets hp 0,
        // and the cases that work on the layer do nothing, while obstacles with records are still
        // hit.
        StageData::GridData* layer = LayerOf(x, y, element);
        cmd->GridEatStartTrigger(layer ? layer->hp : 0);
        // A hit on a basket, crucible or seed box cell without its record has no effect.
        auto missingRecord = [this, x, y, element] {
            LogStageErrorOnce(x, y, ToInt(element),
                              "no " + std::string(ElementName(element)) + " record at " + Position(x, y).ToString());
        };
        switch (element) {
            // These obstacles are handed over as the whole container plus the hit cell, since one
            // record may cover several cells.
            case E::JuiceBox: obstacles::EatBlockStart(*this, JuiceBoxs, x, y, hit, hitColor); break;
            case E::IceBox: obstacles::EatBlockStart(*this, IceBoxes, x, y, hit, hitColor); break;
            case E::Machine: obstacles::EatBlockStart(*this, Machines, x, y, hit, hitColor); break;
            case E::GrowGrass: obstacles::EatBlockStart(*this, GrowGrasses, x, y, hit, hitColor); break;
            case E::Link: obstacles::EatBlockStart(*this, LinkGroups, x, y, hit, hitColor); break;
            case E::BandTape: obstacles::EatBlockStart(*this, BandTapes, x, y, hit, hitColor); break;
            case E::CupsGroup: obstacles::EatBlockStart(*this, CupsGroups, x, y, hit, hitColor); break;
            case E::FruitBox: obstacles::EatBlockStart(*this, FruitBoxs, x, y, hit, hitColor); break;
            case E::NeonBox: obstacles::EatBlockStart(*this, NeonBoxes, x, y, hit, hitColor); break;
            case E::HardPipe: obstacles::EatBlockStart(*this, HardPipes, x, y, hit, hitColor); break;
            case E::SoftSweets: obstacles::EatBlockStart(*this, softSweetsData, x, y, hit, hitColor); break;
            case E::MoleBox: obstacles::EatBlockStart(*this, moleBox, x, y, hit, hitColor); break;
            case E::ColorMachine: obstacles::EatBlockStart(*this, ColorMachines, x, y, hit, hitColor); break;
            case E::Palette: obstacles::EatBlockStart(*this, Palettes, x, y, hit, hitColor); break;
            case E::FourFlower: obstacles::EatBlockStart(*this, FourFlowers, x, y, hit, hitColor); break;
            case E::ExplodeBox: obstacles::EatBlockStart(*this, ExplodeBoxs, x, y, hit, hitColor); break;
            case E::HardMachine: obstacles::EatBlockStart(*this, HardMachines, x, y, hit, hitColor); break;
            case E::BowlingBox: obstacles::EatBlockStart(*this, Bowlings, x, y, hit, hitColor); break;
            case E::BlueBasket: {
                // The record is looked up here so that its absence can be logged. A null record is
                // still passed on, so RecordEatStart has to accept one; the same holds for the
                // crucible and the seed box.
                auto* r = BlueBaskets.GetBlock(x, y);
                if (!r) missingRecord();
                obstacles::RecordEatStart(*this, r, hit, hitColor);
                break;
            }
            case E::Crucible: {
                auto* r = Crucibles.GetBlock(x, y);
                if (!r) missingRecord();
                obstacles::RecordEatStart(*this, r, hit, hitColor);
                break;
            }
            case E::SeedBox: {
                auto* r = SeedBoxData.GetBlock(x, y);
                if (!r) missingRecord();
                obstacles::RecordEatStart(*this, r, hit, hitColor);
                break;
            }
            case E::Hat:
                // A hit on a hat takes no layer hp; it only counts towards the target. Whether the
                // hats should close is tested only after a hit that counted, since no other can
                // finish the target.
                if (Host().AddCollect(x, y, E::Hat, TBlockColor::None, -1.0f, {})) {
                    PlayHost().AddHatCollect(x, y);
                    CheckHatClose();
                }
                break;
            // Dog food and emitters lose no hp either. Hits feed their target, and once it is
            // finished the end phase removes all of them from the board together.
            case E::DogFood: EatDogFoodStart(x, y); break;
            case E::Emitter: EatEmitterStart(x, y); break;
            case E::Susliks:
                if (layer) {
                    if (layer->hp == 1) {
                        PlayHost().PlayEatEffect(E::Susliks, x, y, 1, TBlockColor::None);
                        Host().AddCollect(x, y, E::Susliks, TBlockColor::None, -1.0f, {});
                    }
                    layer->hp -= 1;
                    Host().ProcessGridSprites(x, y);
                }
                break;
            case E::GlassBox:
                if (layer) {
                    const int index = Position::ToInt(x, y);
                    // Erasing the cell's index makes sure a glass box is collected once: a later
                    // hit finds nothing to erase and reports nothing.
                    if (layer->hp == 1 && GlassBoxes.erase(index) > 0) {
                        Host().AddCollect(x, y, E::GlassBox, TBlockColor::None, -1.0f, {});
                    }
                    PlayHost().PlayEatEffect(E::GlassBox, x, y, layer->hp, layer->color);
                    if (layer->hp > 0) {
                        layer->hp -= 1;
                        Host().ProcessGridSprites(x, y);
                    }
                }
                break;
            default:
                // Effect and collect use the hp from before the hit. With hp 2 the effect is
                // played for 2 and the layer drops to 1; the next hit tries the collect, plays the
                // effect only if that was refused, and leaves 0 for the end phase to clear.
                if (layer) {
                    const bool collected =
                        layer->hp == 1 && Host().AddCollect(x, y, element, layer->color, -1.0f, {});
                    if (!collected) PlayHost().PlayEatEffect(element, x, y, layer->hp, layer->color);
                    if (layer->hp > 0) {
                        layer->hp -= 1;
                        Host().ProcessGridSprites(x, y);
                    }
                }
                break;
        }
        if (cmd->clearGrid()) cmd->EatCompleteNow();
        cmd->CompleteStart();
    }

    if (cmd->IsComplete()) {
        acted = true;
        const Settled s = Take(*cmd);
        // Looked up again rather than kept from the start phase, because the end usually comes in
        // a later frame and the cell may have changed in between.
        const StageData::GridData* layer = LayerOf(x, y, element);
        cmd->GridEatEndTrigger(layer ? layer->hp : 0);
        PlayHost().ReduceGridSnapshot(x, y, element);
        // The command stays held through its own end: the end clears the element it hit, and
        // what runs meanwhile must not close it before it is closed below.
        cmd->SetSettling(true);
        // Link, SeedBox, Susliks and GlassBox have a start case but no end case; they settle
        // through the default branch, which clears their layer once its hp is below 1.
        switch (element) {
            case E::JuiceBox: obstacles::EatBlockEnd(*this, JuiceBoxs, x, y); break;
            case E::ColorMachine: obstacles::EatBlockEnd(*this, ColorMachines, x, y); break;
            case E::IceBox: obstacles::EatBlockEnd(*this, IceBoxes, x, y); break;
            case E::HardMachine: obstacles::EatBlockEnd(*this, HardMachines, x, y); break;
            case E::Machine: obstacles::EatBlockEnd(*this, Machines, x, y); break;
            case E::Palette: obstacles::EatBlockEnd(*this, Palettes, x, y); break;
            case E::FourFlower: obstacles::EatBlockEnd(*this, FourFlowers, x, y); break;
            case E::GrowGrass: obstacles::EatBlockEnd(*this, GrowGrasses, x, y); break;
            case E::BandTape: obstacles::EatBlockEnd(*this, BandTapes, x, y); break;
            case E::ExplodeBox: obstacles::EatBlockEnd(*this, ExplodeBoxs, x, y); break;
            case E::FruitBox: obstacles::EatBlockEnd(*this, FruitBoxs, x, y); break;
            case E::NeonBox: obstacles::EatBlockEnd(*this, NeonBoxes, x, y); break;
            case E::HardPipe: obstacles::EatBlockEnd(*this, HardPipes, x, y); break;
            case E::SoftSweets: obstacles::EatBlockEnd(*this, softSweetsData, x, y); break;
            case E::MoleBox: obstacles::EatBlockEnd(*this, moleBox, x, y); break;
            case E::BowlingBox: obstacles::ObstacleRules<StageData::BowlingBox>::EatBloackEnd(*this, Bowlings, x, y); break;
            // Takes no cell: the end rule for cups works on all the groups.
            case E::CupsGroup: obstacles::ObstacleRules<StageData::CupsGroup>::EatBlockEnd(*this, CupsGroups); break;
            case E::BlueBasket: obstacles::RecordEatEnd(*this, BlueBaskets.GetBlock(x, y)); break;
            case E::Crucible: obstacles::RecordEatEnd(*this, Crucibles.GetBlock(x, y)); break;
            case E::Hat: {
                const int index = GetCollectTargetIndex(E::Hat, TBlockColor::None);
                // The hats' snapshots go only when no hat target is left to fill; until then a
                // settled hit changes nothing here. The layers themselves are not cleared.
                if (index < 0 || CollectItemIsFinished(index)) {
                    for (int i = BoardArea::BlockXStart; i <= BoardArea::BlockXEnd; ++i) {
                        for (int j = BoardArea::BlockYStart; j <= BoardArea::BlockYEnd; ++j) {
                            if (HasGridElement(i, j, E::Hat)) PlayHost().ClearGridSnapshot(i, j);
                        }
                    }
                }
                break;
            }
            case E::DogFood: EatDogFoodEnd(); break;
            case E::Emitter: EatEmitterEnd(); break;
            default:
                // The element is compared again because the end trigger and the snapshot call ran
                // after the lookup. A layer that still has hp stays for the next hit.
                if (layer && layer->element == element && layer->hp < 1) ClearLayer(x, y, element);
                break;
        }
        cmd->CompleteEnd();
        cmd->SetSettling(false);
        container->CloseGridCommand(cmd);
        // The layer that was just settled may have been covering a fruit on an exit cell, so the
        // exit is tried again now.
        if (GetBlock(x, y)) TryEatFruit(x, y);
        if (s.clearGrid) CreateEatCommand(Position(x, y), s.actionPos, E::None).ClearGrid(true).Start();
    }
    return acted;
}

// ---- Fruit exits ----

bool GameArea::TryEatFruit(int x, int y) {
    LogicBlock* piece = GetBlock(x, y);
    if (!piece) return false;
    GameElements element = GetElementPriority(x, y, ToInt(GameLayer::Layer10), ToInt(GameLayer::Layer1), true);
    // The layer element counts as the top one unless the piece lies on a higher layer; on equal
    // layers the layer element wins. A fruit covered by something else is thus not taken out.
    if (element == E::None || GameRule::GetElementLayer(piece->element) > GameRule::GetElementLayer(element)) {
        element = piece->element;
    }
    if (element != E::Fruit && element != E::Chess) return false;
    const int index = Position::ToInt(x, y);
    bool exit = false;
    for (int cell : FruitExitMap) exit = exit || cell == index;
    if (!exit) return false;
    // The piece leaves even if no target accepts it, as the result is not used. Its state goes
    // straight to Destory because no command is there to settle it through Destorying.
    Host().AddCollect(x, y, element, piece->color, -1.0f, [piece] { piece->SetVisible(false); });
    piece->m_state = BlockState::Destory;
    return true;
}

// ---- Animations of a hit ----

void GameArea::PlayGenSpecialAnimation(GridEatingCommand& cmd) {
    LogicBlock* piece = cmd.Block();
    if (!piece) return;
    BoardPlayHost& play = PlayHost();
    piece->StopAnim();
    // The caller has already given the birth piece its new element, which RefreshTemplate needs.
    if (cmd.GetGenElement() != E::None) {
        // The birth cell: the piece takes the new special's look and plays its creation.
        piece->RefreshTemplate();
        piece->PlayAnimation("GenSpecial1");
        play.PlaySound(GameUitil::GetGenSpecialAudioStr(cmd.GetGenElement()));
        // Keeps the command open for the first animation and half of the second: with durations of
        // 0.4 and 0.2 seconds it is extended by 0.5.
        cmd.TimeExpand(play.AnimationDuration("GenSpecial1") + 0.5f * play.AnimationDuration("GenSpecial1_1"));
    } else {
        const Position at = cmd.GetEatPos();
        // The animation follows the direction to the action cell. From (3,5) to (3,2) x is equal
        // and GenSpecial3 is played; from (5,2) to (3,2) it is GenSpecial2, as for every cell with
        // a different x.
        const char* name = at.x == cmd.GetActionPos().x ? "GenSpecial3" : "GenSpecial2";
        piece->PlayAnimation(name);
        cmd.TimeExpand(play.AnimationDuration(name));
    }
}

// Pushes the movable pieces in the 3x3 square outwards from the hit cell. The square is not
// clipped to the board, so GetBlock must return null for cells outside it.
void GameArea::PlayLineBombShakeWake(GridEatingCommand& cmd) {
    const Position c = cmd.GetEatPos();
    for (int i = c.x - 1; i <= c.x + 1; ++i) {
        for (int j = c.y - 1; j <= c.y + 1; ++j) {
            LogicBlock* piece = GetBlock(i, j);
            if (!piece || !piece->DropDownAble(i, j)) continue;
            const float dx = static_cast<float>(i - c.x);
            const float dy = static_cast<float>(j - c.y);
            const float length = std::sqrt(dx * dx + dy * dy);
            // The direction is normalised so that corner pieces are pushed as hard as side pieces:
            // offset (1,1) has length 1.41 and gives an impact of about (24.7, 24.7), offset (1,0)
            // gives (35, 0). The centre has length 0 and gets a zero vector instead of a division
            // by zero.
            const engine::Vector2 dir = length <= 0.00001f ? engine::Vector2(0.0f, 0.0f)
                                                           : engine::Vector2(dx / length, dy / length);
            piece->AddImpact(engine::Vector2(dir.x * 35.0f, dir.y * 35.0f), 0.0f, 2.0f);
        }
    }
}

void GameArea::PlayBasketJetAnimation(GridEatingCommand& cmd) {
    // The command must outlast the flight, so it is extended by the flight's duration and a small
    // margin.
    cmd.TimeExpand(PlayHost().AnimationDuration("BlueBasket_Fly") + 0.02f);
    if (LogicBlock* piece = cmd.Block()) piece->RefreshBlockSprite();
}

void GameArea::PlayGenFruit(GridEatingCommand& cmd) {
    // The fruit's flight lands at once without animation data; the piece is a fruit from then on.
    if (LogicBlock* piece = cmd.Block()) {
        piece->SetElement(E::Fruit, true);
        piece->RefreshBlockSprite();
    }
    PlayHost().PlaySound("sound_fruitbox_gen");
    // A fruit created on an exit cell leaves the board at once, which puts the piece into Destory
    // while its command is still running.
    const Position at = cmd.GetLogicPos();
    TryEatFruit(at.x, at.y);
}

// ---- Under-cream, dog food, emitters, hats ----

void GameArea::ProcessUnderCreamCan(int x, int y) {
    for (int i = x - 1; i <= x + 1; ++i) {
        for (int j = y - 1; j <= y + 1; ++j) {
            // Cells that already have cream are skipped, so the target below is not raised twice
            // for one cell.
            if (HasGridElement(i, j, E::UnderCream)) continue;
            // An emitter cell is accepted without further tests. Other cells need grid data and
            // must hold neither an element that cannot be eliminated nor a GameAreaSeed.
            if (!HasGridElement(i, j, E::Emitter) &&
                (!HasGridDatas(i, j, false) || HasUnEliminateElement(i, j) || HasGridElement(i, j, E::GameAreaSeed))) {
                continue;
            }
            // The target grows with each cream added: a target of 5 becomes 14 when all nine cells
            // take one. Without a cream target the layers are still placed.
            const int index = GetCollectTargetIndex(E::UnderCream, TBlockColor::None);
            if (index >= 0) {
                CollectTargets[Ux(index)].targetNum += 1;
                Host().RefreshCollectTarget(index, false);
            }
            SetLayer(i, j, E::UnderCream, 1, TBlockColor::None);
            Host().ProcessGridSprites(i, j);
        }
    }
}

// GrowGrass is tested in addition to the shared list, so cream does not spread onto it.
bool GameArea::HasUnEliminateElement(int x, int y) const {
    for (GameElements e : GameRule::UnEliminateElement) {
        if (HasGridElement(x, y, e)) return true;
    }
    return HasGridElement(x, y, E::GrowGrass);
}

void GameArea::EatDogFoodStart(int x, int y) {
    if (Host().AddCollect(x, y, E::DogFood, TBlockColor::None, -1.0f, {})) PlayDogFoodCollectEffect(x, y);
}

bool GameArea::PlayDogFoodCollectEffect(int x, int y) {
    const int index = GetCollectTargetIndex(E::DogFood, TBlockColor::None);
    if (index >= 0) {
        Host().PlayCollectEffect(E::DogFood, Position(x, y), index, [this, index] {
            Host().OnAddCollectEnd(index);
            Host().RefreshCollectTarget(index, true);
        });
    }
    return true;
}

// Acts on the whole board, not on the hit cell: the first dog food command that settles after the
// target is finished removes every dog food. Without such a target they all stay.
void GameArea::EatDogFoodEnd() {
    const int index = GetCollectTargetIndex(E::DogFood, TBlockColor::None);
    if (index < 0 || !CollectItemIsFinished(index)) return;
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            if (!HasGridElement(x, y, E::DogFood)) continue;
            ClearLayer(x, y, E::DogFood);
            Host().ProcessGridSprites(x, y);
            PlayHost().PlayBoardEffect("Effect_DogFoodExploer", Position(x, y), "sound_dogfoodeatend", 0.0f, 0.0f);
        }
    }
}

void GameArea::EatEmitterStart(int x, int y) {
    const int index = GetCollectTargetIndex(E::Emitter, TBlockColor::None);
    // A stage with emitters but no emitter target keeps them: nothing can finish them.
    if (index < 0) LogStageErrorOnce(x, y, ToInt(E::Emitter), "an emitter is hit but the stage has no Emitter target");
    // Once the target is finished, further hits on emitters collect nothing.
    hasEmitterDelet = index >= 0 && CollectItemIsFinished(index);
    if (hasEmitterDelet) return;
    if (Host().AddCollect(x, y, E::Emitter, TBlockColor::None, -1.0f, {})) PlayEmitterCollectEffect(x, y);
}

void GameArea::PlayEmitterCollectEffect(int x, int y) {
    const int index = GetCollectTargetIndex(E::Emitter, TBlockColor::None);
    if (index < 0) return;
    Host().PlayCollectEffect(E::Emitter, Position(x, y), index, [this, index] {
        Host().OnAddCollectEnd(index);
        Host().RefreshCollectTarget(index, true);
    });
}

void GameArea::EatEmitterEnd() {
    const int index = GetCollectTargetIndex(E::Emitter, TBlockColor::None);
    // Evaluated again because the collect made in the start phase, or one from another emitter
    // since then, may have finished the target.
    hasEmitterDelet = index >= 0 && CollectItemIsFinished(index);
    if (!hasEmitterDelet) return;
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            if (!HasGridElement(x, y, E::Emitter)) continue;
            ClearLayer(x, y, E::Emitter);
            Host().ProcessGridSprites(x, y);
            PlayHost().PlayBoardEffect("Effect_Magichat_Broken", Position(x, y), "sound_Emittereatend", 0.0f, 0.0f);
        }
    }
}

// A stage without a hat target counts as closed, unlike dog food and emitters, which stay when
// they have no target.
bool GameArea::IsHatClose() const {
    const int index = GetCollectTargetIndex(E::Hat, TBlockColor::None);
    return index < 0 || CollectItemIsFinished(index);
}

void GameArea::CheckHatClose() {
    // The flag makes closing happen once; later hat hits return here without redrawing the hats
    // again.
    if (hasHatClosed || !IsHatClose()) return;
    hasHatClosed = true;
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            if (HasGridElement(x, y, E::Hat)) Host().RefreshGridSnapshot(x, y);
        }
    }
}

// Walks from the row before y down to row 0: for y 4 it looks at rows 3, 2, 1 and 0. A cell
// without grid data ends the search, while other elements do not block it.
bool GameArea::IsUnderFruit(int x, int y) {
    for (int row = y - 1; row >= 0; --row) {
        if (!HasGridDatas(x, row, false)) return false;
        // Only layers above the piece count first; the piece itself is considered when nothing
        // covers it. A covered fruit is therefore passed over and the walk goes on.
        GameElements top = GetElementPriority(x, row, ToInt(GameLayer::Layer10), BlockLayer() + 1, true);
        if (top == E::None) {
            const LogicBlock* piece = GetBlock(x, row);
            top = piece ? piece->element : E::None;
        }
        if (top == E::Chess || top == E::Fruit) return true;
    }
    return false;
}

// An index outside the target slots, such as the -1 for a missing target, is reported as not
// finished; callers that want the opposite test the sign themselves.
bool GameArea::CollectItemIsFinished(int collectIndex) const {
    if (collectIndex < 0 || collectIndex >= StageLayout::CollectTargetCount) return false;
    const StageData::CollectItem& slot = CollectTargets[Ux(collectIndex)];
    if (!slot.IsFinished()) return false;
    auto allFinished = [this](GameElements kind) {
        for (const StageData::CollectItem& t : CollectTargets) {
            if (t.target == kind && !t.IsFinished()) return false;
        }
        return true;
    };
    // A filled ice or cream target is not final while boxes or cans are still to be collected,
    // since an opened can raises the cream target again. With no box or can target in the stage,
    // allFinished is true.
    if (slot.target == E::Ice) return allFinished(E::IceBox);
    if (slot.target == E::UnderCream) return allFinished(E::UnderCreamCan);
    return true;
}

// The key packs stage, cell and kind into one number. With 100 cells, stage 2, cell 34 and kind 7
// give (2 * 100 + 34) * 1000 + 7 = 234007. Kinds must stay below 1000, or keys of neighbouring
// cells would collide.
void GameArea::LogStageErrorOnce(int x, int y, int kind, const std::string& message) {
    // One line per cell and kind of error, so that a broken stage does not flood the log.
    const long long key = (static_cast<long long>(StageNum) * StageLayout::CellCount + Position::ToInt(x, y)) * 1000 + kind;
    // The insert fails for a key already present, so a second message for the same cell and kind
    // is dropped even if its text differs.
    if (!m_loggedStageErrors.insert(key).second) return;
    GameDebug::LogError("GameArea", message);
}
