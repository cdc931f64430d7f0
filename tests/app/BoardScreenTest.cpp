// The level on screen, run as the program: a headless develop run plays a script through the
// level launcher's injected touches and writes the last frame, and pixel probes check what the
// board model says is there. The same script played by board_sim and by the launcher gives the
// same report.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using RunOutput = test_support::ChildRun;
using test_support::ReadFile;

RunOutput Spawn(const std::string& relative, const std::vector<std::string>& args, const test_support::TempDir& scratch) {
    const std::string name = relative.substr(relative.rfind('/') + 1);
    test_support::ChildOptions options;
    options.outPath = scratch.File(name + ".out");
    options.errPath = scratch.File(name + ".err");
    return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / relative).string(), args, options);
}

fs::path StageFile(int n) { return fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles/datas/stage" / ("stage" + std::to_string(n) + "_1.json"); }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A screenshot probed by image rows from the top, as the board's rows run.
class Shot {
public:
    explicit Shot(const std::string& path) : m_tex(engine::Texture2D::LoadPNG(path)) {}
    bool ok() const { return m_tex != nullptr; }
    Rgb At(int x, int row) const {
        const engine::Color c = m_tex->GetPixel(x, m_tex->height() - 1 - row);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }

private:
    std::shared_ptr<engine::Texture2D> m_tex;
};

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The centre colour of a piece sprite as the art generator drew it.
Rgb PieceCentre(int color) {
    const auto tex = engine::Texture2D::LoadPNG(
        (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "generated/art/pieces" / ("item" + std::to_string(color) + ".png")).string());
    if (!tex) return {};
    const engine::Color c = tex->GetPixel(tex->width() / 2, tex->height() / 2);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Screen geometry of a board: the used rectangle is centred on the board node, which the board
// camera (one world unit a pixel, 110 per cell) shows 100 pixels below the screen's centre.
struct Geometry {
    int xStart = 99, xEnd = -1, yStart = 99, yEnd = -1;
    explicit Geometry(const engine::Json& report) {
        for (const auto& c : report["cells"]) {
            xStart = std::min(xStart, c["x"].get<int>());
            xEnd = std::max(xEnd, c["x"].get<int>());
            yStart = std::min(yStart, c["y"].get<int>());
            yEnd = std::max(yEnd, c["y"].get<int>());
        }
    }
    int Left() const { return 540 - (xEnd - xStart + 1) * 55; }
    int Top() const { return 1060 - (yEnd - yStart + 1) * 55; }
    int Cx(int x) const { return Left() + (x - xStart) * 110 + 55; }
    int Cy(int y) const { return Top() + (y - yStart) * 110 + 55; }
};

engine::Json LastJsonLine(const std::string& out) {
    const auto start = out.rfind("\n{", out.size() >= 2 ? out.size() - 2 : 0);
    const std::string line = out.substr(start == std::string::npos ? 0 : start + 1);
    auto parsed = engine::ParseJson(line);
    return parsed ? *parsed : engine::Json::object();
}

class BoardScreenTest : public ::testing::Test {
protected:
    RunOutput Play(const std::vector<std::string>& extra, const std::string& script, int frames, const std::string& shot) {
        const std::string scriptPath = scratch.File("script.txt");
        std::ofstream(scriptPath) << script;
        std::vector<std::string> args = {"--headless", "--develop", "--data-dir", scratch.File("data"), "--script",
                                         scriptPath, "--frames", std::to_string(frames)};
        if (!shot.empty()) {
            args.push_back("--screenshot");
            args.push_back(shot);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return Spawn("app/hollowtop", args, scratch);
    }
    test_support::TempDir scratch{"hollowtop-board-screen"};
};

TEST_F(BoardScreenTest, StageInPlayShowsTheBoardModel) {
    const std::string shot = scratch.File("stage-in-play.png");
    // Stage 7 with seed 3: the swap makes a column of three in column 0, whose cells refill from
    // above while the rest of the board stands.
    const RunOutput r = Play({"--stage", "7", "--seed", "3"}, "swap 0 8 0 9\n", 45, shot);
    ASSERT_EQ(r.status, 0) << r.err;
    const engine::Json report = LastJsonLine(r.out);
    ASSERT_TRUE(report.contains("pieces")) << r.out;
    const Shot png(shot);
    ASSERT_TRUE(png.ok());
    const Geometry g(report);

    int resting = 0, falling = 0;
    for (const auto& p : report["pieces"]) {
        const int x = p["x"].get<int>(), y = p["y"].get<int>();
        if (!p["rest"].get<bool>()) {
            ++falling;
            continue;
        }
        ++resting;
        const Rgb want = PieceCentre(p["color"].get<int>());
        const Rgb got = png.At(g.Cx(x), g.Cy(y));
        EXPECT_LE(Distance(got, want), 30) << "cell (" << x << ", " << y << ") colour " << p["color"].get<int>();
    }
    EXPECT_GT(resting, 40);
    EXPECT_GT(falling, 0) << "the refill is still under way";

    // Floor tiles alternate: a cell's lower-left corner matches its diagonal neighbour's and
    // differs from its side neighbour's.
    const auto corner = [&](int x, int y) { return png.At(g.Cx(x) - 50, g.Cy(y) + 50); };
    EXPECT_LE(Distance(corner(4, 2), corner(5, 3)), 6);
    EXPECT_GT(Distance(corner(4, 2), corner(5, 2)), 6);

    // A border piece at the board's outer top-left corner.
    const Rgb background = png.At(20, 20);
    bool border = false;
    for (int d = 1; d <= 12 && !border; ++d) border = Distance(png.At(g.Left() - d, g.Top() - d), background) > 30;
    EXPECT_TRUE(border);

    // The pieces entering column 0 are cut by the board mask: above the border only the
    // background shows, as above the columns where nothing falls.
    for (int row = g.Top() - 120; row < g.Top() - 20; row += 10) {
        EXPECT_LE(Distance(png.At(g.Cx(0), row), png.At(g.Cx(8), row)), 6) << "row " << row;
    }
}

TEST_F(BoardScreenTest, LauncherAndBoardSimReportTheSamePlay) {
    const std::string script = "swap 0 8 0 9\nstill\nswap 4 3 4 4\nstill\n";
    const std::string scriptPath = scratch.File("sim-script.txt");
    std::ofstream(scriptPath) << script;
    const RunOutput sim = Spawn("tools/board_sim/board_sim",
                          {"--stage", StageFile(7).string(), "--seed", "3", "--script", scriptPath}, scratch);
    ASSERT_EQ(sim.status, 0) << sim.err;
    const RunOutput shown = Play({"--stage", "7", "--seed", "3"}, script, 900, "");
    ASSERT_EQ(shown.status, 0) << shown.err;
    const engine::Json a = LastJsonLine(sim.out);
    const engine::Json b = LastJsonLine(shown.out);
    for (const char* key : {"cells", "collected", "steps", "result"}) EXPECT_EQ(a[key], b[key]) << key;
}

}  // namespace

namespace {

TEST_F(BoardScreenTest, SpecialCombinationShowsTheCrossBlast) {
    // Two line pieces side by side at (3, 5) and (4, 5) on a board of four colours without a match;
    // a few frames after the swap the blast runs along row 5 and column 4.
    const std::string shot = scratch.File("special-combination.png");
    const std::string fixture =
        (fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/app/fixtures/special-combination.json").string();
    const RunOutput r = Play({"--stage-file", fixture, "--seed", "1"}, "swap 3 5 4 5\n", 22, shot);
    ASSERT_EQ(r.status, 0) << r.err;
    const engine::Json report = LastJsonLine(r.out);
    ASSERT_TRUE(report.contains("pieces")) << r.out;
    const Shot png(shot);
    ASSERT_TRUE(png.ok());
    const Geometry g(report);
    // The blast is a pale, bright band: every channel high.
    const auto bright = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 150; };
    // Between the cells of the row and of the column, where no piece covers the band.
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(bright(png.At(g.Cx(x) + 55, g.Cy(5)))) << "row 5 at column " << x;
    for (int y = 1; y < 9; ++y) EXPECT_TRUE(bright(png.At(g.Cx(4), g.Cy(y) + 55))) << "column 4 at row " << y;
    // Away from the cross the pieces of the board model.
    int probed = 0;
    for (const auto& p : report["pieces"]) {
        const int x = p["x"].get<int>(), y = p["y"].get<int>();
        if (x == 4 || y == 5 || !p["rest"].get<bool>() || p["element"] != "Block") continue;
        ++probed;
        EXPECT_LE(Distance(png.At(g.Cx(x), g.Cy(y)), PieceCentre(p["color"].get<int>())), 30) << x << ", " << y;
        EXPECT_FALSE(bright(png.At(g.Cx(x) + 55, g.Cy(y) + 55))) << "no blast at " << x << ", " << y;
    }
    EXPECT_GT(probed, 40);
}

TEST_F(BoardScreenTest, ATappedPieceIsFramed) {
    // Stage 1 with seed 3: one tap on the piece of cell (4, 5), at the centre of the board.
    const std::string rec = scratch.File("tap.rec");
    const std::string shot = scratch.File("picked.png");
    std::ofstream(rec) << "hollowtop-input 1\n150 down 0 540 860 0 0 -\n152 up 0 540 860 0 0 -\n";
    const RunOutput r = Play({"--stage", "1", "--seed", "3", "--replay", rec}, "frames 100\n", 200, shot);
    ASSERT_EQ(r.status, 0) << r.err;
    const engine::Json report = LastJsonLine(r.out);
    ASSERT_TRUE(report.contains("pieces")) << r.out;
    const Geometry g(report);
    const Shot png(shot);
    ASSERT_TRUE(png.ok());
    // The frame is a pale yellow ring inside the cell's edges, around the piece it picks.
    const auto frame = [](Rgb c) { return c.r > 225 && c.g > 215 && c.b > 90 && c.b < 190; };
    EXPECT_TRUE(frame(png.At(g.Cx(4), g.Cy(5) - 50))) << "its top edge";
    EXPECT_TRUE(frame(png.At(g.Cx(4) - 48, g.Cy(5)))) << "its left edge";
    EXPECT_FALSE(frame(png.At(g.Cx(4), g.Cy(5)))) << "the piece stays seen inside it";
    EXPECT_FALSE(frame(png.At(g.Cx(5), g.Cy(5) - 50))) << "no frame on the neighbour";
}

}  // namespace
