// The piggy bank's four windows on screen: each popped by name over the map in a develop run
// (--pop NAME) on a second start, with the bank's level and stages won stored before the first
// frame by a develop script, drawn headless and probed at the parts the window shows.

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

class PiggyBankScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
        ASSERT_EQ(first.status, 0) << first.err;
    }
    // A second start with the bank at `level` after `pass` won stages, the window popped and the
    // frame written to `file`; the loaded picture, or null.
    std::shared_ptr<engine::Texture2D> Shot(const std::string& window, int level, int pass, const std::string& file) {
        const std::string script = scratch.File("bank.script");
        std::ofstream(script) << "pref PiggyLevel " << level << "\npref PiggyPassStage " << pass << "\n";
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const std::string shot = dir && *dir ? (std::filesystem::path(dir) / file).string() : scratch.File(file);
        std::filesystem::remove(shot);
        const auto run = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "660", "--replay", press, "--develop",
                                     "--script", script, "--pop", window, "--screenshot", shot},
                                    scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("popped " + window), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("BundleVersionItem is null:ui/ui_piggybank"), std::string::npos) << run.err;
        return engine::Texture2D::LoadPNG(shot);
    }
    test_support::TempDir scratch{"hollowtop-piggy"};
    std::filesystem::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
};

struct Probe {
    int x, yFromTop;
    const char* what;
    bool (*holds)(const engine::Color&);
};

bool Red(const engine::Color& c) { return c.r > c.g + 0.3f; }
// The bank's body at level 1, 2 and 3.
bool Pink(const engine::Color& c) { return c.r > 0.7f && c.r > c.g + 0.2f && c.b > c.g; }
bool RoseGold(const engine::Color& c) { return c.r > 0.7f && c.r > c.b + 0.2f && c.g > c.b; }
bool Violet(const engine::Color& c) { return c.b > c.r + 0.05f && c.b > c.g + 0.15f; }
bool Plum(const engine::Color& c) { return c.r > c.g + 0.12f && c.b > c.g + 0.08f && c.r < 0.6f; }
bool Green(const engine::Color& c) { return c.g > c.r + 0.12f && c.g > c.b + 0.1f; }
bool Dark(const engine::Color& c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; }

void Check(const engine::Texture2D* png, const std::vector<Probe>& probes) {
    ASSERT_NE(png, nullptr);
    for (const Probe& p : probes) {
        const engine::Color c = png->GetPixel(p.x, png->height() - 1 - p.yFromTop);
        EXPECT_TRUE(p.holds(c)) << p.what << " at " << p.x << "," << p.yFromTop << ": " << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(PiggyBankScreenTest, TheBankAtTheFirstAndTheLastLevel) {
    std::vector<Probe> bank = {
        {950, 430, "the red close button", Red},
        {150, 1250, "the bank's plum board", Plum},
        {400, 1450, "the green buy button", Green},
        {540, 1880, "the mask over the map below the window", Dark},
    };
    auto first = Shot("UIPiggyBank", 0, 6, "piggy_bank_0.png");
    bank.push_back({560, 790, "the pink bank of the first level", Pink});
    Check(first.get(), bank);
    auto last = Shot("UIPiggyBank", 2, 20, "piggy_bank_2.png");
    bank.back() = {560, 790, "the violet bank of the last level", Violet};
    Check(last.get(), bank);
}

TEST_F(PiggyBankScreenTest, TheUpgradeOfferAtTheFirstAndSecondLevel) {
    const std::vector<Probe> offer = {
        {950, 470, "the red close button", Red},
        {150, 1300, "the offer's plum board", Plum},
        {400, 1380, "the green buy button", Green},
        {540, 1880, "the mask over the map below the window", Dark},
    };
    Check(Shot("UIPiggyBuy", 0, 12, "piggy_buy_0.png").get(), offer);
    Check(Shot("UIPiggyBuy", 1, 5, "piggy_buy_1.png").get(), offer);
}

TEST_F(PiggyBankScreenTest, TheRulesAndTheUpgradeNotice) {
    Check(Shot("UIPiggyInfo", 0, 0, "piggy_info.png").get(),
          {{150, 1100, "the rules' plum board", Plum}, {540, 1880, "the mask below the rules", Dark}});
    // Raised to level 2: the pink bank before, the rose-gold one after.
    Check(Shot("UIPiggyUpgrade", 1, 0, "piggy_upgrade.png").get(),
          {{295, 920, "the bank before", Pink}, {797, 926, "the bank after", RoseGold}, {540, 1880, "the mask below the notice", Dark}});
}

}  // namespace
