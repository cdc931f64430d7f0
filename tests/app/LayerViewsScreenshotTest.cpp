// The obstacle layer views on screen: the game plays a fixture stage that holds one obstacle of
// every layer view kind, writes a headless screenshot, and a probe in every obstacle's footprint
// finds the obstacle's picture rather than the floor, and each obstacle piece of the block layer
// shows the picture of its hp.
//
// Cells are found on the screenshot as the game's touch mapping finds them (GameLogic::CellToScreen
// with the fixture bound, screen y growing upward), at one pixel per world unit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardSim.h"
#include "board/GameArea.h"
#include "engine/render/PixelBuffer.h"
#include "match/GameLogic.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

int RunGame(const std::vector<std::string>& args) {
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, {})
        .status;
}

struct Rgb {
    int r, g, b;
};

Rgb At(const engine::PixelBuffer& shot, int x, int y) {
    const std::uint32_t p = engine::pixel::ToStraight(shot.At(x, y));
    return {static_cast<int>(engine::pixel::R(p)), static_cast<int>(engine::pixel::G(p)),
            static_cast<int>(engine::pixel::B(p))};
}

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The pixel at an offset from the centre of cell (x, y) (the board geometry of the bound fixture).
Rgb CellPixel(const engine::PixelBuffer& shot, int x, int y, int dx, int dy) {
    const engine::Vector2 centre = GameLogic::CellToScreen(Position(x, y));
    return At(shot, static_cast<int>(centre.x) + dx, shot.height() - static_cast<int>(centre.y) + dy);
}

TEST(LayerViewsScreenshot, EveryObstacleKindIsDrawnOverItsFootprint) {
    const test_support::TempDir scratch{"hollowtop-layer-views"};
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    const std::string fixture =
        (std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/app/fixtures/layer_views.json").string();
    const std::string shot = scratch.File("layer-views.png");
    ASSERT_EQ(RunGame({"--headless", "--develop", "--stage-file", fixture, "--frames", "40", "--screenshot", shot,
                   "--data-dir", data.string()}),
              0);
    const engine::PixelBuffer image = engine::PixelBuffer::LoadPng(shot);

    // The fixture bound here lays out the same board geometry the game drew.
    std::ifstream in(fixture);
    std::stringstream text;
    text << in.rdbuf();
    StageData stage;
    std::string error;
    ASSERT_TRUE(BoardSim::ReadStage(text.str(), stage, &error)) << error;
    // The game's cell size, as a run sets it.
    BoardSim::ResetRunState();
    StandaloneBoardHost host;
    GameArea board(&host);
    board.Init();
    ASSERT_TRUE(board.RefreshStageData(&stage, 1));
    ASSERT_EQ(image.width(), 1080);
    ASSERT_EQ(image.height(), 1920);

    // The floor of the bottom row shows between its pieces, at the cells' top-left corners.
    const Rgb floor[2] = {CellPixel(image, 0, 10, -48, -48), CellPixel(image, 1, 10, -48, -48)};
    ASSERT_GT(Distance(floor[0], floor[1]), 8) << "the floor tiles alternate";

    struct Probe {
        const char* kind;
        int x, y;    // a cell of the footprint
        int dx, dy;  // offset from its centre: where the obstacle's picture is and no piece is
    };
    // Probes sit inside the obstacle's picture, away from a cell's centre where a piece could be:
    // near the inner corner of a 2 x 2 obstacle's anchor cell, near a corner of a single cell.
    const Probe kProbes[] = {
        {"Machine", 0, 0, 40, 40},       {"HardMachine", 2, 0, 40, 40}, {"IceBox", 4, 0, 40, 40},
        {"JuiceBox", 6, 0, 40, 40},      {"FruitBox", 0, 2, 40, 40},    {"ColorMachine", 2, 2, 40, 40},
        {"ExplodeBox", 4, 2, 40, 40},    {"BowlingBox", 6, 2, 40, 40},  {"MoleBox", 0, 4, 40, 40},
        {"SoftSweets", 2, 4, 40, 40},    {"NeonBox", 0, 6, -35, -35},   {"Curtain", 4, 4, -40, -40},
        {"Rocket", 6, 4, -15, 45},         {"CupsGroup", 7, 4, -28, -28}, {"Crucible", 8, 4, -28, -28},
        {"SeedBox", 8, 5, -28, -28},     {"HardPipe", 3, 6, -28, -28},  {"BandTape", 3, 7, -28, -28},
        {"GrowGrass", 3, 8, -20, -20},   {"Link", 6, 6, -22, -22},      {"Foam", 8, 6, -28, -28},
        {"Susliks", 6, 7, -20, -20},     {"Cage", 7, 7, -40, -40},      {"GlassBox", 8, 7, -30, -30},
        {"GameAreaSeed", 4, 8, -40, -40}, {"Palette", 5, 8, -20, -20},  {"FourFlower", 6, 8, -28, -28},
        {"BlueBasket", 7, 8, -28, -28},  {"Default (Box)", 8, 8, -40, -40}, {"Default (Ice)", 1, 9, -40, -40},
        {"Hat", 8, 0, -20, -20},         {"DogFood", 8, 1, -28, -28},   {"Emitter", 8, 2, -28, -28},
        {"HardTiles", 8, 3, -40, -40},
    };
    for (const Probe& p : kProbes) {
        const Rgb seen = CellPixel(image, p.x, p.y, p.dx, p.dy);
        const Rgb& tile = floor[((p.x % 2) + p.y) % 2 == 0 ? 0 : 1];
        EXPECT_GT(Distance(seen, tile), 24)
            << p.kind << " at (" << p.x << ", " << p.y << ") shows the floor: " << seen.r << "," << seen.g << "," << seen.b;
    }

    // The obstacles that stand in the block layer are pieces: each shows the picture of its hp
    // below its centre, where its generated art is opaque.
    struct PieceProbe {
        const char* kind;
        int x;
        const char* art;
    };
    const PieceProbe kPieces[] = {
        {"Vase", 2, "obstacles/vase2.png"},          {"Cake", 3, "obstacles/cake3.png"},
        {"UnderCreamCan", 5, "obstacles/paintcan_close.png"},
        {"BowTieBox", 6, "obstacles/pearloyster_close.png"}, {"Pumpkin", 7, "obstacles/pumpkin2.png"},
        {"Fukubukuro", 8, "obstacles/luckybag3.png"},
    };
    for (const PieceProbe& p : kPieces) {
        const engine::PixelBuffer art = engine::PixelBuffer::LoadPng(
            (std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "generated/art" / p.art).string());
        ASSERT_GT(art.width(), 0) << p.art;
        const int dy = 30;
        const std::uint32_t raw = art.At(art.width() / 2, art.height() / 2 + dy);
        ASSERT_GT(engine::pixel::A(raw), 250u) << p.art << " is not opaque at the probe";
        const Rgb want = At(art, art.width() / 2, art.height() / 2 + dy);
        const Rgb seen = CellPixel(image, p.x, 9, 0, dy);
        EXPECT_LE(Distance(seen, want), 40) << p.kind << " at (" << p.x << ", 9) shows " << seen.r << "," << seen.g
                                            << "," << seen.b << ", its picture " << want.r << "," << want.g << "," << want.b;
    }
}

}  // namespace
