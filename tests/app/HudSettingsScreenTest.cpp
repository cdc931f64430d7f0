// The HUD's shop and settings pages on a second start, made by develop scripts of
// tests/game/screens/: the shop page with the daily gift at its top, and the settings page after
// a click on its music button switched music off (the closed music sprite with its strike-through
// line, the store's "MusicOpen" 0 and the analytics line "Music:Action:Close"). Each frame is
// probed at known points, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using At = std::function<engine::Color(int, int)>;

bool Red(const engine::Color& c) { return c.r > 0.7f && c.r > c.g + 0.4f && c.r > c.b + 0.35f; }
bool Olive(const engine::Color& c) { return c.g > 0.6f && c.r > 0.45f && c.b < 0.35f && c.g > c.b + 0.3f; }
bool BrightGreen(const engine::Color& c) { return c.g > 0.65f && c.g > c.r + 0.3f && c.g > c.b + 0.3f; }
// The settings page's panel.
bool Panel(const engine::Color& c) { return c.b > 0.45f && c.b > c.r + 0.25f && c.g < c.b; }
std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

std::string ReadSource(const std::string& relative) {
    std::ifstream in(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HudSettingsScreenTest : public ::testing::Test {
protected:
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // A first run presses play into stage 1; the script then runs on the second start and ends
    // with the picture. The run's log comes back in `log`.
    std::shared_ptr<engine::Texture2D> Picture(const std::string& name, std::string& log) {
        fs::create_directories(data);
        fs::copy_file(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens/map_settings.json", data / "settings.json");
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay",
                                (fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens/login_play_press.rec").string()});
        EXPECT_EQ(first.status, 0) << first.err;
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const fs::path png = dir && *dir ? fs::path(dir) / (name + ".png") : scratch.Path() / (name + ".png");
        fs::remove(png);
        const std::string script = scratch.File("script.txt");
        const std::string lines = ReadSource("tests/game/screens/" + name + ".script");
        EXPECT_FALSE(lines.empty()) << name;
        std::ofstream(script) << lines << "screenshot " << png.string() << "\nquit\n";
        const auto run = Run({"--headless", "--data-dir", data.string(), "--frames", "1500", "--develop", "--verbose", "--script", script});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("]---line "), std::string::npos) << "every line ran: " << run.err;
        log = run.err;
        return engine::Texture2D::LoadPNG(png.string());
    }
    test_support::TempDir scratch{"hollowtop-hud-settings"};
    fs::path data = scratch.Path() / "data";
};

TEST_F(HudSettingsScreenTest, TheShopPageShowsTheDailyGiftAtItsTop) {
    std::string log;
    auto image = Picture("hud_shop", log);
    ASSERT_NE(image, nullptr);
    const At at = [&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    EXPECT_TRUE(Olive(at(79, 396))) << "the daily gift: " << Rgb(at(79, 396));
    EXPECT_TRUE(BrightGreen(at(760, 330))) << "its claim button: " << Rgb(at(760, 330));
}

// The same page reached by two injected drags through the real input path, as a player swipes.
TEST_F(HudSettingsScreenTest, TwoSwipesToTheRightTurnTheMainPageToTheShop) {
    std::string log;
    auto image = Picture("hud_shop_swipe", log);
    ASSERT_NE(image, nullptr);
    const At at = [&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    EXPECT_TRUE(Olive(at(79, 396))) << "the daily gift: " << Rgb(at(79, 396));
    EXPECT_TRUE(BrightGreen(at(760, 330))) << "its claim button: " << Rgb(at(760, 330));
}

// Text typed into the name window's field through its text-input path is kept by OK: stored
// and marked as changed, and the window closes onto the map.
TEST_F(HudSettingsScreenTest, ATypedNameIsKeptByTheNameWindow) {
    std::string log;
    auto image = Picture("hud_rename", log);
    ASSERT_NE(image, nullptr);
    engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
    EXPECT_EQ(engine::PlayerPrefs::GetString("DisplayName", ""), "Robin Hood");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UserNameChanged", 0), 1);
    engine::PlayerPrefs::Close();
}

TEST_F(HudSettingsScreenTest, TheMusicButtonSwitchesMusicOffOnTheSettingsPage) {
    std::string log;
    auto image = Picture("hud_settings_music_off", log);
    ASSERT_NE(image, nullptr);
    const At at = [&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    EXPECT_TRUE(Panel(at(540, 1300))) << "the page's panel: " << Rgb(at(540, 1300));
    EXPECT_TRUE(Red(at(820, 580))) << "the strike-through over the music button: " << Rgb(at(820, 580));
    EXPECT_FALSE(Red(at(400, 580))) << "none over the sound button: " << Rgb(at(400, 580));
    EXPECT_NE(log.find("Music:Action:Close"), std::string::npos) << "the analytics line";
    engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicOpen", -1), 0);
    engine::PlayerPrefs::Close();
}

}  // namespace
