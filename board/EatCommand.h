#pragma once
// Eat commands: every hit on the board, whatever caused it, is one pooled, timed order to hit one
// element on one cell. The cause makes it with GameArea::CreateEatCommand, configures it with
// the chained setters and calls Start, which decides whether the element can be hit at all,
// computes the timing and hands it to the cell's container; the container keeps the cell's live
// commands until hit processing fires and closes them.
//
// A command that cannot be made is the one shared unavailable command. Every setter, Start and
// Release leave it untouched, so callers chain without testing.
//
// Commands come from one pool shared by every cell (a first-in first-out queue of free commands,
// filled when the first board is made); a command belongs to the pool while free and to one
// cell's container while live.

#include <functional>
#include <memory>
#include <vector>

#include "board/FixedQueue.h"
#include "level/LevelTypes.h"
#include "level/Position.h"

class GameArea;
class LogicBlock;

class GridEatingCommand {
public:
    using Callback = std::function<void(GridEatingCommand&)>;

    // The one shared refusal: index -1, eat and action positions unavailable, element None.
    static GridEatingCommand UnAvailableCommand;

    GridEatingCommand() = default;
    GridEatingCommand(const GridEatingCommand&) = delete;
    GridEatingCommand& operator=(const GridEatingCommand&) = delete;

    bool IsUnAvailable() const { return this == &UnAvailableCommand; }

    // Resets the command for a new use on `area`: no block, index -1, both positions set, start
    // and end callbacks cleared (the abandon callback stays), in use, not clearing, no special,
    // no delays, hit type None, hit direction up, hit colour None, times 0; then the element, or
    // the block with its element and identity.
    GridEatingCommand& SetEatingItem(GameArea* area, Position eatPos, Position actionPos, GameElements element);
    GridEatingCommand& SetEatingItem(GameArea* area, Position eatPos, Position actionPos, LogicBlock* block);

    GridEatingCommand& SetLogicPos(Position p);
    GridEatingCommand& SetHp(int hp);
    GridEatingCommand& SetFromPos(Position p);
    GridEatingCommand& SetHitDir(TDirection dir);
    GridEatingCommand& SetHitByColor(TBlockColor color);
    GridEatingCommand& SetGen(GameElements element);
    GridEatingCommand& ClearGrid(bool flag);
    GridEatingCommand& EndDelay(float seconds);
    // Adds to the start delay.
    GridEatingCommand& StartDelay(float seconds);
    GridEatingCommand& OnCompleteStart(Callback callback);
    GridEatingCommand& OnAbandon(Callback callback);
    GridEatingCommand& OnCompleteEnd(Callback callback);
    // Sets the hit type, and the block's hitBy when the command has a block.
    GridEatingCommand& SetHitBy(HitType hitType);

    Position GetActionPos() const { return m_actionPos; }
    Position GetEatPos() const { return m_eatPos; }
    Position GetLogicPos() const { return m_logicPos; }
    Position GetFromPos() const { return m_fromPos; }
    int GetHp() const { return m_hp; }
    HitType GetHitBy() const { return m_hitType; }
    TBlockColor GetHitByColor() const { return m_hitByColor; }
    TDirection GetHitFromDir() const { return m_hitFromDir; }
    GameElements GetElement() const { return m_element; }
    GameElements GetGenElement() const { return m_genElement; }
    float EatDuration() const { return m_endTime; }
    float EatStartTime() const { return m_startTime; }
    float AnimDruation() const { return m_animDuration; }
    LogicBlock* Block() const { return m_block; }
    bool clearGrid() const { return m_clearGrid; }
    float GetStartDelay() const { return m_startDelay; }
    float GetEndDelay() const { return m_endDelay; }
    bool InUse() const { return m_using; }

    // Validates, times and sends the command to its cell; a command that is refused goes back to
    // the pool at once.
    void Start();

    // The end time lies before the game clock.
    bool IsComplete() const;
    // True exactly once: when the start time is set and lies before the game clock.
    bool DetectTrigger();
    // Completes at the next test.
    void EatCompleteNow() { m_endTime = 0.0f; }
    void TimeExpand(float seconds) { m_endTime += seconds; }
    void CompleteStart();
    // Tells the controller which element was hit, then runs the end callback.
    void CompleteEnd();
    // Runs the abandon callback once and clears it.
    void Abandon();
    // The block is gone: none, destroyed, or reused for another piece.
    bool AbandonBlockEatting() const;
    // The eat cell no longer holds the element.
    bool AbandonGridEatting() const;
    // Passes the hit to the first obstacle under the block layer of the logic cell.
    void SendUnderGridCommand(Position actionPos);
    // Fires the special whose block this command ate (defined with the swap effects).
    void ProcessBomb();
    // Returns the command to the pool; a command not in use is refused with an error line.
    void Release();
    // Hooks of hit processing around a grid hit; they carry no behaviour of their own.
    void GridEatStartTrigger(int hp) {}
    void GridEatEndTrigger(int hp) {}

    // Slot in the holding container's list; -1 when not held.
    int Index = -1;

    // Marks the command whose end the board is settling. Its own end removes the element it hit,
    // and board queries made meanwhile (a layer cleared refreshes the flying bombs' targets) must
    // not abandon and close it under the settling code, which closes it itself.
    void SetSettling(bool settling) { m_settling = settling; }
    bool IsSettling() const { return m_settling; }

private:
    friend class GridCommandContainer;

    void Reset(GameArea* area, Position eatPos, Position actionPos);
    bool IsPowerful() const;
    void CalcGraphicsTime();
    int TimingHp() const;
    void TrySendEatCommand();
    void SendGrid();
    void SendBlock();
    // Remakes the command for the same element from the logic cell (a clearing hit on an
    // obstacle that is hit by cell), carrying the start callback and the start delay over.
    void Remake();
    void ReportFinishingHit(GameElements element, TBlockColor color);

    GameArea* m_area = nullptr;
    GameElements m_element = GameElements::None;
    GameElements m_genElement = GameElements::None;
    TBlockColor m_eatingColor = TBlockColor::None;
    LogicBlock* m_block = nullptr;
    int m_hp = 0;
    Position m_logicPos = Position::UnAvailablePos;
    Position m_eatPos = Position::UnAvailablePos;
    Position m_actionPos = Position::UnAvailablePos;
    Position m_fromPos = Position::UnAvailablePos;
    HitType m_hitType = HitType::None;
    TDirection m_hitFromDir = TDirection::EDir_Up;
    TBlockColor m_hitByColor = TBlockColor::None;
    float m_endTime = 0.0f;
    float m_startTime = 0.0f;
    bool m_isTrigger = false;
    float m_animDuration = 0.0f;
    float m_startDelay = 0.0f;
    float m_endDelay = 0.0f;
    int m_savedBlockId = 0;
    bool m_using = false;
    bool m_clearGrid = false;
    bool m_settling = false;
    Callback m_onCompleteStart;
    Callback m_onAbandon;
    Callback m_onCompleteEnd;
};

// The live eat commands of one cell: block commands hit the piece on the block layer, grid
// commands hit the obstacle layers. A multi-cell obstacle's grid commands are held by the
// container of its anchor cell. Lists keep their slots; a command's Index is its slot.
class GridCommandContainer {
public:
    GridCommandContainer();

    int m_blockCounter = 0;
    int m_gridCounter = 0;
    std::vector<GridEatingCommand*> m_blockCmds;
    std::vector<GridEatingCommand*> m_gridCmds;

    // The oldest free command of the pool, or a new one when the pool is empty.
    static GridEatingCommand* GetItem();
    // A new command owned by the run, not yet in the pool.
    static GridEatingCommand* CreateCommand();
    // Puts a command back into the pool; null is ignored.
    static void MakeFree(GridEatingCommand* cmd);
    // Free commands waiting in the pool, and every command made in this run.
    static int PoolCount();
    static int MadeCount();

    void SendBlockEatCommand(GridEatingCommand* cmd);
    void SendGridEatCommand(GridEatingCommand* cmd);
    void CloseBlockCommand(GridEatingCommand* cmd);
    void CloseGridCommand(GridEatingCommand* cmd);
    // The live command with the earliest end time (ties keep the lower slot); commands whose
    // target is gone are abandoned and closed on the way. Null when none.
    GridEatingCommand* GetValidBlockCommand();
    GridEatingCommand* GetValidGridCommand();
    // The grid command with the latest end time, or null.
    GridEatingCommand* GetLatestCommand() const;
    // No live command of that list acts from this position.
    bool ValidateBlockActionPos(Position actionPos) const;
    bool ValidateGridActionPos(Position actionPos) const;
    int GetBlockCommandCount() const { return m_blockCounter; }
    int GetGridCommandCount() const { return m_gridCounter; }
    // Releases every held command; the lists keep their length and both counters become 0.
    void Clear();
    // Releases the held commands made for `area` (a board that goes away), keeping the others.
    void ReleaseCommandsOf(const GameArea* area);

private:
    static void Store(std::vector<GridEatingCommand*>& list, int& counter, GridEatingCommand* cmd);
    static void Close(std::vector<GridEatingCommand*>& list, int& counter, GridEatingCommand* cmd);
    static bool ActionFree(const std::vector<GridEatingCommand*>& list, int counter, Position actionPos);

    static FixedQueue<GridEatingCommand*>& Pool();
    static std::vector<std::unique_ptr<GridEatingCommand>>& Owned();
};
