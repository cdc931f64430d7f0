#pragma once
// What obstacle records call on the level in play: the board's cell layers and collect targets,
// the controller's collect counting and cell redraws, and the presentation of a record's hit and
// collect.
//
// The board engine and the match controller sit above this library, so they reach the records
// through this interface: the game installs one host (an adapter over its board and controller)
// while a level is played, and tests install a recording fake. With no host installed every
// record operation that needs the board does nothing.

#include <functional>

#include "level/LevelTypes.h"
#include "level/Position.h"

class ObstacleHost {
public:
    virtual ~ObstacleHost() = default;

    // Board: whether (x, y) lies on the 9 x 11 board and has layer data (with `deepCheck`, also
    // some layer content). Never fails.
    virtual bool HasGridDatas(int x, int y, bool deepCheck) = 0;
    // Board: writes element, colour and hp into the cell's layer of that element.
    virtual void SetLayer(int x, int y, GameElements element, int hp, TBlockColor color) = 0;
    // Board: empties the cell's layer of that element.
    virtual void ClearLayer(int x, int y, GameElements element) = 0;
    // Board: sets the hp of the cell's layer of that element, leaving element and colour.
    virtual void SetLayerHp(int x, int y, GameElements element, int hp) = 0;
    // Board: the index (0 to 3) of the first collect target the element counts for, -1 for none.
    virtual int GetCollectTargetIndex(GameElements element, TBlockColor color) = 0;

    // Controller: counts one collected element; whether it counted. A start delay of 0 or less
    // selects the controller's default delay.
    virtual bool AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                            std::function<void()> onStart) = 0;
    // Controller: brings the views of a cell in line with its layers and records.
    virtual void ProcessGridSprites(int x, int y) = 0;
    // Controller: a collect the record presented itself has landed on its target.
    virtual void OnAddCollectEnd(int collectIndex) = 0;
    // Top bar: redraws one collect target; `arrived` after a collect landed, false after the
    // target's number changed.
    virtual void RefreshCollectTarget(int collectIndex, bool arrived) = 0;

    // Presentation of a record of `element` anchored at `anchor`: its hit effect, and the flight
    // of a collect the record shows itself, after which `onArrive` must run once.
    virtual void PlayEatEffect(GameElements element, const Position& anchor) = 0;
    virtual void PlayCollectEffect(GameElements element, const Position& anchor, int collectIndex,
                                   std::function<void()> onArrive) = 0;

    // The host of the level in play, or null.
    static ObstacleHost* Current() { return s_current; }
    static void SetCurrent(ObstacleHost* host) { s_current = host; }

private:
    static inline ObstacleHost* s_current = nullptr;
};
