#pragma once
// Shared pieces of the board tests: boards drawn as rows of piece codes, a fixture that binds
// them to a board with a standalone host, and a log capture.
//
// Piece codes, one character per cell, row 0 first, column 0 leftmost; rows may be shorter than
// the board (the rest are holes) and there may be fewer than 11 rows:
//   '#'        no cell (a hole)
//   '.'        a cell without a piece
//   '1'..'6'   a plain block of that colour; '7' a block of the colour MaxCount
//   'a'..'f'   an ice cage of colour 1..6 holding a block
//   'H' 'V' 'B' 'R' 'F'   LineHorizontal, LineVertical, Bomb, Rainbow, FlyBomb
//   'E'        an egg (a block-layer piece without colour)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/BoardHost.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "board/StepTuning.h"
#include "engine/core/Log.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "level/ElementTable.h"
#include "level/StageData.h"

namespace boardtest {

using Rows = std::vector<std::string>;

struct CapturedLog {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    CapturedLog() {
        engine::Log::SetSink([this](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    }
    ~CapturedLog() { engine::Log::SetSink({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    int Errors() const {
        int n = 0;
        for (const auto& [level, line] : lines) n += level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& entry : lines) n += entry.second.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

inline char CodeAt(const Rows& rows, int x, int y) {
    if (y < 0 || y >= static_cast<int>(rows.size())) return '#';
    const std::string& row = rows[static_cast<std::size_t>(y)];
    return x >= 0 && x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : '#';
}

// A valid stage whose cells are the non-hole codes of `rows`; every cell is a birth-free board
// cell with 11 empty layers. Piece codes only say where cells are; the fixture places pieces.
inline StageData StageFromRows(const Rows& rows, int number = 1) {
    StageData s(number);
    s.TotalStep = 20;
    s.ColorCount = 6;
    s.Seed = 7;
    s.CollectTargets[0].target = GameElements::Block;
    s.CollectTargets[0].color = TBlockColor::Color1;
    s.CollectTargets[0].targetNum = 10;
    s.ColorWeight.target = {1, 2, 3, 4, 5, 6};
    s.GridSettings.target.resize(StageLayout::CellCount);
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            if (CodeAt(rows, x, y) == '#') continue;
            *s.Datas.target(x, y) = StageData::DataItem::CreateOne();
            s.GridSettings.target[static_cast<std::size_t>(Position::ToInt(x, y))].target = {1, 0, 0, 0, 0};
        }
    }
    return s;
}

// Writes an element into its default layer of a cell of the stage.
inline void PutLayer(StageData& s, int x, int y, GameElements element, int hp = 1,
                     TBlockColor color = TBlockColor::None, int layer = 0) {
    StageData::DataItem* cell = s.Datas.target(x, y);
    ASSERT_TRUE(cell && !cell->Grids.empty()) << "no cell at " << x << "," << y;
    const int l = layer > 0 ? layer : ElementTable::GetElementLayer(element);
    cell->Grids[static_cast<std::size_t>(l)] = {element, color, hp};
}

// Whether the board's cells hold the same layers and paths as `cells`.
inline bool SameCells(const GameArea& board, const GameArea::Grid<std::optional<StageData::DataItem>>& cells) {
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            const auto& a = board.GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            const auto& b = cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (a.has_value() != b.has_value()) return false;
            if (!a) continue;
            if (a->Grids != b->Grids || a->Path.has_value() != b->Path.has_value()) return false;
            if (a->Path && (a->Path->fromGrids != b->Path->fromGrids || a->Path->toGrid != b->Path->toGrid)) return false;
        }
    }
    return true;
}

// Binds stages to a fresh board with a standalone host and places pieces by code.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameDebug::CloseLog = true;
        Timer::s_currentGameTime = 0.0f;
        StageStepTuning::SetCurrent(nullptr);
        board = std::make_unique<GameArea>(&host);
        board->Init();
    }
    void TearDown() override {
        board.reset();
        StageStepTuning::SetCurrent(nullptr);
        GameDebug::CloseLog = false;
    }

    void BindStage(const StageData& s, int seed = 5) { ASSERT_TRUE(board->RefreshStageData(&s, seed)); }

    // Binds a stage drawn by `rows` and places its pieces.
    void BindRows(const Rows& rows) {
        BindStage(StageFromRows(rows));
        Place(rows);
    }

    // Frees every piece of the board, then places the pieces of `rows`.
    void Place(const Rows& rows) {
        for (int x = 0; x < StageLayout::BlockCountX; ++x) {
            for (int y = 0; y < StageLayout::BlockCountY; ++y) {
                board->MakeBlockFree(x, y);
                PlaceCode(x, y, CodeAt(rows, x, y));
            }
        }
    }

    LogicBlock* PlacePiece(int x, int y, GameElements element, TBlockColor color, int hp = 1) {
        board->MakeBlockFree(x, y);
        LogicBlock* piece = board->GetFreeCapBlock();
        piece->SetElement(element, false);
        piece->color = color;
        piece->hp = hp;
        board->m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = piece;
        return piece;
    }

    void PlaceCode(int x, int y, char code) {
        if (code >= '1' && code <= '7') {
            PlacePiece(x, y, GameElements::Block, static_cast<TBlockColor>(code - '0'));
        } else if (code >= 'a' && code <= 'f') {
            LogicBlock* cage = PlacePiece(x, y, GameElements::IceCage, static_cast<TBlockColor>(code - 'a' + 1));
            cage->subElement = GameElements::Block;
            cage->subElementColor = cage->color;
            cage->subElementHp = 1;
        } else if (code == 'E') {
            PlacePiece(x, y, GameElements::Egg, TBlockColor::None);
        } else {
            static const std::pair<char, GameElements> kSpecials[] = {
                {'H', GameElements::LineHorizontal}, {'V', GameElements::LineVertical}, {'B', GameElements::Bomb},
                {'R', GameElements::Rainbow},        {'F', GameElements::FlyBomb}};
            for (const auto& [c, e] : kSpecials) {
                if (c == code) PlacePiece(x, y, e, TBlockColor::None);
            }
        }
    }

    StandaloneBoardHost host;
    std::unique_ptr<GameArea> board;
};

}  // namespace boardtest
