// The map HUD's flights on screen, each a run of the program on a second start (a first start
// presses play through the recording) with its script from tests/game/screens: the post-game
// chain flying the fixture's stash of 200 diamonds and 1 coin, the resource panel's three coins
// out to the build, and the build button of a finished room with the next one released. Each
// picture is probed at known points of what it shows, so a black or empty frame fails; the
// chain's run also shows its develop lines in order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Probe = std::function<engine::Color(int, int)>;

std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }
bool Dark(const engine::Color& c) { return c.r < 0.12f && c.g < 0.12f && c.b < 0.12f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
// A coin's gold.
bool Gold(const engine::Color& c) { return c.r > 0.6f && c.g > 0.4f && c.b < 0.35f && c.r > c.b + 0.4f; }
// A diamond's blue.
bool Blue(const engine::Color& c) { return c.b > c.r + 0.3f && c.b > 0.6f; }
float Spread(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Whether any pixel of the box around (x, y), 4 pixels apart, passes.
bool Near(const Probe& at, int x, int y, int r, const std::function<bool(const engine::Color&)>& pass) {
    for (int dy = -r; dy <= r; dy += 4)
        for (int dx = -r; dx <= r; dx += 4)
            if (pass(at(x + dx, y + dy))) return true;
    return false;
}

class HudChainScreenTest : public ::testing::Test {
protected:
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        options.killAfterSeconds = 600;
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    fs::path ShotDir() {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        return dir && *dir ? fs::path(dir) : scratch.Path();
    }
    test_support::ChildRun PlayScript(const std::string& name, const std::string& fixture = {}) {
        const fs::path data = scratch.Path() / "data";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        const fs::path screens = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens";
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay",
                                (screens / "login_play_press.rec").string()});
        EXPECT_EQ(first.status, 0) << first.err;
        std::ifstream in(screens / name);
        std::stringstream text;
        text << in.rdbuf();
        const std::string script = std::regex_replace(text.str(), std::regex("^screenshot (\\S+)", std::regex::multiline),
                                                      "screenshot " + ShotDir().string() + "/$1");
        const std::string copy = scratch.File(name);
        std::ofstream(copy) << script;
        std::vector<std::string> args = {"--headless", "--develop", "--verbose", "--data-dir", data.string(),
                                         "--frames",   "1500",      "--script",  copy};
        if (!fixture.empty()) {
            args.push_back("--fixture");
            args.push_back((screens / fixture).string());
        }
        return Run(args);
    }
    std::shared_ptr<engine::Texture2D> Shot(const char* file) {
        auto image = engine::Texture2D::LoadPNG((ShotDir() / file).string());
        EXPECT_NE(image, nullptr) << file;
        return image;
    }
    static Probe At(const engine::Texture2D& image) {
        return [&image](int x, int y) { return image.GetPixel(x, image.height() - 1 - y); };
    }
    static void NotFlat(const Probe& at, const char* what) {
        const engine::Color a = at(540, 960), b = at(200, 400), c = at(880, 1500), d = at(540, 1800);
        EXPECT_GT(Spread(a, b) + Spread(a, c) + Spread(a, d), 0.3f) << what << " looks flat: " << Rgb(a);
        int dark = 0;
        for (const engine::Color& p : {a, b, c, d}) dark += Dark(p) ? 1 : 0;
        EXPECT_LT(dark, 4) << what << " is black";
    }
    static std::size_t Line(const std::string& log, const std::string& text) { return log.find(text); }

    test_support::TempDir scratch{"hollowtop-hud-chain"};
};

TEST_F(HudChainScreenTest, TheWonCoinThenTheDiamondsFlyToTheCountersAndTheChainCompletes) {
    const auto run = PlayScript("hud_chain.script", "hud_chain_fixture.json");
    ASSERT_EQ(run.status, 0) << run.err;
    // The chain's develop lines: its one resource step, then its completion, after the map's
    // loading is over.
    const std::size_t loaded = Line(run.err, "<MapState>---[");
    const std::size_t start = Line(run.err, "<HUD_Effect>---[");
    ASSERT_NE(start, std::string::npos) << run.err;
    const std::size_t resources = Line(run.err, "---start GameResource");
    const std::size_t complete = Line(run.err, "---complete");
    ASSERT_NE(resources, std::string::npos) << run.err;
    ASSERT_NE(complete, std::string::npos) << run.err;
    EXPECT_LT(loaded, resources);
    EXPECT_LT(resources, complete);
    EXPECT_EQ(run.err.find("---start BattlePass"), std::string::npos) << "no other step is due";

    auto coin = Shot("hud_chain_coin.png");
    auto diamonds = Shot("hud_chain_diamonds.png");
    auto end = Shot("hud_chain_end.png");
    ASSERT_TRUE(coin && diamonds && end);
    NotFlat(At(*coin), "hud_chain_coin.png");
    NotFlat(At(*diamonds), "hud_chain_diamonds.png");
    NotFlat(At(*end), "hud_chain_end.png");
    // The coin on its way up to the coin counter, the diamonds on theirs to the money counter,
    // and neither left in the air at the end.
    EXPECT_TRUE(Near(At(*coin), 609, 699, 16, Gold)) << "the flying coin: " << Rgb(At(*coin)(609, 699));
    EXPECT_FALSE(Near(At(*coin), 402, 905, 16, Blue)) << "no diamond flies yet";
    EXPECT_TRUE(Near(At(*diamonds), 402, 905, 24, Blue)) << "the flying diamonds: " << Rgb(At(*diamonds)(402, 905));
    EXPECT_FALSE(Near(At(*end), 609, 699, 16, Gold));
    EXPECT_FALSE(Near(At(*end), 402, 905, 24, Blue));
    // The counters at the top stay drawn.
    EXPECT_TRUE(Near(At(*end), 770, 108, 16, Gold)) << "the coin counter's icon";
}

TEST_F(HudChainScreenTest, TheBuildsThreeCoinsFlyOutOfThePanel) {
    const auto run = PlayScript("hud_build_coins.script");
    ASSERT_EQ(run.status, 0) << run.err;
    auto shot = Shot("hud_build_coins.png");
    ASSERT_TRUE(shot);
    const Probe p = At(*shot);
    NotFlat(p, "hud_build_coins.png");
    // The panel's coin counter and three coins strung out on their way to the bookshelf.
    EXPECT_TRUE(Near(p, 770, 108, 16, Gold)) << "the panel's coin icon";
    EXPECT_TRUE(Near(p, 725, 185, 16, Gold)) << "the third coin leaving: " << Rgb(p(725, 185));
    EXPECT_TRUE(Near(p, 549, 488, 16, Gold)) << "the second coin: " << Rgb(p(549, 488));
    EXPECT_TRUE(Near(p, 356, 815, 16, Gold)) << "the first coin near the bookshelf: " << Rgb(p(356, 815));
}

TEST_F(HudChainScreenTest, AFinishedRoomWithTheNextReleasedShowsTheUnlockButton) {
    const auto run = PlayScript("hud_room_unlock.script");
    ASSERT_EQ(run.status, 0) << run.err;
    auto shot = Shot("hud_room_unlock.png");
    ASSERT_TRUE(shot);
    const Probe p = At(*shot);
    NotFlat(p, "hud_room_unlock.png");
    EXPECT_TRUE(Near(p, 1044, 1530, 12, Red)) << "the \"!\" badge: " << Rgb(p(1044, 1530));
    EXPECT_TRUE(Near(p, 900, 1560, 12, Gold)) << "the unlock button: " << Rgb(p(900, 1560));
}

}  // namespace
