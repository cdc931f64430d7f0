#pragma once
// The rule side of the match controller: what the controller decides about a level without
// drawing anything. It owns the board of the level, answers the board's questions about the
// flow (BoardHost, BoardPlayHost), fills the opening board until a move exists, finds the best
// move (the hint search), counts collected elements against the stage's targets, plays out the
// board-wide effect phase, and executes a player's tap of a special. A swap is the board's own
// answer (GameArea::CanExchange, then ProcessExchange), asked for when the swap animation ends.
//
// The match controller derives from it and adds the views, the input and the rest of the flow;
// headless runs (the board simulator, tests, benchmarks) use it as it is. It never reads the
// system clock: time comes from the game clock that the application advances.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/ExchangeReslut.h"
#include "board/FlyBombManager.h"
#include "board/GameArea.h"

class GameLogicCore : public BoardHost, public BoardPlayHost {
public:
    // Steps of the board-wide effect.
    enum class TSpecialEffectStep : int { UnStart = 0, Playing = 1, WaittingToEnd = 2 };
    // How a level ended on the rule side. Unplayable: the board never came to rest, so the level
    // ends as a stage refused before play does (the player keeps the heart).
    enum class StageResult : int { None = 0, Won = 1, Failed = 2, Unplayable = 3 };
    // Fills counted by the opening before it gives up on finding a move.
    static constexpr int kMaxOpeningFills = 500;
    // Waves of eating (frames in which the board starts eating again after a frame without) that
    // one move may set off before the board has come to rest. Hinted play of the authored stages
    // (13,536 moves, 60 seeds each) never needed more than 35; a board that matches itself
    // without end (a single colour) passes 200 within about a minute of game time.
    static constexpr int kMaxCascades = 200;

    GameLogicCore();
    ~GameLogicCore() override;
    GameLogicCore(const GameLogicCore&) = delete;
    GameLogicCore& operator=(const GameLogicCore&) = delete;

    GameArea& Board() { return *gameArea; }
    FlyBombManager& FlyBombs() { return *flyBombManager; }

    // Binds the stage (seed -1 takes the stage's own) and builds the opening board; false when
    // the board refuses the stage (the reason is logged).
    bool Init(const StageData& stage, int seed);
    // The opening board: preset pieces in place, weighted random colours elsewhere, filled again
    // until the hint search finds a move (at most 501 counted fills).
    void InitLogic();
    // Counted fills of the last opening (1 when the first fill had a move).
    int OpeningFillCount() const { return m_openingFills; }

    // One frame: the effect phase, the board's update and the owed stage check. The game clock
    // (Timer::Tick) must have been advanced for the frame.
    virtual void Update();

    // A tap: a special that is not being eaten fires in place for one step; true when it fired.
    bool TapSpecial(const Position& cell);

    // Hints.
    bool Help(bool showAnim);
    int GetHelpScore(const ExchangeReslut& candidate);
    int FindUnFinishedCollectIndex(GameElements element, TBlockColor color);
    void ClearHelpPoint();
    ExchangeReslut m_help;

    // Collect targets.
    bool CollectItemIsFinished(int collectIndex) const { return gameArea->CollectItemIsFinished(collectIndex); }
    virtual void CheckStageFinish();
    virtual bool IsNothingMoving() const;
    StageResult Result() const { return m_result; }
    // Waves of eating since the last move or the last rest.
    int CascadeCount() const { return m_cascades; }
    // Collect flights scheduled and not landed yet.
    int FlightsInAir() const { return m_flightsInAir; }

    // ---- BoardHost ----
    TGameFlow GetGameFlow() override { return m_gameFlow; }
    GameMode GetGameMode() override { return m_gameMode; }
    void SetNeedCheckStage() override { needCheckStage = true; }
    float LevelTimeSinceLoad() override { return levelTime; }
    StageStepContext StepContext() override { return stepContext; }
    void OnHittingSome(GameElements element) override;
    void ListenActionPos(int, int, GameElements, TBlockColor) override {}
    void RefreshGridSnapshot(int x, int y) override { flyBombManager->SnapShot.RefreshGridSnapshot(x, y); }
    void LockTopBarEvents() override {}
    bool AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                    std::function<void()> onStart) override;
    CollectResult CountCollect(int x, int y, GameElements element, TBlockColor color, float startDelay) override;
    // Counts the redraw (a headless board has no cell views to bring in line).
    void ProcessGridSprites(int x, int y) override;
    void OnAddCollectEnd(int collectIndex) override;
    // The top bar's displayed counts of a slot: an arrival raises `temp_currentNum`, anything
    // else `temp_targetNum`. A slot outside 0..3 is ignored with an error line.
    void RefreshCollectTarget(int collectIndex, bool arrived) override;
    void PlayEatEffect(GameElements element, const Position& anchor) override;
    // Without views a record's own collect flight lands at once.
    void PlayCollectEffect(GameElements, const Position&, int, std::function<void()> onArrive) override;
    void ShowIceEffect(int x, int y) override;
    std::unique_ptr<LogicBlock> NewBlock() override;
    // The maker of new pieces: the game installs one that makes pieces with views; without one
    // (and when it makes nothing) pieces are rule-side only. The pool is made by the run's first
    // board, from its base constructor, so a controller cannot override NewBlock for it.
    using BlockFactory = std::function<std::unique_ptr<LogicBlock>()>;
    static void SetBlockFactory(BlockFactory factory) { BlockFactorySlot() = std::move(factory); }

    // ---- BoardPlayHost ----
    bool IsStageFinish() override;
    bool GetUseSubWeight() override { return useSubWeight; }
    void SetUseSubWeight(bool value) override { useSubWeight = value; }
    int SameStageFailCount() override { return sameStageFailCount; }
    bool ProtectRookiesOn() override { return protectRookies; }
    void ResetStandard() override { Standard = StageStandard{}; }
    void AddRainbowToSpecialCount() override { ++Standard.RainbowToSpecialCount; }
    void SetSpecialEffectState(TSpecialEffect special, float duration, float startDelay) override;
    void StartFlyBombs(const Position& start, float delay, bool crossHit, GameElements special) override;
    void FlyBombProcessState() override { flyBombManager->ProcessState(); }
    int GetFlyBombCount() override { return flyBombManager->GetFlyBombCount(); }
    void ReduceGridSnapshot(int x, int y, GameElements element) override {
        flyBombManager->SnapShot.ReduceGridSnapshot(x, y, element);
    }
    void ClearGridSnapshot(int x, int y) override { flyBombManager->SnapShot.ClearGridSnapshot(x, y); }
    // ---- Presentation without views ----
    // Every request is kept in the trace while tracing is on. A request with a completion
    // completes on the game clock after its delay and its animation's length
    // (AnimationDuration), as a flight in the air; at once when the animation has no data.
    void PlayBoardEffect(const std::string& name, const Position& cell, const std::string& audio, float rotation,
                         float delay) override;
    void LineBombEffect(GameElements element, const std::string& audio, int x, int y, float delay) override;
    void BombExplodeEffect(const std::string& effect, const std::string& audio, int x, int y, int eatRange,
                           int impactRange, float delay) override;
    void PlayEatEffect(GameElements element, int x, int y, int hp, TBlockColor color) override;
    void PlaySound(const std::string& name) override;
    void PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) override;
    void PlayLayerClip(int x, int y, GameElements layer, const std::string& clip) override;
    void RefreshLayerGraphics(int x, int y, GameElements layer, TBlockColor color, int hp) override;
    void FlyToCollectSlot(const std::string& agile, const std::string& templ, const std::string& sprite,
                          const ObstacleFx& from, int collectIndex, std::function<void()> onArrive) override;
    // A flight to a cell lands after its delay and its animation's length, as a flight in the air.
    void FlyToCell(const std::string& agile, const std::string& templ, const std::string& sprite, const Position& from,
                   const Position& to, GameElements layer, const std::string& sound, float delay,
                   std::function<void()> onArrive) override;
    void PlayObstacleAgile(const std::string& agile, const Position& cell, GameElements layer,
                           std::function<void()> onComplete) override;

    // One presentation request as it was asked for: its kind ("effect", "clip", "animation",
    // "flight", "collect", "sound", "redraw"), the game time it was asked at, its delay, its
    // name (and the sprite a flight shows), the cell, the board position it plays at (the
    // centre of an obstacle's footprint), its scale and the view child or top-bar slot it is
    // placed at or flies to.
    struct PresentationRequest {
        std::string kind;
        float time = 0.0f;
        float delay = 0.0f;
        std::string name;
        std::string sprite;
        Position cell = Position(-1, -1);
        float x = 0.0f;
        float y = 0.0f;
        float scale = 100.0f;
        std::string at;
    };
    // The trace is off by default (play allocates nothing for it); turning it on starts it empty.
    void TracePresentation(bool on) {
        m_tracePresentation = on;
        m_presentation.clear();
    }
    const std::vector<PresentationRequest>& PresentationTrace() const { return m_presentation; }
    // ProcessGridSprites calls since the board was bound.
    int GridSpriteRedraws() const { return m_gridSpriteRedraws; }
    // The creation flight: the piece is emptied at once (no match or search takes it meanwhile),
    // the icon flies as a flight in the air, and on landing the change is made.
    void EatBlockFlyCreationElement(const Position& from, const Position& to, GameElements element, TBlockColor color,
                                    const std::string& sprite, const std::string& agile,
                                    std::function<void()> action) override;
    void OnWaitUserAction() override;
    // The board came to rest: the hint is dropped and the stage result is checked.
    void OnGameDropFinish() override;

    // ---- State ----
    TGameFlow m_gameFlow = TGameFlow::EGameState_UnStart;
    float m_stateStartTime = 0.0f;
    GameMode m_gameMode = GameMode::Normal;
    TSpecialEffect m_curSpecialEffect = TSpecialEffect::ENone;
    TSpecialEffectStep m_effectStep = TSpecialEffectStep::UnStart;
    float m_effectStateDuration = 0.0f;
    float m_effectStartDelay = 0.0f;
    bool needCheckStage = false;
    bool useSubWeight = false;
    // The opening leaves the colour help off (infinite boosters, pre-game items or a tutorial).
    bool noSubWeight = false;
    float m_collectDely = 0.0f;
    float m_lastCollectTime = 0.0f;
    // The stagger of collects sent to curtains, kept apart from the targets' one.
    float m_curtainCollectDely = 0.0f;
    float m_lastCurtainCollectTime = 0.0f;
    int m_stageRewardCoin = 0;
    float TimeStageDuration = 0.0f;
    // Play statistics of the level, made anew at the player's first move.
    StageStandard Standard;
    int sameStageFailCount = 0;
    bool protectRookies = false;
    float levelTime = 0.0f;
    StageStepContext stepContext;
    // Raised after each counted normal collect, with the element of each completed hit, and
    // once the board comes to rest after a move.
    std::function<void()> OnTargetCollect;
    std::function<void(GameElements)> OnHitting;
    std::function<void()> OnWaitUser;

    // A launch of flying bombs as the board asked for it.
    using FlyBombRequest = FlyBombManager::Launch;

protected:
    std::unique_ptr<GameArea> gameArea;
    std::unique_ptr<FlyBombManager> flyBombManager;

    // The effect phase of a rainbow: its wait, then back to Playing with a gravity step.
    void StepEffectTime();
    void FreeAllBlocks();
    // Runs `action` after `delay` seconds as a flight in the air; the controller flies it as a
    // timed animation.
    virtual void Fly(float delay, std::function<void()> action);
    // The curtain path of a collect: the curtain that wants the element counts it as sent, and
    // its icon flies there (Fly); on landing the curtain is found again by its start cell.
    // The controller flies the icon to the curtain's view.
    virtual bool AddCurtainCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                                   std::function<void()> onStart);
    void FlightLanded() { --m_flightsInAir; }
    void FlightStarted() { ++m_flightsInAir; }
    // Keeps a request in the trace while tracing is on; `size` cells of footprint from `cell`
    // place it at their centre.
    void Trace(const char* kind, const std::string& name, const Position& cell, int size = 1, float delay = 0.0f,
               std::string at = {}, float scale = 100.0f, std::string sprite = {});
    // Runs `done` after `delay` and the length of `animation` on the game clock, as a flight in
    // the air; at once when the animation has no data.
    void CompleteAfter(const std::string& animation, float delay, std::function<void()> done);

    bool m_hasProgressFinished = false;
    StageResult m_result = StageResult::None;
    // The count behind AddCollect and CountCollect.
    CollectResult Collect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                          std::function<void()> onStart);

    // Counts a wave of eating; past the bound the level ends as unplayable.
    void CountCascade();
    // The stagger rule on one pair of fields (the stage's collects, or the curtains' own).
    static float StaggerDelay(GameElements element, float& delay, float& lastTime);

private:
    static BlockFactory& BlockFactorySlot() {
        static BlockFactory factory;
        return factory;
    }

    float StaggerDelay(GameElements element) { return StaggerDelay(element, m_collectDely, m_lastCollectTime); }
    void FillOnce(int r, bool& broken);

    int m_openingFills = 0;
    int m_cascades = 0;
    bool m_wasEating = false;
    int m_flightsInAir = 0;
    bool m_tracePresentation = false;
    std::vector<PresentationRequest> m_presentation;
    int m_gridSpriteRedraws = 0;
};
