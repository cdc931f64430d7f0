// The room on the map as the program draws it: on a second start with furniture stored as built
// (one in its second variant, one on the custom layer, one left unbuilt), the frame shows each
// built furniture where its view puts it over the room's background; probed at known points.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

test_support::ChildRun RunProgram(std::vector<std::string> args, const test_support::TempDir& scratch) {
    args.push_back("--verbose");
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

struct Probe {
    int x, yFromTop;
    const char* what;
    bool (*holds)(const engine::Color&);
};

bool Blue(const engine::Color& c) { return c.b > c.r + 0.25f && c.b > c.g + 0.05f; }
bool WarmWall(const engine::Color& c) { return c.r > 0.6f && c.r > c.g + 0.08f && c.r > c.b + 0.15f; }
bool White(const engine::Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.8f; }
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.05f; }
bool Teal(const engine::Color& c) { return c.g > c.r + 0.2f && c.b > c.r + 0.15f; }

TEST(RoomMapScreenTest, BuiltFurnitureStandsInTheRoomOnTheMap) {
    test_support::TempDir scratch{"hollowtop-roommap"};
    const auto data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
    const std::string press = scratch.File("press.txt");
    std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
    const auto first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;

    // Everything but the curtain (9) built; the sofa in its second variant.
    const std::string script = scratch.File("room.script");
    // The subscription offer and the first room's welcome were seen on an earlier start.
    std::ofstream(script) << "pref Subscribe_PopTip 1\npref HasPopedAcceptRoom0 1\n"
                          << R"(pref UserRoomData0 "{"roomId":1,"furnitures":[)"
                          << R"({"furnitureId":1,"currentObjId":1},{"furnitureId":2,"currentObjId":2},)"
                          << R"({"furnitureId":3,"currentObjId":1},{"furnitureId":4,"currentObjId":1},)"
                          << R"({"furnitureId":5,"currentObjId":3},{"furnitureId":6,"currentObjId":1},)"
                          << R"({"furnitureId":7,"currentObjId":1},{"furnitureId":8,"currentObjId":1}]}")"
                          << "\n";
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::string shot = dir && *dir ? (std::filesystem::path(dir) / "room_map.png").string() : scratch.File("room_map.png");
    std::filesystem::remove(shot);
    const auto run = RunProgram({"--headless", "--develop", "--data-dir", data.string(), "--frames", "600", "--replay", press,
                                 "--script", script, "--screenshot", shot},
                                scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("FurnitureError"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("does not parse"), std::string::npos) << "the stored record is read";
    auto png = engine::Texture2D::LoadPNG(shot);
    ASSERT_NE(png, nullptr);
    const std::vector<Probe> probes = {
        {80, 200, "the background's wall", WarmWall},
        {554, 1042, "the sofa's blue back (its second variant)", Blue},
        {228, 585, "the clock's white face on the custom layer", White},
        {80, 1200, "the plant's green crown", Green},
        {250, 1398, "the rug's teal rim", Teal},
        {930, 560, "the bare window where the unbuilt curtain would hang", Blue},
    };
    for (const Probe& p : probes) {
        const engine::Color c = png->GetPixel(p.x, png->height() - 1 - p.yFromTop);
        EXPECT_TRUE(p.holds(c)) << p.what << " at " << p.x << "," << p.yFromTop << ": " << c.r << " " << c.g << " " << c.b;
    }
}

}  // namespace
