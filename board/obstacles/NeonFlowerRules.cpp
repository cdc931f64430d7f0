// The obstacles that only a hit of the right colour reaches: the neon box, lit in one colour of
// its cycle at a time, and the four-flower, whose petals each want their own colour.

#include <string>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/GameUitil.h"
#include "board/obstacles/CellObstacleRules.h"
#include "board/obstacles/SquareObstacleRules.h"
#include "engine/core/Time.h"
#include "framework/tools/logging/GameDebug.h"

namespace obstacles {

using E = GameElements;
using Fx = BoardPlayHost::ObstacleFx;

namespace {

// Captures the index alone and looks the board up when the flight lands, so the callback holds no
// reference to a board that may have gone by then.
std::function<void()> FinishAt(int index) {
    return [index] {
        if (GameArea* board = GameArea::Current()) {
            board->Host().OnAddCollectEnd(index);
            board->Host().RefreshCollectTarget(index, true);
        }
    };
}

std::string ColorNumber(TBlockColor c) { return std::to_string(ToInt(c)); }

}  // namespace

// ---- Neon box ----

void NeonBoxRules::InitBlock(GameArea& area, StageData::NeonBox& r) {
    // Qualified because the member of the same name hides the shared function.
    obstacles::InitBlock(area, r);
    r.colorListRunTime.clear();
    // A cycle needs two colours to change at all, so a list of none or one is replaced by every
    // colour of the level: with ColorCount 5 the cycle is 1, 2, 3, 4, 5.
    if (r.colorList.size() < 2) {
        for (int c = 1; c <= area.ColorCount; ++c) r.colorListRunTime.push_back(static_cast<TBlockColor>(c));
    } else {
        r.colorListRunTime = r.colorList;
    }
}

// Maps the 1-based number of a hit to the fragment that breaks. The table holds each of 1 to 9
// once, so no fragment breaks twice; 0 answers a number outside that range.
int NeonBoxRules::TranslateNum(int n) {
    static constexpr int kFragments[] = {4, 5, 2, 3, 6, 9, 1, 7, 8};
    return n >= 1 && n <= 9 ? kFragments[n - 1] : 0;
}

// Neither the hit's type nor its colour is looked at here, so a caller that wants only the lit
// colour to count has to ask beforehand. The last hit point is counted before it is taken, and the
// answer decides whether a token flies.
void NeonBoxRules::EatBlockStart(GameArea& area, StageData::ListNeonBox& list, int x, int y, HitType, TBlockColor) {
    StageData::NeonBox* r = list.GetBlock(x, y);
    if (!r) return;
    bool counted = false;
    if (r->hp == 1) counted = area.Host().AddCollect(r->point.x, r->point.y, E::NeonBox, TBlockColor::None, -1.0f, {});
    if (r->hp <= 0) return;
    r->hp -= 1;
    PlayEatEffect(area, *r);
    if (r->hp < 1) {
        PlayCollectEffect(area, *r, counted);
        DestroyBlock(area, *r);
    }
    area.Host().ProcessGridSprites(r->point.x, r->point.y);
    // r points at the list's own record, so taking it out comes after the last use of r.
    if (r->hp < 1) list.Take(*r);
}

void NeonBoxRules::PlayEatEffect(GameArea& area, const StageData::NeonBox& r) {
    // Fragments are numbered 1 to 9 row by row from the anchor. The loader refuses a box above
    // nine hp; one made otherwise breaks at the top right until it is down to eight.
    const int n = TranslateNum(9 - r.hp);
    const Position at = n == 0 ? Position(r.point.x + 2, r.point.y)
                               : Position(r.point.x + (n - 1) % 3, r.point.y + (n - 1) / 3);
    area.PlayHost().PlayObstacleEffect(
        FxAtCell("Effect_NeonBoxFragmentSmall" + ColorNumber(GetCurrentColor(r)), at, "sound_neonboxhit"), {});
}

void NeonBoxRules::PlayCollectEffect(GameArea& area, const StageData::NeonBox& r, bool counted) {
    Fx centre = FxAtCell("Effect_NeonBoxFragmentBg" + ColorNumber(GetCurrentColor(r)), r.point);
    centre.size = 3;
    area.PlayHost().PlayObstacleEffect(centre, {});
    // The token flies only for a count that the stage's target took.
    const int index = area.GetCollectTargetIndex(E::NeonBox, TBlockColor::None);
    if (index < 0 || !counted) return;
    Fx from = FxAtCell({}, r.point, "sound_neonboxcollect");
    from.size = 3;
    area.PlayHost().FlyToCollectSlot("NotebookCollectVerBig", "Effect_CollectFly",
                                     "neonbox_target_" + ColorNumber(GetCurrentColor(r)), from, index,
                                     FinishAt(index));
}

void NeonBoxRules::DestroyBlock(GameArea& area, const StageData::NeonBox& r) {
    obstacles::DestroyBlock(area, r);
    // Comes after the layers are cleared, so that the drop finds the box's cells already emptied.
    area.DropDown(0.0f);
}

// Only starts the wait; the colours change in Update once m_delay has passed. Without boxes the
// flag stays untouched, so nothing waits for a change.
void NeonBoxRules::SetChangeColor(GameArea& area, StageData::ListNeonBox& list) {
    if (list.Count() == 0) return;
    list.m_startTime = engine::Time::realtimeSinceStartup();
    area.waitChangeNeonBoxColor = true;
}

// Does not test the waiting flag and leaves m_startTime as it is, so it is meant to be called only
// while waitChangeNeonBoxColor is set: past the deadline each further call would step the colours
// again.
void NeonBoxRules::Update(GameArea& area, StageData::ListNeonBox& list) {
    // Real time: neither the game's time scale nor a paused game clock holds the change back.
    if (engine::Time::realtimeSinceStartup() < list.m_startTime + list.m_delay) return;
    ChangeColor(area, list);
    area.waitChangeNeonBoxColor = false;
}

void NeonBoxRules::ChangeColor(GameArea& area, StageData::ListNeonBox& list) {
    for (StageData::NeonBox& r : list.Records()) ChangeColor(area, r);
}

void NeonBoxRules::ChangeColor(GameArea& area, StageData::NeonBox& r) {
    const int n = static_cast<int>(r.colorListRunTime.size());
    // Wraps at the end of the cycle: with four colours index 3 goes back to 0. An empty cycle
    // stays at 0, which avoids a modulo by zero.
    r.ColorIndex = n == 0 ? 0 : (r.ColorIndex + 1) % n;
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

// ---- Four-flower ----

void FourFlowerRules::InitBlock(GameArea& area, StageData::FourFlower& r) {
    area.SetLayer(r.point.x, r.point.y, E::FourFlower, r.hp, TBlockColor::None);
    r.hitColors = RandomColorOnInit(area, r.hp);
}

// Each entry pairs a petal's colour with whether it has been hit. A flower starting below 4 hp
// gets its first petals already hit: hp 3 makes pre 1, so the first colour drawn is closed and
// three stay open. Fewer than four level colours could never fill four distinct petals, so the
// result is then empty.
std::vector<std::pair<TBlockColor, bool>> FourFlowerRules::RandomColorOnInit(GameArea& area, int hp) {
    std::vector<std::pair<TBlockColor, bool>> petals;
    if (area.ColorCount < 4) return petals;
    int pre = 4 - hp;
    int draws = 0;
    while (petals.size() < 4) {
        if (++draws > kMaxColorDraws) {
            GameDebug::LogError("FourFlower", "no four distinct petal colours after " + std::to_string(kMaxColorDraws) +
                                                  " draws; the flower keeps " + std::to_string(petals.size()));
            break;
        }
        // A colour already drawn is drawn again: each draw is part of the level's seeded sequence.
        const auto c = static_cast<TBlockColor>(area.m_gameRandom.Range(1, area.ColorCount + 1));
        bool drawn = false;
        for (const auto& petal : petals) drawn = drawn || petal.first == c;
        // Skips before pre is lowered, so a repeated colour uses up a draw but not one of the
        // petals that start as hit.
        if (drawn) continue;
        petals.emplace_back(c, pre > 0);
        if (pre > 0) --pre;
    }
    return petals;
}

int FourFlowerRules::GetCurrentHP(const StageData::FourFlower& r) {
    int open = 0;
    for (const auto& petal : r.hitColors) open += petal.second ? 0 : 1;
    return open;
}

// The petals' colours are distinct, so the first match decides; a colour the flower lacks, None
// included, cannot hit.
bool FourFlowerRules::CanHit(const StageData::FourFlower& r, TBlockColor color) {
    for (const auto& petal : r.hitColors) {
        if (petal.first == color) return !petal.second;
    }
    return false;
}

TBlockColor FourFlowerRules::HitRandomColor(GameArea& area, const StageData::FourFlower& r) {
    std::vector<TBlockColor> open;
    for (const auto& petal : r.hitColors) {
        if (!petal.second) open.push_back(petal.first);
    }
    // Returns before drawing, so a flower with no open petal leaves the board's random sequence
    // where it was.
    if (open.empty()) return TBlockColor::None;
    return open[static_cast<std::size_t>(area.m_gameRandom.Range(0, static_cast<int>(open.size())))];
}

void FourFlowerRules::EatBlockStart(GameArea& area, StageData::FourFlower& r, HitType hitType, TBlockColor hitColor) {
    TBlockColor color = hitColor;
    // A powerful hit, or one with neither type nor colour, has no petal of its own to aim at and
    // takes a random open one. Any other hit must match an open petal.
    if (GameRule::IsPowerfulHitType(hitType) || (hitType == HitType::None && hitColor == TBlockColor::None)) {
        color = HitRandomColor(area, r);
    }
    // Also stops the None that HitRandomColor returns when no petal is open, so a petal is never
    // counted twice.
    if (!CanHit(r, color)) return;
    for (auto& petal : r.hitColors) {
        if (petal.first == color) petal.second = true;
    }
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
    // Counts once per petal, not once per flower: a flower that starts with three open petals is
    // worth three counts.
    if (area.Host().AddCollect(r.point.x, r.point.y, E::FourFlower, TBlockColor::None, -1.0f, {})) {
        PlayCollectEffect(area, r, color);
    }
}

void FourFlowerRules::EatBlockEnd(GameArea& area, StageData::ListFourFlower& list, int x, int y) {
    StageData::FourFlower* r = list.GetBlock(x, y);
    if (!r || !r->CollectAllColor()) return;
    // Taken as a copy, because r no longer serves once the record has left the list, while
    // DestroyBlock still needs the position.
    const StageData::FourFlower taken = list.Take(*r);
    DestroyBlock(area, taken);
}

void FourFlowerRules::PlayCollectEffect(GameArea& area, const StageData::FourFlower& r, TBlockColor color) {
    const int index = area.GetCollectTargetIndex(E::FourFlower, TBlockColor::None);
    if (index < 0) return;
    // The flight starts at the petal of that colour ("Flower1" to "Flower4" of the flower's view).
    Fx from = FxAtCell({}, r.point);
    from.layer = E::FourFlower;
    // The petal's place in hitColors picks the view's child, index 2 being "Flower3", so the order
    // drawn at the start must not change.
    for (std::size_t k = 0; k < r.hitColors.size(); ++k) {
        if (r.hitColors[k].first == color) from.child = "Flower" + std::to_string(k + 1);
    }
    area.PlayHost().FlyToCollectSlot("CollectElement", "Effect_CollectFly", GameUitil::GetCollectIcon(E::FourFlower, color),
                                     from, index, FinishAt(index));
}

void FourFlowerRules::DestroyBlock(GameArea& area, const StageData::FourFlower& r) {
    area.ClearLayer(r.point.x, r.point.y, E::FourFlower);
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

}  // namespace obstacles
