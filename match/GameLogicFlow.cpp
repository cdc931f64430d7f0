// The game flow: one step of the state machine a frame, the stage-finish test, the end bonus
// and the dead-board reshuffle.

#include <algorithm>
#include <cstdint>
#include <string>

#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "economy/Saturate.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "match/GameTopLink.h"
#include "match/LevelWindowsLink.h"
#include "player/TutorialLink.h"
#include "presentation/windows/UIWindows.h"

namespace {

using E = GameElements;

// Converts a board index for array access. A negative value would wrap to a huge index, so callers
// pass only coordinates or slots inside the bounds.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

}  // namespace

// Restarts the state clock on each call, even when the flow does not change. Waits measured from
// m_stateStartTime rely on this, so callers change the flow here and not by writing m_gameFlow.
void GameLogic::SetGameFlow(TGameFlow flow) {
    m_gameFlow = flow;
    m_stateStartTime = Timer::s_currentGameTime;
    // The step count for the bonus is taken once, on the first entry. The bonus flights lower
    // gameArea->leftSteps as they start, and StateEndStepRewarding zeroes m_stepCount after
    // paying; taking it again would change what is paid.
    if (flow == TGameFlow::EGameState_EndStepRewarding && !m_hasSetStep) {
        m_hasSetStep = true;
        m_stepCount = gameArea->leftSteps;
        m_leftSteps = gameArea->leftSteps;
    }
}

// The end states wait on this before they scan or settle. A queued eat command counts as busy even
// if nothing is being eaten yet, which covers the commands StateEndEatingSpecial starts with a
// delay.
bool GameLogic::Busy() const {
    const GameArea& b = *gameArea;
    return b.Droping || b.Eating || b.HasEatCommand() || AgileManager::IsPlaying();
}

// With checkFlyCount false, running animations are ignored, but the rule side must still be at
// rest and the move timer must have run out.
bool GameLogic::IsNothingMoving(bool checkFlyCount) const {
    if (!GameLogicCore::IsNothingMoving() || !timerMoveBlock.GetState()) return false;
    return !checkFlyCount || !AgileManager::IsPlaying();
}

// Accepts a player's move while playing, or after the reward time has ended if an item is still in
// use. A timed stage looks only at its remaining time and other stages only at their steps, so
// with 0 steps left this is false even though the flow is still Playing.
bool GameLogic::IsMoveAble() const {
    const bool flowOk = m_gameFlow == TGameFlow::EGameState_Playing ||
                        (m_gameFlow == TGameFlow::EGameState_RewardTimeEnd && UsingItem != GameItem::None);
    if (!flowOk || !timerMoveBlock.GetState()) return false;
    if (gameArea->StageType == stagedata::StageType::TimeReward) {
        if (TimeStageDuration <= 0.0f) return false;
    } else if (gameArea->leftSteps <= 0) {
        return false;
    }
    return TutorialLink::GetState() != TutorialLink::State::Playing;
}

// Not a pure query: in auto-pass mode it fills the targets or zeroes the time so that the stage
// counts as finished. Use GoalMet for a test that changes nothing.
bool GameLogic::IsStageFinish() {
    GameArea& board = *gameArea;
    if (board.StageType == stagedata::StageType::TimeReward) {
        // An item in use keeps a timed stage open, even at zero time and even in auto-pass mode.
        if (UsingItem != GameItem::None) return false;
        if (AutoPassMode) {
            TimeStageDuration = 0.0f;
            return true;
        }
        return TimeStageDuration <= 0.0f;
    }
    if (AutoPassMode) {
        for (StageData::CollectItem& t : board.CollectTargets) {
            if (t.target != E::None) t.currentNum = t.targetNum;
        }
        return true;
    }
    // Slots without a target are skipped, so a stage with no targets at all counts as finished.
    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        if (board.CollectTargets[Ux(i)].target != E::None && !CollectItemIsFinished(i)) return false;
    }
    return true;
}

// Reads the targets only and ignores auto-pass mode, so it can differ from IsStageFinish on the
// same board.
bool GameLogic::GoalMet() const {
    // A stage against the clock ends with its time, not with its targets.
    if (gameArea->StageType == stagedata::StageType::TimeReward) return false;
    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        if (gameArea->CollectTargets[Ux(i)].target != E::None && !CollectItemIsFinished(i)) return false;
    }
    return true;
}

// Decides the result once: m_hasProgressFinished blocks any later decision. The win is tested
// before the step limit, so a last move that fills the targets and leaves 0 steps wins.
void GameLogic::CheckStageFinish() {
    if (m_gameFlow != TGameFlow::EGameState_Playing || m_hasProgressFinished) return;
    if (IsStageFinish()) {
        m_hasProgressFinished = true;
        m_result = StageResult::Won;
        gameArea->OnStageFinished();
        SetGameFlow(TGameFlow::EGameState_SugarCrushAnim);
    } else if (gameArea->StageType == stagedata::StageType::Normal && gameArea->leftSteps == 0) {
        // Only a Normal stage fails by running out of steps. The reason set here makes
        // StateGameFaile open the step-limit window instead of failing outright.
        m_failReason = TGameFailReason::StepLimit;
        m_hasProgressFinished = true;
        m_result = StageResult::Failed;
        SetGameFlow(TGameFlow::EGameState_GameFaile);
    }
}

void GameLogic::OnGameDropFinish() {
    ClearHelpPoint();
    // Moves the last help time back by one interval, so the full wait counts as already over. At
    // time 100 with an interval of 5 it becomes 95.
    m_lastHelpTime = Timer::s_currentGameTime - MatchConfig::InstanceOrDefault().ShowHelpTimeInterval;
    // The cached cells belong to the board before the drop. Clearing them and raising the flag
    // makes ProcessState look them up again before it places waiting items.
    m_PrePlayingItemValidatePos.clear();
    m_needRefreshPrePlayingItemValidatePos = true;
    // A flight still in the air postpones the finish test, because its landing can still change a
    // target's count.
    if (IsNothingMoving(true)) CheckStageFinish();
}

// Only queues the reshuffle; StateEffectTime carries it out on a later step because the effect is
// marked UnStart. A false result leaves the flow and effect fields untouched.
bool GameLogic::PlayAutoResortEffect() {
    // Out of steps or past the goal a reshuffle would bring the flow back to Playing with no
    // way on, so the booster is taken only while the level is still being played.
    if (m_gameFlow != TGameFlow::EGameState_Playing || m_hasProgressFinished) return false;
    SetGameFlow(TGameFlow::EGameState_EffectTime);
    m_curSpecialEffect = TSpecialEffect::EResortEffect;
    m_effectStep = TSpecialEffectStep::UnStart;
    m_effectStateDuration = 0.0f;
    return true;
}

// While the end bonus is eating its specials the flow stays as it is. Switching to EffectTime
// would end in Playing again and drop the level out of its end sequence.
void GameLogic::SetSpecialEffectState(TSpecialEffect special, float duration, float startDelay) {
    if (m_gameFlow != TGameFlow::EGameState_EndEatingSpecial) SetGameFlow(TGameFlow::EGameState_EffectTime);
    m_curSpecialEffect = special;
    m_effectStateDuration = duration;
    m_effectStartDelay = startDelay;
    m_effectStep = TSpecialEffectStep::UnStart;
}

// Only switches the flow; the loss itself is settled when ProcessState next reaches
// StateGameRealFaile.
void GameLogic::GameReallyFail() {
    if (gameArea->StageType == stagedata::StageType::TimeReward) IsTimeRewardPlaying = false;
    SetGameFlow(TGameFlow::EGameState_GameRealFaile);
}

// Cuts the end sequence short. The m_quickEnd flag makes repeated calls harmless and also lets
// StateEnd skip its wait for the board to come to rest.
void GameLogic::QuickEnd() {
    if (m_quickEnd) return;
    m_quickEnd = true;
    flyBombManager->ClearFlyBombData();
    EffectManager::RecoveryEffect();
    AgileManager::StopAll();
    SetGameFlow(TGameFlow::EGameState_End);
}

// Runs one state per call, so a flow set inside a handler is acted on at the next call. The normal
// win path is SugarCrushAnim, EndStepRewarding, EndEatingSpecial, End. WaittingUserAction has no
// case and stands until something else sets the flow.
void GameLogic::ProcessState() {
    switch (m_gameFlow) {
        case TGameFlow::EGameState_Playing: {
            const GameArea& b = *gameArea;
            // Steps of a retry ad come with the items; a reward of steps alone is placed too, so
            // that it is never lost.
            if ((!m_prePlayingItem.empty() || m_addStepCount >= 1) && !TutorialLink::Working() && !b.Droping && !b.Eating && timerMoveBlock.GetState()) {
                // The search for usable cells runs once for each settled board, not on every frame
                // that the items wait.
                if (m_needRefreshPrePlayingItemValidatePos) {
                    m_PrePlayingItemValidatePos = GetItemCanUsePos(false);
                    m_needRefreshPrePlayingItemValidatePos = false;
                }
                // With too few cells nothing is placed and nothing is lost: the items stay pending
                // and the flow stays in Playing.
                if (static_cast<int>(m_PrePlayingItemValidatePos.size()) >= GetItemNeedPosCount()) {
                    PlayPrePlayingItemAnim();
                    SetGameFlow(TGameFlow::EGameState_PrePlaying);
                }
                // Leaves the case early, so pending items or steps hold back the move to End
                // below.
                break;
            }
            // CheckStageFinish leaves Playing when it decides a result, so this catches a flow
            // that came back to Playing afterwards.
            if (m_hasProgressFinished) SetGameFlow(TGameFlow::EGameState_End);
            break;
        }
        case TGameFlow::EGameState_PrePlaying: StatePrePlaying(); break;
        case TGameFlow::EGameState_EffectTime: StateEffectTime(); break;
        case TGameFlow::EGameState_ResortAnim:
            // Holds the no-moves text for its configured time, then queues the same reshuffle as
            // PlayAutoResortEffect, without that method's guard.
            if (Timer::s_currentGameTime - m_stateStartTime > MatchConfig::InstanceOrDefault().ShowNoPossibleExhangeTextTime) {
                SetGameFlow(TGameFlow::EGameState_EffectTime);
                m_curSpecialEffect = TSpecialEffect::EResortEffect;
                m_effectStep = TSpecialEffectStep::UnStart;
                m_effectStateDuration = 0.0f;
            }
            break;
        case TGameFlow::EGameState_SugarCrushAnim: StateSugarCrush(); break;
        case TGameFlow::EGameState_EndStepRewarding: StateEndStepRewarding(); break;
        case TGameFlow::EGameState_EndEatingSpecial: StateEndEatingSpecial(); break;
        case TGameFlow::EGameState_End: StateEnd(); break;
        case TGameFlow::EGameState_GameFaile: StateGameFaile(); break;
        case TGameFlow::EGameState_GameRealFaile: StateGameRealFaile(); break;
        case TGameFlow::EGameState_RewardTimeEnd: StateRewardTimeEnd(); break;
        default: break;
    }
}

// Works in two phases: do the effect, then wait until its duration has passed. A reshuffle acts on
// the first step and sets the duration itself. Another effect acts when its time is up: with a
// duration of 0.5, nothing happens at 0.48, while at 0.51 the flags are reset and the flow moves
// on in the same call.
void GameLogic::StateEffectTime() {
    const float t = Timer::s_currentGameTime - m_stateStartTime;
    if (m_effectStep != TSpecialEffectStep::WaittingToEnd) {
        if (m_curSpecialEffect == TSpecialEffect::EResortEffect) {
            EffectStateResort();
        } else if (t > m_effectStateDuration) {
            for (int x = BlockXStart; x <= BlockXEnd; ++x) {
                for (int y = BlockYStart; y <= BlockYEnd; ++y) gameArea->OnDropEndResetLogicFlag(x, y);
            }
            m_effectStep = TSpecialEffectStep::WaittingToEnd;
        }
    }
    if (m_effectStep != TSpecialEffectStep::WaittingToEnd || !(t > m_effectStateDuration)) return;
    if (m_curSpecialEffect == TSpecialEffect::EResortEffect) {
        // The board's logic was already shuffled when the flights began, so the flow can return to
        // Playing as soon as they are over.
        if (m_resortSuccess) {
            SetGameFlow(TGameFlow::EGameState_Playing);
            gameArea->MatchGameZone();
        } else if (!m_firstMoveMade) {
            // Not one move was possible from the opening on: the stage cannot be played. It is
            // refused like a stage that fails to bind; the player keeps the heart and no loss
            // is counted.
            GameDebug::LogError("GameLogic", "Load stage:" + std::to_string(GlobalVars::CurStageNum) +
                                                 " error!no move after the reshuffle before the first move");
            // This branch returns before the DropDown below, so a refused board is not set moving
            // again.
            m_refused = true;
            SetGameFlow(TGameFlow::EGameState_WaittingUserAction);
            m_curSpecialEffect = TSpecialEffect::ENone;
            return;
        } else {
            // StateGameFaile turns this reason into a real failure with no step-limit window,
            // since more steps would not give the board a move.
            m_failReason = TGameFailReason::CanNotRestore;
            SetGameFlow(TGameFlow::EGameState_GameFaile);
        }
    } else {
        SetGameFlow(TGameFlow::EGameState_Playing);
    }
    gameArea->DropDown(t);
    m_curSpecialEffect = TSpecialEffect::ENone;
}

// One shuffle attempt: lifts the movable pieces off the board, deals them back at random over the
// same cells and returns what Help(false) reports. The deal stays on the board even when the
// attempt fails.
bool GameLogic::AutoResort() {
    GameArea& board = *gameArea;
    std::vector<Position> cells;
    std::vector<LogicBlock*> pieces;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            LogicBlock* piece = board.GetBlock(x, y);
            if (!piece || !piece->ExchangeAble(x, y)) continue;
            // Pieces that fail this test keep their cells. EffectStateResort repeats the same test
            // to choose which pieces fly, so the two must change together.
            if (piece->element != E::Block && !GameRule::CanResort(piece->element, &board)) continue;
            cells.emplace_back(x, y);
            pieces.push_back(piece);
            board.m_blocks[Ux(x)][Ux(y)] = nullptr;
        }
    }
    for (const Position& cell : cells) {
        // Draws without putting back. There are as many pieces as cells, so each cell is refilled
        // and no piece is lost: three pieces are drawn with modulo 3, 2 and 1, and the last draw
        // is always index 0.
        const int i = board.m_gameRandom.Next() % static_cast<int>(pieces.size());
        board.m_blocks[Ux(cell.x)][Ux(cell.y)] = pieces[Ux(i)];
        pieces.erase(pieces.begin() + i);
    }
    return Help(false);
}

// Shuffles the logic board at once and then plays flights from the old cells to the new ones. The
// longest flight sets how long StateEffectTime waits.
void GameLogic::EffectStateResort() {
    GameAudioManager::PlaySound("sound_restore");
    m_effectStateDuration = 0.0f;
    ++m_resortCount;
    m_resortSuccess = false;
    GameArea& board = *gameArea;
    // Where each piece stands before the shuffles: its flight starts there.
    std::vector<std::pair<const LogicBlock*, Position>> before;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            if (const LogicBlock* piece = board.GetBlock(x, y)) before.emplace_back(piece, Position(x, y));
        }
    }
    // Stops at the first success. Each further try shuffles the previous result, and if all fail
    // the last deal still flies before StateEffectTime handles the failure.
    for (int i = 0; i < kMaxResortTries && !m_resortSuccess; ++i) m_resortSuccess = AutoResort();
    std::vector<engine::Vector3> from;
    std::vector<Position> cells;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            if (!board.HasGridDatas(x, y, false)) continue;
            LogicBlock* piece = board.GetBlock(x, y);
            if (!piece) continue;
            if (!piece->ExchangeAble(x, y) || (piece->element != E::Block && !GameRule::CanResort(piece->element, &board))) {
                continue;
            }
            // Shuffling moves the piece pointers and creates no new pieces, so the pointer is
            // enough to find where each one stood before.
            const auto was = std::find_if(before.begin(), before.end(), [piece](const auto& b) { return b.first == piece; });
            const Position old = was != before.end() ? was->second : Position(x, y);
            from.push_back(GetTransPos(old.x, old.y));
            // The lists from and cells grow together: entry i of both describes one flight.
            cells.emplace_back(x, y);
            piece->StopAnim();
            piece->SetVisible(false);
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Position cell = cells[i];
        LogicBlock* piece = board.GetBlock(cell);
        if (!piece) {
            GameDebug::LogError("GameLogic", "EffectStateResortError:" + std::to_string(cell.x) + ":" +
                                                 std::to_string(cell.y) + " Block is null");
            continue;
        }
        const engine::Vector3 to = GetTransPos(cell.x, cell.y);
        ShowResortFlight(*piece, from[i], to);
        const int id = piece->id;
        AgileManager::BaseMode& flight = AgileManager::Mode1("ResortEffect");
        flight.SetFrom(from[i]).SetTo(to).OnAllComplete([this, piece, id] { LandResortFlight(*piece, id); });
        // Keeps the longest flight: durations of 0.4 and 0.7 give 0.7. With no flights it stays 0
        // and the wait ends as soon as any time has passed.
        m_effectStateDuration = std::max(m_effectStateDuration, flight.GetDuration());
        flight.Play();
    }
    m_effectStep = TSpecialEffectStep::WaittingToEnd;
}

// Waits until no animation plays, then runs once. The flow moves on only from the pass effect's
// callback, so the state stays here until that is called.
void GameLogic::StateSugarCrush() {
    if (m_shownLevelPassEffect || AgileManager::IsPlaying()) return;
    m_shownLevelPassEffect = true;
    GameTopLink::OnUseItem(false);
    if (m_gameMode == GameMode::Normal) GameTopLink::SwitchCoinAndTarget(true);
    const int perSpecial = MatchConfig::InstanceOrDefault().SpecialToMoney;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            const LogicBlock* piece = gameArea->GetBlock(x, y);
            // Pays for specials already on the board, before left steps are turned into more.
            // Those later ones are paid by step, so none is paid twice. Three specials at 50 each
            // add 150 to both totals.
            if (piece && GameRule::IsBomb(piece->element)) {
                m_finishRewardCoin = economy::SaturatingAdd(m_finishRewardCoin, perSpecial);
                m_extraRewardCoin = economy::SaturatingAdd(m_extraRewardCoin, perSpecial);
            }
        }
    }
    LevelWindowsLink::PopLevelPassEffect([this] {
        SetGameFlow(TGameFlow::EGameState_EndStepRewarding);
        LevelWindowsLink::ShowQuickEnd();
    });
}

// The first call with steps left converts and pays all of them at once; later calls only wait for
// the last flight. With no steps from the start it goes straight to that wait.
void GameLogic::StateEndStepRewarding() {
    if (m_stepCount < 1) {
        // Compares with s_currentTime, not the game time used for state waits, because
        // endStepRewardTime is set from that same clock.
        if (Timer::s_currentTime > endStepRewardTime) {
            endStepRewardTime = 0.0f;
            SetGameFlow(TGameFlow::EGameState_EndEatingSpecial);
        }
        return;
    }
    GameArea& board = *gameArea;
    std::vector<Position> candidates;
    std::vector<Position> preferred;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            const LogicBlock* piece = board.GetBlock(x, y);
            if (!piece || !piece->ExchangeAble(x, y) || piece->element != E::Block) continue;
            candidates.emplace_back(x, y);
            if (CollectElementManager::IsEndStepColletElement(piece->element, piece->color)) preferred.emplace_back(x, y);
        }
    }
    // Reports the full step count, even if the board has fewer pieces to turn into specials.
    CollectElementManager::AddEndStepRewardingCount(m_stepCount);
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    // The draw includes its upper end, so it can land one past the list: the last cell then.
    const auto pick = [&board](std::vector<Position>& list) {
        const int count = static_cast<int>(list.size());
        int i = static_cast<int>(board.m_gameRandom.Next(0.0f, static_cast<float>(count)));
        // The list must not be empty: the upper bound would then be -1, below the lower one. The
        // loop checks both lists before drawing.
        i = std::clamp(i, 0, count - 1);
        const Position p = list[Ux(i)];
        list.erase(list.begin() + i);
        return p;
    };
    // One special per step until the pieces run out: 10 steps on 6 plain pieces make 6 specials,
    // while the payment below still counts 10.
    for (int i = 0; i < m_stepCount && !candidates.empty(); ++i) {
        Position cell;
        bool isPreferred = false;
        if (!preferred.empty()) {
            cell = pick(preferred);
            isPreferred = true;
            // Each preferred cell is also in candidates, so it has to leave both lists or a later
            // step could draw it again.
            candidates.erase(std::remove(candidates.begin(), candidates.end(), cell), candidates.end());
        } else {
            cell = pick(candidates);
        }
        GameElements special = E::LineHorizontal;
        if (CollectElementManager::IsFlyBombActive()) {
            special = E::FlyBomb;
        } else if (bombCoinWeight.empty()) {
            if (!m_bombCoinFallbackLogged) {
                m_bombCoinFallbackLogged = true;
                GameDebug::LogError("GameLogic", "bombCoinConfig is empty; the end bonus makes line specials");
            }
        } else {
            // The draw is by index, so an element listed several times takes several of the places
            // that can be drawn.
            special = bombCoinWeight[Ux(board.m_gameRandom.Range(0, static_cast<int>(bombCoinWeight.size())))];
        }
        // Half of the horizontal lines become vertical, whether they come from the list or from
        // the fallback.
        if (special == E::LineHorizontal && board.m_gameRandom.Next() % 2 == 1) special = E::LineVertical;
        LogicBlock* piece = board.GetBlock(cell);
        // The logic changes here at once, but the picture is refreshed only when the flight
        // completes.
        piece->SetElement(special, false);
        piece->color = TBlockColor::None;
        // The callbacks hold a raw pointer and run later. Comparing the id shows whether the
        // object still stands for the same piece; if not, its look is left alone.
        const int id = piece->id;
        AgileManager::BaseMode& flight = AgileManager::Mode1("PreGameItem");
        // Start and end are the same cell, so the play stays in place. The delays form a queue:
        // with an interval of 0.1 the first starts at 0.1 and the third at 0.3.
        flight.SetFrom(GetTransPos(cell.x, cell.y))
            .SetTo(GetTransPos(cell.x, cell.y))
            .SetSound("sound_step_reward")
            .Delay(cfg.StepRewardInterval * static_cast<float>(i + 1))
            .OnStart([this, piece, id] {
                // The step counter falls by one as each play starts, even if the piece has changed
                // since.
                gameArea->LeftSteps(gameArea->leftSteps - 1);
                if (piece->id == id) piece->SetVisible(false);
            })
            .OnAllComplete([piece, id, isPreferred, cell] {
                if (piece->id != id) return;
                piece->RefreshBlockSprite();
                piece->SetVisible(true);
                // A piece that counts for the collect-element event shows the event's reward.
                if (isPreferred) CollectElementManager::PlayRewardFlowEffect(cell);
            });
        // Each pass overwrites the time. The delays grow with i, so the last play sets the end of
        // the wait.
        endStepRewardTime = Timer::s_currentTime + flight.GetDuration();
        ShowSpecialPlacement(special, cell, flight.GetDelay());
        flight.Play();
    }
    // Every left step pays, however many pieces there were; a stage with a huge step count pays
    // at most the largest balance instead of wrapping to a negative amount.
    const std::int64_t stepMoney = static_cast<std::int64_t>(m_stepCount) * cfg.SpecialToMoney;
    // One operand is widened to 64 bits before multiplying, so the product cannot overflow int on
    // its way to the saturating add.
    m_finishRewardCoin = economy::SaturatingAdd(m_finishRewardCoin, stepMoney);
    m_extraRewardCoin = economy::SaturatingAdd(m_extraRewardCoin, stepMoney);
    // Sends the next call to the waiting branch; otherwise the steps would be converted and paid
    // again.
    m_stepCount = 0;
}

// Repeats scans, each on a board at rest, so specials that appear while earlier ones are eaten are
// found by the next scan. It ends when a scan finds nothing new to command.
void GameLogic::StateEndEatingSpecial() {
    if (Busy()) return;
    GameArea& board = *gameArea;
    std::vector<int> commanded;
    int n = 0;
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            const LogicBlock* piece = board.GetBlock(x, y);
            if (!piece || !GameRule::IsBomb(piece->element)) continue;
            // A special that a scan commanded and that still stands refused its command; it is
            // not commanded again, so the scan cannot hold the level for ever.
            if (std::find(m_endEatingCommanded.begin(), m_endEatingCommanded.end(), piece->id) != m_endEatingCommanded.end()) {
                continue;
            }
            // The delay counts specials, not cells: the first starts at 0, the second at 0.05 and
            // the third at 0.10.
            board.CreateEatCommand(Position(x, y), Position(x, y), E::None).StartDelay(0.05f * static_cast<float>(n)).Start();
            commanded.push_back(piece->id);
            ++n;
        }
    }
    if (n == 0) {
        SetGameFlow(TGameFlow::EGameState_End);
        return;
    }
    m_endEatingCommanded.insert(m_endEatingCommanded.end(), commanded.begin(), commanded.end());
    // Only scans that gave commands count towards the cap. The last scan's commands are already
    // started, and StateEnd still waits for them unless a quick end was asked for.
    if (++m_endEatingScans >= kMaxEndEatingScans) {
        GameDebug::LogError("GameLogic", "end bonus still finds specials after " + std::to_string(kMaxEndEatingScans) +
                                             " scans; the level ends");
        SetGameFlow(TGameFlow::EGameState_End);
    }
}

// If the finish test fails, as in a timed stage with an item still in use, the flow stays in End
// and tests again on the next step.
void GameLogic::StateEnd() {
    if (!m_quickEnd && Busy()) return;
    if (!IsStageFinish()) return;
    WinSettlement();
}

// Pauses for 0.6 after the failure. Each branch then changes the flow, so the code after the pause
// runs once per failure.
void GameLogic::StateGameFaile() {
    if (Timer::s_currentGameTime - m_stateStartTime < 0.6f) return;
    if (m_failReason == TGameFailReason::CanNotRestore) {
        GameReallyFail();
    } else if (m_failReason == TGameFailReason::StepLimit) {
        // The flow is parked because the step-limit window now decides what follows.
        SetGameFlow(TGameFlow::EGameState_WaittingUserAction);
        LevelWindowsLink::PopStepLimit(true);
        GameAudioManager::Pause(true);
        GameAudioManager::PlaySound("sound_gamefaild");
    } else {
        GameReallyFail();
    }
    // The out-of-step event is sent only if no extra steps were added, whatever the reason for the
    // failure.
    if (m_extraSteps_AfterGame == 0) {
        VerovArozizizAnalytics::Track_out_of_step(GlobalVars::CurStageNum);
    }
}

void GameLogic::StateGameRealFaile() {
    // The flow can stay in this state for many frames, so the flag keeps the loss from being
    // settled more than once.
    if (m_lossSettled) return;
    m_lossSettled = true;
    LossSettlement();
}

// Waits until no window is open and no item is in use, then moves to End once. The item check
// matches IsMoveAble, which still allows a move here while an item is in use.
void GameLogic::StateRewardTimeEnd() {
    IsTimeRewardPlaying = false;
    if (UIWindows::HasPopped() || HasPopUI || UsingItem != GameItem::None || playTimeEndEffect) return;
    playTimeEndEffect = true;
    SetGameFlow(TGameFlow::EGameState_End);
}
