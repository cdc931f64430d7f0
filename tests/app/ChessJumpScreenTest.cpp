// A chess piece's jump on screen, run as the program on a fixture: stage 13's open board with a
// chess piece at (4, 9). With seed 3 the scripted swap far from it arms the chess check and the
// piece climbs to (4, 8) a few frames later. The launcher and board_sim report the same play,
// and a frame in the middle of the jump shows the chess piece's picture between the two cells
// while its own cell stands empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* const kScript = "swap 1 0 2 0\nstill\n";

struct Rgb {
    int r = 0, g = 0, b = 0;
};

engine::Json LastJsonLine(const std::string& out) {
    const auto start = out.rfind("\n{", out.size() >= 2 ? out.size() - 2 : 0);
    const std::string line = out.substr(start == std::string::npos ? 0 : start + 1);
    auto parsed = engine::ParseJson(line);
    return parsed ? *parsed : engine::Json::object();
}

// The chess piece's picture is a dark disc; the floor is blue; the plain pieces are bright.
bool Dark(Rgb c) { return std::max({c.r, c.g, c.b}) < 60; }
bool Floor(Rgb c) { return c.g > c.r + 10 && c.b > c.g + 20 && c.r > 60 && c.r < 110; }

class ChessJumpScreenTest : public ::testing::Test {
protected:
    test_support::ChildRun Spawn(const std::string& relative, const std::vector<std::string>& args) {
        const std::string name = relative.substr(relative.rfind('/') + 1);
        test_support::ChildOptions options;
        options.outPath = scratch.File(name + ".out");
        options.errPath = scratch.File(name + ".err");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / relative).string(), args, options);
    }
    std::string Fixture() const {
        return (fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/app/fixtures/chess_jump.json").string();
    }
    std::string Script() {
        const std::string path = scratch.File("script.txt");
        std::ofstream(path) << kScript;
        return path;
    }
    test_support::ChildRun Play(int frames, const std::string& shot) {
        std::vector<std::string> args = {"--headless", "--develop", "--data-dir", scratch.File("data"),
                                         "--stage-file", Fixture(), "--seed", "3", "--script", Script(),
                                         "--frames", std::to_string(frames)};
        if (!shot.empty()) {
            args.push_back("--screenshot");
            args.push_back(shot);
        }
        return Spawn("app/hollowtop", args);
    }
    // The screen point of a cell's centre on the full 9 x 11 board (110 pixels a cell, the board
    // centred 100 pixels below the screen's centre), with a vertical offset.
    static int Cx(int x) { return 45 + x * 110 + 55; }
    static int Cy(int y) { return 455 + y * 110 + 55; }
    static Rgb At(const engine::Texture2D& tex, int x, int row) {
        const engine::Color c = tex.GetPixel(x, tex.height() - 1 - row);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }

    test_support::TempDir scratch{"hollowtop-chess-screen"};
};

TEST_F(ChessJumpScreenTest, TheLauncherAndBoardSimPlayTheJumpAlike) {
    const test_support::ChildRun sim =
        Spawn("tools/board_sim/board_sim", {"--stage", Fixture(), "--seed", "3", "--script", Script()});
    ASSERT_EQ(sim.status, 0) << sim.err;
    const test_support::ChildRun shown = Play(900, "");
    ASSERT_EQ(shown.status, 0) << shown.err;
    const engine::Json a = LastJsonLine(sim.out);
    const engine::Json b = LastJsonLine(shown.out);
    for (const char* key : {"cells", "collected", "steps", "result"}) EXPECT_EQ(a[key], b[key]) << key;
    bool climbed = false;
    for (const auto& c : b["cells"])
        if (c["x"] == 4 && c["y"] == 8) climbed = c["block"]["element"] == "Chess";
    EXPECT_TRUE(climbed) << "the chess piece stands one cell higher";
}

TEST_F(ChessJumpScreenTest, MidJumpTheChessPictureIsBetweenItsCellsAndLandsAbove) {
    // The jump starts in frame 22; frame 31 is half-way through the chess piece's 0.3 s flight,
    // before the other piece sets off.
    const std::string mid = scratch.File("mid.png");
    ASSERT_EQ(Play(31, mid).status, 0);
    const auto shot = engine::Texture2D::LoadPNG(mid);
    ASSERT_TRUE(shot);
    const int between = (Cy(8) + Cy(9)) / 2;
    for (int dy : {-10, 0, 10}) EXPECT_TRUE(Dark(At(*shot, Cx(4), between + dy))) << "the flying copy at " << dy;
    EXPECT_TRUE(Floor(At(*shot, Cx(4), Cy(9) + 25))) << "the chess piece's own cell is empty";
    EXPECT_FALSE(Dark(At(*shot, Cx(4), Cy(8) - 25))) << "the piece above still shows until its own flight";
    EXPECT_FALSE(Floor(At(*shot, Cx(4), Cy(8) - 25)));

    const std::string landed = scratch.File("landed.png");
    ASSERT_EQ(Play(60, landed).status, 0);
    const auto after = engine::Texture2D::LoadPNG(landed);
    ASSERT_TRUE(after);
    EXPECT_TRUE(Dark(At(*after, Cx(4), Cy(8)))) << "the chess piece shows at its new cell";
    EXPECT_FALSE(Dark(At(*after, Cx(4), Cy(9) - 25)));
    EXPECT_FALSE(Floor(At(*after, Cx(4), Cy(9) - 25))) << "the other piece shows at the old cell";
}

}  // namespace
