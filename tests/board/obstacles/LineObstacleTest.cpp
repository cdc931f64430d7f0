// Band tape, hard pipe and grass: board simulator runs of small stages, and the board driven
// frame by frame where two hits must start in one frame or a growth check is asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "../PlayTestSupport.h"
#include "board/BoardSim.h"
#include "board/obstacles/ObstacleTable.h"
#include "engine/json/Json.h"

namespace {

using boardtest::StageFromRows;
using engine::OrderedJson;
using E = GameElements;
using D = TDirection;

// Tests obstacles that lie along a line, through scripted simulator runs read from the JSON report
// and through a bound board whose commands run until it rests. A record holds a start cell, a
// direction and a coverLength that counts the cells beyond the start. Hits shorten the line from
// its far end wherever they land, while a grass growth check lengthens it by one cell at most. The
// report shows the state after the whole script, so the simulator cases vary the number or place
// of hits instead of looking between them.
const boardtest::Rows kFull(11, std::string(9, '.'));

// Works for each record type with these three fields. Length 3 from (2, 2) to the right covers
// four cells, (2, 2) to (5, 2); length 0 covers the start cell alone.
template <class R>
R Line(int x, int y, D dir, int length) {
    R r;
    r.point = {x, y};
    r.growDir = dir;
    r.coverLength = length;
    return r;
}

// Gives -1 when the element is not listed, so an absent target cannot pass for a count of 0.
int Collected(const OrderedJson& j, const std::string& element) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == element) return c["count"].get<int>();
    }
    return -1;
}

// The cells of the report whose layers hold the element.
std::vector<std::pair<int, int>> CellsHolding(const OrderedJson& j, const std::string& element) {
    // Keeps the report's cell order, which the comparisons rely on, and would list a cell twice if
    // two of its layers held the element.
    std::vector<std::pair<int, int>> out;
    for (const OrderedJson& c : j["cells"]) {
        for (const OrderedJson& l : c["layers"]) {
            if (l["element"] == element) out.emplace_back(c["x"].get<int>(), c["y"].get<int>());
        }
    }
    return out;
}

// Every line ends with a newline, the last included, so results can be joined to more script.
std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

class LineSimTest : public boardtest::SimFixture {
protected:
    static OrderedJson Run(const StageData& s, const std::string& script) {
        BoardSimOptions options;
        options.seed = 21;
        boardtest::CapturedLog log;
        const BoardSimResult r = BoardSim::Run(s, script, options);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        for (const auto& [level, line] : log.lines) EXPECT_NE(level, engine::LogLevel::Error) << line;
        BoardSim::ResetRunState();
        return OrderedJson::parse(r.output.empty() ? "{}" : r.output);
    }
};

// A band tape of length 3 from (2, 2) to the right, with a BandTape target.
StageData TapeStage() {
    StageData s = StageFromRows(kFull);
    s.BandTapes.Records().push_back(Line<StageData::BandTape>(2, 2, D::EDir_Right, 3));
    s.CollectTargets[1].target = E::BandTape;
    // A whole tape counts as one, however many cells it covers.
    s.CollectTargets[1].targetNum = 1;
    return s;
}

// Length 3 goes to 2, then 1, leaving three and then two cells. The third hit brings it to 0,
// which removes the tape with both remaining cells and only then counts it.
TEST_F(LineSimTest, ABandTapeShrinksFromItsFarEndOneCellPerHit) {
    using Cells = std::vector<std::pair<int, int>>;
    const struct {
        int hits;
        Cells cells;
        int counted;
    } cases[] = {
        {1, {{2, 2}, {3, 2}, {4, 2}}, 0},
        {2, {{2, 2}, {3, 2}}, 0},
        {3, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        const OrderedJson j = Run(TapeStage(), Repeat("hit 2 2 Bomb", c.hits));
        EXPECT_EQ(CellsHolding(j, "BandTape"), c.cells);
        EXPECT_EQ(Collected(j, "BandTape"), c.counted);
        if (c.cells.empty()) {
            EXPECT_FALSE(j.contains("obstacles"));
        } else {
            // The start cell is not part of coverLength, so three covered cells mean a length of
            // 2.
            EXPECT_EQ(j["obstacles"][0]["coverLength"], static_cast<int>(c.cells.size()) - 1);
        }
    }
}

// The start, a middle and the far cell are each hit once, and (5, 2) is the one emptied every
// time, for pipe and tape alike.
TEST_F(LineSimTest, AHitAnywhereOnTheLineEmptiesTheFarCell) {
    for (const char* at : {"2 2", "3 2", "5 2"}) {
        SCOPED_TRACE(at);
        for (const bool pipe : {false, true}) {
            StageData s = StageFromRows(kFull);
            if (pipe) {
                s.HardPipes.Records().push_back(Line<StageData::HardPipe>(2, 2, D::EDir_Right, 3));
            } else {
                s.BandTapes.Records().push_back(Line<StageData::BandTape>(2, 2, D::EDir_Right, 3));
            }
            const OrderedJson j = Run(s, std::string("hit ") + at + " Bomb\n");
            const std::vector<std::pair<int, int>> left{{2, 2}, {3, 2}, {4, 2}};
            EXPECT_EQ(CellsHolding(j, pipe ? "HardPipe" : "BandTape"), left) << (pipe ? "pipe" : "tape");
        }
    }
}

// One hit shortens one line only, even where two share the cell. The first record drops from 2 to
// 1 and gives up (3, 1); the second still covers that cell at its full length.
TEST_F(LineSimTest, OverlappingLinesServeTheSharedCellInFileOrder) {
    StageData s = StageFromRows(kFull);
    // The first runs (1, 1) to (3, 1); the second (3, 0) to (3, 2), crossing it at (3, 1).
    s.BandTapes.Records().push_back(Line<StageData::BandTape>(1, 1, D::EDir_Right, 2));
    s.BandTapes.Records().push_back(Line<StageData::BandTape>(3, 0, D::EDir_Down, 2));
    const OrderedJson j = Run(s, "hit 3 1 Bomb\n");
    ASSERT_EQ(j["obstacles"].size(), 2u);
    EXPECT_EQ(j["obstacles"][0]["coverLength"], 1);
    EXPECT_EQ(j["obstacles"][1]["coverLength"], 2);
    // The anchor proves that the untouched entry is the vertical tape, not the first one
    // reordered.
    EXPECT_EQ(j["obstacles"][1]["anchor"], OrderedJson::parse(R"({"x":3,"y":0})"));
}

// ---- The board frame by frame ----

class LinePlayTest : public boardtest::PlayTest {
protected:
    // The pieces are laid without matches so that nothing but the test's own commands hits the
    // obstacles.
    void Bind(const StageData& s) {
        BindStage(s);
        Place(NoMatchRows());
        board->ClearArea();
    }
    // The cells holding the element, column by column.
    std::vector<Position> Holding(E element) {
        std::vector<Position> out;
        for (int x = 0; x < StageLayout::BlockCountX; ++x) {
            for (int y = 0; y < StageLayout::BlockCountY; ++y) {
                if (board->HasGridElement(x, y, element)) out.emplace_back(x, y);
            }
        }
        return out;
    }
};

// If both hits chose their cell from the unshortened line, they would both take (4, 5). Instead
// one takes (4, 5) and the other (4, 4), so the length goes from 3 to 1.
TEST_F(LinePlayTest, HitsMadeInOneFrameEmptyOneDistinctCellEach) {
    // A vertical tape (4, 2) to (4, 5) crossed by two row sweeps whose hits end 0.2 s late, so
    // the second starts before the first has shortened the line.
    StageData s = StageFromRows(kFull);
    s.BandTapes.Records().push_back(Line<StageData::BandTape>(4, 2, D::EDir_Down, 3));
    Bind(s);
    for (int row : {3, 4}) {
        // Both commands start before any frame is run, and each hits the tape in a different row.
        board->CreateEatCommand(Position(4, row), Position(0, row).GetMegaPosition(), E::None)
            .SetHitBy(HitType::LineBomb)
            .EndDelay(0.2f)
            .Start();
    }
    ASSERT_TRUE(RunUntilRest());
    ASSERT_EQ(board->BandTapes.Count(), 1);
    EXPECT_EQ(board->BandTapes.bandTypes()[0].coverLength, 1);
    const std::vector<Position> left{{4, 2}, {4, 3}};
    EXPECT_EQ(Holding(E::BandTape), left);
    // The rest of the line can still be hit away.
    board->CreateEatCommand(Position(4, 3), Position(1, 1).GetMegaPosition(), E::None).SetHitBy(HitType::Bomb).Start();
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(board->BandTapes.Count(), 0);
    EXPECT_TRUE(Holding(E::BandTape).empty());
}

using Grass = obstacles::GrowGrassRules;

// A hit does two things: it shortens the grass and sets hitInStep. The next Grow call spends that
// flag instead of growing, so growth resumes one call later.
TEST_F(LinePlayTest, GrassGrowsIntoAFreePieceCellUnlessHitThatMove) {
    StageData s = StageFromRows(kFull);
    s.GrowGrasses.Records().push_back(Line<StageData::GrowGrass>(2, 5, D::EDir_Right, 0));
    Bind(s);
    StageData::GrowGrass& g = board->GrowGrasses.growGrasses()[0];
    // Grow picks from the set of free cells and removes what it takes, so the set is rebuilt
    // before each call.
    board->RefreshPublicCanUsePosList();
    Grass::Grow(*board, board->GrowGrasses);
    EXPECT_EQ(g.coverLength, 1);
    EXPECT_EQ(board->m_normalPosList.count(Position::ToInt(3, 5)), 0u);  // taken from the free set

    board->CreateEatCommand(Position(2, 5), Position(2, 5).GetMegaPosition(), E::None).SetHitBy(HitType::Bomb).Start();
    ASSERT_TRUE(RunUntilRest());
    // The bomb takes the grown cell (3, 5) away again, from length 1 to 0, although it struck the
    // start cell.
    EXPECT_EQ(g.coverLength, 0);
    EXPECT_TRUE(g.hitInStep);
    EXPECT_TRUE(board->HasGridElement(2, 5, E::GrowGrass));  // never taken off by a hit

    board->RefreshPublicCanUsePosList();
    Grass::Grow(*board, board->GrowGrasses);  // the move that hit it
    EXPECT_EQ(g.coverLength, 0);
    EXPECT_FALSE(g.hitInStep);
    board->RefreshPublicCanUsePosList();
    Grass::Grow(*board, board->GrowGrasses);  // the next move
    EXPECT_EQ(g.coverLength, 1);
}

// Five grasses grow in a single call, each blocked or allowed by the one cell ahead of it. The
// rightmost column is 8, so the first has no cell to enter.
TEST_F(LinePlayTest, GrassStopsAtTheEdgeAHoleOrACoveredPiece) {
    boardtest::Rows rows = kFull;
    // Rows are indexed by y and then x, so this is the cell (4, 5), just right of the second
    // grass.
    rows[5][4] = '#';
    StageData s = StageFromRows(rows);
    s.GrowGrasses.Records().push_back(Line<StageData::GrowGrass>(8, 1, D::EDir_Right, 0));  // edge
    s.GrowGrasses.Records().push_back(Line<StageData::GrowGrass>(3, 5, D::EDir_Right, 0));  // hole
    s.GrowGrasses.Records().push_back(Line<StageData::GrowGrass>(0, 8, D::EDir_Up, 0));     // covered
    // This grass and the next both face (4, 9). The earlier record takes it and reaches length 1;
    // the later one finds it no longer free and stays at 0.
    s.GrowGrasses.Records().push_back(Line<StageData::GrowGrass>(5, 9, D::EDir_Left, 0));   // shared
    s.GrowGrasses.Records().push_back(Line<StageData::GrowGrass>(3, 9, D::EDir_Right, 0));  // shared
    boardtest::PutLayer(s, 0, 7, E::Cage);
    BindStage(s);
    boardtest::Rows pieces = NoMatchRows();
    // The piece layout must show the same hole as the stage.
    pieces[5][4] = '#';
    Place(pieces);
    board->ClearArea();
    board->RefreshPublicCanUsePosList();
    Grass::Grow(*board, board->GrowGrasses);
    std::vector<int> lengths;
    for (const StageData::GrowGrass& g : board->GrowGrasses.growGrasses()) lengths.push_back(g.coverLength);
    EXPECT_EQ(lengths, (std::vector<int>{0, 0, 0, 1, 0}));
}

}  // namespace
