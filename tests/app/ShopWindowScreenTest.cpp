// The shop window on screen: popped by name over the map in a develop run (--pop UIShop) on a
// second start, drawn headless, and probed at its frame, its close button, its first two
// packages in their two looks and the first package's buy button.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

test_support::ChildRun RunProgram(const std::vector<std::string>& args, const test_support::TempDir& scratch) {
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

TEST(ShopWindowScreenTest, TheShopComesUpOverTheMapWithItsPackagesAndButtons) {
    test_support::TempDir scratch{"hollowtop-shop"};
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
    const std::string press = scratch.File("press.txt");
    std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
    const auto first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::string shot = dir && *dir ? (std::filesystem::path(dir) / "shop_window.png").string() : scratch.File("shop_window.png");
    const auto run = RunProgram({"--headless", "--verbose", "--data-dir", data.string(), "--frames", "660", "--replay", press, "--develop",
                                 "--pop", "UIShop", "--screenshot", shot},
                                scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("popped UIShop"), std::string::npos) << run.err;
    auto png = engine::Texture2D::LoadPNG(shot);
    ASSERT_NE(png, nullptr);
    const auto at = [&](int x, int yFromTop) { return png->GetPixel(x, png->height() - 1 - yFromTop); };
    const engine::Color close = at(960, 145), frame = at(45, 923), purple = at(66, 738), blue = at(66, 1319),
                        buy = at(409, 996), diamond = at(450, 1210), below = at(540, 1880);
    EXPECT_TRUE(close.r > close.g + 0.3f) << "the red close button";
    EXPECT_TRUE(frame.b > frame.r + 0.3f) << "the window's board";
    // The first package has the purple look, the second the blue one; their tones differ.
    EXPECT_TRUE(purple.r > purple.g + 0.3f) << "the purple package: " << purple.r << " " << purple.g << " " << purple.b;
    EXPECT_TRUE(blue.g > blue.b + 0.15f && blue.r > blue.b + 0.15f) << "the blue package: " << blue.r << " " << blue.g << " " << blue.b;
    EXPECT_TRUE(buy.g > buy.r + 0.2f && buy.g > buy.b + 0.2f) << "the green buy button";
    EXPECT_TRUE(diamond.b > diamond.r + 0.3f) << "the package's diamond icon";
    EXPECT_TRUE(below.r < 0.15f && below.g < 0.15f && below.b < 0.15f) << "the mask over the map below the window";
}

}  // namespace
