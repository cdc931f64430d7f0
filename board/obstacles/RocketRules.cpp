// The rocket: the pieces it takes, its firing and its leaving.

#include <cmath>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "board/obstacles/SquareObstacleRules.h"
#include "framework/tools/time/Timer.h"

namespace obstacles {

using E = GameElements;
using Fx = BoardPlayHost::ObstacleFx;

namespace {

// The firing path: from the rocket's first cell to the board's edge along its direction.
std::vector<Position> FiringPath(const StageData::Rocket& r) {
    // With the rocket at (3, 2) facing up, the path is (3, 2), (3, 1), (3, 0): its own cell comes
    // first and the walk stops at the edge.
    std::vector<Position> path;
    int dx = 0;
    int dy = 0;
    switch (r.dir) {
        case TDirection::EDir_Up: dy = -1; break;
        case TDirection::EDir_Right: dx = 1; break;
        case TDirection::EDir_Down: dy = 1; break;
        case TDirection::EDir_Left: dx = -1; break;
        // A rocket without one of the four directions gets an empty path, which OnCollectFinish
        // treats as a firing that hits nothing.
        default: return path;
    }
    for (Position p = r.point; p.x >= 0 && p.x < StageLayout::BlockCountX && p.y >= 0 && p.y < StageLayout::BlockCountY;
         p = Position(p.x + dx, p.y + dy)) {
        path.push_back(p);
    }
    return path;
}

}  // namespace

bool RocketRules::AddCollect(GameArea& area, StageData::ListRocket& list, int x, int y, TBlockColor color,
                             GameElements element, float delay) {
    if (element != E::Block || list.Count() == 0) return false;
    // Rockets are asked in list order and the first one that accepts ends the search, so one piece
    // never counts for two rockets.
    for (StageData::Rocket& r : list.Records()) {
        if (AddCollect(area, r, color, x, y, delay)) return true;
    }
    return false;
}

bool RocketRules::AddCollect(GameArea& area, StageData::Rocket& r, TBlockColor color, int x, int y, float delay) {
    // collectedCount is raised at launch and temp_collectCount at landing. With count 3 and three
    // pieces still in the air, a fourth is refused although none has arrived yet.
    if (r.destoryed || r.collectedCount >= r.count || color != r.color) return false;
    r.collectedCount += 1;
    const Position at = r.point;
    area.PlayHost().FlyToCell("RocketCollectElement", "Effect_CollectFly", GameUitil::GetCollectIcon(E::Block, color),
                              Position(x, y), at, E::Rocket, GameUitil::GetEatAudioStr(E::Block, 1), delay,
                              [at] {
                                  // The flight keeps the cell and not the record, because the
                                  // rocket may have left its list before the piece lands; OnArrive
                                  // looks it up again.
                                  if (GameArea* board = GameArea::Current()) OnArrive(*board, at);
                              });
    return true;
}

// The wait grows with the square root of the distance: 0.43 for n = 0, about 1.10 for n = 4 and
// 1.43 for n = 9, so the hits follow each other ever faster.
float RocketRules::GetDelayTime(int n) { return std::sqrt(static_cast<float>(n) / 9.0f) + 0.43f; }

void RocketRules::OnArrive(GameArea& area, const Position& cell) {
    StageData::Rocket* r = area.Rockets.GetBlock(cell.x, cell.y);
    if (!r || r->destoryed) return;
    r->temp_collectCount += 1;
    if (r->temp_collectCount >= r->count) {
        OnCollectFinish(area, *r);
        return;
    }
    area.PlayHost().PlaySound("sound_rockethit");
    area.Host().ProcessGridSprites(cell.x, cell.y);
}

void RocketRules::OnCollectFinish(GameArea& area, StageData::Rocket& r) {
    const Position at = r.point;
    const std::vector<Position> path = FiringPath(r);
    int started = 0;
    for (std::size_t n = 0; n < path.size(); ++n) {
        const Position& cell = path[n];
        GridEatingCommand& cmd = area.CreateEatCommand(cell, at, E::None);
        // A refused cell is skipped but n still advances, so the remaining hits keep the delay of
        // their true distance.
        if (cmd.IsUnAvailable()) continue;
        ++started;
        // Whichever hit starts first takes the rocket off; the calls from later hits and from the
        // timer then find no rocket and return.
        cmd.OnCompleteStart([at](GridEatingCommand&) {
               if (GameArea* board = GameArea::Current()) DestroyBlock(*board, at);
           })
            .ClearGrid(true)
            .StartDelay(cmd.GetStartDelay() + GetDelayTime(static_cast<int>(n)))
            .SetHitBy(HitType::Bomb)
            .Start();
    }
    PlayCollectEffect(area, r);
    // The rocket on the board hides its icon: the flying effect carries it now.
    area.PlayHost().SetLayerChildActive(at, E::Rocket, "Icon", false);
    // A firing that hits nothing would leave the rocket waiting for good: it leaves at once. A
    // hit that the board refuses once sent never starts either, so the rocket also leaves once
    // its last hit is due.
    if (started == 0) {
        DestroyBlock(area, at);
    } else {
        // A path of five cells gives its last hit GetDelayTime(4), about 1.10, and this timer
        // GetDelayTime(5), about 1.18, so the timer comes after that hit unless the command had a
        // delay of its own.
        Timer::AddDelayFunc(GetDelayTime(static_cast<int>(path.size())), [at] {
            if (GameArea* board = GameArea::Current()) DestroyBlock(*board, at);
        });
    }
}

void RocketRules::PlayCollectEffect(GameArea& area, const StageData::Rocket& r) {
    Fx fx = FxAtCell("Effect_RocketFly", r.point, "sound_rocketfly");
    if (r.IsVertical()) {
        fx.offsetY = -55.0f;
    } else {
        fx.offsetX = 55.0f;
    }
    // Facing up needs no turn, so it falls to the default branch and the other directions are
    // turned relative to it.
    switch (r.dir) {
        case TDirection::EDir_Down: fx.rotation = 180.0f; break;
        case TDirection::EDir_Left: fx.rotation = 90.0f; break;
        case TDirection::EDir_Right: fx.rotation = -90.0f; break;
        default: break;
    }
    area.PlayHost().PlayObstacleEffect(fx, {});
}

void RocketRules::DestroyBlock(GameArea& area, const Position& cell) {
    StageData::Rocket* r = area.Rockets.GetBlock(cell.x, cell.y);
    if (!r || r->destoryed) return;
    // The mark and the removal from the list both come before the board is cleared, so a repeated
    // call stops at the check above. From here on the work uses the copy, not r.
    r->destoryed = true;
    const StageData::Rocket taken = area.Rockets.Take(*r);
    obstacles::DestroyBlock(area, taken);
    area.RefreshCollectBlockColors();
}

}  // namespace obstacles
