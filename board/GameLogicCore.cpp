/*
 * Runs one level on top of a GameArea: it builds an opening board that has a move, searches for
 * hints, credits collected pieces to their takers and decides when the level is won, failed or
 * unplayable. Init loads a stage and fills the board; Update then advances the effect phase, the
 * board and the finish check once per frame, while the board calls back into this object as its
 * host. Deferred work goes through Fly onto the shared Timer. Nothing is drawn here: presentation
 * calls become optional trace records, and completion callbacks follow the animation's length.
 */
#include "board/GameLogicCore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "board/BoardGeometry.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/ObstacleTable.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

namespace {

using E = GameElements;

// Casts a coordinate or slot for indexing. The value must not be negative, since -1 would wrap to
// a huge index.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

}  // namespace

// The board gets its host before Init runs, and the fly bomb manager comes last because it is
// built on references to the finished board and this host.
GameLogicCore::GameLogicCore() : gameArea(std::make_unique<GameArea>(this)) {
    gameArea->SetPlayHost(this);
    gameArea->Init();
    flyBombManager = std::make_unique<FlyBombManager>(*gameArea, *this);
}

GameLogicCore::~GameLogicCore() {
    // Delayed calls of the level (collect flights, the cream spread) point at this controller
    // and its board; like clearing a level, ending it drops them all.
    Timer::ClearDelayTask();
    // The planes and the board go first: the pieces return to the run's pool while this host
    // still exists.
    flyBombManager.reset();
    // The manager was built on a reference to this board, so the board may only go after it.
    gameArea.reset();
}

// Never returns null: with no factory registered, or a factory that yields nothing, a plain
// LogicBlock is made instead.
std::unique_ptr<LogicBlock> GameLogicCore::NewBlock() {
    if (const BlockFactory& factory = BlockFactorySlot())
        if (std::unique_ptr<LogicBlock> made = factory()) return made;
    return std::make_unique<LogicBlock>();
}

// Returns false when the board rejects the stage data. InitLogic is then skipped and the flow
// stays at UnStart, so Update can run but no move is accepted.
bool GameLogicCore::Init(const StageData& stage, int seed) {
    m_gameFlow = TGameFlow::EGameState_UnStart;
    m_gridSpriteRedraws = 0;
    // A level played again starts from an empty board, as after clearing the level.
    for (int x = 0; x < GameArea::kCountX; ++x) {
        // Clears the full array, not just the playable rectangle that FreeAllBlocks covers,
        // because the new stage has not been loaded yet.
        for (int y = 0; y < GameArea::kCountY; ++y) gameArea->MakeBlockFree(x, y);
    }
    if (!gameArea->RefreshStageData(&stage, seed)) return false;
    InitLogic();
    return true;
}

// ---- The opening board ----

void GameLogicCore::FreeAllBlocks() {
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) gameArea->MakeBlockFree(x, y);
    }
}

// Resets the state of the level, then fills the board again and again until a fill is complete and
// offers a move. Play starts only after that, so the board setup and the snapshot below see the
// final pieces.
void GameLogicCore::InitLogic() {
    GameArea& board = *gameArea;
    TimeStageDuration = static_cast<float>(board.StageDuration);
    m_hasProgressFinished = false;
    m_result = StageResult::None;
    m_cascades = 0;
    m_wasEating = false;
    board.ClearArea();
    needCheckStage = false;
    m_help = ExchangeReslut::UnAvailableResult;
    flyBombManager->ClearFlyBombData();
    m_flightsInAir = 0;
    // Short-circuits: InitSubWeight is called only when neither switch has turned the sub weights
    // off.
    useSubWeight = !noSubWeight && !board.CloseSubWeight && board.InitSubWeight();

    const int width = BoardGeometry::BlockAreaWidth > 0 ? BoardGeometry::BlockAreaWidth : 1;
    // Drawn once for all attempts, so each fill starts at the same column. The width is at least
    // 1, which keeps the modulo from dividing by zero.
    const int r = board.m_gameRandom.Next() % width;
    m_openingFills = 0;
    int counted = 0;
    // A fill never breaks on a stage the loader accepted; the bound only keeps bad data finite.
    for (int attempt = 0; attempt <= 2 * (kMaxOpeningFills + 1); ++attempt) {
        bool broken = false;
        FillOnce(r, broken);
        // FillOnce leaves an empty board when it breaks, so a broken fill normally shows up here
        // as a board without a move and is counted like one.
        const bool move = Help(false);
        if (move && !broken) {
            // Records how many fills were needed: a first fill that works leaves counted at 0 and
            // stores 1.
            m_openingFills = counted + 1;
            break;
        }
        if (move) continue;
        // The last permitted fill is kept even without a move. The error is logged and the level
        // starts anyway, so callers cannot take a playable opening for granted.
        if (counted == kMaxOpeningFills) {
            GameDebug::LogError("GameLogic", "找了500次也没找到可用开局!策划请检查掉落配置!");
            m_openingFills = counted + 1;
            break;
        }
        // The next fill needs empty cells; otherwise fixed pieces of this attempt would be kept by
        // the second pass of FillOnce.
        FreeAllBlocks();
        ++counted;
    }

    board.InitPathDropEffectData();
    board.RefreshCollectBlockColors();
    flyBombManager->SnapShot.TakeAllGridSnapshot();
    m_gameFlow = TGameFlow::EGameState_Playing;
    m_stateStartTime = Timer::s_currentGameTime;
}

// Fills the board in two passes: preset pieces, then the remaining generating cells column by
// column, with the stage's layers applied on top. If a piece cannot be made, it empties the board,
// sets broken and stops.
void GameLogicCore::FillOnce(int r, bool& broken) {
    GameArea& board = *gameArea;
    const int blockLayer = board.BlockLayer();
    // Preset pieces first: they keep their colour through every fill.
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (!board.HasFlag(x, y, GridFlag::Generate) || !board.HasPreSettingColorBlock(x, y)) continue;
            // A failed preset is not fatal here. The cell holds no fixed piece, so the second pass
            // tries to create an ordinary one.
            if (!board.CreateBlock(x, y, x, y, false, true)) continue;
            LogicBlock* piece = board.GetBlock(x, y);
            // This mark is what makes the second pass keep the piece instead of creating a new one
            // over it.
            piece->fixedColor = true;
            piece->color = board.GridDatas[Ux(x)][Ux(y)]->Grids[Ux(blockLayer)].color;
            piece->RefreshOrder(y, 0);
            piece->RefreshBlockSprite();
        }
    }
    const int width = BoardGeometry::BlockAreaWidth > 0 ? BoardGeometry::BlockAreaWidth : 1;
    for (int k = BoardArea::BlockXStart; k <= BoardArea::BlockXEnd; ++k) {
        // Rotates the column order by r, wrapping at the width. If BlockXStart is 0, the width 9
        // and r 7, the columns come in the order 7, 8, 0, 1 and so on up to 6.
        const int x = BoardArea::BlockXStart + (BoardArea::BlockXStart + r + k) % width;
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (!board.HasFlag(x, y, GridFlag::Generate)) continue;
            LogicBlock* piece = board.GetBlock(x, y);
            if (!piece || !piece->fixedColor) {
                // One missing piece discards the whole fill, presets included, so a half-filled
                // board never reaches the search for a move.
                if (!board.CreateBlock(x, y, x, -1, true, true)) {
                    FreeAllBlocks();
                    broken = true;
                    return;
                }
                piece = board.GetBlock(x, y);
            }
            // Taken by reference because the ice cage fallback below writes back into the layer.
            StageData::DataItem& cell = *board.GridDatas[Ux(x)][Ux(y)];
            for (StageData::GridData& layer : cell.Grids) {
                GameElements element = layer.element;
                // Only layers that change the piece itself pass: empty layers, grid elements and
                // plain blocks are skipped. If several layers pass, the later one overwrites the
                // element and hp set by the earlier one.
                if (element == E::None || GameRule::IsGridElement(element, &board) || element == E::Block) continue;
                const int index = Position::ToInt(x, y);
                if (element == E::Fukubukuro) {
                    if (const StageData::FukubukuroData* bag = board.FukubukuroData.TryGetValue(index)) {
                        // The drawn weight index is shifted by 2 to give an element value, so
                        // index 0 becomes element 2 and index 3 becomes element 5. Without an
                        // entry for this cell the sub element stays as it was.
                        piece->subElement = static_cast<GameElements>(board.m_gameRandom.GetWeightRandomIndex(bag->Weight) + 2);
                    }
                } else if (element == E::IceCage) {
                    if (const StageData::IceCageData* cage = board.IceCages.TryGetValue(index)) {
                        board.SetIceCageElement(*piece, *cage);
                    } else {
                        // A cage without data becomes a plain block. The hp is changed in the
                        // board's stored layer too, while the layer's element is left alone and
                        // only the local copy changes.
                        layer.hp = 1;
                        element = E::Block;
                    }
                }
                piece->hp = layer.hp;
                piece->SetElement(element, true);
                if (GameRule::PreSettingColorBlocks(element)) {
                    // Elements that may carry a preset colour are pinned when the layer names one.
                    // The rest lose the colour they got when the piece was created.
                    if (layer.color != TBlockColor::None) piece->fixedColor = true;
                } else {
                    piece->color = TBlockColor::None;
                }
                piece->RefreshOrder(y, 0);
                piece->RefreshBlockSprite();
            }
        }
    }
}

// ---- Hints ----

void GameLogicCore::ClearHelpPoint() {
    if (m_help.result) m_help = ExchangeReslut::UnAvailableResult;
}

// Works in two modes. Without showAnim it answers whether a move exists, stopping at the first one
// and storing nothing; with showAnim it scores the swaps it finds and keeps the best in m_help. In
// that mode a swap scoring 0 counts as no hint.
bool GameLogicCore::Help(bool showAnim) {
    ClearHelpPoint();
    if (showAnim && IsStageFinish()) {
        ClearHelpPoint();
        return false;
    }
    GameArea& board = *gameArea;
    // The search only reads the board, so every pair's checks share what they learn of cells.
    const GameArea::CheckScope scope(board);
    int best = 0;
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            const LogicBlock* piece = board.GetBlock(x, y);
            // A swap is tried only from this cell, so when its piece cannot be exchanged, the
            // pairs it would start are skipped.
            if (!board.HasGridDatas(x, y, false) || !piece || !piece->ExchangeAble(x, y)) continue;
            const Position cell(x, y);
            // Two of the four neighbours are enough: the pair (3,4) and (4,4) is tested from
            // (3,4), and the other two directions are covered when those neighbours take their
            // turn.
            for (const Position& other : {Position(x, y - 1), Position(x + 1, y)}) {
                ExchangeReslut r = board.CanExchange(cell, other, showAnim);
                if (!r.result) continue;
                if (!showAnim) return true;
                const int score = GetHelpScore(r);
                // The strict comparison keeps the earlier swap on a tie, that is the one with the
                // lower x, then the lower y.
                if (score > best) {
                    best = score;
                    m_help = std::move(r);
                }
            }
        }
    }
    return best > 0;
}

// Ranks a swap by the priorities of both elements plus the number of cells in its help list. With
// priorities 3 and 2 and four cells the base is 9: two bombs score 9000, one bomb 9, and no bomb
// 90, or 180 when the first piece is still wanted, plus the priority of the generated element.
int GameLogicCore::GetHelpScore(const ExchangeReslut& c) {
    const int base = GameRule::GetHelpPriority(c.p1Element) + GameRule::GetHelpPriority(c.p2Element) +
                     (c.helplist ? static_cast<int>(c.helplist->size()) : 0);
    const bool s1 = GameRule::IsBomb(c.p1Element);
    const bool s2 = GameRule::IsBomb(c.p2Element);
    if (s1 && s2) return base * 1000;
    if (s1 || s2) return base;
    const LogicBlock* piece = gameArea->GetBlock(c.p1);
    const TBlockColor color = piece ? piece->color : TBlockColor::None;
    const int factor = FindUnFinishedCollectIndex(c.p1Element, color) >= 0 ? 20 : 10;
    return factor * base + GameRule::GetHelpPriority(c.gen);
}

// Finds the lowest slot that still wants the element, or -1. Passing no colour matches a target of
// whatever colour.
int GameLogicCore::FindUnFinishedCollectIndex(GameElements element, TBlockColor color) {
    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        const StageData::CollectItem& t = gameArea->CollectTargets[Ux(i)];
        if (t.target == E::None || CollectItemIsFinished(i)) continue;
        if (t.target == element && (color == TBlockColor::None || t.color == color)) return i;
    }
    return -1;
}

// ---- Collect targets ----

float GameLogicCore::StaggerDelay(GameElements element, float& delay, float& lastTime) {
    const float now = Timer::s_currentTime;
    // Spreads out a burst of collects. Calls at 0.00, 0.02 and 0.04 seconds after a pause give
    // delays of 0, 0.05 and 0.10, capped at the element's eat duration. The time is refreshed on
    // each call, so a burst lasts as long as the gaps stay under 0.05.
    if (now - lastTime < 0.05f) {
        delay = std::min(delay + 0.05f, GameUitil::GetEatDuration(element, 1));
    } else {
        delay = 0.0f;
    }
    lastTime = now;
    return delay;
}

// Reduces the result to its answer flag. False does not prove that nothing was counted: targets
// with an idle effect are counted and still answer false.
bool GameLogicCore::AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                               std::function<void()> onStart) {
    return Collect(x, y, element, color, startDelay, std::move(onStart)).answer;
}

BoardHost::CollectResult GameLogicCore::CountCollect(int x, int y, GameElements element, TBlockColor color,
                                                     float startDelay) {
    return Collect(x, y, element, color, startDelay, {});
}

// Offers a collected element to one taker after another and stops at the first that accepts, so it
// is credited once. The order is curtains, rockets, treasure maps, then the reward of a timed
// stage or the collect targets. onStart runs only for curtains, timed rewards and fly effects;
// elsewhere it is dropped.
BoardHost::CollectResult GameLogicCore::Collect(int x, int y, GameElements element, TBlockColor color,
                                                float startDelay, std::function<void()> onStart) {
    using T = CollectTaker;
    GameArea& board = *gameArea;
    // Curtains collect what they want themselves, on their own path.
    if (obstacles::ObstacleRules<StageData::Curtain>::IsTarget(board.Curtains, element, color)) {
        return {T::Curtain, -1, AddCurtainCollect(x, y, element, color, startDelay, std::move(onStart))};
    }
    if (obstacles::ObstacleRules<StageData::Rocket>::AddCollect(board, board.Rockets, x, y, color, element, startDelay)) {
        return {T::Rocket, -1, true};
    }
    if (obstacles::ObstacleRules<StageData::TreasureMap>::AddCollect(board, board.TreasureMaps, element)) {
        GameDebug::Log("GameLogic", "TreasureBottle被回收");
        return {T::TreasureMap, -1, true};
    }
    if (board.StageType == stagedata::StageType::TimeReward) {
        // A timed stage credits nothing but rewards at this point and never looks at the collect
        // targets.
        if (element != E::Reward) return {};
        const float stagger = StaggerDelay(element);
        // Only a negative start delay falls back to the stagger here, so 0 means at once; the
        // target and curtain paths treat 0 as unset. The stagger is computed either way, which
        // keeps the burst going.
        const float delay = startDelay < 0.0f ? stagger : startDelay;
        // Copied now, so the flight pays the amount that was valid when the reward was collected.
        const int coins = board.RewardCoin;
        // Without animation data the diamond lands when its flight starts.
        Fly(delay, [this, coins, onStart = std::move(onStart)] {
            if (onStart) onStart();
            // The coins of a reward come from the stage file: their sum stops at the largest
            // balance instead of wrapping.
            const std::int64_t sum = static_cast<std::int64_t>(m_stageRewardCoin) + coins;
            m_stageRewardCoin = static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
        });
        return {T::Target, -1, true};
    }
    const int slot = board.GetCollectTargetIndex(element, color);
    if (slot < 0 || CollectItemIsFinished(slot)) return {};
    const float stagger = StaggerDelay(element);
    // Counted at once, before the flight lands, so the next collect sees the slot's true need. The
    // separate temp_currentNum follows on arrival, in RefreshCollectTarget.
    board.CollectTargets[Ux(slot)].currentNum += 1;
    if (OnTargetCollect) OnTargetCollect();
    const float delay = startDelay <= 0.0f ? stagger : startDelay;
    switch (GameUitil::GetCollectEffectType(element)) {
        case CollectEffectType::IdleEffect:
            Fly(delay + 0.1f, [this, slot] {
                OnAddCollectEnd(slot);
                RefreshCollectTarget(slot, true);
            });
            return {T::Target, slot, false};
        case CollectEffectType::FlyEffect:
            Fly(delay, [this, slot, onStart = std::move(onStart)] {
                if (onStart) onStart();
                OnAddCollectEnd(slot);
                RefreshCollectTarget(slot, true);
            });
            return {T::Target, slot, true};
        // No flight is scheduled, so this call leads to neither OnAddCollectEnd nor
        // RefreshCollectTarget.
        case CollectEffectType::BySelf: return {T::Target, slot, true};
    }
    return {T::Target, slot, true};
}

// Counts the element for the curtain at once and tells the curtain about it when the flight lands.
// The curtain path has its own stagger state, so bursts here do not delay those of the targets.
bool GameLogicCore::AddCurtainCollect(int, int, GameElements element, TBlockColor color, float startDelay,
                                      std::function<void()> onStart) {
    GameArea& board = *gameArea;
    StageData::Curtain* curtain = obstacles::CurtainRules::WantedBy(board.Curtains, element, color);
    if (!curtain) return false;
    curtain->collectItem.currentNum += 1;
    const float stagger = StaggerDelay(element, m_curtainCollectDely, m_lastCurtainCollectTime);
    const float delay = startDelay <= 0.0f ? stagger : startDelay;
    const Position at = curtain->pointStart;
    Fly(delay, [this, at, onStart = std::move(onStart)] {
        if (onStart) onStart();
        // The curtain is looked up again by its start cell, because it may be gone by the time the
        // flight lands; then only onStart runs.
        if (StageData::Curtain* c = gameArea->Curtains.GetBlock(at.x, at.y)) {
            obstacles::CurtainRules::OnCollect(*gameArea, *c);
        }
    });
    return true;
}

// Runs an action after a delay and counts it as in the air until then. The count drops before the
// action runs, so the action sees only the other flights and may start new ones. The action must
// be callable.
void GameLogicCore::Fly(float delay, std::function<void()> action) {
    ++m_flightsInAir;
    Timer::AddDelayFunc(delay, [this, action = std::move(action)] {
        --m_flightsInAir;
        action();
    });
}

void GameLogicCore::OnAddCollectEnd(int collectIndex) {
    if (collectIndex < 0 || collectIndex >= StageLayout::CollectTargetCount) {
        GameDebug::LogError("GameLogic", "OnAddCollectEnd: no collect target " + std::to_string(collectIndex));
        return;
    }
    // Only a filled slot asks for a finish check; the check itself waits in Update until the board
    // rests.
    if (!CollectItemIsFinished(collectIndex)) return;
    if (!needCheckStage && GameRule::IsBlock(gameArea->CollectTargets[Ux(collectIndex)].target)) {
        gameArea->RefreshCollectBlockColors();
    }
    needCheckStage = true;
}

void GameLogicCore::PlayCollectEffect(GameElements element, const Position& anchor, int collectIndex,
                                      std::function<void()> onArrive) {
    Trace("collect", std::string(ElementName(element)), anchor, 1, 0.0f, "slot " + std::to_string(collectIndex));
    // There is no flight to wait for, so the arrival runs inside this call.
    if (onArrive) onArrive();
}

void GameLogicCore::RefreshCollectTarget(int collectIndex, bool arrived) {
    if (collectIndex < 0 || collectIndex >= StageLayout::CollectTargetCount) {
        GameDebug::LogError("GameLogic", "RefreshCollectTarget: no collect target " + std::to_string(collectIndex));
        return;
    }
    StageData::CollectItem& item = gameArea->CollectTargets[Ux(collectIndex)];
    Trace("collect", arrived ? "arrived" : "needed", Position(-1, -1), 1, 0.0f, "slot " + std::to_string(collectIndex));
    // Moves only the temporary counters: an arrival raises the current one, otherwise the needed
    // one grows. The slot's real count was already raised in Collect.
    if (arrived) {
        ++item.temp_currentNum;
    } else {
        ++item.temp_targetNum;
    }
}

void GameLogicCore::ProcessGridSprites(int x, int y) {
    ++m_gridSpriteRedraws;
    Trace("redraw", "cell", Position(x, y));
}

// ---- Presentation without views ----

void GameLogicCore::Trace(const char* kind, const std::string& name, const Position& cell, int size, float delay,
                          std::string at, float scale, std::string sprite) {
    // Tracing is off unless requested, and then nothing is stored; when on, the list grows by one
    // record per request.
    if (!m_tracePresentation) return;
    PresentationRequest r;
    r.kind = kind;
    r.time = Timer::s_currentGameTime;
    r.delay = delay;
    r.name = name;
    r.sprite = std::move(sprite);
    r.cell = cell;
    if (cell.x >= 0 && cell.y >= 0) {
        // Moves the position to the middle of a square of cells: at x = 4, size 1 stays at 4, size
        // 2 gives 4.5 and size 3 gives 5. A negative cell means no place, and the position keeps
        // its default.
        const float half = 0.5f * static_cast<float>(std::max(1, size) - 1);
        r.x = BoardGeometry::GetXPos(static_cast<float>(cell.x) + half);
        r.y = BoardGeometry::GetYPos(static_cast<float>(cell.y) + half);
    }
    r.scale = scale;
    r.at = std::move(at);
    m_presentation.push_back(std::move(r));
}

void GameLogicCore::CompleteAfter(const std::string& animation, float delay, std::function<void()> done) {
    if (!done) return;
    const float length = AnimationDuration(animation);
    // With no known length the callback runs before this call returns, and the delay is ignored
    // too. Callers must therefore have their state ready first. Otherwise a delay of 0.2 and a
    // length of 0.5 fire after 0.7 seconds.
    if (!(length > 0.0f)) {
        done();
        return;
    }
    Fly((delay > 0.0f ? delay : 0.0f) + length, std::move(done));
}

void GameLogicCore::PlayBoardEffect(const std::string& name, const Position& cell, const std::string& audio, float,
                                    float delay) {
    Trace("effect", name, cell, 1, delay);
    if (!audio.empty()) Trace("sound", audio, cell, 1, delay);
}

void GameLogicCore::LineBombEffect(GameElements element, const std::string& audio, int x, int y, float delay) {
    Trace("effect", element == E::LineVertical ? "EatEffect_LineBomb V" : "EatEffect_LineBomb H", Position(x, y), 1, delay);
    if (!audio.empty()) Trace("sound", audio, Position(x, y), 1, delay);
}

void GameLogicCore::BombExplodeEffect(const std::string& effect, const std::string& audio, int x, int y, int, int,
                                      float delay) {
    if (!effect.empty()) Trace("effect", effect, Position(x, y), 1, delay);
    if (!audio.empty()) Trace("sound", audio, Position(x, y), 1, delay);
}

void GameLogicCore::PlayEatEffect(GameElements element, int x, int y, int hp, TBlockColor color) {
    // Leaves before the effect name is built, since the name serves only the trace.
    if (!m_tracePresentation) return;
    const std::string name = GameUitil::GetEatEffectStr(element, color, hp);
    if (name.find_first_not_of(" \t") != std::string::npos) Trace("effect", name, Position(x, y));
}

void GameLogicCore::PlayEatEffect(GameElements element, const Position& anchor) {
    if (!m_tracePresentation) return;
    const std::string name = GameUitil::GetEatEffectStr(element, TBlockColor::None, 1);
    // Unlike the overload for single cells, a blank effect name falls back to the element's name,
    // so a record is still written.
    Trace("effect", name.find_first_not_of(" \t") != std::string::npos ? name : std::string(ElementName(element)),
          anchor);
}

void GameLogicCore::ShowIceEffect(int x, int y) { Trace("effect", "Effect_IcecubeGlow", Position(x, y)); }

void GameLogicCore::PlaySound(const std::string& name) { Trace("sound", name, Position(-1, -1)); }

void GameLogicCore::PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) {
    Trace("effect", fx.name, fx.cell, fx.size, fx.delay, fx.child, fx.scale);
    if (!fx.sound.empty()) Trace("sound", fx.sound, fx.cell, fx.size, fx.delay);
    // Completion depends on the effect's length alone; the sound plays no part in it.
    CompleteAfter(fx.name, fx.delay, std::move(onComplete));
}

void GameLogicCore::PlayLayerClip(int x, int y, GameElements layer, const std::string& clip) {
    Trace("clip", clip, Position(x, y), 1, 0.0f, std::string(ElementName(layer)));
}

void GameLogicCore::RefreshLayerGraphics(int x, int y, GameElements layer, TBlockColor, int hp) {
    Trace("redraw", std::string(ElementName(layer)), Position(x, y), 1, 0.0f, "hp " + std::to_string(hp));
}

void GameLogicCore::FlyToCollectSlot(const std::string& agile, const std::string&, const std::string& sprite,
                                     const ObstacleFx& from, int collectIndex, std::function<void()> onArrive) {
    std::string at = "slot " + std::to_string(collectIndex);
    // Names both ends of the flight when it starts from a child, for example "lid to slot 2" for a
    // child called lid.
    if (!from.child.empty()) at = from.child + " to " + at;
    Trace("flight", agile, from.cell, from.size, from.delay, std::move(at), from.scale, sprite);
    CompleteAfter(agile, from.delay, std::move(onArrive));
}

void GameLogicCore::FlyToCell(const std::string& agile, const std::string&, const std::string& sprite,
                              const Position& from, const Position& to, GameElements, const std::string& sound,
                              float delay, std::function<void()> onArrive) {
    Trace("flight", agile, from, 1, delay, "cell " + to.ToString(), 100.0f, sprite);
    if (!sound.empty()) Trace("sound", sound, from, 1, delay);
    const float length = AnimationDuration(agile);
    // Unlike CompleteAfter, this goes through Fly even when the animation has no length, so the
    // landing is counted among the flights in the air.
    Fly((delay > 0.0f ? delay : 0.0f) + (length > 0.0f ? length : 0.0f), std::move(onArrive));
}

void GameLogicCore::PlayObstacleAgile(const std::string& agile, const Position& cell, GameElements layer,
                                      std::function<void()> onComplete) {
    Trace("animation", agile, cell, 1, 0.0f, std::string(ElementName(layer)));
    CompleteAfter(agile, 0.0f, std::move(onComplete));
}

// A timed stage is finished when its time has run out, other stages when no used target is left
// open. A stage without targets therefore counts as finished.
bool GameLogicCore::IsStageFinish() {
    if (gameArea->StageType == stagedata::StageType::TimeReward) return TimeStageDuration <= 0.0f;
    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        if (gameArea->CollectTargets[Ux(i)].target != E::None && !CollectItemIsFinished(i)) return false;
    }
    return true;
}

// Settles the result once, and only while playing. Winning is tested first, so completing the last
// target with the last step wins instead of failing. Running out of steps fails only normal
// stages.
void GameLogicCore::CheckStageFinish() {
    if (m_gameFlow != TGameFlow::EGameState_Playing || m_hasProgressFinished) return;
    if (IsStageFinish()) {
        m_hasProgressFinished = true;
        m_result = StageResult::Won;
        gameArea->OnStageFinished();
    } else if (gameArea->StageType == stagedata::StageType::Normal && gameArea->leftSteps == 0) {
        m_hasProgressFinished = true;
        m_result = StageResult::Failed;
    }
}

bool GameLogicCore::IsNothingMoving() const {
    const GameArea& b = *gameArea;
    return m_gameFlow == TGameFlow::EGameState_Playing && b.m_autoMoveStartTime <= 0.1f && !b.LockFrame && !b.Eating &&
           !b.Droping && !b.hasEattingCommand && !b.IsProcessingGrid();
}

void GameLogicCore::OnHittingSome(GameElements element) {
    if (OnHitting) OnHitting(element);
}

void GameLogicCore::OnGameDropFinish() {
    m_cascades = 0;
    // The drop has moved pieces, so a stored hint may no longer describe a valid swap.
    ClearHelpPoint();
    if (IsNothingMoving()) CheckStageFinish();
}

void GameLogicCore::EatBlockFlyCreationElement(const Position& from, const Position& to, GameElements element,
                                               TBlockColor color, const std::string& sprite, const std::string& agile,
                                               std::function<void()> action) {
    LogicBlock* piece = gameArea->GetBlock(to.x, to.y);
    // With no piece at the destination nothing flies and the action is never called.
    if (!piece) return;
    const TBlockColor oldColor = piece->color;
    const int id = piece->id;
    // The element is cleared for the duration of the flight. The colour and id were read
    // beforehand, so the landing can compare them with what it finds in the cell.
    piece->SetElement(GameElements::None, true);
    // The landing finds the piece again by its cell and identity, never by a kept pointer.
    FlyToCell(agile, "Effect_CollectFly", sprite, from, to, GameElements::None, {}, 0.0f,
              [this, to, id, oldColor, element, color, action = std::move(action)] {
                  LandFlyCreation(to, id, oldColor, element, color, action);
              });
}

void GameLogicCore::OnWaitUserAction() {
    if (OnWaitUser) OnWaitUser();
}

// ---- The effect phase ----

void GameLogicCore::SetSpecialEffectState(TSpecialEffect special, float duration, float startDelay) {
    // During the final eating phase the flow and its start time stay untouched; only the effect's
    // own values are replaced. In other states the effect phase begins and its clock starts now.
    if (m_gameFlow != TGameFlow::EGameState_EndEatingSpecial) {
        m_gameFlow = TGameFlow::EGameState_EffectTime;
        m_stateStartTime = Timer::s_currentGameTime;
    }
    m_curSpecialEffect = special;
    m_effectStateDuration = duration;
    m_effectStartDelay = startDelay;
    m_effectStep = TSpecialEffectStep::UnStart;
}

// Ends the effect phase in two frames. With a duration of 0.5 and frames at 0.48, 0.52 and 0.54,
// the cells' logic flags are reset at 0.52 and the drop begins at 0.54.
void GameLogicCore::StepEffectTime() {
    if (m_gameFlow != TGameFlow::EGameState_EffectTime) return;
    const float t = Timer::s_currentGameTime - m_stateStartTime;
    if (m_effectStep != TSpecialEffectStep::WaittingToEnd) {
        if (t > m_effectStateDuration) {
            for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
                for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) gameArea->OnDropEndResetLogicFlag(x, y);
            }
            m_effectStep = TSpecialEffectStep::WaittingToEnd;
        }
        return;
    }
    if (t > m_effectStateDuration) {
        // The flow returns to playing before the drop is started, so whatever the drop calls back
        // already finds the normal state.
        m_gameFlow = TGameFlow::EGameState_Playing;
        m_stateStartTime = Timer::s_currentGameTime;
        gameArea->DropDown(t);
        m_curSpecialEffect = TSpecialEffect::ENone;
    }
}

void GameLogicCore::StartFlyBombs(const Position& start, float delay, bool crossHit, GameElements special) {
    flyBombManager->StartFlyBombs(start, delay, crossHit, special);
}

// ---- The frame ----

void GameLogicCore::CountCascade() {
    const GameArea& b = *gameArea;
    const bool eating = b.Eating;
    // Only an unbroken chain counts toward the bound: the count starts again whenever the board
    // rests, whichever host drives the moves and hears the end of the drop.
    if (!eating && !b.Droping && !b.IsProcessingGrid() && !b.HasEatCommand()) m_cascades = 0;
    // Counts the start of an eating phase, not its frames: eating, eating, idle, eating adds two,
    // provided the board did not come to rest in between.
    if (eating && !m_wasEating) ++m_cascades;
    m_wasEating = eating;
    // Exactly kMaxCascades is still accepted; the next one ends the level.
    if (m_cascades <= kMaxCascades) return;
    // The board would never accept input again: the level ends here instead.
    GameDebug::LogError("GameLogic", "stage " + std::to_string(gameArea->StageNum) + ": the board did not come to rest after " +
                                         std::to_string(kMaxCascades) + " cascades; the level ends as unplayable");
    m_result = StageResult::Unplayable;
    m_hasProgressFinished = true;
    m_gameFlow = TGameFlow::EGameState_End;
}

void GameLogicCore::Update() {
    // An unplayable level has ended; its board is left as it stood.
    if (m_result == StageResult::Unplayable) return;
    // The effect phase goes first, so a drop it starts is seen by the board in this same frame.
    StepEffectTime();
    gameArea->CurTime = Timer::s_currentGameTime;
    gameArea->Update();
    // Must follow the board's update, because it compares this frame's eating state with the
    // previous one.
    CountCascade();
    if (m_result == StageResult::Unplayable) return;
    // The request stays pending until the board is at rest with no eat command waiting, and is
    // then used up by a single check.
    if (needCheckStage && IsNothingMoving() && !gameArea->HasEatCommand()) {
        CheckStageFinish();
        needCheckStage = false;
    }
}

// ---- Moves ----

bool GameLogicCore::TapSpecial(const Position& cell) {
    GameArea& board = *gameArea;
    // The refusals down to the piece check leave the level unchanged. A tap does not require a
    // resting board, only the playing state and a piece that is not being eaten.
    if (m_gameFlow != TGameFlow::EGameState_Playing || IsStageFinish()) return false;
    if (board.StageType == stagedata::StageType::Normal && board.leftSteps < 1) return false;
    LogicBlock* piece = board.GetBlock(cell);
    if (!piece || !GameRule::ClickAble(piece->element) || piece->IsEating()) return false;
    // A tap can arrive between frames, so the board's clock is brought up to date before eating
    // starts.
    board.CurTime = Timer::s_currentGameTime;
    m_cascades = 0;
    if (piece->element == E::Rainbow) {
        const TBlockColor color = board.GetMaxColor();
        // With no colour to clear, the tap is refused before the piece changes and no step is
        // spent.
        if (color == TBlockColor::None) return false;
        // The rainbow becomes a hidden plain block of the chosen colour before the eating starts
        // from its cell.
        piece->SetElement(E::Block, false);
        piece->color = color;
        piece->SetVisible(false);
        board.RainbowEat(color, cell, E::None, 0.0f);
    } else {
        // Other specials are set off by a command whose two cells are the same, with the hit type
        // taken from the piece itself.
        board.CreateEatCommand(cell, cell, E::None).SetHitBy(GameRule::GetHitType(piece->element)).Start();
    }
    board.m_stepChange = true;
    // Reached only once the tap has taken effect, so refused taps cost nothing.
    board.LeftSteps(board.leftSteps - 1);
    obstacles::ObstacleRules<StageData::NeonBox>::SetChangeColor(board, board.NeonBoxes);
    board.OnExchangeSuccess();
    return true;
}
