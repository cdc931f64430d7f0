// The developer panel on screen, run as a separate process on a second start with develop mode
// stored: a develop script presses the login button, waits for the map, opens the panel and
// photographs each of its eight tabs. Each picture shows its own group (probed at its first
// control and its lit tab, so a black or empty frame fails), the eight differ from each other and
// from the map without the panel.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Probe = std::function<bool(const engine::Color&)>;

bool Light(const engine::Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool Yellow(const engine::Color& c) { return c.r > 0.7f && c.g > 0.5f && c.b < c.r - 0.3f; }
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.05f; }
bool ToggleRow(const engine::Color& c) { return c.b > c.r + 0.1f && c.b < 0.6f; }
// The shown tab's button is tinted yellow, the others stay grey.
bool LitTab(const engine::Color& c) { return c.r > c.b + 0.2f; }
bool GreyTab(const engine::Color& c) { return std::abs(c.r - c.b) < 0.12f; }
std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

struct Tab {
    const char* button;
    const char* shot;
    // The first row's control, from the top-left of the 1080 x 1920 frame.
    int x;
    int y;
    Probe control;
};

const std::array<Tab, 8> kTabs = {{
    {"TabProgress", "develop_panel_progress", 600, 580, Light},
    {"TabBalances", "develop_panel_balances", 600, 580, Light},
    {"TabEvents", "develop_panel_events", 880, 580, Yellow},
    {"TabAds", "develop_panel_ads", 880, 580, ToggleRow},
    {"TabUsers", "develop_panel_users", 900, 580, ToggleRow},
    {"TabServer", "develop_panel_server", 600, 580, Light},
    {"TabData", "develop_panel_data", 880, 580, Yellow},
    {"TabShots", "develop_panel_shots", 880, 580, Green},
}};

// The tab buttons' places: four a row, two rows.
int TabX(size_t i) { return 540 - 345 + static_cast<int>(i % 4) * 230 - 90; }
int TabY(size_t i) { return 960 - (590 - static_cast<int>(i / 4) * 92) - 28; }

class DevelopPanelScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
        engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
        engine::PlayerPrefs::SetInt("DevelopMode", 1);
        engine::PlayerPrefs::OpenInMemory();
    }
    test_support::ChildRun Run(std::vector<std::string> args) {
        args.push_back("--verbose");
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    fs::path Shot(const std::string& name) const {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        return (dir && *dir ? fs::path(dir) : scratch.Path()) / (name + ".png");
    }
    // The script: the login press, the map, then the panel (the map's Q) on each tab.
    std::string Script() {
        std::string lines = "pref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\nclick UILogin BtnLogin\nwait 6\n";
        lines += "screenshot " + Shot("develop_map").string() + "\n";
        lines += "key Q\nwait 1\n";
        for (const Tab& tab : kTabs)
            lines += std::string("click UIDevelop ") + tab.button + "\nwait 0.5\nscreenshot " + Shot(tab.shot).string() + "\n";
        lines += "quit\n";
        const std::string file = scratch.File("panel.script");
        std::ofstream(file) << lines;
        return file;
    }
    test_support::TempDir scratch{"hollowtop-develop-panel"};
    fs::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
};

TEST_F(DevelopPanelScreenTest, EachTabShowsItsOwnGroup) {
    const auto run = Run({"--headless", "--develop", "--data-dir", data.string(), "--frames", "4000", "--script", Script()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("]---line "), std::string::npos) << "every line ran: " << run.err;
    auto map = engine::Texture2D::LoadPNG(Shot("develop_map").string());
    ASSERT_NE(map, nullptr);
    std::vector<std::shared_ptr<engine::Texture2D>> shots;
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const Tab& tab = kTabs[i];
        auto png = engine::Texture2D::LoadPNG(Shot(tab.shot).string());
        ASSERT_NE(png, nullptr) << tab.shot;
        const auto at = [&](int x, int y) { return png->GetPixel(x, png->height() - 1 - y); };
        EXPECT_TRUE(tab.control(at(tab.x, tab.y))) << tab.shot << ": " << Rgb(at(tab.x, tab.y));
        for (size_t j = 0; j < kTabs.size(); ++j) {
            const engine::Color c = at(TabX(j), TabY(j));
            EXPECT_TRUE(i == j ? LitTab(c) : GreyTab(c)) << tab.shot << " tab " << j << ": " << Rgb(c);
        }
        shots.push_back(png);
    }
    // Every picture differs from every other and from the map without the panel.
    auto differs = [](const engine::Texture2D& a, const engine::Texture2D& b) {
        int n = 0;
        for (int y = 0; y < a.height(); y += 8)
            for (int x = 0; x < a.width(); x += 8) {
                const engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.2f ? 1 : 0;
            }
        return n;
    };
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_GT(differs(*shots[i], *map), 1000) << kTabs[i].shot;
        for (size_t j = i + 1; j < shots.size(); ++j) EXPECT_GT(differs(*shots[i], *shots[j]), 50) << kTabs[i].shot << " " << kTabs[j].shot;
    }
}

}  // namespace
