#pragma once
// What the board asks of the match controller that drives it, behind one narrow interface.
//
// The board rules sit below the game library, so they never call the controller, the views or
// the game's services directly. The controller implements BoardHost over its own state (the game
// flow, the flying-bomb manager, the top bar, the collect display, the piece views); headless
// runs and tests use StandaloneBoardHost, whose answers are plain settable values and which
// records what the board told it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelTypes.h"
#include "level/Position.h"
#include "level/StageRecords.h"

class LogicBlock;

// The phase of the level in play.
enum class TGameFlow : int {
    EGameState_UnStart = 0,
    EGameState_Playing = 1,
    EGameState_EffectTime = 2,
    EGameState_EndEatingSpecial = 3,
    EGameState_ResortAnim = 4,
    EGameState_SugarCrushAnim = 5,
    EGameState_EndStepRewarding = 6,
    EGameState_End = 7,
    EGameState_GameFaile = 8,
    EGameState_GameRealFaile = 9,
    EGameState_PrePlaying = 10,
    EGameState_RewardTimeEnd = 11,
    EGameState_WaittingUserAction = 12,
};

// The mode of the level in play.
enum class GameMode : int { Normal = 0, League = 1 };

// What the step count of a stage depends on beyond the stage file and the step tables: the build
// variant, the player, the A/B test of extra steps, the device language and the editing switch.
struct StageStepContext {
    long long projectCode = 0;          // current project id
    bool highValueUser = false;         // the player has the HighValue user-type bit
    bool editStageMode = false;         // stage-editing switch
    bool dynFixStageStepOn = false;     // feature switch DynFixStageStep
    bool adsAddStepTestRunning = false; // A/B test ABTest_AdsAddStep runs for the player
    int adsAddStepTestGroup = 0;        // the player's group of that test
    bool systemLanguageEnglish = false; // the device's system language is English
    int stageDimension = 1;             // dimension of the current stage file (step tables)
    // What the step tuning asks of the shell and the events.
    bool stageHasUnfinishedTutorial = false;  // the stage's tutorial is not finished yet
    int leagueStageNumber = 0;                // the league's current stage number
    int sameStageFailCount = 0;               // losses in a row of the stage being bound
};

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // Flow and mode of the level in play.
    virtual TGameFlow GetGameFlow() = 0;
    virtual GameMode GetGameMode() = 0;
    // The board owes the controller a check of the stage result (steps ran out).
    virtual void SetNeedCheckStage() = 0;

    // Seconds since the level's scene was loaded, on a monotonic clock that restarts with the
    // scene; a stage without a seed takes its seed from it.
    virtual float LevelTimeSinceLoad() = 0;
    virtual StageStepContext StepContext() = 0;

    // An eat command of `element` has completed.
    virtual void OnHittingSome(GameElements element) = 0;
    // The collect-element event learns of the hit that finishes an element at a cell.
    virtual void ListenActionPos(int x, int y, GameElements element, TBlockColor color) = 0;
    // A cell's layers changed outside binding: the flying bombs' snapshot of it is stale.
    virtual void RefreshGridSnapshot(int x, int y) = 0;
    // The stage's targets are all reached: the top bar takes no more input.
    virtual void LockTopBarEvents() = 0;

    // Calls that the obstacle kinds' rules (board/obstacles/) make on the controller: collect
    // counting, cell redraws, the top bar's target display and the kinds' own effects.
    virtual bool AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                            std::function<void()> onStart) = 0;
    virtual void ProcessGridSprites(int x, int y) = 0;
    virtual void OnAddCollectEnd(int collectIndex) = 0;
    virtual void RefreshCollectTarget(int collectIndex, bool arrived) = 0;
    virtual void PlayEatEffect(GameElements element, const Position& anchor) = 0;
    virtual void PlayCollectEffect(GameElements element, const Position& anchor, int collectIndex,
                                   std::function<void()> onArrive) = 0;

    // A new piece for the board's pool; the controller makes pieces with views.
    virtual std::unique_ptr<LogicBlock> NewBlock() = 0;

    // ---- Collect results and the obstacle kinds' controller calls ----
    // Who counted an element that AddCollect was given.
    enum class CollectTaker : int { None = 0, Target = 1, Curtain = 2, Rocket = 3, TreasureMap = 4 };
    struct CollectResult {
        CollectTaker taker = CollectTaker::None;
        int index = -1;        // the stage target's slot when a target counted it
        bool answer = false;   // what AddCollect answers for the same call
        bool ByTarget() const { return taker == CollectTaker::Target && index >= 0; }
    };
    // AddCollect, reporting which taker counted the element. A host that cannot tell reports a
    // count by an unknown target slot (index -1), which no kind finishes.
    virtual CollectResult CountCollect(int x, int y, GameElements element, TBlockColor color, float startDelay) {
        const bool counted = AddCollect(x, y, element, color, startDelay, {});
        return {counted ? CollectTaker::Target : CollectTaker::None, -1, counted};
    }
    // The controller's ice glow on a cell.
    virtual void ShowIceEffect(int /*x*/, int /*y*/) {}
    // Turns the plain piece of cell `to` into `element` of `color` at full hp, its old piece
    // counted, then runs `action`; a controller flies the icon `sprite` from the cell `from`
    // first (animation `agile`). Nothing on a cell without a piece. This default makes the
    // change at once, without a flight.
    virtual void EatBlockFlyCreationElement(const Position& from, const Position& to, GameElements element,
                                            TBlockColor color, const std::string& sprite, const std::string& agile,
                                            std::function<void()> action);
    // The change of a creation flight's landing: a plain block of `oldColor` counted at the
    // cell, and the flown piece (the one with `id` wherever it now stands, or any piece on the
    // cell when `id` is -1) turned into the new element; then the action.
    void LandFlyCreation(const Position& to, int id, TBlockColor oldColor, GameElements element, TBlockColor color,
                         const std::function<void()>& action);
};

// A host with no controller behind it: its answers are the public values below, and it keeps a
// record of what the board reported. It counts no collects (AddCollect answers false) and makes
// pieces without views.
class StandaloneBoardHost : public BoardHost {
public:
    TGameFlow flow = TGameFlow::EGameState_Playing;
    GameMode mode = GameMode::Normal;
    float levelTime = 0.0f;
    StageStepContext stepContext;

    // Record of the board's reports.
    int needCheckStageCount = 0;
    std::vector<GameElements> hits;
    struct ListenedAction {
        Position cell;
        GameElements element = GameElements::None;
        TBlockColor color = TBlockColor::None;
    };
    std::vector<ListenedAction> listened;
    std::vector<Position> snapshotRefreshes;
    bool topBarLocked = false;

    TGameFlow GetGameFlow() override { return flow; }
    GameMode GetGameMode() override { return mode; }
    void SetNeedCheckStage() override { ++needCheckStageCount; }
    float LevelTimeSinceLoad() override { return levelTime; }
    StageStepContext StepContext() override { return stepContext; }
    void OnHittingSome(GameElements element) override { hits.push_back(element); }
    void ListenActionPos(int x, int y, GameElements element, TBlockColor color) override {
        listened.push_back({Position(x, y), element, color});
    }
    void RefreshGridSnapshot(int x, int y) override { snapshotRefreshes.emplace_back(x, y); }
    void LockTopBarEvents() override { topBarLocked = true; }
    // Redraws asked for with ProcessGridSprites.
    int gridSpriteRedraws = 0;

    bool AddCollect(int, int, GameElements, TBlockColor, float, std::function<void()>) override { return false; }
    void ProcessGridSprites(int, int) override { ++gridSpriteRedraws; }
    void OnAddCollectEnd(int) override {}
    // The displayed counts of the current board's slot (as the game's top bar keeps them); a
    // slot outside 0..3 is ignored with an error line.
    void RefreshCollectTarget(int collectIndex, bool arrived) override;
    void PlayEatEffect(GameElements, const Position&) override {}
    void PlayCollectEffect(GameElements, const Position&, int, std::function<void()>) override {}
    std::unique_ptr<LogicBlock> NewBlock() override;
};
