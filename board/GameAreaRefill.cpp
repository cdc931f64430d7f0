// New pieces: the opening fill's plain pieces of weighted random colours, the refill of a birth
// cell by its drop rules (interval drops, special drops in a fixed priority with stage-wide
// counts, custom colour lists), the colour draw with the dynamic help for struggling players,
// and the set of colours that unfinished targets still want. Every colour and drop choice is
// drawn from the board's seeded random source.

#include <array>

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "level/ElementTable.h"

namespace {

using E = GameElements;

// CreateBlock makes the decisions that can fail before it frees the cell, so a false return leaves
// the piece in that cell as it was. Its colours come from GetRandomColor, which reads either the
// stage's own list or the helped copy that InitSubWeight builds and SetSubWeight later thins out
// or switches off. DropCountData is shared by the whole stage, so a counted special taken at one
// birth cell leaves one fewer for the others. The number and order of random draws matter, since
// each one moves the same seeded source on.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

// Interval drops: the first config by element priority that can drop; a Block config always
// can, any other only while its element's stage-wide count lasts (which it then spends).
StageData::DropConfig* TakeSpecialDrop(GameArea& board, StageData::DropData& rules) {
    // Priority is the outer loop, so the order of the configs only decides between two of the same
    // element. Block returns at its own place in the list, so elements ranked after it are not
    // reached where the rules hold a Block config.
    for (GameElements priority : ElementTable::SpecialDropPrioritylevel) {
        for (StageData::DropConfig& config : rules.specialDropConfigs) {
            if (config.element != priority) continue;
            if (priority == E::Block) return &config;
            if (board.IsDropFinished(priority)) continue;
            board.ReduceDropCount(priority);
            return &config;
        }
    }
    return nullptr;
}

// With several Block configs the last one wins here, while TakeSpecialDrop hands out the first.
StageData::DropConfig* LastBlockConfig(StageData::DropData& rules) {
    StageData::DropConfig* last = nullptr;
    for (StageData::DropConfig& config : rules.specialDropConfigs) {
        if (config.element == E::Block) last = &config;
    }
    return last;
}

}  // namespace

bool GameArea::CreateBlock(int x, int y, int birthX, int birthY, bool avoidLine, bool init) {
    if (!HasGridDatas(x, y, false)) return false;
    const bool finished = PlayHost().IsStageFinish();
    GameElements element = E::Block;
    int hp = 1;
    TBlockColor color = TBlockColor::None;
    bool colored = false;

    if (avoidLine) {
        if (!finished && !init) return false;
    } else if ((finished && StageType != stagedata::StageType::TimeReward) || init) {
        // The end phase and the opening fill place plain pieces only.
    } else {
        if (!CheckPosAvailable(birthX, birthY)) return false;
        StageData::DropData* rules = DropData.TryGetValue(Position::ToInt(birthX, birthY));
        if (!rules) return false;
        StageData::DropConfig* config = nullptr;
        if (UseIntervalDrop) {
            // A normalPercent of 1 means special every time and takes no random draw. Otherwise a
            // value of 70, say, makes draws 0 to 69 normal and 70 to 99 special.
            const bool special = rules->normalPercent == 1 || m_gameRandom.Range(0, 100) >= rules->normalPercent;
            config = special ? TakeSpecialDrop(*this, *rules) : LastBlockConfig(*rules);
        } else {
            config = rules->GetNormalDropConfig();
        }
        if (!config) return false;
        element = config->element;
        hp = config->hp;
        // A custom list gives a colour even to an element that does not match, and the flag keeps
        // that colour from being replaced afterwards.
        if (rules->HasCustomColorWeight()) {
            color = GetRandomColor(&rules->colorWeight);
            colored = true;
        }
    }
    if (!colored) color = GameRule::IsMatchElement(element) ? GetRandomColor(nullptr) : TBlockColor::None;

    MakeBlockFree(x, y);
    if (init) {
        // The opening fill picks the colour again to suit what the cage holds; the piece itself is
        // still placed as a Block.
        if (const StageData::IceCageData* cage = IceCages.TryGetValue(Position::ToInt(x, y))) {
            color = GameRule::IsMatchElement(cage->elements) ? GetRandomColor(nullptr) : TBlockColor::None;
        }
    }

    LogicBlock* piece = GetFreeCapBlock();
    m_blocks[Ux(x)][Ux(y)] = piece;
    piece->SetElement(element, true);
    piece->area = this;
    piece->color = color;
    piece->hp = hp;
    if (element == E::IceCage) {
        StageData::IceCageData contents;
        contents.color = color;
        SetIceCageElement(*piece, contents);
    }
    if (avoidLine && GameRule::IsMatchElement(element)) {
        const Position at(x, y);
        // The piece is already in m_blocks, because the line test is given only its position. With
        // 4 colours and a start at 3 the loop steps to 4, 1, 2 and back to 3, so it ends even when
        // every colour makes a line.
        for (int tries = 0; tries < ColorCount && IsHaveLine(at); ++tries) piece->color = GetNextColor(piece->color);
    }
    piece->RefreshBlockSprite();
    if (!init) piece->RefreshOrder(y, 0);
    return true;
}

// Set piece.color before calling this, since it is the fallback for contents without a colour of
// their own. Hit points are held between 1 and the element's maximum: 0 becomes 1, and 5 with a
// maximum of 3 becomes 3.
void GameArea::SetIceCageElement(LogicBlock& piece, const StageData::IceCageData& data) {
    piece.subElement = data.elements == E::None ? E::Block : data.elements;
    piece.subElementHp = data.hp < 1 ? 1 : std::min(data.hp, GameRule::GetElementMaxHp(piece.subElement));
    if (data.color != TBlockColor::None) {
        piece.subElementColor = data.color;
    } else if (GameRule::PreSettingColorBlocks(piece.subElement)) {
        piece.subElementColor = piece.color != TBlockColor::None ? piece.color : GetRandomColor(nullptr);
    } else {
        piece.subElementColor = TBlockColor::None;
    }
}

// ---- Stage-wide drop counts ----

bool GameArea::IsDropFinished(GameElements element) const {
    // An element without an entry counts as finished, so TakeSpecialDrop passes over it.
    for (const StageData::TotalDropCount& entry : DropCountData) {
        if (entry.element == element) return entry.totalCount < 1;
    }
    return true;
}

void GameArea::ReduceDropCount(GameElements element) {
    for (StageData::TotalDropCount& entry : DropCountData) {
        if (entry.element == element) entry.totalCount -= 1;
    }
}

// ---- Colours ----

TBlockColor GameArea::GetRandomColor(const std::vector<int>* customWeight) {
    // Entries are colour numbers and repeats act as weights: {1, 1, 2} gives colour 1 two times in
    // three. An empty list, even a custom one, falls through to a draw over 1 to ColorCount.
    const std::vector<int>* list = customWeight;
    if (!list) list = PlayHost().GetUseSubWeight() ? &SubColorWeight : &ColorWeight;
    if (!list->empty()) {
        const int drawn = (*list)[Ux(m_gameRandom.Range(0, static_cast<int>(list->size())))];
        return static_cast<TBlockColor>(drawn);
    }
    // The loader accepts only stages of 1 to 6 colours; the guard keeps a hand-made board safe.
    const int colors = ColorCount >= 1 ? ColorCount : 1;
    return static_cast<TBlockColor>(m_gameRandom.Next() % colors + 1);
}

TBlockColor GameArea::GetNextColor(TBlockColor color) const {
    const int colors = ColorCount >= 1 ? ColorCount : 1;
    return static_cast<TBlockColor>(ToInt(color) % colors + 1);
}

int GameArea::GetFreeBlockCount() const {
    int count = 0;
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            const LogicBlock* piece = m_blocks[Ux(x)][Ux(y)];
            if (piece && HasGridDatas(x, y, false) && piece->element == E::Block && piece->ExchangeAble(x, y)) ++count;
        }
    }
    return count;
}

bool GameArea::InitSubWeight() {
    SubColorWeight.clear();
    lastAddCount = 0;
    BoardPlayHost& play = PlayHost();
    int extra = 0;
    if (play.ProtectRookiesOn() && play.SameStageFailCount() > 6) {
        play.OnDynamicWeightsOpen();
        extra = 2;
    } else {
        const int free = GetFreeBlockCount();
        // More than 30 free pieces get no help, 21 to 30 get one extra entry, and 20 or fewer get
        // two.
        if (free > 30) return false;
        extra = free < 21 ? 2 : 1;
    }
    lastAddCount = extra;

    std::array<int, ToInt(TBlockColor::MaxCount) + 1> candidates{};
    int candidateCount = 0;
    if (!ColorWeight.empty()) {
        SubColorWeight = ColorWeight;
        std::array<int, ToInt(TBlockColor::MaxCount) + 1> occurs{};
        for (int c : ColorWeight) {
            if (c >= 1 && c <= ToInt(TBlockColor::MaxCount)) ++occurs[Ux(c)];
        }
        int most = 0;
        for (int c = 1; c <= ToInt(TBlockColor::MaxCount); ++c) most = std::max(most, occurs[Ux(c)]);
        for (int c = 1; c <= ToInt(TBlockColor::MaxCount); ++c) {
            // All colours tied for the most entries are candidates. From {1, 2, 2, 3, 3} either 2
            // or 3 is drawn; if it is 3 and extra is 2, the list becomes {1, 2, 2, 3, 3, 3, 3},
            // which lifts colour 3 from 2 in 5 to 4 in 7.
            if (occurs[Ux(c)] == most) candidates[Ux(candidateCount++)] = c;
        }
    } else {
        for (int c = 1; c <= ColorCount && c <= ToInt(TBlockColor::MaxCount); ++c) {
            SubColorWeight.push_back(c);
            candidates[Ux(candidateCount++)] = c;
        }
    }
    if (candidateCount == 0) return true;
    const int boosted = candidates[Ux(m_gameRandom.Range(0, candidateCount))];
    for (int i = 0; i < extra; ++i) SubColorWeight.push_back(boosted);
    return true;
}

// OnDropEnd calls this while the helped list is in use and stores the result as the new on or off
// state. Help can only stay, shrink or end here; it does not grow back when free pieces become
// scarce again.
bool GameArea::SetSubWeight() {
    BoardPlayHost& play = PlayHost();
    if (play.ProtectRookiesOn() && play.SameStageFailCount() > 6) return true;
    const int free = GetFreeBlockCount();
    if (free > 30) return false;
    if (free <= 20) return true;
    if (!SubColorWeight.empty() && lastAddCount == 2) {
        // InitSubWeight pushed the boosted entries last, so this removes one of them. Setting
        // lastAddCount to 1 keeps it from happening twice.
        SubColorWeight.pop_back();
        lastAddCount = 1;
    }
    return true;
}

void GameArea::RefreshCollectBlockColors() {
    needCollectBlockColor.clear();
    for (const StageData::CollectItem& target : CollectTargets) {
        if (target.target == E::Block && !target.IsFinished()) needCollectBlockColor.insert(target.color);
    }
    // Curtains and rockets add the colour of every record they hold, with no test of progress.
    for (const auto& curtain : Curtains.Records()) needCollectBlockColor.insert(curtain.collectItem.color);
    for (const auto& rocket : Rockets.Records()) needCollectBlockColor.insert(rocket.color);
}

bool GameArea::IsCollectBlockColor(TBlockColor color) const {
    return !needCollectBlockColor.empty() && needCollectBlockColor.count(color) > 0;
}

bool GameArea::HasPreSettingColorBlock(int x, int y) const {
    if (!HasGridDatas(x, y, false)) return false;
    for (GameElements element : GameRule::CanPreSettingColorBlocks) {
        const StageData::GridData* layer = LayerOf(x, y, element);
        if (layer && layer->element == element && layer->color != TBlockColor::None) return true;
    }
    return false;
}
