/*
 * Passes each call of the obstacle rules on unchanged: layer and target calls go to the GameArea,
 * counting, redraw and effect calls to the host it returns. The host is asked for anew on each
 * call and nothing is cached here, so the adapter holds no state beyond the board reference, and
 * that board must outlive it.
 */
#include "board/BoardObstacleHost.h"

#include <utility>

#include "board/GameArea.h"

bool BoardObstacleHost::HasGridDatas(int x, int y, bool deepCheck) { return m_board.HasGridDatas(x, y, deepCheck); }

void BoardObstacleHost::SetLayer(int x, int y, GameElements element, int hp, TBlockColor color) {
    m_board.SetLayer(x, y, element, hp, color);
}

void BoardObstacleHost::ClearLayer(int x, int y, GameElements element) { m_board.ClearLayer(x, y, element); }

void BoardObstacleHost::SetLayerHp(int x, int y, GameElements element, int hp) {
    m_board.SetLayerHp(x, y, element, hp);
}

int BoardObstacleHost::GetCollectTargetIndex(GameElements element, TBlockColor color) {
    return m_board.GetCollectTargetIndex(element, color);
}

bool BoardObstacleHost::AddCollect(int x, int y, GameElements element, TBlockColor color, float startDelay,
                                   std::function<void()> onStart) {
    // The answer is the host's own; a StandaloneBoardHost answers false and never runs onStart.
    return m_board.Host().AddCollect(x, y, element, color, startDelay, std::move(onStart));
}

void BoardObstacleHost::ProcessGridSprites(int x, int y) { m_board.Host().ProcessGridSprites(x, y); }

void BoardObstacleHost::OnAddCollectEnd(int collectIndex) { m_board.Host().OnAddCollectEnd(collectIndex); }

void BoardObstacleHost::RefreshCollectTarget(int collectIndex, bool arrived) {
    m_board.Host().RefreshCollectTarget(collectIndex, arrived);
}

void BoardObstacleHost::PlayEatEffect(GameElements element, const Position& anchor) {
    m_board.Host().PlayEatEffect(element, anchor);
}

void BoardObstacleHost::PlayCollectEffect(GameElements element, const Position& anchor, int collectIndex,
                                          std::function<void()> onArrive) {
    // onArrive belongs to the host from here on; StandaloneBoardHost drops it, so there nothing
    // that waits for the arrival happens.
    m_board.Host().PlayCollectEffect(element, anchor, collectIndex, std::move(onArrive));
}
