// The obstacle stages played to the end of their steps with random accepted swaps: no error line,
// every still board comes to rest, and on every still board the 2 x 2 records, the band tapes,
// hard pipes, curtains and rockets and their elements agree, and no curtain or rocket is left
// waiting for nothing.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../PlayTestSupport.h"
#include "board/BoardSim.h"

namespace {

using E = GameElements;

// Each live record's footprint holds its element, and no cell holds one of these elements
// without a record of its kind covering it; the first disagreement, or empty.
std::string Disagreement(const GameArea& board) {
    std::string problem;
    auto kind = [&](const auto& list) {
        using Record = typename std::decay_t<decltype(list)>::RecordType;
        constexpr E element = Record::kElement;
        for (const Record& r : list.Records()) {
            r.ForEachCell([&](int x, int y) {
                if (problem.empty() && board.HasGridDatas(x, y, false) &&
                    !board.HasGridElement(x, y, element)) {
                    problem = std::string(ElementName(element)) + " record without its element at " +
                              Position(x, y).ToString();
                }
            });
        }
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                if (problem.empty() && board.HasGridElement(x, y, element) && !list.Covering(x, y)) {
                    problem = std::string(ElementName(element)) + " element without a record at " +
                              Position(x, y).ToString();
                }
            }
        }
    };
    kind(board.IceBoxes);
    kind(board.Machines);
    kind(board.ExplodeBoxs);
    kind(board.ColorMachines);
    kind(board.FruitBoxs);
    kind(board.HardMachines);
    kind(board.Bowlings);
    kind(board.JuiceBoxs);
    kind(board.moleBox);
    // A line cell no record owns could never be hit again.
    kind(board.BandTapes);
    kind(board.HardPipes);
    kind(board.Curtains);
    kind(board.Rockets);
    // On a still board every flight has landed: a curtain whose pieces have all landed has opened
    // and left, and a rocket whose pieces have all arrived has fired and left.
    for (const StageData::Curtain& c : board.Curtains.Records()) {
        const StageData::CollectItem& item = c.collectItem;
        if (problem.empty() && (item.temp_currentNum != item.currentNum || item.temp_currentNum >= item.targetNum)) {
            problem = "curtain at " + c.pointStart.ToString() + " waits with " + std::to_string(item.currentNum) +
                      " sent, " + std::to_string(item.temp_currentNum) + " landed of " + std::to_string(item.targetNum);
        }
    }
    for (const StageData::Rocket& r : board.Rockets.Records()) {
        if (problem.empty() && (r.temp_collectCount != r.collectedCount || r.temp_collectCount >= r.count)) {
            problem = "rocket at " + r.point.ToString() + " waits with " + std::to_string(r.collectedCount) +
                      " sent, " + std::to_string(r.temp_collectCount) + " arrived of " + std::to_string(r.count);
        }
    }
    return problem;
}

class ObstacleSoakTest : public boardtest::SimFixture {};

TEST_F(ObstacleSoakTest, ObstacleStagesPlayToTheEndWithRandomSwaps) {
    constexpr float kDt = 1.0f / 60.0f;
    for (int number = 21; number <= 45; ++number) {
        const StageData stage = boardtest::AuthoredStage(number);
        for (int seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE("stage " + std::to_string(number) + " seed " + std::to_string(seed));
            BoardSim::ResetRunState();
            boardtest::CapturedLog log;
            GameLogicCore core;
            ASSERT_TRUE(core.Init(stage, seed));
            BoardSim::Frame(core, kDt);
            std::mt19937 pick(static_cast<unsigned>(seed * 100 + number));
            int moves = 0;
            while (core.Board().leftSteps > 0 && !core.IsStageFinish() && moves < 60) {
                // A random neighbouring pair until the board accepts one, else the hint.
                bool accepted = false;
                for (int tries = 0; tries < 400 && !accepted; ++tries) {
                    const Position p(static_cast<int>(pick() % 9), static_cast<int>(pick() % 11));
                    const Position q = pick() % 2 ? Position(p.x + 1, p.y) : Position(p.x, p.y + 1);
                    accepted = BoardSim::PlayerSwap(core, p, q).result;
                }
                if (!accepted) {
                    if (!core.Help(false)) break;
                    accepted = BoardSim::PlayerSwap(core, core.m_help.p1, core.m_help.p2).result;
                    if (!accepted) break;
                }
                ASSERT_TRUE(BoardSim::RunUntilStill(core, kDt)) << "move " << moves;
                ++moves;
                const std::string problem = Disagreement(core.Board());
                ASSERT_TRUE(problem.empty()) << "move " << moves << ": " << problem;
            }
            EXPECT_GT(moves, 0);
            for (const auto& [level, line] : log.lines) {
                EXPECT_NE(level, engine::LogLevel::Error) << line;
            }
        }
    }
}

}  // namespace
