#pragma once
// The match controller: runs one level from its opening board to a win or a loss. It derives
// from the rule side (GameLogicCore), which owns the board, and adds the level's lifecycle, the
// game flow with its end bonus and dead-board reshuffle, the settlement of the result with its
// rewards, counters and reports, touch input and the swap animation, and hint timing.
//
// Animations, effects and sounds go through the presentation layer (AgileManager,
// EffectManager, GameAudioManager), which times every animation on the engine clock, so a
// headless level runs exactly as one on screen. Time comes only from Timer: the game clock, the
// engine clock and the frame delta.

#include <array>
#include <cstdint>
#include <optional>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/BoardGeometry.h"
#include "framework/settings/records/GameEnums.h"
#include "board/GameLogicCore.h"
#include "board/StageStepTables.h"
#include "engine/core/Math.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/time/Timer.h"

namespace engine {
class GameObject;
struct Gesture;
}  // namespace engine
class BoardView;
class GridSprites;
class LayerItem;

enum class TGameFailReason : int { None = 0, StepLimit = 1, CanNotRestore = 2, QuitBySelf = 3 };

class GameLogic : public GameLogicCore, public BoardGeometry {
public:
    // The result a level reached.
    enum class LevelResult : int { None = 0, Win = 1, Loss = 2 };
    // Where the board node sits in the world: touch points are taken relative to it.
    static inline engine::Vector3 GameAreaOffetset{100000.0f, 99900.0f, 0.0f};
    // Screen size of the board camera (pixels; one world unit per pixel, centred on the match
    // root, which is this far above the board node).
    static constexpr float kCameraAboveBoard = 100.0f;
    static constexpr float kScreenWidth = 1080.0f;
    static constexpr float kScreenHeight = 1920.0f;
    // End-bonus scans of EGameState_EndEatingSpecial before the flow goes on regardless.
    static constexpr int kMaxEndEatingScans = 50;
    static constexpr int kMaxResortTries = 50;

    // The controller of the level in play; null when none.
    static GameLogic* Instance() { return s_instance; }

    // Registers the controller; a second one while one is registered stays unregistered and
    // uninitialised (logged).
    GameLogic();
    ~GameLogic() override;

    // ---- Lifecycle ----
    // Binds GlobalVars::CurStageData with the seed (-1: the stage's own) and builds the opening
    // board; false when the stage cannot be played (logged "Load stage:"), and then the level
    // is refused before play.
    bool Init(int seed);
    // Arms the start; the next Update starts the level.
    void PlayStartEffect();
    void Update() override;
    void ClearGame();
    void UnloadGame();
    // The stage window's retry: the same controller plays the stage again.
    bool RetryInPlace();
    bool Available() const { return m_bAvailable; }
    bool Registered() const { return s_instance == this; }

    // World point of a cell's node (the board node at (0, -100, 0) under the match root).
    engine::Vector3 GetTransPos(int x, int y) const;
    engine::Vector3 GetBigTransPos(int x, int y, int xLength, int yLength) const;
    static StageData::StageDifficuty GetStageDifficuty();

    // ---- Flow ----
    void SetGameFlow(TGameFlow flow);
    TGameFailReason GetFailReason() const { return m_failReason; }
    void SetFailReason(TGameFailReason reason) { m_failReason = reason; }
    void ProcessState();
    void CheckStageFinish() override;
    bool IsStageFinish() override;
    bool IsNothingMoving() const override { return IsNothingMoving(false); }
    bool IsNothingMoving(bool checkFlyCount) const;
    bool IsMoveAble() const;
    void OnGameDropFinish() override;
    // The reshuffle booster; accepted only while playing without a result.
    bool PlayAutoResortEffect();
    // The shuffle booster's swirl over the whole board as the player confirms it.
    void PlayBigResortEffect();
    void SetSpecialEffectState(TSpecialEffect special, float duration, float startDelay) override;
    void GameReallyFail();
    // The skip button of the end bonus.
    void QuickEnd();
    bool QuickEnding() const { return m_quickEnd; }
    LevelResult GetLevelResult() const { return m_levelResult; }
    bool HasResult() const { return m_levelResult != LevelResult::None; }
    // The goal was reached or the steps ran out (until steps are added).
    bool HasProgressFinished() const { return m_hasProgressFinished; }
    // The level was refused before play (binding failed, or no reshuffle before the first move).
    bool Refused() const { return m_refused; }
    bool Busy() const;

    // ---- Time-reward clock ----
    // The top bar's start button: on a time-reward stage the clock starts running.
    void StartRewardGame();
    // The shop's pre-show and hide-over: on a time-reward stage whose time has not run out, the
    // clock stops and runs again.
    void PauseRewardTime();
    void ResumeRewardTime();
    float GetTimeStageDuration() const { return TimeStageDuration; }
    // A booster-use overlay or window is up (the time-up step waits for it).
    bool HasPopUI = false;
    bool IsTimeRewardPlaying = false;
    bool IsStartTimeReward = false;

    // ---- Developer switches ----
    // DebugSwitch.AutoPass and AutoTest as this run honours them: only in develop mode; a
    // release run ignores a switch that is on and logs that it did.
    static bool DebugAutoPass();
    static bool DebugAutoTest();
    bool AutoPassing() const { return AutoPassMode; }

    // ---- Result ----
    int GetFinishRewardCoin() const { return m_finishRewardCoin; }
    int GetExtraRewardCoin() const { return m_extraRewardCoin; }
    int GetStageRewardCoin() const { return m_stageRewardCoin; }
    int CoinReward() const { return m_coinReward; }
    // Paid step purchases made in this level (the next add-steps offer).
    int AddStepTimes() const { return m_addStepTimes; }
    void AddStepExtras(const AddStepConfig& config, bool byAds, bool byItem, bool bySubscribe);
    // The step wheel's result: its steps are added to the steps left and its items placed as
    // specials; play resumes as after added steps (not a paid purchase: the offer price stays).
    void GetAddStepDrawReward(const std::vector<CommonReward>& rewards);
    void PlayRewardCoins(GameElements element, int x, int y) override;
    void RefreshCollectTarget(int collectIndex, bool arrived) override;
    // The board's reports of collected pieces go to the collect element event.
    void ListenActionPos(int x, int y, GameElements element, TBlockColor color) override;
    void CollectImmediate(int x, int y, int count, GameElements element, TBlockColor color, float delay) override;
    void PlayCollectElementEffect(int x, int y) override;
    // Flies the collect element event's "+N" popup from a board cell, after `delay` seconds; the
    // popup carries the collected piece's picture and the count.
    void PlayCollectElementPopup(const Position& cell, const std::string& text, float delay);
    // The name of the pooled popup template and of its flight.
    static constexpr const char* kCollectPopupTemplate = "Effect_CollectElementAdd";
    static constexpr const char* kCollectPopupAgile = "QuickCollectItem";
    // A point of the board's world as the animation camera's world shows it at the same place
    // on screen (unchanged without the two cameras).
    static engine::Vector3 BoardPointInAgileSpace(engine::Vector3 point);
    void StartGame();
    void StaticEndGameDatas();
    int GetPlayTime() const;
    // The rounded play time for whole seconds t.
    static int PlayTimeBucket(int t);
    int SameStageFailCount() override;
    static void SetSameStageFailCount(int value);
    static int LastRecommedLevel();
    int FailCount() const { return m_failCount; }
    void FailCount(int value);
    int TotalAddStep() const { return m_totalAddStep; }
    void TotalAddStep(int value);

    // ---- Input ----
    void OnTouchBegin(const engine::Gesture& g);
    void OnTouchMove(const engine::Gesture& g);
    void OnTouchEnd(const engine::Gesture& g);
    void OnTap(const engine::Gesture& g);
    Position GetBlockByTouch(const engine::Vector2& screen) const;
    // The screen point of a cell's centre (tools and tests touch cells through it).
    static engine::Vector2 CellToScreen(const Position& cell);
    static engine::Vector2 WorldToScreen(const engine::Vector3& world);
    void SetClickMoveSelectedPos(const Position& pos);
    Position ClickMoveSelectedPos() const { return m_clickMoveSelectPos; }
    // Starts the swap animation of two cells; false when nothing started.
    bool MoveSelected(const Position& p1, const Position& p2);
    void ProcessMoveBlock();
    void PlayCantExchangeAnim(const Position& blockPos, const Position& toPos);
    bool Swapping() const { return !timerMoveBlock.GetState(); }
    bool SwingingBack() const { return m_changeBack && Swapping(); }
    // The board's answer when the last swap animation ended: what an accepted swap did, or what
    // a refused one was refused as; the all-default result while that swap has not been answered.
    const ExchangeReslut& LastSwapAnswer() const { return m_lastSwapAnswer; }
    // The same-cell end of a touch: fires a clickable special, or picks or swaps by tap.
    void ClickCell(const Position& cell);
    GameItem UsingItem = GameItem::None;

    // ---- Tutorial highlights ----
    // Lifts a cell's layer views and piece above the tutorial's board mask (row x 100 + layer
    // depth + FTUE_DEPTH); the piece's object, else the last lifted layer's, else null. A cell
    // without cell data is a stage error (logged).
    engine::GameObject* ShowFtueLight(int x, int y);
    // Puts the cell's views back to their own order.
    void HideHightLight(int x, int y);
    // The object the tutorial uses for a cell: the piece's, else the last non-empty layer's.
    engine::GameObject* GetFtueObj(int x, int y) const;
    // The board has settled while the level is played: a paused tutorial step goes on.
    void ContinuePauseFtue() override;

    // ---- Chess, lanterns and bow-tie boxes ----
    void CheckChess() override;
    void ChessJump(bool forceClear) override;
    bool ChessPosCanJump(int x, int y) const;
    void CheckLantern() override;
    void ChangeBowTieHPState() override;
    int QueuedChessCount() const { return static_cast<int>(m_needJumpChess.size()); }

    // ---- Boosters and pre-game items ----
    struct PrePlayingItems {
        enum class Type : int { PreGameItem = 0, SettingSail = 1, AddStep = 2 };
        GameItem item = GameItem::None;
        Type type = Type::PreGameItem;
        int id = 0;
    };
    bool HammerEat(int x, int y);
    bool InGameBoosterLineHorEat(int x, int y);
    bool InGameBoosterLineVerEat(int x, int y);
    void SetPrePlayingData();
    void AddPrePlayingItem(GameItem item, PrePlayingItems::Type type);
    std::vector<Position> GetItemCanUsePos(bool exceptFixColor) const;
    int GetItemNeedPosCount() const;
    Position GetPrePlayingItemPosition(bool isRainbow);
    void PlayPrePlayingItemAnim();
    // The setting-sail event runs and the queue holds one of its rewards.
    bool HasSettingSailItem() const;
    // The boat of the current streak sails in and its rewards fly to their cells.
    void PlaySettingSailPregameItemAnim();
    // The extra steps fly from the world point `from` to the top bar's step counter, which shows
    // the new count as they land.
    void PlayAddStepEffect(engine::Vector3 from);
    int SettingSailCount() const { return m_settingSailCount; }
    void RandomDistanceForRainbow();
    const std::vector<PrePlayingItems>& PrePlayingItemQueue() const { return m_prePlayingItem; }
    const std::vector<Position>& UsedPrePlayingItemPos() const { return m_usedPrePlayingItemPos; }
    bool KeepDistanceForRainbow() const { return m_randomKeepDistanceForRainbow; }
    void KeepDistanceForRainbow(bool on) { m_randomKeepDistanceForRainbow = on; }
    static inline std::vector<GameItem> StartStageItemList;
    static inline bool UseAdsItem = false;

    // ---- Hints ----
    void PlayIdleHelpAnimation();
    void ShowHelpAnim();
    void ClearHelpPointOnSwitch(const Position& p1, const Position& p2);
    int GetItemHelpValue() const;
    float LastHelpTime() const { return m_lastHelpTime; }
    static inline bool FirstTimeStage = false;
    static inline bool HasRetryAds = false;
    static inline bool HasWatchedRetryAds = false;
    static inline bool HasWatchedAddStepAds = false;

    // ---- Board play host ----
    void PlaySound(const std::string& id) override;
    // The first move of a level: from now on a failed reshuffle is a loss.
    void ResetStandard() override {
        GameLogicCore::ResetStandard();
        m_firstMoveMade = true;
    }
    float AnimationDuration(const std::string& name) override;
    // A plane's flight as a timed animation between the cells' world points.
    void PlayFlyBombAnimation(const std::string& name, const Position& from, const Position& to, int xLength,
                              int yLength, float delay, float timeScale, std::function<void()> onComplete) override;

    // The run's step tuning, installed for the binding by the first controller; its tables
    // load once per run (the map will load and reset them when the shell exists).
    static StageStepTables& StepTables();
    // Whether this run has made its step tuning (the analytics report its offset only then).
    static bool HasStepTables();
    // Drops the tables and their in-memory counters (a fresh run reads them again).
    static void ResetStepTables();

    // The controller's own generator (rainbow spacing of pre-game items), never the board's.
    void SeedOwnRandom(unsigned seed) { m_ownRandom.seed(seed); }
    std::mt19937& OwnRandom() { return m_ownRandom; }

    // Counters of the level's moves, for the level driver's report.
    int AcceptedMoves() const { return m_acceptedMoves; }
    int ResortCount() const { return m_resortCount; }
    int HelpAnimCount() const { return m_helpAnimCount; }

    // ---- Views ----
    // Gives the controller its board view (before Init); the board is then drawn at layout and
    // every frame. Without one the level runs headless.
    void AttachView(std::unique_ptr<BoardView> view);
    BoardView* View() const { return m_view.get(); }
    // Hides the board (its view), as the retry window does before the level is left.
    void HideGameArea();
    void ProcessGridSprites(int x, int y) override;
    // Puts every piece view where the board says it is.
    void DrawGraphics();
    // The board's effects as the views show them (nothing without views).
    void LineBombEffect(GameElements element, const std::string& audio, int x, int y, float delay) override;
    void BombExplodeEffect(const std::string& effect, const std::string& audio, int x, int y, int eatRange,
                           int impactRange, float delay) override;
    using GameLogicCore::PlayEatEffect;
    void PlayEatEffect(GameElements element, int x, int y, int hp, TBlockColor color) override;
    void ShowIceEffect(int x, int y) override;
    // Counting an element also tells the next flight where it starts and which icon it shows.
    CollectResult CountCollect(int x, int y, GameElements element, TBlockColor color, float startDelay) override;
    bool AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                    std::function<void()> onStart) override;

    // ---- Collect flights with their own paths ----
    bool AddHatCollect(int x, int y) override;
    bool AddBowTieBoxCollect(int x, int y) override;
    float PlayRainbowLineEffect(const Position& start, const Position& end, bool genSpecial, float startDelay,
                                float rainbowDelay) override;
    // Flies an icon from `from` to `to`; on landing the cell's plain piece is counted and turns
    // into `elements` of `color` at full hp, and `action` runs. Nothing on an empty cell.
    void EatBlockFlyCreationElement(const engine::Vector3& from, const engine::Vector3& to, int eatPos_x, int eatPos_y,
                                    GameElements elements, TBlockColor color, const std::string& sprite,
                                    const std::string& agile, std::function<void()> action);
    // The same flight between two cells, as the board's rules ask for it.
    void EatBlockFlyCreationElement(const Position& from, const Position& to, GameElements elements, TBlockColor color,
                                    const std::string& sprite, const std::string& agile,
                                    std::function<void()> action) override;
    // The icons of those flights, in order (views show them; tests read them).
    const std::vector<std::string>& FlyCreationSprites() const { return m_flyCreationSprites; }

    // ---- Obstacle presentation on screen (GameLogicObstacles.cpp) ----
    // Each request is first kept and timed by the rule side, then shown on the cell's layer view.
    void PlayObstacleEffect(const ObstacleFx& fx, std::function<void()> onComplete) override;
    void PlayLayerClip(int x, int y, GameElements layer, const std::string& clip) override;
    void RefreshLayerGraphics(int x, int y, GameElements layer, TBlockColor color, int hp) override;
    void PlayLayerChildEffects(const Position& cell, GameElements layer, const std::string& part,
                               const std::string& prefix) override;
    void SetLayerChildActive(const Position& cell, GameElements layer, const std::string& child, bool active) override;
    void PlayObstacleAgile(const std::string& agile, const Position& cell, GameElements layer,
                           std::function<void()> onComplete) override;
    void FlyToCollectSlot(const std::string& agile, const std::string& templ, const std::string& sprite,
                          const ObstacleFx& from, int collectIndex, std::function<void()> onArrive) override;
    void FlyToCell(const std::string& agile, const std::string& templ, const std::string& sprite, const Position& from,
                   const Position& to, GameElements layer, const std::string& sound, float delay,
                   std::function<void()> onArrive) override;
    // The layer view of `layer` that draws cell (x, y) (the one at its obstacle's anchor), or null
    // without views or without a built view there.
    LayerItem* LayerViewAt(int x, int y, GameElements layer) const;
    // Where an obstacle effect plays in the particle node.
    engine::Vector3 ObstacleFxPoint(const ObstacleFx& fx) const;
    // A counted element that shows no flight bursts on its top-bar slot: "Effect_IceCollect" on
    // the slot's node after the collect's delay and 0.1 s. The note is taken before counting; when
    // it goes out of scope after the count it plays the burst if the slot's count went up.
    struct CollectBurst {
        CollectBurst(GameLogic* owner, int target, int count, float delay)
            : logic(owner), slot(target), before(count), startDelay(delay) {}
        GameLogic* logic = nullptr;
        int slot = -1;
        int before = 0;
        float startDelay = 0.0f;
        CollectBurst(const CollectBurst&) = delete;
        CollectBurst& operator=(const CollectBurst&) = delete;
        ~CollectBurst();
    };
    CollectBurst NoteCollectBurst(GameElements element, TBlockColor color, float startDelay);
    static constexpr const char* kCollectBurst = "Effect_IceCollect";

protected:
    void Fly(float delay, std::function<void()> action) override;
    bool AddCurtainCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                           std::function<void()> onStart) override;

private:
    // Every collect target of a stage played by steps is met.
    bool GoalMet() const;
    void InitLogicExtras();
    void ClearLogic(bool keepStateTime);
    void StepBoard();
    void CheckBackKey();
    void ProcessStageDuration();

    void StateEffectTime();
    void EffectStateResort();
    bool AutoResort();
    void StateSugarCrush();
    void StateEndStepRewarding();
    void StateEndEatingSpecial();
    void StateEnd();
    void StateGameFaile();
    void StateGameRealFaile();
    void StateRewardTimeEnd();
    void StatePrePlaying();
    void WinSettlement();
    void LossSettlement();
    void StaticNormalLoss(int stage, bool inRange);
    void StaticNormalWin(int stage, bool inRange);
    void AppsflyerStatic(int stage);
    void AdjustStatic(int stage);
    void ProcessMoveBlock(const Position& from, const Position& to, float elapsed);
    void PlayExchangeSpeedLine(const Position& from, const Position& to);
    // World points the booster tools start from: the board's particle node (the board node
    // without views) and the screen's top centre as the board camera sees it.
    engine::Vector3 ParticleNodePosition() const;
    engine::Vector3 ScreenTopCentre() const;
    void ClearSelected();
    bool CanTouch() const;
    void BindBombCoinConfig();
    void FillStepContext();
    engine::Vector3 CollectSlotPosition(int slot) const;
    void FlyCollect(const std::string& agile, const engine::Vector3& from, const engine::Vector3& to,
                    const std::string& sound, float delay, std::function<void()> onStart,
                    std::function<void()> onLanded);
    std::vector<std::string> m_flyCreationSprites;

    static inline GameLogic* s_instance = nullptr;

    // Lifecycle.
    bool m_bAvailable = false;
    int m_bReadyToStart = 0;
    bool m_refused = false;
    bool m_firstMoveMade = false;
    float m_backKeyTime = -1.0f;
    std::vector<GameElements> bombCoinWeight;
    bool m_bombCoinFallbackLogged = false;

    // Flow.
    TGameFailReason m_failReason = TGameFailReason::None;
    bool m_quickEnd = false;
    float endStepRewardTime = 0.0f;
    int m_stepCount = 0;
    bool m_hasSetStep = false;
    int m_leftSteps = 0;
    bool m_shownLevelPassEffect = false;
    bool AutoPassMode = false;
    bool m_resortSuccess = false;
    bool playTimeEndEffect = false;
    int m_endEatingScans = 0;
    std::vector<int> m_endEatingCommanded;
    bool m_lossSettled = false;
    LevelResult m_levelResult = LevelResult::None;

    // Result.
    float m_gameStartTimeReal = 0.0f;
    int m_finishRewardCoin = 0;
    int m_extraRewardCoin = 0;
    int m_coinReward = 0;
    int m_addStepTimes = 0;
    int m_analyticsStepTime = 0;
    int m_useItemCount = 0;
    bool m_usePreGameItem = false;
    int m_extraSteps = 0;
    int m_extraSteps_PreGame = 0;
    int m_extraSteps_AfterGame = 0;
    int m_settingSailCount = 0;
    int m_failCount = 0;
    int m_totalAddStep = 0;
    bool m_hasStatic = false;

    // Input and the swap animation.
    Position touchBeginPos{-1, -1};
    Position m_touchMoveSelectPos{-1, -1};
    Position m_clickMoveSelectPos{-1, -1};
    Position m_selectedPos[2] = {Position(-1, -1), Position(-1, -1)};
    Timer timerMoveBlock;
    float m_exchangeMoveTime = 0.2f;
    bool m_changeBack = false;
    bool m_isValidUserAction = false;
    std::vector<std::uint64_t> m_gestureHandles;

    // The views of a cell for the tutorial; null (logged) without views.
    GridSprites* FtueCell(int x, int y) const;

    // Chess pieces queued to jump, by piece identity.
    std::vector<int> m_needJumpChess;

    // Pre-game items.
    std::vector<PrePlayingItems> m_prePlayingItem;
    std::vector<Position> m_PrePlayingItemValidatePos;
    bool m_needRefreshPrePlayingItemValidatePos = true;
    std::vector<Position> m_usedPrePlayingItemPos;
    bool m_randomKeepDistanceForRainbow = false;
    int m_addStepCount = 0;

    // Hints.
    float m_lastHelpTime = 0.0f;
    int m_helpAnimCount = 0;

    std::unique_ptr<BoardView> m_view;
    bool m_viewlessPieceLogged = false;
    // The icon and the points of the collect flight that the counting in progress starts.
    struct PendingFlight {
        std::string icon;
        engine::Vector3 from, to;
    };
    std::optional<PendingFlight> m_pendingFlight;
    void ShowFlight(const std::string& agile, float delay, const std::string& icon, engine::Vector3 from,
                    engine::Vector3 to);
    // The same with a pooled copy of the flight template `templ`; `icon`, when given, goes to its
    // "Ani/GameElem".
    void ShowFlight(const std::string& agile, float delay, const std::string& templ, const std::string& icon,
                    engine::Vector3 from, engine::Vector3 to);
    void LayoutViews();
    // The reshuffle's flight of one piece's picture from where it stood to its new cell, and its
    // landing: the piece shows again at rest (nothing when the cell holds another piece by now).
    void ShowResortFlight(const LogicBlock& piece, engine::Vector3 from, engine::Vector3 to);
    void LandResortFlight(LogicBlock& piece, int id);
    // A special's picture arriving at its cell as a pre-game item or an end-bonus step becomes it.
    void ShowSpecialPlacement(GameElements special, const Position& cell, float delay);
    // One reward of the setting-sail event leaves the boat (null without a view, or when it is gone)
    // from its child "Item" + `index`; `special` was drawn for it as the boat set out.
    void FlySettingSailItem(GameItem item, GameElements special, int index, engine::GameObject* boat);
    // Takes the first queued item of `item` and `type` off the queue.
    void RemovePrePlayingItem(GameItem item, PrePlayingItems::Type type);

    std::mt19937 m_ownRandom{1u};
    int m_acceptedMoves = 0;
    ExchangeReslut m_lastSwapAnswer;
    int m_resortCount = 0;
};
