#pragma once
// The obstacle records of the level library reach the board in play through this adapter: the
// board's cell layers and collect targets come from the board itself, the collect counting,
// redraws and effects from the board's host (the match controller).

#include <functional>

#include "level/ObstacleHost.h"

class GameArea;

class BoardObstacleHost : public ObstacleHost {
public:
    explicit BoardObstacleHost(GameArea& board) : m_board(board) {}

    bool HasGridDatas(int x, int y, bool deepCheck) override;
    void SetLayer(int x, int y, GameElements element, int hp, TBlockColor color) override;
    void ClearLayer(int x, int y, GameElements element) override;
    void SetLayerHp(int x, int y, GameElements element, int hp) override;
    int GetCollectTargetIndex(GameElements element, TBlockColor color) override;
    bool AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                    std::function<void()> onStart) override;
    void ProcessGridSprites(int x, int y) override;
    void OnAddCollectEnd(int collectIndex) override;
    void RefreshCollectTarget(int collectIndex, bool arrived) override;
    void PlayEatEffect(GameElements element, const Position& anchor) override;
    void PlayCollectEffect(GameElements element, const Position& anchor, int collectIndex,
                           std::function<void()> onArrive) override;

private:
    GameArea& m_board;
};
