// Counting queries over the board: how many of an element the stage still holds or will still
// bring, how many pieces of a kind stand in the used rectangle, and what a collect target still
// lacks.

#include <string>
#include <string_view>

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/obstacles/ObstacleTable.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using E = GameElements;

// The name table is indexed by the enum's number, so its order must follow TBlockColor, and a new
// colour needs an entry here as well.
std::string_view ColorName(TBlockColor color) {
    static constexpr std::string_view kNames[] = {"None",   "Color1", "Color2",  "Color3",
                                                  "Color4", "Color5", "Color6", "MaxCount"};
    const int v = ToInt(color);
    // The range test comes before the lookup. A value outside the table gives an empty view, which
    // still joins cleanly into a log text.
    return v >= 0 && v <= ToInt(TBlockColor::MaxCount) ? kNames[v] : std::string_view();
}

// The sum of the kind's GetCurrentHP over the list.
template <class List>
int SumCurrentHp(const List& list) {
    // The rules type is picked at compile time from the list's record type, so any list whose kind
    // has a GetCurrentHP works here. An empty list gives 0.
    int total = 0;
    for (const auto& r : list.Records()) total += obstacles::ObstacleRules<typename List::RecordType>::GetCurrentHP(r);
    return total;
}

}  // namespace

// Answers in one of two ways. Cases that return inside the switch are read from their own lists
// and, except for Box, ignore the colour. The others leave the switch with a starting count of
// pieces still to come, and the board scan below adds what stands there now.
int GameArea::GetElementCount(GameElements element, TBlockColor color) const {
    int count = 0;
    switch (element) {
        case E::None: return 0;
        case E::Box:
            for (int x = 0; x < kCountX; ++x) {
                for (int y = 0; y < kCountY; ++y) {
                    if (!HasGridElement(x, y, E::Box)) continue;
                    // The colour only separates coloured boxes from plain ones. Asking for Color2
                    // also counts a Color5 box, while asking for None counts just the boxes
                    // without a colour.
                    const bool coloured = GetGridElementColor(x, y, E::Box) != TBlockColor::None;
                    if (coloured == (color != TBlockColor::None)) ++count;
                }
            }
            return count;
        case E::JuiceBox:
            for (const auto& r : JuiceBoxs.Records()) count += r.hp;
            return count;
        case E::ColorMachine: return SumCurrentHp(ColorMachines);
        case E::FourFlower: return SumCurrentHp(FourFlowers);
        case E::IceBox: return IceBoxes.Count();
        case E::HardMachine: return HardMachines.Count();
        case E::Machine: return Machines.Count();
        case E::BandTape: return BandTapes.Count();
        case E::ExplodeBox: return ExplodeBoxs.Count();
        case E::FruitBox: return FruitBoxs.Count();
        case E::NeonBox: return NeonBoxes.Count();
        case E::HardPipe: return HardPipes.Count();
        case E::MoleBox: return moleBox.Count();
        case E::GlassBox:
            // The loop only reports listed cells that have lost their grid element. The result is
            // the list's size either way.
            for (int index : GlassBoxes) {
                const Position p = Position::FromInt(index);
                if (!HasGridElement(p.x, p.y, E::GlassBox)) {
                    GameDebug::LogError("GameArea", "Null GridElement !!!  pos" + p.ToString());
                }
            }
            return static_cast<int>(GlassBoxes.size());
        case E::CupsGroup:
            for (const auto& group : CupsGroups.Records()) count += static_cast<int>(group.cupsList.size());
            return count;
        // A record here stands for several units, so two Bowlings records count as 12.
        case E::BowlingBox: return 6 * Bowlings.Count();
        case E::Pumpkin: return 3 * Crucibles.Count();
        case E::GameAreaSeed: return 3 * SeedBoxData.Count();
        case E::SoftSweets: return obstacles::SoftSweetsRules::CountLeft(softSweetsData);
        // Foam adds a fixed share for each machine to the foam found by the scan: 2 machines and 5
        // foam cells give 4 * 2 + 5 = 13.
        case E::Foam: count = 4 * Machines.Count(); break;
        case E::Fruit: count = 3 * FruitBoxs.Count(); break;
        // The drop count knows no colour, so this starting value is the same whichever colour was
        // asked.
        default: count = GetElementDropCount(element); break;
    }

    const bool gridElement = GameRule::IsGridElement(element, this);
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            if (!HasGridDatas(x, y, false)) continue;
            TBlockColor found = TBlockColor::None;
            if (gridElement) {
                if (!HasGridElement(x, y, element)) continue;
                found = GetGridElementColor(x, y, element);
            } else {
                const LogicBlock* piece = GetBlock(x, y);
                if (!piece) continue;
                if (piece->element == E::IceCage) {
                    // A cage counts as a cage whatever the colour asked, else by what it holds.
                    if (element == E::IceCage) {
                        ++count;
                        continue;
                    }
                    if (piece->subElement != element) continue;
                    found = piece->subElementColor;
                } else {
                    if (piece->element != element) continue;
                    found = piece->color;
                }
            }
            // The colour filter applies to match elements only. For other kinds each piece or cell
            // found counts, even when a colour was asked.
            if (color == TBlockColor::None || found == color || !GameRule::IsMatchElement(element)) ++count;
        }
    }
    return count;
}

// Block gives a flat 1 without reading the drop data. Other kinds use one of two sources,
// depending on UseIntervalDrop.
int GameArea::GetElementDropCount(GameElements element) const {
    if (element == E::Block) return 1;
    if (UseIntervalDrop) {
        for (const auto& entry : DropCountData) {
            // The first entry for the element decides. Later entries for the same element are not
            // added.
            if (entry.element == element) return entry.totalCount;
        }
        return 0;
    }
    int total = 0;
    // Here the cells do add up: a count of 2 configured at one cell and 3 at another gives 5.
    for (const auto& [cell, rules] : DropData) {
        for (const auto& config : rules.specialDropConfigs) {
            if (config.element == element) total += config.count;
        }
    }
    return total;
}

// Looks at the pieces only, inside the used rectangle. Unlike GetElementCount it does not look
// inside an IceCage, and it adds nothing for drops still to come.
int GameArea::GetElementCountInArea(GameElements element, TBlockColor color) const {
    int count = 0;
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            const LogicBlock* piece = GetBlock(x, y);
            if (!piece || piece->element != element) continue;
            const BlockState s = piece->m_state;
            // Falling and just landed pieces count like resting ones. A piece in a state not
            // listed here is left out.
            if (s != BlockState::Normal && s != BlockState::Moving && s != BlockState::MovingEnd &&
                s != BlockState::GenerateBomb) {
                continue;
            }
            if (color == TBlockColor::None || piece->color == color) ++count;
        }
    }
    return count;
}

// With a target of 20, 12 collected and 5 on the board, the result is 3. It is not clamped, so 8
// on the board would give 0 and 10 would give -2.
int GameArea::GetCollMinusCountInArea(GameElements element, TBlockColor color) const {
    const int i = GetCollectTargetIndex(element, color);
    // A missing target is logged and gives 0, the same value as a finished one, so the caller
    // can't tell the two apart by the result.
    if (i < 0) {
        GameDebug::LogError("GetCollMinusCountInArea", "本关没有该收集物: " + std::to_string(StageNum) + ", " +
                                                           std::string(ElementName(element)) + ", " +
                                                           std::string(ColorName(color)));
        return 0;
    }
    const StageData::CollectItem& target = CollectTargets[static_cast<std::size_t>(i)];
    if (target.IsFinished()) return 0;
    return target.targetNum - target.currentNum - GetElementCountInArea(element, color);
}

bool GameArea::CorrectColorCollect(TBlockColor blockColor, TBlockColor checkColor, GameElements element) {
    if (checkColor == TBlockColor::None) return true;
    return !GameRule::IsMatchElement(element) || blockColor == checkColor;
}

void GameArea::RefreshSpecialCollect() {
    // A Foam goal is overwritten with the present count, machine share included, so it depends on
    // when this is called. Block and Box keep their colour, because GetElementCount tells their
    // variants apart by it.
    for (auto& target : CollectTargets) {
        if (target.target == E::Foam) target.targetNum = GetElementCount(E::Foam, TBlockColor::None);
        if (target.target != E::Block && target.target != E::Box) target.color = TBlockColor::None;
    }
}

int GameArea::GetElementFlyBombScore(GameElements element) const {
    const int v = ToInt(element);
    // The check keeps the index inside the score table. A value that is no element scores 0.
    return IsElementValue(v) ? ElementFlyBombScore[static_cast<std::size_t>(v)] : 0;
}
