// The build road on screen, run as the program: a first start presses play through the
// recording, a second start plays the develop script kept under tests/game/screens/. The build
// window over the room, the zoom on the growing sofa, the filled bar and the map with the sofa
// in place are probed at known points, so a black or empty frame fails; the store then holds the
// room's record with the sofa and the coins lowered by its price. A second script buys the last
// furniture of the first room: the room's rewards, then the room replaying its furniture.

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
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Probe = std::function<engine::Color(int, int)>;

std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }
bool Dark(const engine::Color& c) { return c.r < 0.12f && c.g < 0.12f && c.b < 0.12f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Blue(const engine::Color& c) { return c.b > c.r + 0.3f; }
bool Purple(const engine::Color& c) { return c.b > c.r + 0.15f && c.b > c.g + 0.3f; }
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Yellow(const engine::Color& c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.5f; }
// The room's striped wall paper.
bool Wall(const engine::Color& c) { return c.r > 0.8f && c.g > 0.55f && c.g < 0.8f && c.b > 0.3f && c.b < 0.55f; }
float Spread(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class BuildRoadScreenTest : public ::testing::Test {
protected:
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        options.killAfterSeconds = 600;
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // Where the screenshots go: HOLLOWTOP_SCREENSHOT_DIR when set, else the scratch folder.
    fs::path ShotDir() {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        return dir && *dir ? fs::path(dir) : scratch.Path();
    }
    // A first start through the login's play button (the recording), then the script on a
    // second start with its screenshots written into ShotDir().
    test_support::ChildRun PlayScript(const std::string& name, int frames) {
        data = scratch.Path() / "data";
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
        return Run({"--headless", "--develop", "--verbose", "--data-dir", data.string(), "--frames", std::to_string(frames),
                    "--script", copy});
    }
    std::shared_ptr<engine::Texture2D> Shot(const char* file) {
        const fs::path png = ShotDir() / file;
        auto image = engine::Texture2D::LoadPNG(png.string());
        EXPECT_NE(image, nullptr) << png;
        return image;
    }
    static Probe At(const engine::Texture2D& image) {
        return [&image](int x, int y) { return image.GetPixel(x, image.height() - 1 - y); };
    }
    // No part of a frame is one flat colour: probes across it differ.
    static void NotFlat(const Probe& at, const char* what) {
        const engine::Color a = at(540, 960), b = at(200, 400), c = at(880, 1500), d = at(540, 1800);
        EXPECT_GT(Spread(a, b) + Spread(a, c) + Spread(a, d), 0.3f) << what << " looks flat: " << Rgb(a);
        int dark = 0;
        for (const engine::Color& p : {a, b, c, d}) dark += Dark(p) ? 1 : 0;
        EXPECT_LT(dark, 4) << what << " is black";
    }
    std::string Stored(const std::string& key) {
        engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
        const std::string value = engine::PlayerPrefs::GetString(key, "");
        engine::PlayerPrefs::OpenInMemory();
        return value;
    }
    int StoredInt(const std::string& key) {
        engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
        const int value = engine::PlayerPrefs::GetInt(key, -1);
        engine::PlayerPrefs::OpenInMemory();
        return value;
    }

    test_support::TempDir scratch{"hollowtop-build-road"};
    fs::path data;
};

TEST_F(BuildRoadScreenTest, TheSofaIsPaidForGrownInAndStandsOnTheMap) {
    const auto run = PlayScript("build_road.script", 2400);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("no window \"UIBuild\""), std::string::npos) << run.err;

    auto preview = Shot("build_preview.png");
    auto zoom = Shot("build_zoom.png");
    auto progress = Shot("build_progress.png");
    auto done = Shot("build_done.png");
    ASSERT_TRUE(preview && zoom && progress && done);
    NotFlat(At(*preview), "build_preview.png");
    NotFlat(At(*zoom), "build_zoom.png");
    NotFlat(At(*progress), "build_progress.png");
    NotFlat(At(*done), "build_done.png");
    // The window over the room: the sofa's price board under its icon, the back and room-list
    // buttons at the bottom.
    const Probe p = At(*preview);
    EXPECT_TRUE(Purple(p(559, 1157))) << "the sofa's price board: " << Rgb(p(559, 1157));
    EXPECT_TRUE(Red(p(180, 1767))) << "the back button: " << Rgb(p(180, 1767));
    EXPECT_TRUE(Blue(p(899, 1767))) << "the room-list button: " << Rgb(p(899, 1767));
    // Zoomed in on the sofa with the boards away, the sofa grown in whole: its yellow cushion (the
    // part that grows in last) at full size, out to its left and top edges, which a cushion still
    // growing has not reached.
    const Probe z = At(*zoom);
    EXPECT_TRUE(Purple(z(539, 844))) << "the sofa, zoomed: " << Rgb(z(539, 844));
    EXPECT_TRUE(Purple(z(180, 1000))) << "the sofa's left arm, zoomed: " << Rgb(z(180, 1000));
    const auto cushion = [](const engine::Color& c) { return c.r > 0.8f && c.g > 0.6f && c.r > c.b + 0.3f; };
    EXPECT_TRUE(cushion(z(315, 985))) << "the cushion's left edge, grown in: " << Rgb(z(315, 985));
    EXPECT_TRUE(cushion(z(425, 927))) << "the cushion's top edge, grown in: " << Rgb(z(425, 927));
    EXPECT_FALSE(Red(z(180, 1767))) << "no back button while zoomed: " << Rgb(z(180, 1767));
    // The bar filled at its left end only: two coins of the room's price.
    const Probe g = At(*progress);
    EXPECT_TRUE(Green(g(400, 290))) << "the bar's fill: " << Rgb(g(400, 290));
    EXPECT_FALSE(Green(g(460, 290))) << "the rest of the bar: " << Rgb(g(460, 290));
    EXPECT_TRUE(Red(g(180, 1767))) << "back to the icons: " << Rgb(g(180, 1767));
    // The map: the sofa in place, the HUD's start and build buttons.
    const Probe d = At(*done);
    EXPECT_TRUE(Purple(d(559, 1081))) << "the sofa on the map: " << Rgb(d(559, 1081));
    EXPECT_TRUE(Yellow(d(944, 1582))) << "the build button: " << Rgb(d(944, 1582));
    EXPECT_TRUE(Green(d(539, 1615))) << "the start button: " << Rgb(d(539, 1615));

    // The store: the sofa built with its first variant, two coins of ten spent.
    const std::string room = Stored("UserRoomData0");
    EXPECT_NE(room.find("\"furnitureId\":2"), std::string::npos) << room;
    EXPECT_EQ(StoredInt("UserCoin"), 8);
}

TEST_F(BuildRoadScreenTest, TheLastFurnitureOfTheRoomShowsItsRewardsAndReplaysTheRoom) {
    const auto run = PlayScript("room_complete.script", 2700);
    ASSERT_EQ(run.status, 0) << run.err;
    auto rewards = Shot("room_rewards.png");
    auto replay = Shot("room_complete_mid.png");
    ASSERT_TRUE(rewards && replay);
    NotFlat(At(*replay), "room_complete_mid.png");
    // The reward window: its banner, gift box 11 over the dimmed map.
    const Probe r = At(*rewards);
    EXPECT_TRUE(Red(r(540, 390))) << "the banner: " << Rgb(r(540, 390));
    EXPECT_TRUE(Yellow(r(540, 1300))) << "the gift box's ribbon: " << Rgb(r(540, 1300));
    EXPECT_TRUE(Dark(r(540, 1700))) << "the mask over the map: " << Rgb(r(540, 1700));
    // Mid replay: the lamp is back, the wall clock not yet.
    const Probe m = At(*replay);
    EXPECT_TRUE(Yellow(m(940, 870))) << "the floor lamp's shade: " << Rgb(m(940, 870));
    EXPECT_TRUE(Wall(m(260, 560))) << "the wall where the clock comes: " << Rgb(m(260, 560));
    const std::string room = Stored("UserRoomData0");
    EXPECT_NE(room.find("\"furnitureId\":9"), std::string::npos) << room;
}

}  // namespace
