// The obstacle pieces that change by themselves between moves: chess pieces climb, lanterns
// relight, bow-tie boxes open and close. Also the obstacles' presentation on screen: the effects,
// clips, redraws, child switches and flights that the obstacle rules ask of their layer views.
// The rule side (GameLogicCore) keeps the timing of each request, so the board plays the same
// with and without views; this side only shows them.

#include <algorithm>

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/layers/GridSprites.h"
#include "match/views/layers/LayerItem.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "framework/tools/time/Timer.h"
#include "match/GameTopLink.h"

namespace {

using E = GameElements;

// The range of layers, from Layer10 down to Layer5, in which CheckChess looks for what lies on top
// of a cell.
constexpr int kTop = ToInt(GameLayer::Layer10);
constexpr int kLayer5 = ToInt(GameLayer::Layer5);

// The contents a jump exchanges between two pieces that stay in their cells.
void SwapContents(LogicBlock& a, LogicBlock& b) {
    // The id is not exchanged: it stays with the piece object in its cell, and ChessJump's
    // callbacks rely on that to recognise the piece. Both states are already ChangingElement when
    // ChessJump calls this, so exchanging them changes nothing there.
    std::swap(a.element, b.element);
    std::swap(a.color, b.color);
    std::swap(a.hp, b.hp);
    std::swap(a.m_state, b.m_state);
    std::swap(a.subElement, b.subElement);
    std::swap(a.subElementHp, b.subElementHp);
    std::swap(a.subElementColor, b.subElementColor);
    std::swap(a.fixedColor, b.fixedColor);
}

// The draw orders of a jump's two flying copies: the chess piece passes in front of the piece it
// changes places with.
constexpr int kChessCopyOrder = 1001;
constexpr int kOtherCopyOrder = 1000;
// The other piece sets off a little after the chess piece, as if pushed aside by it.
constexpr float kOtherFlightDelay = 0.2f;

// Shows a piece's copy as its flight starts and moves it in a straight line from one cell's world
// point to the other's over the flight's length. A copy that is gone (the board was torn down)
// is left alone.
void FlyCopy(const engine::Ref<engine::GameObject>& copy, engine::Vector3 from, engine::Vector3 to, float seconds) {
    engine::GameObject* o = copy.get();
    if (!o) return;
    engine::Transform* t = o->transform();
    // Placed before it is switched on, so the copy does not show for a moment at another spot.
    t->SetPosition(from);
    o->SetActive(true);
    // The link ties the movement to the copy, so it ends with the object if that is destroyed in
    // flight.
    engine::Tweens::Path(t, {to}, std::max(0.0f, seconds), engine::PathType::Linear).SetEase(engine::Ease::Linear).SetLink(o);
}

// Takes a landed copy off the screen for good.
void DestroyCopy(const engine::Ref<engine::GameObject>& copy) {
    engine::GameObject* o = copy.get();
    if (!o) return;
    // Hidden first, so it is off the screen no matter when the destruction takes effect.
    o->SetActive(false);
    engine::Object::Destroy(o);
}

}  // namespace

// Gathers the chess pieces that may climb and stores their ids; nothing moves here. ChessJump
// works through the list later and checks again whether each one can really jump.
void GameLogic::CheckChess() {
    GameArea& board = *gameArea;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            const LogicBlock* piece = board.GetBlock(x, y);
            if (!board.HasGridDatas(x, y, false) || !piece || !piece->ExchangeAble(x, y) || piece->element != E::Chess) continue;
            // Row y - 1 is the one above. In a stack just the topmost chess piece is noted: with
            // chess at rows 4 and 5 and another piece at row 3, only the one at row 4 goes on the
            // list.
            if (GameArea::CheckPosAvailable(x, y - 1)) {
                const LogicBlock* above = board.GetBlock(x, y - 1);
                if (above && above->element == E::Chess) continue;
            }
            // A piece may climb only when its column is at rest below it. The loop stops at the
            // first cell that shows otherwise.
            bool settled = true;
            for (int j = y + 1; j < BlockCountY && settled; ++j) {
                if (!board.HasGridDatas(x, j, false)) continue;
                const E top = board.GetElementPriority(x, j, kTop, kLayer5, false);
                if (top != E::None) {
                    // A top element that counts as a grid element tells nothing about falling
                    // pieces, so the cell is passed over.
                    if (GameRule::IsGridElement(top, &board)) continue;
                    const LogicBlock* below = board.GetBlock(x, j);
                    // A busy piece makes the column unsettled only while its hp is below 2; with
                    // hp 2 or more it does not hold the climb back.
                    if (below && below->m_state != BlockState::Normal && below->hp < 2) settled = false;
                } else if (board.HasEatCommand(x, j)) {
                    // Nothing lies on top here, but a pending eat command means the cell is about
                    // to change.
                    settled = false;
                }
            }
            // The id is stored and not the cell, because the piece may have moved by the time
            // ChessJump looks for it.
            if (settled) m_needJumpChess.push_back(piece->id);
        }
    }
}

// A jump needs a piece in the cell above that is no chess piece and can be exchanged there; an
// empty cell above does not do.
bool GameLogic::ChessPosCanJump(int x, int y) const {
    if (!GameArea::CheckPosAvailable(x, y - 1) || !gameArea->HasGridDatas(x, y - 1, false)) return false;
    const LogicBlock* above = gameArea->GetBlock(x, y - 1);
    return above && above->element != E::Chess && above->ExchangeAble(x, y - 1);
}

// Works in two passes: first the waiting ids are sorted into jumps and those to keep, then the
// jumps are carried out. Contents change at once, while the flights only bring the picture up to
// date and release the two pieces when they land.
void GameLogic::ChessJump(bool forceClear) {
    GameArea& board = *gameArea;
    if (!m_needJumpChess.empty()) {
        std::vector<Position> jumps;
        std::vector<int> keep;
        for (int id : m_needJumpChess) {
            Position at(-1, -1);
            const LogicBlock* found = nullptr;
            for (int x = BlockXStart; x <= BlockXEnd; ++x) {
                for (int y = BlockYStart; y <= BlockYEnd; ++y) {
                    const LogicBlock* p = board.GetBlock(x, y);
                    if (p && p->id == id) {
                        at = Position(x, y);
                        found = p;
                    }
                }
            }
            // An id that is not on the board now stays on the list for a later call.
            if (!found) {
                keep.push_back(id);
                continue;
            }
            // A chess piece that is busy is dropped from the list and has to be gathered again by
            // CheckChess.
            if (found->m_state != BlockState::Normal) continue;
            // Without a partner above, the piece goes on waiting. The second test keeps one cell
            // from jumping twice in the same call.
            if (!ChessPosCanJump(at.x, at.y) || std::find(jumps.begin(), jumps.end(), at) != jumps.end()) {
                keep.push_back(id);
                continue;
            }
            jumps.push_back(at);
        }
        // Replaced before the swaps begin, so the jumps are planned on one unchanged board and a
        // piece that has just climbed is not moved a second time in this call.
        m_needJumpChess = std::move(keep);
        for (const Position& from : jumps) {
            const Position to(from.x, from.y - 1);
            LogicBlock* lower = board.GetBlock(from);
            LogicBlock* upper = board.GetBlock(to);
            // Checked again in this pass, because an earlier jump may have put the upper piece
            // into ChangingElement already.
            if (!lower || !upper || upper->m_state != BlockState::Normal) continue;
            // Both pieces stay marked until a flight lands in their cell: the chess flight frees
            // the upper one, the other flight the lower one.
            lower->m_state = BlockState::ChangingElement;
            upper->m_state = BlockState::ChangingElement;
            // The pictures are copied before the swap: each copy flies in place of its piece
            // while the piece itself is hidden and shows its new contents.
            const engine::Ref<engine::GameObject> chessCopy(lower->CloneView(kChessCopyOrder));
            const engine::Ref<engine::GameObject> otherCopy(upper->CloneView(kOtherCopyOrder));
            // From here on the upper piece object holds the chess contents and the lower one those
            // of its partner, although the screen still shows the old picture.
            SwapContents(*lower, *upper);
            // The callbacks run later, so they compare these ids first and leave a piece alone
            // whose id has changed.
            const int lowerId = lower->id;
            const int upperId = upper->id;
            const engine::Vector3 lowerPos = GetTransPos(from.x, from.y);
            const engine::Vector3 upperPos = GetTransPos(to.x, to.y);
            AgileManager::BaseMode& chessFlight = AgileManager::Mode1("ChessMove")
                                                      .SetFrom(lowerPos)
                                                      .SetTo(upperPos)
                                                      .SetSound("sound_chess")
                                                      .Depth(kChessCopyOrder);
            // OnStart comes after the delay, so the copy has only the rest of the time to fly: a
            // duration of 0.7 with a delay of 0.2 leaves 0.5 seconds.
            const float chessSeconds = chessFlight.GetDuration() - chessFlight.GetDelay();
            chessFlight
                .OnStart([lower, lowerId, chessCopy, lowerPos, upperPos, chessSeconds] {
                    FlyCopy(chessCopy, lowerPos, upperPos, chessSeconds);
                    if (lower->id != lowerId) return;
                    // The lower piece is redrawn with its new contents while the copy covers for
                    // it, then hidden until the other flight lands.
                    lower->RefreshTemplate();
                    lower->RefreshBlockSprite();
                    lower->SetVisible(false);
                })
                .OnAllComplete([this, upper, upperId, chessCopy] {
                    DestroyCopy(chessCopy);
                    if (upper->id == upperId) {
                        // Released before DropDown is called, so the board finds the landed chess
                        // piece in its normal state.
                        upper->m_state = BlockState::Normal;
                        upper->SetVisible(true);
                    }
                    // Falling resumes when the chess piece lands, whether or not the id still
                    // fits, so a changed piece does not hold up the board.
                    gameArea->DropDown(0.0f);
                })
                .Play();
            AgileManager::BaseMode& otherFlight = AgileManager::Mode1("ChessMove_Block")
                                                      .SetFrom(upperPos)
                                                      .SetTo(lowerPos)
                                                      .Delay(kOtherFlightDelay)
                                                      .Depth(kOtherCopyOrder);
            const float otherSeconds = otherFlight.GetDuration() - otherFlight.GetDelay();
            otherFlight
                .OnStart([upper, upperId, otherCopy, lowerPos, upperPos, otherSeconds] {
                    FlyCopy(otherCopy, upperPos, lowerPos, otherSeconds);
                    if (upper->id != upperId) return;
                    upper->RefreshTemplate();
                    upper->RefreshBlockSprite();
                    upper->SetVisible(false);
                })
                .OnAllComplete([this, lower, lowerId, otherCopy] {
                    DestroyCopy(otherCopy);
                    if (lower->id == lowerId) {
                        lower->m_state = BlockState::Normal;
                        lower->SetVisible(true);
                    }
                    // The search for matches waits for the partner's landing, when the lower cell
                    // shows and holds a normal piece again.
                    gameArea->MatchGameZone();
                })
                .Play();
        }
    }
    // Throws away the ids still waiting. Jumps already under way are not affected and land as
    // usual.
    if (forceClear) m_needJumpChess.clear();
}

// Brings a lantern at hp 1 back to hp 2. One that is being eaten, or has hasinStep set, is passed
// over in this call.
void GameLogic::CheckLantern() {
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            LogicBlock* p = gameArea->GetBlock(x, y);
            if (!p || p->element != E::Lantern || p->hp != 1 || p->hasinStep || p->IsEating()) continue;
            p->hp = 2;
            p->PlayAnimation("Ani_CatLight");
            // Drawn after hp is set, so that the picture shows the new value.
            p->RefreshBlockSprite();
        }
    }
}

void GameLogic::ChangeBowTieHPState() {
    const bool lastStep = gameArea->leftSteps <= 1;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            LogicBlock* p = gameArea->GetBlock(x, y);
            if (!p || p->element != E::BowTieBox || p->IsEating()) continue;
            // The boxes alternate between 1 and 2 from call to call. With one step left or none,
            // they are all set to 1, so hp 1 stays 1 instead of turning to 2.
            p->hp = lastStep ? 1 : (p->hp == 1 ? 2 : 1);
            p->RefreshBlockSprite();
        }
    }
}

// ---- Obstacle presentation ----

LayerItem* GameLogic::LayerViewAt(int x, int y, GameElements layer) const {
    // The single way from a cell and an element to the view on screen. Null covers missing views,
    // a cell off the board, an element without a layer and an empty view, so callers need just one
    // test.
    if (!m_view || !m_view->Loaded() || !GameArea::CheckPosAvailable(x, y) || layer == E::None) return nullptr;
    // A multi-cell obstacle has one view, at its anchor.
    const Position anchor = gameArea->GetVaildPosition(x, y, layer, false);
    if (!GameArea::CheckPosAvailable(anchor.x, anchor.y)) return nullptr;
    const int index = gameArea->GetElementLayerIndex(layer);
    if (index < 0) return nullptr;
    LayerItem* view = m_view->Cells().LayerAt(anchor.x, anchor.y, index);
    // A view without its object counts as none, which lets PlayLayerChildEffects use itemObject
    // without asking again.
    return view && view->itemObject() ? view : nullptr;
}

// Gives a point in the particle node's own space, as PlayObstacleEffect needs it; FlyToCollectSlot
// has to turn it into a world point first.
engine::Vector3 GameLogic::ObstacleFxPoint(const ObstacleFx& fx) const {
    engine::Vector3 at = BoardView::EffectPoint(fx.cell.x, fx.cell.y);
    if (fx.size > 1) {
        // The centre of the size x size footprint from the cell.
        const float half = 0.5f * static_cast<float>(fx.size - 1) * LayerItem::kBlockSize;
        at.x += half;
        at.y -= half;
    }
    if (!fx.child.empty()) {
        const LayerItem* view = LayerViewAt(fx.cell.x, fx.cell.y, fx.layer);
        engine::Transform* child = view ? AppExtensions::FindTransform(view->itemTransform(), fx.child) : nullptr;
        // A named child replaces the footprint's centre altogether. If it cannot be found, the
        // centre stays. A found child implies a loaded view, so m_view needs no test of its own
        // here.
        if (child && m_view->m_particleNode) at = m_view->m_particleNode->InverseTransformPoint(child->position());
    }
    // The offsets come last, so they count from the child as well as from the centre.
    at.x += fx.offsetX;
    at.y += fx.offsetY;
    return at;
}

void GameLogic::PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) {
    // The rule side is called first and in any case, because the completion was handed to it; the
    // early return below skips only the picture.
    GameLogicCore::PlayObstacleEffect(fx, std::move(onComplete));
    if (!m_view || !m_view->Loaded() || fx.name.empty()) return;
    const engine::Vector3 at = ObstacleFxPoint(fx);
    // A negative scaleY means the same as the width: scale 100 with scaleY -1 gives 100 both ways,
    // while scaleY 0 is taken as it is.
    const float scaleY = fx.scaleY >= 0.0f ? fx.scaleY : fx.scale;
    auto effect = EffectManager::CreateEffect<ParticleEffect>(fx.name);
    effect->SetTarget(m_view->m_particleNode, true, false);
    effect->SetLocalPosition(at.x, at.y, 0.0f).SetRotation(0.0f, 0.0f, fx.rotation).SetScale(fx.scale, scaleY, 1.0f);
    if (!fx.sound.empty()) effect->SetAudio(fx.sound);
    effect->SetDelay(std::max(0.0f, fx.delay));
    effect->Play();
}

void GameLogic::PlayLayerClip(int x, int y, GameElements layer, const std::string& clip) {
    GameLogicCore::PlayLayerClip(x, y, layer, clip);
    // The clip gets no completion callback, so nothing in the rules waits for the view.
    if (LayerItem* view = LayerViewAt(x, y, layer)) view->PlayAnimation(clip, nullptr);
}

void GameLogic::RefreshLayerGraphics(int x, int y, GameElements layer, TBlockColor color, int hp) {
    GameLogicCore::RefreshLayerGraphics(x, y, layer, color, hp);
    if (LayerItem* view = LayerViewAt(x, y, layer)) view->RefreshGraphics(layer, color, hp);
}

void GameLogic::PlayLayerChildEffects(const Position& cell, GameElements layer, const std::string& part,
                                      const std::string& prefix) {
    GameLogicCore::PlayLayerChildEffects(cell, layer, part, prefix);
    const LayerItem* view = LayerViewAt(cell.x, cell.y, layer);
    if (!view || part.empty()) return;
    // The children in hierarchy order; each names its effect by what follows the part.
    std::vector<engine::Transform*> nodes;
    for (engine::Transform* t : view->itemObject()->GetComponentsInChildren<engine::Transform>(true)) {
        // The root is left out, as its own name may contain the part too.
        if (t != view->itemTransform() && t->gameObject()->name().find(part) != std::string::npos) nodes.push_back(t);
    }
    for (engine::Transform* t : nodes) {
        const std::string& name = t->gameObject()->name();
        // Text before the part is ignored: with part "Fx" and prefix "Boom", a child "LeftFx_03"
        // plays "Boom_03".
        const std::string rest = name.substr(name.find(part) + part.size());
        auto effect = EffectManager::CreateEffect<ParticleEffect>(prefix + rest);
        effect->SetTarget(t, false, false);
        effect->SetScale(100.0f, 100.0f, 1.0f);
        effect->Play();
    }
}

void GameLogic::SetLayerChildActive(const Position& cell, GameElements layer, const std::string& child, bool active) {
    GameLogicCore::SetLayerChildActive(cell, layer, child, active);
    const LayerItem* view = LayerViewAt(cell.x, cell.y, layer);
    engine::Transform* node = view ? AppExtensions::FindTransform(view->itemTransform(), child) : nullptr;
    // Switched only on a real change, so a repeated request does not touch the object.
    if (node && node->gameObject()->activeSelf() != active) node->gameObject()->SetActive(active);
}

void GameLogic::PlayObstacleAgile(const std::string& agile, const Position& cell, GameElements layer,
                                  std::function<void()> onComplete) {
    // The rule side times the completion; the play on screen only moves the view (or the board).
    GameLogicCore::PlayObstacleAgile(agile, cell, layer, std::move(onComplete));
    if (!m_view || !m_view->Loaded() || agile.empty()) return;
    const LayerItem* view = LayerViewAt(cell.x, cell.y, layer);
    engine::GameObject* target = view ? view->itemObject() : nullptr;
    // A cell off the board addresses the board as a whole, so the clip runs on its root. A cell on
    // the board without a layer view plays nothing.
    if (!target && !GameArea::CheckPosAvailable(cell.x, cell.y)) target = m_view->Root() ? m_view->Root()->gameObject() : nullptr;
    if (target) AgileManager::Mode2(agile, target).Play();
}

void GameLogic::FlyToCollectSlot(const std::string& agile, const std::string& templ, const std::string& sprite,
                                 const ObstacleFx& from, int collectIndex, std::function<void()> onArrive) {
    GameLogicCore::FlyToCollectSlot(agile, templ, sprite, from, collectIndex, std::move(onArrive));
    // Without a valid slot there is no place to fly to. The rule side has been called by now, so
    // the arrival does not depend on this flight.
    if (!m_view || !m_view->Loaded() || collectIndex < 0 || collectIndex >= StageLayout::CollectTargetCount) return;
    engine::Transform* particles = m_view->m_particleNode;
    const engine::Vector3 local = ObstacleFxPoint(from);
    // The flight wants world points, so the local point is converted; without a particle node it
    // is used unchanged.
    const engine::Vector3 start = particles ? particles->TransformPoint(local) : local;
    // The start is a moment on the engine's clock, not a delay: at time 10 with a delay of 0.5 the
    // flight begins at 10.5. Its length is that of the named agile.
    m_view->FlyObject(templ.empty() ? "Effect_CollectFly" : templ, {}, sprite, start, CollectSlotPosition(collectIndex),
                      engine::Time::time() + std::max(0.0f, from.delay), AgileManager::Length(agile));
}

void GameLogic::FlyToCell(const std::string& agile, const std::string& templ, const std::string& sprite,
                          const Position& from, const Position& to, GameElements layer, const std::string& sound,
                          float delay, std::function<void()> onArrive) {
    GameLogicCore::FlyToCell(agile, templ, sprite, from, to, layer, sound, delay, std::move(onArrive));
    if (!m_view || !m_view->Loaded()) return;
    m_view->FlyObject(templ.empty() ? "Effect_CollectFly" : templ, {}, sprite, GetTransPos(from.x, from.y),
                      GetTransPos(to.x, to.y), engine::Time::time() + std::max(0.0f, delay), AgileManager::Length(agile));
    // The delay is passed to the flight alone; the sound is requested right away.
    if (!sound.empty()) GameAudioManager::PlaySound(sound);
}

// Remembers a collect target's count before the caller changes it. The returned object compares
// when it is destroyed, so it has to live until the collecting is done.
GameLogic::CollectBurst GameLogic::NoteCollectBurst(GameElements element, TBlockColor color, float startDelay) {
    int slot = -1;
    if (m_view && GameUitil::GetCollectEffectType(element) == CollectEffectType::IdleEffect)
        slot = gameArea->GetCollectTargetIndex(element, color);
    // Slot -1 marks a burst with nothing to show, which the destructor passes over.
    if (slot < 0 || slot >= StageLayout::CollectTargetCount) return CollectBurst(this, -1, 0, startDelay);
    return CollectBurst(this, slot, gameArea->CollectTargets[static_cast<std::size_t>(slot)].currentNum, startDelay);
}

// Plays the burst if the count has grown since NoteCollectBurst. From 3 to 4 or from 3 to 6 gives
// one burst either way; an unchanged count gives none. The game logic must still exist at this
// point.
GameLogic::CollectBurst::~CollectBurst() {
    if (!logic || slot < 0) return;
    if (logic->gameArea->CollectTargets[static_cast<std::size_t>(slot)].currentNum <= before) return;
    // The count used the collect stagger when no delay was given.
    const float delay = (startDelay <= 0.0f ? logic->m_collectDely : startDelay) + 0.1f;
    // Only the slot number goes into the delayed function, since this object is gone when it runs.
    const int at = slot;
    Timer::AddDelayFunc(delay, [at] {
        engine::Transform* node = GameTopLink::GetCollectTrans(at);
        // The slot's node is fetched at the moment of the burst and may no longer be there.
        if (!node) return;
        auto effect = EffectManager::CreateEffect<ParticleEffect>(kCollectBurst);
        effect->SetTarget(node, true, false);
        effect->SetLocalPosition(0.0f, 0.0f, 0.0f).SetScale(100.0f, 100.0f, 0.0f);
        effect->Play();
    });
}
