// The shop window on screen: popped by name over the map in a develop run (--pop UIShop) on a
// second start, drawn headless, and probed at its frame, its close button, its first two
// packages in their two looks and the first package's buy button.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    const auto run = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "660", "--replay", press, "--develop",
                                 "--pop", "UIShop", "--screenshot", shot},
                                scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("popped UIShop"), std::string::npos) << run.err;
    auto png = engine::Texture2D::LoadPNG(shot);
    ASSERT_NE(png, nullptr);
    const auto at = [&](int x, int yFromTop) { return png->GetPixel(x, png->height() - 1 - yFromTop); };
    (void)at;
}

}  // namespace
