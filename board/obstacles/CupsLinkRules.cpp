// The cup group and the link group: obstacles spread over listed cells, hit cell by cell.

#include <cmath>
#include <random>
#include <string>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/GameArea.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "board/obstacles/SquareObstacleRules.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

namespace obstacles {

using E = GameElements;
using Fx = BoardPlayHost::ObstacleFx;

namespace {

// Straight-line distance measured in cells: from (0, 0) to (3, 4) it is 5.
float Distance(const Position& a, const Position& b) {
    const float dx = static_cast<float>(a.x - b.x);
    const float dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

Fx Particle(const std::string& name, const Position& cell, const std::string& sound, float delay = 0.0f) {
    Fx fx = FxAtCell(name, cell, sound);
    fx.delay = delay;
    return fx;
}

}  // namespace

// ---- Cups ----

bool CupsGroupRules::IsHitted(const StageData::CupsGroup& r, int x, int y) {
    for (const auto& cup : r.cupsList) {
        if (cup.point.x == x && cup.point.y == y) return cup.hited;
    }
    // A cell that holds none of the group's cups reads as hit, the same answer as for a cup with
    // nothing left to take.
    return true;
}

// A group with an empty list also reads as fully hit.
bool CupsGroupRules::AllHitted(const StageData::CupsGroup& r) {
    for (const auto& cup : r.cupsList) {
        if (!cup.hited) return false;
    }
    return true;
}

void CupsGroupRules::EatBlockStart(GameArea& area, StageData::ListCupsGroup& list, int x, int y, HitType,
                                   TBlockColor) {
    StageData::CupsGroup* r = list.GetBlock(x, y);
    if (!r) return;
    EatBlockStart(area, *r, x, y);
    // The group stays on the board until its last cup is marked; only then do all its cells clear
    // together. The record comes off the list first, and the effect and the clearing work on the
    // copy.
    if (!AllHitted(*r)) return;
    const StageData::CupsGroup taken = list.Take(*r);
    PlayEatEffect(area, taken);
    DestroyBlock(area, taken);
}

void CupsGroupRules::EatBlockStart(GameArea& area, StageData::CupsGroup& r, int x, int y) {
    StageData::CupsGroup::CupsGroupPoint* hit = nullptr;
    for (auto& cup : r.cupsList) {
        if (cup.point.x == x && cup.point.y == y) {
            hit = &cup;
            break;
        }
    }
    // A second hit on the same cup changes nothing, so each cup is collected once.
    if (!hit || hit->hited) return;
    hit->hited = true;
    area.Host().ProcessGridSprites(x, y);
    area.Host().AddCollect(x, y, E::CupsGroup, TBlockColor::None, -1.0f, {});
    area.PlayHost().PlayObstacleEffect(Particle("Effect_Cups", {x, y}, "sound_cupsgroup1"), {});
    // The other cups ripple outwards from the hit one; the view plays the clip only on cups still
    // shown. The hit cup's own delay would be negative: it starts at once.
    for (const auto& cup : r.cupsList) {
        // The wave passes 20 cells per unit of delay and starts one cell out: a neighbour at
        // distance 1 gets 0, a cup at distance 3 gets (3 - 1) / 20 = 0.1.
        const float delay = std::max(0.0f, (Distance(cup.point, {x, y}) - 1.0f) / 20.0f);
        GameDebug::Log("DelayTime", delay);
        const Position at = cup.point;
        // Captures only the cell and looks the board up again when it runs, because the group or
        // the whole board may be gone by then.
        auto play = [at] {
            if (GameArea* board = GameArea::Current()) board->PlayHost().PlayLayerClip(at.x, at.y, E::CupsGroup, "Ani_Plate");
        };
        if (delay > 0.0f) {
            Timer::AddDelayFunc(delay, play);
        } else {
            area.PlayHost().PlayLayerClip(at.x, at.y, E::CupsGroup, "Ani_Plate");
        }
    }
}

void CupsGroupRules::PlayEatEffect(GameArea& area, const StageData::CupsGroup& r) {
    for (const auto& cup : r.cupsList) {
        area.PlayHost().PlayObstacleEffect(Particle("Effect_CupsGroup", cup.point, "sound_cupsgroup2"), {});
    }
}

void CupsGroupRules::DestroyBlock(GameArea& area, const StageData::CupsGroup& r) {
    for (const auto& cup : r.cupsList) {
        area.ClearLayer(cup.point.x, cup.point.y, E::CupsGroup);
        area.Host().ProcessGridSprites(cup.point.x, cup.point.y);
    }
    // Called once after every cell is cleared, so the fall sees the whole gap and not a
    // half-removed group.
    area.DropDown(0.0f);
}

// ---- Links ----

namespace {

// One generator for all link groups, created on first use. It is separate from the board's random
// source, so choosing wave styles does not shift the draws that decide play.
std::mt19937& WaveRandom() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

// A cell whose link layer is missing or holds another element counts as 0, so NeedDestory treats
// it as fallen.
int LinkHp(GameArea& area, const Position& p) {
    const StageData::GridData* layer = area.LayerEntry(p.x, p.y, E::Link);
    return layer && layer->element == E::Link ? layer->hp : 0;
}

}  // namespace

// The same seed followed by the same order of GetWaveType calls gives the same styles.
void LinkGroupRules::SeedWaveRandom(std::uint32_t seed) { WaveRandom().seed(seed); }

void LinkGroupRules::EatBlockStart(GameArea& area, StageData::ListLink& list, int x, int y, HitType, TBlockColor) {
    StageData::LinkGroup* r = list.GetBlock(x, y);
    if (!r) return;
    StageData::GridData* layer = area.LayerEntry(x, y, E::Link);
    if (!layer || layer->element != E::Link) return;
    if (layer->hp > 0) layer->hp -= 1;
    if (layer->hp >= 1) {
        area.Host().ProcessGridSprites(x, y);
        area.PlayHost().PlayObstacleEffect(Particle("Effect_LinkEat", {x, y}, "sound_link"), {});
        return;
    }
    // The first cell to reach 0 sets off the whole group. EatAllBlock puts every cell back to hp
    // 1, this one included, so each needs one more hit before the group can go.
    if (!r->hasSentCommand) {
        EatAllBlock(area, *r, x, y);
        return;
    }
    // A hit of the detonation, or a later one: the last cell to fall counts the whole group and
    // takes it off.
    area.Host().ProcessGridSprites(x, y);
    if (!NeedDestory(area, *r)) return;
    // Must come before Take, since it reads the record through the pointer into the list.
    OnCollectLink(area, *r);
    const StageData::LinkGroup taken = list.Take(*r);
    DestroyBlock(area, taken);
}

bool LinkGroupRules::NeedDestory(GameArea& area, const StageData::LinkGroup& r) {
    for (const Position& p : r.links) {
        if (LinkHp(area, p) > 0) return false;
    }
    return true;
}

void LinkGroupRules::OnCollectLink(GameArea& area, const StageData::LinkGroup& r) {
    // One collect per cell, so a group of six cells counts six.
    for (const Position& p : r.links) area.Host().AddCollect(p.x, p.y, E::Link, TBlockColor::None, -1.0f, {});
}

void LinkGroupRules::EatAllBlock(GameArea& area, StageData::LinkGroup& r, int x, int y) {
    if (r.hasSentCommand) return;
    // Marks the detonation as sent, which sends later hits down the other branch of EatBlockStart
    // and keeps the hp from being reset again.
    r.hasSentCommand = true;
    for (const Position& e : r.links) {
        const float d = Distance(e, {x, y});
        area.SetLayer(e.x, e.y, E::Link, 1, TBlockColor::None);
        // Each cell gets its own delayed command, so the blast spreads out from (x, y). A cell two
        // away shows its explosion at 0.2 and is eaten at 0.4; the hit cell itself at 0 and 0.2.
        area.CreateEatCommand(e, e, E::Link)
            .OnCompleteEnd([](GridEatingCommand&) {
                if (GameArea* board = GameArea::Current()) board->DropDown(0.0f);
            })
            .StartDelay(0.1f * d + 0.2f)
            .Start();
        area.PlayHost().PlayObstacleEffect(Particle("Effect_LinkExplode", e, "sound_linkbomb", 0.1f * d), {});
    }
}

void LinkGroupRules::DestroyBlock(GameArea& area, const StageData::LinkGroup& r) {
    for (const Position& p : r.links) {
        area.ClearLayer(p.x, p.y, E::Link);
        area.Host().ProcessGridSprites(p.x, p.y);
    }
    area.DropDown(0.0f);
}

// Refuses a style that would touch its like or extend an alternating run. Cells with no style yet
// read as -1 and restrict nothing.
bool LinkGroupRules::CanUseWave(const StageData::LinkGroup& r, const Position& cell, int style) {
    auto styleAt = [&r](int x, int y) {
        if (x < 0 || y < 0) return -1;
        const auto it = r.useWave.find(Position::ToInt(x, y));
        return it == r.useWave.end() ? -1 : it->second;
    };
    const int x = cell.x;
    const int y = cell.y;
    if (styleAt(x, y - 1) == style || styleAt(x + 1, y) == style || styleAt(x, y + 1) == style ||
        styleAt(x - 1, y) == style) {
        return false;
    }
    // A row or column reading A, B, A would turn into A, B, A, B.
    auto alternates = [&](int dx, int dy) {
        const int a = styleAt(x + dx, y + dy);
        const int b = styleAt(x + 2 * dx, y + 2 * dy);
        const int c = styleAt(x + 3 * dx, y + 3 * dy);
        // With 2, 1, 2 already leading up to this cell, a and c are 2 and b is 1, so style 1 is
        // refused.
        return a >= 0 && b >= 0 && c >= 0 && a == c && b == style;
    };
    return !alternates(-1, 0) && !alternates(0, -1);
}

// A style is chosen once per cell and kept in useWave, where it then limits the cells asked about
// later. The result therefore depends on the order of the calls.
int LinkGroupRules::GetWaveType(StageData::LinkGroup& r, const Position& cell) {
    const int key = cell.ToInt();
    if (const auto it = r.useWave.find(key); it != r.useWave.end()) return it->second;
    int candidates[3] = {1, 2, 3};
    int left = 3;
    int style = 0;
    while (left > 0) {
        const int i = static_cast<int>(WaveRandom()() % static_cast<std::uint32_t>(left));
        const int drawn = candidates[i];
        // The last candidate moves into the drawn slot, so no style is tried twice. Drawing 1
        // first leaves 3, 2 with two to go.
        candidates[i] = candidates[left - 1];
        --left;
        if (CanUseWave(r, cell, drawn)) {
            style = drawn;
            break;
        }
    }
    // When all three styles are refused, 0 is stored, and later calls return it without drawing
    // again.
    r.useWave[key] = style;
    return style;
}

}  // namespace obstacles
