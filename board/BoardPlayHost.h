#pragma once
// What the board asks of the controller while it plays: the flow questions of a move, the
// board-wide effects, the flying bombs, the collect-element event, the timed obstacle mechanics
// and the moment the board comes to rest.
//
// Every operation has a harmless default, so a board that plays without a controller (tests,
// benchmarks) needs no host at all: effects play nothing and take no time, no flying bomb is
// ever in the air, and the board is never told a stage is finished. The rule side of the
// controller (GameLogicCore) answers the flow questions and keeps the counts; the match
// controller adds the views.

#include <functional>
#include <string>

#include "level/LevelTypes.h"
#include "level/Position.h"

class GridEatingCommand;

// The board-wide effect of the effect phase of the flow.
enum class TSpecialEffect : int { ENone = 0, EAllDirBig = 1, EEatAColor = 2, EResortEffect = 3 };

class BoardPlayHost {
public:
    virtual ~BoardPlayHost() = default;

    // ---- Flow questions ----
    // Every collect target is met (step stage) or the time ran out (time-reward stage).
    virtual bool IsStageFinish() { return false; }
    // Whether refill draws from the colour-help list, and its update at every drop end.
    virtual bool GetUseSubWeight() { return false; }
    virtual void SetUseSubWeight(bool) {}
    // Losses in a row on this stage, and the feature switch that protects struggling players.
    virtual int SameStageFailCount() { return 0; }
    virtual bool ProtectRookiesOn() { return false; }
    // The colour help was switched on by the protection (design and analytics events).
    virtual void OnDynamicWeightsOpen() {}

    // ---- A move ----
    // The first move of a level starts a fresh statistics record.
    virtual void ResetStandard() {}
    // One more rainbow combination in the level's statistics.
    virtual void AddRainbowToSpecialCount() {}
    // The top bar's step-effect hook after a combination of specials.
    virtual void PlayStepEffect() {}
    // The board-wide effect phase (rainbow sweeps) for `duration` seconds.
    virtual void SetSpecialEffectState(TSpecialEffect, float /*duration*/, float /*startDelay*/) {}

    // ---- Effects (the views play them; they change nothing on the board) ----
    virtual void LineBombEffect(GameElements, const std::string& /*audio*/, int, int, float /*delay*/) {}
    virtual void BombExplodeEffect(const std::string& /*effect*/, const std::string& /*audio*/, int, int,
                                   int /*eatRange*/, int /*impactRange*/, float /*delay*/) {}
    // The beam of a rainbow to one target; the seconds a special made there needs to appear.
    virtual float PlayRainbowLineEffect(const Position&, const Position&, bool /*genSpecial*/,
                                        float /*startDelay*/, float /*rainbowDelay*/) {
        return 0.0f;
    }
    // A named particle or animation effect at a cell, turned about the screen axis.
    virtual void PlayBoardEffect(const std::string& /*name*/, const Position&, const std::string& /*audio*/,
                                 float /*rotation*/, float /*delay*/) {}
    virtual void AddGridFlash(int, int, float) {}
    virtual void PlayEatEffect(GameElements, int, int, int /*hp*/, TBlockColor) {}
    virtual void PlaySound(const std::string&) {}
    // Seconds a named animation lasts; an animation without data takes none.
    virtual float AnimationDuration(const std::string&) { return 0.0f; }
    // The coins a destroyed piece pays.
    virtual void PlayRewardCoins(GameElements, int, int) {}

    // ---- Flying bombs ----
    virtual void StartFlyBombs(const Position&, float /*delay*/, bool /*crossHit*/, GameElements /*special*/) {}
    virtual void FlyBombProcessState() {}
    virtual int GetFlyBombCount() { return 0; }
    virtual void ReduceGridSnapshot(int, int, GameElements) {}
    virtual void ClearGridSnapshot(int, int) {}
    // One animation of a plane: `name` from the cell `from` to the obstacle of `xLength` x
    // `yLength` cells anchored at `to`, after `delay` seconds at `timeScale`; `onComplete` runs
    // when it ends. The default completes after the animation's length (AnimationDuration)
    // divided by the time scale, after the delay, on the engine clock, and at once without data.
    virtual void PlayFlyBombAnimation(const std::string& name, const Position& from, const Position& to, int xLength,
                                      int yLength, float delay, float timeScale, std::function<void()> onComplete);

    // ---- The collect-element event ----
    virtual void CollectImmediate(int, int, int /*count*/, GameElements, TBlockColor, float /*delay*/) {}
    virtual void PlayCollectElementEffect(int, int) {}

    // ---- Collect flights that the board starts itself ----
    virtual bool AddBowTieBoxCollect(int, int) { return true; }
    virtual bool AddHatCollect(int, int) { return true; }

    // ---- Hits (recorded by headless runs) ----
    // An eat command takes effect on its cell.
    virtual void OnEatCommandTrigger(const GridEatingCommand&) {}

    // ---- Rest ----
    // The board came to rest after a move while the flow is Playing.
    virtual void OnWaitUserAction() {}
    virtual void ContinuePauseFtue() {}
    // The board came to rest (hint, stage check).
    virtual void OnGameDropFinish() {}

    // ---- Timed obstacle mechanics ----
    // Seconds of the engine's last frame.
    virtual float FrameDeltaTime();
    virtual void ChessJump(bool /*afterStep*/) {}
    virtual void CheckChess() {}
    virtual void CheckLantern() {}
    virtual void ChangeBowTieHPState() {}

    // ---- Obstacle presentation (the views play it; it changes nothing on the board) ----
    // Where and how an obstacle effect plays: at a cell, at the centre of a size x size
    // footprint from that cell, or at a named child ("Box5", "hp3") of the cell's layer view of
    // `layer`; scaled, with a sound, after a delay.
    struct ObstacleFx {
        std::string name;
        Position cell;
        int size = 1;
        GameElements layer = GameElements::None;
        std::string child;
        float scale = 100.0f;
        // A y scale of its own when 0 or more (else `scale` for both), and an offset in world
        // units from where the placement puts it.
        float scaleY = -1.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        // Degrees about the screen axis.
        float rotation = 0.0f;
        std::string sound;
        float delay = 0.0f;
    };
    // A particle or animation effect; the completion runs when it has played (at once without
    // views).
    virtual void PlayObstacleEffect(const ObstacleFx&, std::function<void()> onComplete) {
        if (onComplete) onComplete();
    }
    // A clip of a cell's layer view, and a redraw of that view for an hp.
    virtual void PlayLayerClip(int /*x*/, int /*y*/, GameElements /*layer*/, const std::string& /*clip*/) {}
    virtual void RefreshLayerGraphics(int /*x*/, int /*y*/, GameElements /*layer*/, TBlockColor, int /*hp*/) {}
    // A flight (`agile`) of a sprite, or of a pooled `templ` showing the sprite, from where
    // `from` places it to the top bar's slot of a collect target; the completion runs when it
    // lands.
    virtual void FlyToCollectSlot(const std::string& /*agile*/, const std::string& /*templ*/,
                                  const std::string& /*sprite*/, const ObstacleFx& /*from*/, int /*collectIndex*/,
                                  std::function<void()> onArrive) {
        if (onArrive) onArrive();
    }
    // A flight (`agile`) of a pooled `templ` showing `sprite` from a cell to the layer view of
    // `layer` at another cell, with a sound, after a delay; the completion runs when it lands.
    virtual void FlyToCell(const std::string& /*agile*/, const std::string& /*templ*/, const std::string& /*sprite*/,
                           const Position& /*from*/, const Position& /*to*/, GameElements /*layer*/,
                           const std::string& /*sound*/, float /*delay*/, std::function<void()> onArrive) {
        if (onArrive) onArrive();
    }
    // For every child of a cell's layer view of `layer` whose name holds `part`, in hierarchy
    // order, the particle effect `prefix` followed by the rest of the child's name, at that
    // child; nothing where the view or such a child is missing.
    virtual void PlayLayerChildEffects(const Position& /*cell*/, GameElements /*layer*/, const std::string& /*part*/,
                                       const std::string& /*prefix*/) {}
    // Shows or hides a named child of a cell's layer view of `layer`.
    virtual void SetLayerChildActive(const Position& /*cell*/, GameElements /*layer*/, const std::string& /*child*/,
                                     bool /*active*/) {}
    // An animation on a cell's layer view, or on the board's root when the cell is unavailable.
    virtual void PlayObstacleAgile(const std::string& /*agile*/, const Position& /*cell*/, GameElements /*layer*/,
                                   std::function<void()> onComplete) {
        if (onComplete) onComplete();
    }

    // The host that does nothing.
    static BoardPlayHost& Null();
};
