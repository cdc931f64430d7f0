// The board drawing's rules without pixels: the border table, the portal markers' turn, the entry
// squeeze, the board camera's size, flip-book frames, and a piece's bump, identity and view reuse
// rules.

#include <cmath>
#include <optional>
#include <set>

#include "tests/game/support/GameTestSupport.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "match/views/ViewComponents.h"

namespace {

using Q = BoardView::Quarter;

// The two straight neighbours decide before the diagonal one. TopLeft with side and diagonal gives
// 5, with vertical and diagonal 9, and the diagonal piece 7 needs both straight neighbours clear.
// With no neighbour on the board the result is 0, no piece.
TEST(BorderTableTest, EachQuarterPicksItsTemplate) {
    struct Case {
        Q quarter;
        bool side, vertical, diagonal;
        int templ;
    };
    const Case cases[] = {
        {Q::TopLeft, true, true, false, 13},     {Q::TopLeft, true, false, true, 5},
        {Q::TopLeft, false, true, true, 9},      {Q::TopLeft, false, false, true, 7},
        {Q::TopLeft, false, false, false, 0},    {Q::BottomLeft, true, true, false, 16},
        {Q::BottomLeft, true, false, false, 6},  {Q::BottomLeft, false, true, false, 2},
        {Q::BottomLeft, false, false, true, 4},  {Q::TopRight, true, true, true, 14},
        {Q::TopRight, true, false, false, 11},   {Q::TopRight, false, true, false, 8},
        {Q::TopRight, false, false, true, 10},   {Q::BottomRight, true, true, false, 15},
        {Q::BottomRight, true, false, false, 12}, {Q::BottomRight, false, true, false, 3},
        {Q::BottomRight, false, false, true, 1}, {Q::BottomRight, false, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardView::AngleTemplate(c.quarter, c.side, c.vertical, c.diagonal), c.templ)
            << "quarter " << static_cast<int>(c.quarter) << " side " << c.side << " vertical " << c.vertical;
    }
}

// The four cells beside the lone cell touch it with two quarters each and the four diagonal cells
// with one, so 4 x 2 + 4 x 1 = 12. The cell to its left, for example, gets its right-hand
// quarters, templates 11 and 12.
TEST(BorderTableTest, LoneCellGetsTwelveQuartersAroundIt) {
    // One board cell at (4, 5) of a 9 x 11 rectangle.
    const auto pieces = BoardView::BorderPieces([](int x, int y) { return x == 4 && y == 5; }, 0, 8, 0, 10);
    // The size is checked before the pieces go into a set, because the set would silently merge a
    // quarter drawn twice.
    ASSERT_EQ(pieces.size(), 12u);
    std::set<std::tuple<int, int, int>> got;  // (dx, dy, template)
    for (const auto& p : pieces) got.insert({p.cell.x - 4, p.cell.y - 5, p.templ});
    const std::set<std::tuple<int, int, int>> want = {
        {-1, 0, 11}, {-1, 0, 12}, {1, 0, 5},   {1, 0, 6},  {0, -1, 2},  {0, -1, 3},
        {0, 1, 9},   {0, 1, 8},   {-1, -1, 1}, {1, -1, 4}, {-1, 1, 10}, {1, 1, 7}};
    EXPECT_EQ(got, want);
}

TEST(BorderTableTest, OnlyDiagonalNeighbourGivesOnePiece) {
    // Cells (0, 0) and (1, 1) of a 2 x 2 rectangle: the off-board (1, 0) and (0, 1) each see two
    // board cells, while (2, 2) sees only (1, 1), diagonally.
    const auto isBoard = [](int x, int y) { return (x == 0 && y == 0) || (x == 1 && y == 1); };
    // The expectations inside the loop run only for a piece found at (2, 2). The count proves that
    // there was one, and not two. That cell lies one past the inclusive range 0 to 1, so the
    // border must reach outside the board's rectangle.
    int atFarCorner = 0;
    for (const auto& p : BoardView::BorderPieces(isBoard, 0, 1, 0, 1))
        if (p.cell == Position(2, 2)) {
            ++atFarCorner;
            EXPECT_EQ(p.quarter, Q::TopLeft);
            EXPECT_EQ(p.templ, 7);
        }
    EXPECT_EQ(atFarCorner, 1);
}

// The factor is not continuous: it falls from 0.7 to 0.55 just past a quarter, hence the case at
// 0.2501. A piece fully inside ends at 0.825 x 0.6 + 0.55 = 1.045, a little wider than its normal
// width.
TEST(EntrySqueezeTest, WidthFactorByPartInside) {
    struct Case {
        float inside, factor;
    };
    // 0.7 while at most a quarter is inside, then from 0.55 up as the piece comes in.
    const Case cases[] = {{0.0f, 0.7f}, {0.25f, 0.7f}, {0.2501f, 0.55f}, {1.0f, (1.1f - 0.275f) * 0.6f + 0.55f}};
    for (const Case& c : cases) EXPECT_NEAR(BoardView::EntryWidthFactor(c.inside), c.factor, 1e-3f) << c.inside;
}

// The larger of two needs wins, both scaled by 55. At aspect 0.4 the width needs 9.4 / 0.4 = 23.5,
// more than the height's 19, so 23.5 x 55 = 1292.5. At 1080 / 1920 the width needs about 16.7, so
// the height decides: 19 x 55 = 1045.
TEST(MatchCameraTest, SizeKeepsCellsOnScreen) {
    EXPECT_NEAR(AdaptationMatchCamera::SizeFor(0.4f, 9.4f, 19.0f), 1292.5f, 1e-2f);
    EXPECT_NEAR(AdaptationMatchCamera::SizeFor(1080.0f / 1920.0f, 9.4f, 19.0f), 1045.0f, 1e-2f);
}

TEST(FlipBookTest, FramesAndEnd) {
    FlipBook loop;
    loop.prefix = "fire";
    loop.frameCount = 6;
    loop.curFrame = 3;
    // The first change after counter 3 shows frame 5.
    EXPECT_EQ(loop.Step(1.0f, 0.1f), "fire5");
    EXPECT_EQ(loop.Step(1.05f, 0.1f), "") << "within the interval nothing changes";
    // With a single frame and no loop, the first step already runs past the end, so it hands back
    // the default sprite and stops the playback.
    FlipBook once;
    once.prefix = "p";
    once.frameCount = 1;
    once.bLoop = false;
    once.defaultSprite = "rest";
    EXPECT_EQ(once.Step(5.0f, 0.1f), "rest");
    EXPECT_FALSE(once.isPlaying);
    // A frame count of zero is raised to one, so that stepping has at least one frame to work
    // with.
    FlipBook broken;
    broken.frameCount = 0;
    broken.CheckFrameCount("Effect_Test");
    EXPECT_EQ(broken.frameCount, 1);
}

// Pieces with views need a board view; these run on the rule side of a GameBlock.
class GameBlockTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(Start(FullStage(1)));
        // The piece is not placed on the board. It is given the board as its area because its
        // bumps are timed by the board's clock.
        piece.area = &Board();
    }
    // Sets the board's clock by hand. No frame runs in these tests after the set-up, so the time
    // stays exactly where it was put until the next call.
    void At(float t) { Board().CurTime = t; }
    GameBlock piece;
};

// A bump lasts 0.8 s divided by its power, and its reach shrinks in the same way: at speed 50 it
// is 0.2 x 50 / 1 = 10 units at power 1 and 5 units at power 2.
TEST_F(GameBlockTest, BumpLengthFollowsPower) {
    struct Case {
        float power, length;
    };
    for (const Case c : {Case{1.0f, 0.8f}, Case{2.0f, 0.4f}}) {
        At(10.0f);
        piece.AddImpact({50.0f, 0.0f}, 0.0f, c.power);
        EXPECT_NEAR(piece.m_impactEndTime - piece.m_impactStartTime, c.length, 1e-4f);
        // Halfway it is farthest out, 0.2 x speed / power.
        At(piece.m_impactStartTime + c.length / 2.0f);
        piece.Update();
        EXPECT_NEAR(piece.m_impactMove.x, 0.2f * 50.0f / c.power, 1e-2f);
        // The bump has to be finished by an update past its end. The next case reuses the same
        // piece, and a piece still bumping would ignore the new bump.
        At(piece.m_impactEndTime + 0.01f);
        piece.Update();
        EXPECT_TRUE(piece.bImpactEnd);
        EXPECT_FALSE(piece.IsImpacting());
    }
}

TEST_F(GameBlockTest, BumpWhileBumpingIsIgnored) {
    At(1.0f);
    piece.AddImpact({10.0f, 0.0f}, 0.0f, 1.0f);
    const float end = piece.m_impactEndTime;
    // At power 4 this bump would last 0.2 s instead of 0.8 s, so the end time would differ if it
    // had replaced the running one.
    piece.AddImpact({500.0f, 0.0f}, 0.0f, 4.0f);
    EXPECT_EQ(piece.m_impactEndTime, end);
}

TEST_F(GameBlockTest, BumpWithoutSpeedOrPowerEndsAtOnce) {
    struct Case {
        engine::Vector2 speed;
        float power;
    };
    for (const Case c : {Case{{0.0f, 0.0f}, 1.0f}, Case{{30.0f, 0.0f}, 0.0f}}) {
        At(2.0f);
        piece.AddImpact(c.speed, 0.0f, c.power);
        // The length is divided by the power, so a power of zero could give an endless bump. This
        // is asserted before the clock moves on.
        ASSERT_TRUE(std::isfinite(piece.m_impactEndTime));
        At(piece.m_impactStartTime + 0.001f);
        piece.Update();
        EXPECT_FALSE(piece.IsImpacting()) << "power " << c.power;
    }
}

// A new piece counts as in use, so the first free succeeds. Making it active clears its element to
// None, and a second call leaves it in use.
TEST_F(GameBlockTest, FreeAndActiveOnlyOnce) {
    const int id = piece.id;
    EXPECT_TRUE(piece.MakeFree());
    EXPECT_NE(piece.id, id);
    const int freed = piece.id;
    EXPECT_FALSE(piece.MakeFree()) << "a free piece is refused";
    EXPECT_EQ(piece.id, freed) << "the identity changes only on a successful free";
    piece.MakeActive();
    EXPECT_TRUE(piece.m_using);
    EXPECT_EQ(piece.Element(), GameElements::None);
    piece.MakeActive();
    EXPECT_TRUE(piece.m_using);
}

}  // namespace

namespace {

// The square ring at distance d holds 8 x d cells: 16 at distance 2 and 24 at distance 3, less the
// refused (7, 5). The speed is the offset from the bomb times 50 or 25, so a cell straight to the
// right gets 100 in the near ring and 75 in the far one. The delays are 0.4 s and 0.5 s, so the
// push travels outwards.
TEST(BoardEffectTest, BumpRingFactorsByDistance) {
    // A bomb at (4, 5) eating one ring and pushing two more.
    const auto bumps = BoardView::BumpRing(4, 5, 1, 2, 0.2f, 0.1f, [](int x, int y) { return !(x == 7 && y == 5); });
    int ring2 = 0, ring3 = 0;
    for (const auto& b : bumps) {
        const int d = std::max(std::abs(b.cell.x - 4), std::abs(b.cell.y - 5));
        ASSERT_GE(d, 2);
        ASSERT_LE(d, 3);
        const float factor = d == 3 ? 25.0f : 50.0f;
        EXPECT_FLOAT_EQ(b.speed.x, factor * static_cast<float>(b.cell.x - 4));
        EXPECT_FLOAT_EQ(b.speed.y, factor * static_cast<float>(b.cell.y - 5));
        EXPECT_NEAR(b.delay, 0.2f + 0.1f * static_cast<float>(d), 1e-5f);
        EXPECT_FALSE(b.cell == Position(7, 5)) << "a piece that cannot drop is not pushed";
        (d == 2 ? ring2 : ring3)++;
    }
    EXPECT_EQ(ring2, 16);
    EXPECT_EQ(ring3, 24 - 1);
}

TEST(BoardEffectTest, RainbowBeamLengthAndTurn) {
    const auto [angle, length] = BoardView::RainbowBeam(Position(0, 0), Position(3, 4));
    EXPECT_NEAR(length, 500.0f, 1e-3f);
    // Down and to the right of straight up: between 90 and 180 degrees clockwise, that is
    // between 180 and 270 counter-clockwise.
    EXPECT_GT(angle, 180.0f);
    EXPECT_LT(angle, 270.0f);
    EXPECT_NEAR(BoardView::RainbowBeam(Position(2, 5), Position(2, 1)).first, 0.0f, 1e-3f) << "straight up";
}

}  // namespace

namespace {

// A portal marker turns toward the one open side of its cell, else along the cell's drop path.
class PortalRotationTest : public boardtest::BoardTest {};

// An off-board neighbour outranks the path: with the path running down, a hole below still turns
// the arrival marker to 180. At a hole the two markers point opposite ways, while along a straight
// path they share one angle. When the board does not use path drops, both stay at 0 even beside a
// hole.
TEST_F(PortalRotationTest, MarkersFaceTheirOpenSideOrTheirPath) {
    const Position k(4, 5);
    struct Case {
        const char* what;
        bool pathDrop;
        std::optional<Position> hole;  // the one off-board neighbour
        Position to, from;             // the cell's path target and first source
        float arrival, departure;
    };
    const Case cases[] = {
        {"hole above", true, Position(4, 4), Position(4, 6), Position(4, 4), 0.0f, 180.0f},
        {"hole below", true, Position(4, 6), Position(4, 6), Position(4, 4), 180.0f, 0.0f},
        {"hole right", true, Position(5, 5), Position(4, 6), Position(4, 4), -90.0f, 90.0f},
        {"hole left", true, Position(3, 5), Position(4, 6), Position(4, 4), 90.0f, -90.0f},
        {"path down from above", true, std::nullopt, Position(4, 6), Position(4, 4), 0.0f, 0.0f},
        {"path up from below", true, std::nullopt, Position(4, 4), Position(4, 6), 180.0f, 180.0f},
        {"path right from the left", true, std::nullopt, Position(5, 5), Position(3, 5), 90.0f, 90.0f},
        {"path left from the right", true, std::nullopt, Position(3, 5), Position(5, 5), -90.0f, -90.0f},
        {"no path drops", false, Position(4, 4), Position(5, 5), Position(3, 5), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boardtest::Rows rows(11, "ooooooooo");
        // Rows are indexed by y and then x, while GridDatas below takes x first. The tested cell
        // lies well inside the board, so this hole is its one off-board neighbour.
        if (c.hole) rows[static_cast<std::size_t>(c.hole->y)][static_cast<std::size_t>(c.hole->x)] = '#';
        BindStage(boardtest::StageFromRows(rows));
        board->UsePathDrop = c.pathDrop;
        auto& cell = board->GridDatas[static_cast<std::size_t>(k.x)][static_cast<std::size_t>(k.y)];
        ASSERT_TRUE(cell);
        // The path starts out empty, so the target and first source set next are all that it holds
        // besides defaults.
        cell->Path = StageData::PathData{};
        cell->Path->toGrid = c.to.ToInt();
        cell->Path->fromGrids[0] = c.from.ToInt();
        EXPECT_FLOAT_EQ(BoardView::PortalRotation(*board, k, true), c.arrival);
        EXPECT_FLOAT_EQ(BoardView::PortalRotation(*board, k, false), c.departure);
    }
}

}  // namespace

namespace {

class IceGlowTest : public boardtest::BoardTest {};

// The first case meets every condition, and the others vary it to find the limits: five ice left
// glows and six does not, and an unfinished ice-box target holds the glow back while a finished
// one does not. With the last glow at 0 and an interval of 5 s, a time of 4 is too early.
TEST_F(IceGlowTest, TheIceGlowsOnlyNearTheEndOfItsTargetOnAStillBoard) {
    struct Case {
        const char* what;
        int iceLeft;
        int iceBoxLeft;  // -1: no ice-box target
        bool playing, still;
        float now;
        bool glows;
    };
    const Case cases[] = {
        {"five ice left", 5, -1, true, true, 10.0f, true},
        {"six ice left", 6, -1, true, true, 10.0f, false},
        {"an ice box still open", 5, 1, true, true, 10.0f, false},
        {"the ice box done", 5, 0, true, true, 10.0f, true},
        {"not in play", 5, -1, false, true, 10.0f, false},
        {"pieces moving", 5, -1, true, false, 10.0f, false},
        {"too soon after the last glow", 5, -1, true, true, 4.0f, false},
    };
    BindStage(boardtest::StageFromRows(boardtest::Rows(11, "ooooooooo")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& targets = board->CollectTargets;
        // The targets are cleared for each case because the board is shared by all of them.
        // Otherwise the ice-box target of one case would still be there in the next.
        targets = {};
        targets[0].target = GameElements::Ice;
        targets[0].targetNum = 20;
        // Targets store what was collected, not what is left, so five ice left is entered as 15 of
        // 20.
        targets[0].currentNum = 20 - c.iceLeft;
        if (c.iceBoxLeft >= 0) {
            targets[1].target = GameElements::IceBox;
            targets[1].targetNum = 3;
            targets[1].currentNum = 3 - c.iceBoxLeft;
        }
        EXPECT_EQ(BoardView::IsNeedShowIceEffect(c.playing, c.still, *board, c.now, 0.0f, 5.0f), c.glows);
    }
}

}  // namespace
