// The one-cell obstacles' rules: the palette's wells.

#include "board/obstacles/CellObstacleRules.h"

#include <array>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/GameArea.h"
#include "board/GameRule.h"

namespace obstacles {

using E = GameElements;

namespace {

// Whether well i (colour i + 1) is painted; a stored list shorter than five reads unpainted.
bool Painted(const StageData::Palette& r, int i) {
    return static_cast<std::size_t>(i) < r.hitColors.size() && r.hitColors[static_cast<std::size_t>(i)];
}

}  // namespace

// Computed from the painted flags on each call, so no separate hp field has to be kept in step
// with them.
int PaletteRules::GetCurrentHP(const StageData::Palette& r) {
    int left = 0;
    for (int i = 0; i < kWells; ++i) left += Painted(r, i) ? 0 : 1;
    return left;
}

// Packs the colours of the unpainted wells to the front of an array, so a single draw gives each
// an equal share. With wells 2 and 4 painted, the array starts 1, 3, 5 and n is 3.
TBlockColor PaletteRules::GetRandomColor(GameArea& area, const StageData::Palette& r) {
    std::array<TBlockColor, kWells> empty{};
    int n = 0;
    for (int i = 0; i < kWells; ++i) {
        if (!Painted(r, i)) empty[static_cast<std::size_t>(n++)] = static_cast<TBlockColor>(i + 1);
    }
    if (n == 0) return TBlockColor::Color1;
    return empty[static_cast<std::size_t>(area.m_gameRandom.Range(0, n))];
}

void PaletteRules::EatBlockStart(GameArea& area, StageData::Palette& r, HitType hitType, TBlockColor hitColor) {
    if (GetCurrentHP(r) == 0) return;
    TBlockColor color = hitColor;
    // Such hits bring no usable colour of their own, so one is drawn that is sure to match an
    // unpainted well.
    if (GameRule::IsPowerfulHitType(hitType) || (hitType == HitType::None && hitColor == TBlockColor::None)) {
        color = GetRandomColor(area, r);
    }
    // There is no well for colour 6.
    const int well = ToInt(color) - 1;
    if (well < 0 || well >= kWells || Painted(r, well)) return;
    // Painted accepts a short list but the write below does not, so the list is grown first and
    // the new wells start unpainted.
    if (r.hitColors.size() < static_cast<std::size_t>(kWells)) r.hitColors.resize(static_cast<std::size_t>(kWells), false);
    r.hitColors[static_cast<std::size_t>(well)] = true;
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

void PaletteRules::EatBlockEnd(GameArea& area, StageData::ListPalette& list, int x, int y) {
    StageData::Palette* r = list.GetBlock(x, y);
    if (!r || GetCurrentHP(*r) > 0) return;
    // The copy outlives the list entry, so nothing below goes through r once the record is off the
    // list.
    const StageData::Palette taken = list.Take(*r);
    EatBlockEnd(area, taken);
}

void PaletteRules::EatBlockEnd(GameArea& area, const StageData::Palette& r) {
    // A palette that counts towards a target skips the hide effect; its layer is cleared either
    // way.
    const bool counted = area.Host().AddCollect(r.point.x, r.point.y, E::Palette, TBlockColor::None, -1.0f, {});
    if (!counted) area.PlayHost().PlayObstacleAgile("Palette_Hide", r.point, E::Palette, {});
    DestoryBlock(area, r);
}

void PaletteRules::DestoryBlock(GameArea& area, const StageData::Palette& r) {
    area.ClearLayer(r.point.x, r.point.y, E::Palette);
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

}  // namespace obstacles
