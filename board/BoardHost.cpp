#include "board/BoardHost.h"

#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/LogicBlock.h"
#include "framework/tools/logging/GameDebug.h"

void BoardHost::EatBlockFlyCreationElement(const Position&, const Position& to, GameElements element,
                                           TBlockColor color, const std::string&, const std::string&,
                                           std::function<void()> action) {
    GameArea* board = GameArea::Current();
    LogicBlock* piece = board ? board->GetBlock(to.x, to.y) : nullptr;
    if (!piece) return;
    LandFlyCreation(to, piece->id, piece->color, element, color, action);
}

namespace {

// The piece a creation flight emptied: still on its cell, or wherever it has fallen since, found
// by its identity; null once it has left the board.
LogicBlock* FlownPiece(const GameArea& board, const Position& to, int id) {
    LogicBlock* piece = board.GetBlock(to.x, to.y);
    if (piece && (id < 0 || piece->id == id)) return piece;
    if (id < 0) return nullptr;
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            LogicBlock* p = board.GetBlock(x, y);
            if (p && p->id == id) return p;
        }
    }
    return nullptr;
}

}  // namespace

void BoardHost::LandFlyCreation(const Position& to, int id, TBlockColor oldColor, GameElements element,
                                TBlockColor color, const std::function<void()>& action) {
    AddCollect(to.x, to.y, GameElements::Block, oldColor, -1.0f, {});
    GameArea* board = GameArea::Current();
    // A piece emptied for the flight is no longer a block and may fall while the icon flies: it
    // is changed where it stands, so it never stays empty for good.
    LogicBlock* piece = board ? FlownPiece(*board, to, id) : nullptr;
    if (piece) {
        piece->color = color;
        piece->SetElement(element, true);
        piece->hp = GameRule::GetElementMaxHp(element);
        piece->RefreshBlockSprite();
    }
    if (action) action();
}

std::unique_ptr<LogicBlock> StandaloneBoardHost::NewBlock() { return std::make_unique<LogicBlock>(); }

void StandaloneBoardHost::RefreshCollectTarget(int collectIndex, bool arrived) {
    if (collectIndex < 0 || collectIndex >= StageLayout::CollectTargetCount) {
        GameDebug::LogError("GameArea", "RefreshCollectTarget: no collect target " + std::to_string(collectIndex));
        return;
    }
    GameArea* board = GameArea::Current();
    if (!board) return;
    StageData::CollectItem& item = board->CollectTargets[static_cast<std::size_t>(collectIndex)];
    if (arrived) {
        ++item.temp_currentNum;
    } else {
        ++item.temp_targetNum;
    }
}
