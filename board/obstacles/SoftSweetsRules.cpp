// Soft sweets: pieces that burst into smaller ones thrown onto plain blocks.

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/EatCommand.h"
#include "board/GameArea.h"
#include "board/LogicBlock.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "board/obstacles/SquareObstacleRules.h"

namespace obstacles {

using E = GameElements;
using Sweet = StageData::SoftSweetsData;
using SweetList = StageData::ListSoftSweetsData;

namespace {

void Clip(GameArea& area, const Position& at, const char* clip) {
    // HitClip returns null when an hp has no clip, so null here means that nothing is played.
    if (clip) area.PlayHost().PlayLayerClip(at.x, at.y, E::SoftSweets, clip);
}

// The clip of a hit by the hp it leaves and the piece's size.
const char* HitClip(int hpAfter, int maxHp) {
    if (maxHp >= 4) {
        switch (hpAfter) {
            case 3: return "Ani_Popcorn_3HP";
            case 2: return "Ani_Popcorn_2HP";
            case 1: return "Ani_Popcorn_1HP";
            // For a large piece an hp above 3 plays nothing, while 0 or less plays the clip of a
            // spent piece.
            default: return hpAfter <= 0 ? "Ani_Popcorn_0HP" : nullptr;
        }
    }
    if (maxHp == 2) {
        if (hpAfter == 1) return "Ani_Popcornheng02";
        return hpAfter <= 0 ? "Ani_Popcornheng002" : nullptr;
    }
    return hpAfter <= 0 ? "Ani_Popcornheng01" : nullptr;
}

Position SecondCell(int code, int x, int y) {
    if (code == Sweet::kLying) return {x + 1, y};
    if (code == Sweet::kStanding) return {x, y + 1};
    // A small piece has no second cell; the reservation helpers test for this position and skip
    // it.
    return Position::UnAvailablePos;
}

bool Reserved(const SweetList& list, int x, int y) { return list.IsReserved(Position::ToInt(x, y)); }

bool Listed(const std::vector<Position>& cells, const Position& p) {
    return std::find(cells.begin(), cells.end(), p) != cells.end();
}

}  // namespace

void SoftSweetsRules::InitBlock(GameArea& area, Sweet& r) {
    // MaxHp later decides how the piece ends: 4 or more bursts into medium pieces, 2 into small
    // ones, and anything else is simply counted.
    r.MaxHp = Sweet::kPlacedHp;
    obstacles::InitBlock(area, r);
}

void SoftSweetsRules::EatBlockStart(GameArea& area, SweetList& list, int x, int y, HitType, TBlockColor) {
    if (Sweet* r = list.GetBlock(x, y)) EatBlockStart(area, *r);
}

void SoftSweetsRules::EatBlockStart(GameArea& area, Sweet& r) {
    // Pieces made in play stay listed at hp 0, so a hit on their cells can still find them and
    // must change nothing.
    if (r.hp <= 0) return;
    r.hp -= 1;
    Clip(area, r.position, HitClip(r.hp, r.MaxHp));
}

void SoftSweetsRules::EatBlockEnd(GameArea& area, SweetList& list, int x, int y) {
    Sweet* found = list.GetBlock(x, y);
    if (!found) return;
    // A piece with hp left is only redrawn; the rest of this method handles a spent one.
    if (found->hp >= 1) {
        area.Host().ProcessGridSprites(found->position.x, found->position.y);
        return;
    }
    // The burst may add pieces to the made list, so the piece is worked on by value and a stage
    // piece is taken out by its place in the stage list.
    const auto& placed = list.softSweets();
    // GetBlock may return a piece of either list, so the address is tested against the stage
    // vector's storage. The index stays right through the burst because GenerateMedium appends to
    // the other list.
    const bool stagePiece = found >= placed.data() && found < placed.data() + placed.size();
    const std::size_t at = stagePiece ? static_cast<std::size_t>(found - placed.data()) : 0;
    Sweet piece = *found;
    const Position anchor = piece.position;
    if (piece.MaxHp >= 4) {
        BoardPlayHost::ObstacleFx fx = FxAtCell("Effect_Popcorn_Broken", anchor);
        fx.size = 2;
        area.PlayHost().PlayObstacleEffect(fx, {});
        piece.ForEachCell([&area](int cx, int cy) { area.ClearLayer(cx, cy, E::SoftSweets); });
        if (stagePiece) list.softSweets()[at].m_tempGenPost.clear();
        // The search below fills the copy's landing places and counts them, so leftovers would
        // make it throw fewer new pieces.
        piece.m_tempGenPost.clear();
        FindAvailablePointVertical(area, list, piece);
    } else if (piece.MaxHp == 2) {
        piece.ForEachCell([&area](int cx, int cy) { area.ClearLayer(cx, cy, E::SoftSweets); });
        GenMinSoft(area, list, piece);
    } else {
        area.PlayHost().PlayObstacleEffect(FxAtCell("Effect_Popcorn_Broken02", anchor), {});
        // A small piece is worth one count. A large piece therefore gives four in all: two medium
        // pieces, each throwing two small ones. The branches that lack room pay the missing counts
        // at once to keep that sum.
        CountSweets(area, anchor, 1);
        area.ClearLayer(anchor.x, anchor.y, E::SoftSweets);
    }
    area.Host().ProcessGridSprites(anchor.x, anchor.y);
    // A piece made in play stays in its list, spent, so its cells are never thrown to again.
    if (stagePiece) list.softSweets().erase(list.softSweets().begin() + static_cast<std::ptrdiff_t>(at));
}

bool SoftSweetsRules::SatisfyTheQuery(GameArea& area, const SweetList& list, int x, int y) {
    // Bounds first: the pair scans reach past the last column and row.
    if (x < BoardArea::BlockXStart || y < BoardArea::BlockYStart || x > BoardArea::BlockXEnd ||
        y > BoardArea::BlockYEnd) {
        return false;
    }
    const LogicBlock* piece = area.GetBlock(x, y);
    // A target must be a plain block that can be exchanged; other elements and empty cells are
    // refused.
    if (!piece || !piece->ExchangeAble(x, y) || piece->element != E::Block) return false;
    if (list.IsRangeTempSoftSweets(x, y)) return false;
    GridCommandContainer* c = GameArea::GetCommandContainer(x, y);
    // A block that already has a valid command waiting is about to be acted on, so no sweet is
    // thrown there.
    if (c && c->GetValidBlockCommand() != nullptr) return false;
    return !Reserved(list, x, y);
}

void SoftSweetsRules::FindAvailablePointVertical(GameArea& area, SweetList& list, Sweet& r) {
    auto fits = [&](int x, int y) { return SatisfyTheQuery(area, list, x, y); };
    // Standing pairs, never overlapping: (x, y) over (x, y + 1).
    std::vector<Position> standing;
    for (int y = 0; y < StageLayout::BlockCountY; ++y) {
        for (int x = 0; x < StageLayout::BlockCountX; ++x) {
            const Position a(x, y);
            const Position b(x, y + 1);
            // Cells already paired are skipped, so a free column gives rows 0 and 1, then 2 and 3.
            // The vector keeps each pair side by side, with the upper cell at an even index.
            if (fits(a.x, a.y) && fits(b.x, b.y) && !Listed(standing, a) && !Listed(standing, b)) {
                standing.push_back(a);
                standing.push_back(b);
            }
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each of the two tries has an even chance of choosing a standing pair, so zero, one or
        // two of them are thrown.
        if (area.m_gameRandom.Range(0, 2) != 1) continue;
        if (standing.empty()) break;
        // k numbers a pair, not a cell: six entries hold three pairs, and k = 1 means entries 2
        // and 3.
        const int k = area.m_gameRandom.Range(0, static_cast<int>(standing.size() / 2));
        const Position upper = standing[static_cast<std::size_t>(2 * k)];
        r.m_tempGenPost.emplace_back(upper, Sweet::kStanding);
        // Reserving now makes SatisfyTheQuery refuse both cells in the lying scan below, so the
        // two kinds of pair cannot overlap.
        AddGenPost(list, upper.x, upper.y, Sweet::kStanding);
        standing.erase(standing.begin() + 2 * k, standing.begin() + 2 * k + 2);
        if (standing.empty()) break;
    }
    // Lying pairs: (x, y) beside (x + 1, y); the standing reservations keep their cells out.
    std::vector<Position> lying;
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            const Position a(x, y);
            const Position b(x + 1, y);
            if (fits(a.x, a.y) && fits(b.x, b.y) && !Listed(lying, a) && !Listed(lying, b)) {
                lying.push_back(a);
                lying.push_back(b);
            }
        }
    }
    // Lying pairs fill what the standing tries left open, up to two pieces. With one piece placed
    // in total, two counts are paid below; with none, four.
    while (r.m_tempGenPost.size() < 2 && !lying.empty()) {
        const int k = area.m_gameRandom.Range(0, static_cast<int>(lying.size() / 2));
        const Position left = lying[static_cast<std::size_t>(2 * k)];
        r.m_tempGenPost.emplace_back(left, Sweet::kLying);
        AddGenPost(list, left.x, left.y, Sweet::kLying);
        lying.erase(lying.begin() + 2 * k, lying.begin() + 2 * k + 2);
    }
    // A medium piece with no room is worth its two counts at once.
    CountSweets(area, r.position, 2 * (2 - static_cast<int>(r.m_tempGenPost.size())));
    // The throws wait until the whole plan is made. The loop runs over the caller's own copy, so
    // appending to the made list does not disturb it.
    for (const auto& [cell, code] : r.m_tempGenPost) GenerateMedium(area, list, r.position, code, cell.x, cell.y);
}

void SoftSweetsRules::GenMinSoft(GameArea& area, SweetList& list, const Sweet& r) {
    std::vector<Position> cells;
    for (int y = 0; y < StageLayout::BlockCountY; ++y) {
        for (int x = 0; x < StageLayout::BlockCountX; ++x) {
            if (SatisfyTheQuery(area, list, x, y)) cells.emplace_back(x, y);
        }
    }
    if (cells.size() >= 2) {
        for (int n = 0; n < 2; ++n) {
            const int k = area.m_gameRandom.Range(0, static_cast<int>(cells.size()));
            const Position cell = cells[static_cast<std::size_t>(k)];
            // Removing the drawn cell keeps the second small piece from landing on the first.
            cells.erase(cells.begin() + k);
            GenerateMedium(area, list, r.position, Sweet::kSmall, cell.x, cell.y);
        }
    } else if (cells.size() == 1) {
        // With a single free cell, one small piece is counted here and the other is thrown, which
        // keeps the total at two.
        CountSweets(area, r.position, 1);
        GenerateMedium(area, list, r.position, Sweet::kSmall, cells[0].x, cells[0].y);
    } else {
        CountSweets(area, r.position, 2);
    }
}

void SoftSweetsRules::GenerateMedium(GameArea& area, SweetList& list, const Position& from, int code, int x, int y) {
    Sweet made;
    made.position = {x, y};
    if (code == Sweet::kSmall) {
        // The old block is credited and freed before the sweet's layer is set, here and for both
        // cells of a medium piece.
        RecycleOldBlock(area, x, y);
        area.SetLayer(x, y, E::SoftSweets, 1, TBlockColor::None);
        made.hp = 1;
    } else {
        const Position second = SecondCell(code, x, y);
        RecycleOldBlock(area, x, y);
        area.SetLayer(x, y, E::SoftSweets, 2, TBlockColor::None);
        RecycleOldBlock(area, second.x, second.y);
        area.SetLayer(second.x, second.y, E::SoftSweets, 2, TBlockColor::None);
        // showState is true for a standing piece and false for a lying one.
        made.showState = code == Sweet::kStanding;
        made.hp = 2;
    }
    made.MaxHp = made.hp;
    // This append may move the whole vector, which invalidates pointers to earlier made pieces;
    // EatBlockEnd works on a copy for that reason.
    list.tempCreationSoftSweets.push_back(made);
    // The landing finds the board's list again; the piece already owns its cells.
    area.PlayHost().FlyToCell("BlueBasket_Fly", "SoftSweetsTemplate", {}, from, {x, y}, E::SoftSweets, {}, 0.0f,
                              [code, x, y] {
                                  GameArea* board = GameArea::Current();
                                  if (!board) return;
                                  board->Host().ProcessGridSprites(x, y);
                                  Clip(*board, {x, y}, code == Sweet::kSmall ? "Ani_Popcornheng01" : "Ani_Popcornheng03");
                                  // Landing ends the reservation: a standing piece at (2, 3)
                                  // releases (2, 3) and (2, 4).
                                  RemoveGenPost(board->softSweetsData, x, y, code);
                              });
}

void SoftSweetsRules::RecycleOldBlock(GameArea& area, int x, int y) {
    const LogicBlock* piece = area.GetBlock(x, y);
    if (!piece) return;
    // Element and colour are read for the credit before the cell is freed, while the block is
    // still there.
    area.Host().AddCollect(x, y, piece->element, piece->color, -1.0f, {});
    area.MakeBlockFree(x, y);
}

void SoftSweetsRules::AddGenPost(SweetList& list, int x, int y, int code) {
    auto reserve = [&list, code](const Position& p) {
        // A missing second cell is skipped and a cell is entered once, so a repeated reservation
        // adds no duplicate.
        if (!p.IsAvailable() || list.IsReserved(p.ToInt())) return;
        list.TempGendPost.emplace_back(p.ToInt(), code);
    };
    reserve({x, y});
    reserve(SecondCell(code, x, y));
}

void SoftSweetsRules::RemoveGenPost(SweetList& list, int x, int y, int code) {
    auto release = [&list](const Position& p) {
        if (!p.IsAvailable()) return;
        const int index = p.ToInt();
        // Entries are matched by cell alone, whatever piece code they were stored with.
        std::erase_if(list.TempGendPost, [index](const auto& entry) { return entry.first == index; });
    };
    release({x, y});
    if (code == Sweet::kLying || code == Sweet::kStanding) release(SecondCell(code, x, y));
}

void SoftSweetsRules::CountSweets(GameArea& area, const Position& anchor, int count) {
    for (int i = 0; i < count; ++i) {
        // Units are counted one at a time; one that the host does not accept is passed over and
        // the loop goes on to the next.
        if (!area.Host().AddCollect(anchor.x, anchor.y, E::SoftSweets, TBlockColor::None, -1.0f, {})) continue;
        // No icon flies for soft sweets: the count is finished here.
        const int index = area.GetCollectTargetIndex(E::SoftSweets, TBlockColor::None);
        if (index < 0) continue;
        area.Host().OnAddCollectEnd(index);
        area.Host().RefreshCollectTarget(index, true);
    }
}

}  // namespace obstacles
