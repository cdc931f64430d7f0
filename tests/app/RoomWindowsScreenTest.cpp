// The room windows on screen, each run of the program on a second start with its script from
// tests/game/screens (room_*.script; "OUT/" in a script stands for the pictures' folder,
// $HOLLOWTOP_SCREENSHOT_DIR when set, else a scratch folder): the next-room window and the
// welcome it leads to, the all-rooms-finished countdown, the room list and the stand-alone
// viewer. Each picture is probed at known points of what it shows, so a black or empty frame
// fails, and the store is read after the run for what the windows wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tools/content-server/ContentServer.h"

namespace {

namespace fs = std::filesystem;

using Probe = std::function<engine::Color(int, int)>;

std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }
bool Dark(const engine::Color& c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; }
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Grey(const engine::Color& c) {
    return std::abs(c.r - c.g) < 0.08f && std::abs(c.g - c.b) < 0.08f && c.r > 0.25f && c.r < 0.85f;
}

// Whether any pixel of the box (x0, y0)-(x1, y1), stepped by 4, passes.
bool AnyIn(const Probe& at, int x0, int y0, int x1, int y1, const std::function<bool(const engine::Color&)>& pass) {
    for (int y = y0; y <= y1; y += 4)
        for (int x = x0; x <= x1; x += 4)
            if (pass(at(x, y))) return true;
    return false;
}
bool Purple(const engine::Color& c) { return c.b > c.g + 0.2f && c.r > c.g + 0.05f; }
bool Blue(const engine::Color& c) { return c.b > c.r + 0.25f && c.b > c.g + 0.1f; }
bool Gold(const engine::Color& c) { return c.r > 0.75f && c.g > 0.55f && c.b < 0.4f; }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class RoomWindowsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        out = dir && *dir ? fs::path(dir) : scratch.Path() / "shots";
        fs::create_directories(out);
        data = scratch.Path() / "data";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // A first start goes through the login's play button into the game.
        const std::string press = (fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens/login_play_press.rec").string();
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        options.killAfterSeconds = 600;
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // The second start with the script, its pictures written to `out`.
    test_support::ChildRun Play(const std::string& scriptName, int frames) {
        std::ifstream in(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens" / scriptName);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto at = text.find("OUT/"); at != std::string::npos; at = text.find("OUT/", at))
            text.replace(at, 4, out.string() + "/");
        const std::string script = scratch.File(scriptName);
        std::ofstream(script) << text;
        return Run({"--headless", "--data-dir", data.string(), "--frames", std::to_string(frames), "--develop", "--verbose",
                    "--script", script});
    }
    Probe Picture(const std::string& name) {
        const fs::path png = out / name;
        auto image = std::shared_ptr<engine::Texture2D>(engine::Texture2D::LoadPNG(png.string()));
        EXPECT_NE(image, nullptr) << png;
        if (!image) return [](int, int) { return engine::Color{}; };
        return [image](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    }
    int StoredInt(const std::string& key) {
        EXPECT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
        const int value = engine::PlayerPrefs::GetInt(key, -1);
        engine::PlayerPrefs::Close();
        return value;
    }
    void RemoveShots(const std::vector<std::string>& names) {
        for (const std::string& n : names) fs::remove(out / n);
    }
    test_support::TempDir scratch{"hollowtop-room-windows"};
    fs::path out;
    fs::path data;
};

// The first room's welcome, the first room window a player meets: its opened letter shows the
// room's picture, not a blank sheet.
TEST_F(RoomWindowsScreenTest, TheFirstWelcomeShowsTheRoomsPicture) {
    RemoveShots({"accept_room_first.png"});
    const auto run = Play("room_welcome_first.script", 1500);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 0) << "no script line failed\n" << run.err;
    const Probe open = Picture("accept_room_first.png");
    int coloured = 0, probes = 0;
    for (int y = 420; y <= 900; y += 40)
        for (int x = 150; x <= 700; x += 50) {
            const engine::Color c = open(x, y);
            ++probes;
            coloured += (c.r < 0.85f || c.g < 0.85f || c.b < 0.85f) ? 1 : 0;
        }
    EXPECT_GT(coloured, probes / 2) << "the picture area is mostly blank: " << coloured << " of " << probes;
}

// The next-room window, then the welcome it leads to on room 1: opened, then stamped.
TEST_F(RoomWindowsScreenTest, TheNextRoomUnlocksRoomOneWhereTheWelcomeOpensAndStamps) {
    RemoveShots({"next_room.png", "accept_room_open.png", "accept_room_stamp.png"});
    const auto run = Play("room_next.script", 2400);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "popped UINextRoom"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "Unlock_room room_num=1"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "ChangeFlow:ReLoading"), 1) << "the map reloads on the new room\n" << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 1) << "no script line failed\n" << run.err;

    // The window's panel, its green button and its close button over the dimmed map.
    const Probe next = Picture("next_room.png");
    EXPECT_TRUE(Purple(next(150, 1300))) << "the panel: " << Rgb(next(150, 1300));
    EXPECT_TRUE(Green(next(400, 1418))) << "the next button: " << Rgb(next(400, 1418));
    EXPECT_TRUE(Red(next(950, 398))) << "the close button: " << Rgb(next(950, 398));
    EXPECT_TRUE(Dark(next(540, 1880))) << "the dimmed map below: " << Rgb(next(540, 1880));

    // Opened: the picture unfolded over the panel, the aim moved onto the stamp's place with its
    // glow, the accept prompt shown.
    const Probe open = Picture("accept_room_open.png");
    EXPECT_FALSE(Purple(open(300, 450))) << "the unfolded picture covers the panel: " << Rgb(open(300, 450));
    EXPECT_FALSE(Purple(open(300, 1250))) << "down to its lower edge: " << Rgb(open(300, 1250));
    EXPECT_TRUE(AnyIn(open, 300, 1540, 780, 1580, [](const engine::Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }))
        << "the accept prompt, shown once the aim has moved";

    // Stamped: the stamp came down on its place, which the opened picture did not show.
    const Probe stamp = Picture("accept_room_stamp.png");
    int changed = 0;
    for (int y = 1130; y <= 1310; y += 6)
        for (int x = 700; x <= 880; x += 6) {
            const engine::Color a = open(x, y), b = stamp(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.4f ? 1 : 0;
        }
    EXPECT_GT(changed, 20) << "the stamp drawn over its place";
    EXPECT_TRUE(AnyIn(stamp, 700, 1130, 880, 1310, Red)) << "the red stamp";
    EXPECT_EQ(StoredInt("HasPopedAcceptRoom1"), 1);
    EXPECT_EQ(StoredInt("AvailableRoomIndex"), 1);
}

// The all-rooms window on its first showing: the grey button with the countdown.
TEST_F(RoomWindowsScreenTest, TheAllRoomsWindowCountsDownOnItsFirstShowing) {
    RemoveShots({"finish_all_rooms.png"});
    const auto run = Play("room_finish_all.script", 1600);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "popped UIFinishAllRoom"), 2) << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 2) << "no script line failed\n" << run.err;
    const Probe at = Picture("finish_all_rooms.png");
    EXPECT_TRUE(Grey(at(400, 1286))) << "the grey button: " << Rgb(at(400, 1286));
    EXPECT_FALSE(Green(at(400, 1286)));
    EXPECT_TRUE(Purple(at(150, 900))) << "the panel: " << Rgb(at(150, 900));
    EXPECT_TRUE(Dark(at(540, 1880))) << "the dimmed map below: " << Rgb(at(540, 1880));
    EXPECT_EQ(StoredInt("ShownUIFinishAllRoom"), 1);
}

// The room list with room 1 reached: room 2 locked at the top, room 1 in progress with its
// marker, room 0 finished with its view button, which moves the map onto room 0.
TEST_F(RoomWindowsScreenTest, TheRoomListShowsTheRoomsLatestFirstAndViewsAnEarlierOne) {
    RemoveShots({"room_list.png", "room_list_viewed.png"});
    const auto run = Play("room_list.script", 1600);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "popped UIRoomList"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 1) << "no script line failed\n" << run.err;
    EXPECT_EQ(Count(run.err, "ChangeFlow:ReLoading"), 1) << "viewing room 0 reloads the map\n" << run.err;
    const Probe at = Picture("room_list.png");
    EXPECT_TRUE(AnyIn(at, 300, 490, 345, 530, Grey)) << "the lock over room 2's picture, greyed with the row";
    EXPECT_FALSE(AnyIn(at, 300, 490, 345, 530, Gold)) << "no gold left in the locked row's lock";
    EXPECT_TRUE(AnyIn(at, 600, 930, 700, 960, Green)) << "room 1's progress fill";
    EXPECT_TRUE(AnyIn(at, 660, 1050, 880, 1130, Green)) << "room 1's marker";
    EXPECT_TRUE(AnyIn(at, 610, 1410, 660, 1450, Green)) << "room 0's finished tick";
    EXPECT_TRUE(Blue(at(774, 1574))) << "room 0's view button: " << Rgb(at(774, 1574));
    EXPECT_FALSE(AnyIn(at, 660, 1520, 880, 1620, Green)) << "room 0 has no marker";
    EXPECT_TRUE(Purple(at(540, 1780))) << "the list's board: " << Rgb(at(540, 1780));
}

// The stand-alone viewer replays the first room: mid-sequence without its close button, the
// close button once the room-complete burst began.
TEST_F(RoomWindowsScreenTest, TheViewerReplaysTheFirstRoomAndShowsItsCloseButtonAtTheEnd) {
    RemoveShots({"room_viewer.png", "room_viewer_done.png"});
    const auto run = Play("room_viewer.script", 1500);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "shows room index 0"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "the room is complete"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 0) << "no script line failed\n" << run.err;
    const Probe mid = Picture("room_viewer.png");
    EXPECT_FALSE(Dark(mid(540, 700))) << "the viewer's room is drawn: " << Rgb(mid(540, 700));
    EXPECT_FALSE(AnyIn(mid, 940, 230, 1000, 290, Red)) << "no close button mid-sequence";
    const Probe done = Picture("room_viewer_done.png");
    EXPECT_TRUE(AnyIn(done, 940, 230, 1000, 290, Red)) << "the close button once the room is complete";
}

// The next room's bundles do not ship with the game and the content server holds their download
// back: the next-room button gives the pre-loading tip, unlocks nothing and the window stays.
// The game reaches the server through a copy of the built-in resources whose project names it,
// and reads the network as up because the server answers the network probe.
TEST_F(RoomWindowsScreenTest, TheNextRoomWaitsWhileTheContentServerHoldsItsBundlesBack) {
    RemoveShots({"next_room_preloading.png", "next_room_still.png"});
    fs::create_directories(scratch.Path() / "cdn");
    contentserver::ContentServer server(scratch.Path() / "cdn");
    ASSERT_TRUE(server.Start(0));
    // The remote rooms' bundles of this build (build number 1) are held for a minute.
    contentserver::Fault hold;
    hold.kind = contentserver::Fault::Kind::Stall;
    hold.stall = std::chrono::milliseconds(60000);
    for (const char* room : {"room2", "room3"}) server.SetFault(std::string("/release/android/1/room/") + room, hold);

    const fs::path assets = scratch.Path() / "assets";
    fs::create_directories(assets);
    fs::copy(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/resources", assets / "resources", fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles", assets / "bundles");
    {
        const fs::path project = assets / "resources/CurrentProject.json";
        std::ifstream in(project);
        engine::Json json = engine::Json::parse(in);
        for (engine::Json& entry : json["bundleServers"]) entry["url"] = server.BaseUrl();
        in.close();
        std::ofstream(project) << json.dump(1);
    }
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": [{"url": ")" << server.BaseUrl()
                                          << R"(/ping", "tag": "local"}]}, "urlOpener": {"launch": false}})";
    ::setenv("HOLLOWTOP_ASSETS", assets.c_str(), 1);
    const auto run = Play("room_next_preloading.script", 1200);
    ::unsetenv("HOLLOWTOP_ASSETS");
    server.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> requests = server.RequestLog();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& r) { return r.find("/room/room3") != std::string::npos; }))
        << "the next room's bundle was asked for";
    EXPECT_EQ(Count(run.err, "popped UINextRoom"), 1) << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 1) << "no script line failed\n" << run.err;
    EXPECT_EQ(Count(run.err, "Unlock_room"), 0) << "nothing is unlocked\n" << run.err;
    EXPECT_EQ(Count(run.err, "ChangeFlow:ReLoading"), 0) << "the map stays\n" << run.err;
    EXPECT_EQ(StoredInt("AvailableRoomIndex"), 1);

    // The tip's dark box over the window's picture, then the window still up once it has gone.
    const Probe tip = Picture("next_room_preloading.png");
    const Probe still = Picture("next_room_still.png");
    EXPECT_TRUE(tip(800, 700).r < 0.25f && tip(800, 700).b < 0.3f) << "the tip's box: " << Rgb(tip(800, 700));
    EXPECT_GT(still(800, 700).r, 0.5f) << "the picture once the tip has gone: " << Rgb(still(800, 700));
    EXPECT_TRUE(Green(still(400, 1418))) << "the next button: " << Rgb(still(400, 1418));
    EXPECT_TRUE(Purple(still(150, 1300))) << "the panel: " << Rgb(still(150, 1300));
    EXPECT_TRUE(Dark(still(540, 1880))) << "the dimmed map below: " << Rgb(still(540, 1880));
}

}  // namespace
