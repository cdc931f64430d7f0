// The developer panel's tools that reach outside the program, each a develop run driven by a
// script from the login screen to the map, Q and the tool's tab:
// - "delete all data" against tools/cloud-server: after a run that joined a team and saved its
//   leaderboard row, the confirmed deletion clears the account on the server and takes its member
//   and leaderboard rows, shows its tip, empties the store and quits half a second later; with the
//   server's clear failing the account and the store stay and the run goes on;
// - the test video covers the screen with the ad card, and the test interstitial in the first
//   300 s shows nothing and logs why;
// - the test notification is scheduled in 30 s and, on a private session bus with a notification
//   service of the test's, reaches that service once the script has moved the clock on 30 s.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PreferenceStore.h"
#include "tests/app/support/CloudServerProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeNotificationService.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using J = engine::OrderedJson;

// The map reached on a first start at stage 30 (teams open there) with the cloud's login.
constexpr const char* kToMapLoggedIn =
    "pref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\nwaitlogin\nreach 30\nclick UILogin BtnLogin\nwait 2\n";
// The map on a second start without a cloud server.
constexpr const char* kToMap = "pref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\nclick UILogin BtnLogin\nwait 6\n";

std::vector<std::string> SdkLines(const std::string& err, const std::string& service) {
    std::vector<std::string> out;
    std::istringstream lines(err);
    const std::string tag = "SDK " + service + ": ";
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(tag);
        if (at != std::string::npos) out.push_back(line.substr(at + tag.size()));
    }
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The seconds since start of the first log line that holds `what` ("...---[12.3]---..."), or
// nothing when no line holds it.
std::optional<double> LineSeconds(const std::string& err, const std::string& what) {
    std::istringstream lines(err);
    static const std::regex stamp(R"(---\[([0-9.]+)\]---)");
    for (std::string line; std::getline(lines, line);) {
        if (line.find(what) == std::string::npos) continue;
        std::smatch m;
        if (std::regex_search(line, m, stamp)) return std::stod(m[1].str());
    }
    return std::nullopt;
}

class DevelopPanelRunTest : public ::testing::Test {
protected:
    // A data folder whose store holds "DevelopMode" 1 before its first start.
    fs::path Device(const std::string& name, const std::string& settings = R"({"netProbe": {"endpoints": []}})") {
        const fs::path data = scratch.Path() / name;
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << settings;
        StoreDevelopMode(data);
        return data;
    }
    static void StoreDevelopMode(const fs::path& data) {
        engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
        engine::PlayerPrefs::SetInt("DevelopMode", 1);
        engine::PlayerPrefs::OpenInMemory();
    }
    // A first start pressing the login button, which goes on into stage 1; later starts open on
    // the map.
    void FirstStart(const fs::path& data) {
        const std::string press = (data / "press.txt").string();
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = Run(data, {"--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    test_support::ChildRun Run(const fs::path& data, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--develop", "--verbose", "--data-dir", data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        test_support::ChildOptions options;
        options.outPath = (data / "run.out").string();
        options.errPath = (data / "run.err").string();
        options.killAfterSeconds = 300;
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    test_support::ChildRun RunScript(const fs::path& data, const std::string& lines, std::vector<std::string> extra = {}) {
        const fs::path file = data / "run.script";
        std::ofstream(file, std::ios::trunc) << lines;
        extra.insert(extra.end(), {"--frames", "6000", "--script", file.string()});
        return Run(data, extra);
    }
    // A picture's file, in HOLLOWTOP_SCREENSHOT_DIR when it is set; an earlier run's is removed,
    // as the tests ask whether a picture was taken at all.
    fs::path Shot(const std::string& name) const {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const fs::path file = (dir && *dir ? fs::path(dir) : scratch.Path()) / (name + ".png");
        std::error_code ec;
        if (!m_named.count(file)) fs::remove(file, ec);
        m_named.insert(file);
        return file;
    }
    static std::vector<std::string> StoreKeys(const fs::path& data) {
        engine::PreferenceStore store;
        store.Open(data / "prefs.sqlite");
        std::vector<std::string> keys = store.Keys();
        store.Close();
        return keys;
    }
    static std::string StoreString(const fs::path& data, const std::string& key) {
        engine::PreferenceStore store;
        store.Open(data / "prefs.sqlite");
        const std::string value = store.GetString(key);
        store.Close();
        return value;
    }
    test_support::TempDir scratch{"hollowtop-develop-run"};

private:
    mutable std::set<fs::path> m_named;
};

// ---- Delete all data against the cloud server ---------------------------------------------------

// The server's store read directly: the rows of a bucket and a user's record by login name.
class ServerStore {
public:
    explicit ServerStore(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) m_db = nullptr;
        else sqlite3_busy_timeout(m_db, 5000);
    }
    ~ServerStore() {
        if (m_db) sqlite3_close(m_db);
    }
    std::vector<J> Rows(const std::string& bucket) const {
        std::vector<J> out;
        for (const std::string& text : Texts("SELECT record FROM records WHERE bucket=?", bucket)) out.push_back(J::parse(text, nullptr, false));
        return out;
    }
    J User(const std::string& loginName) const {
        const auto texts = Texts("SELECT record FROM users WHERE login_name=?", loginName);
        return texts.empty() ? J() : J::parse(texts[0], nullptr, false);
    }

private:
    std::vector<std::string> Texts(const char* sql, const std::string& bound) const {
        std::vector<std::string> out;
        sqlite3_stmt* statement = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) return out;
        sqlite3_bind_text(statement, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return out;
    }
    sqlite3* m_db = nullptr;
};

// The tip over the panel's data tab: a near-black band across the frame below the deletion
// buttons, with white text in its middle.
bool TipShown(const fs::path& file) {
    auto shot = engine::Texture2D::LoadPNG(file.string());
    if (!shot) return false;
    const auto at = [&](int x, int y) { return shot->GetPixel(x, shot->height() - 1 - y); };
    const engine::Color band = at(160, 640);
    if (!(band.r < 0.08f && band.g < 0.08f && band.b < 0.1f)) return false;
    int white = 0;
    for (int y = 625; y < 690; y += 2)
        for (int x = 300; x < 780; x += 2) {
            const engine::Color c = at(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
        }
    return white > 50;
}

class DevelopDeleteAllTest : public DevelopPanelRunTest {
protected:
    static constexpr int kShots = 24;
    void SetUp() override {
        server = std::make_unique<test_support::CloudServerProcess>(scratch.Path() / "server", scratch.Path() / "faults.json");
        ASSERT_FALSE(server->url.empty()) << "the cloud server did not start";
    }
    // A first start that reaches the map logged in, creates a team and saves the leaderboard row
    // (a named player with achievement points) at its map entry; the server then holds the
    // account's record, its member row and its own leaderboard row. Develop mode is stored only
    // after it: a player of a develop run is marked and never saves a leaderboard row.
    fs::path Joined(const std::string& name) {
        const fs::path data = scratch.Path() / name;
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
        const auto run = RunScript(data,
                                   "pref DisplayName \"" + name + "\"\npref AchievementPoint 300\n" + kToMapLoggedIn +
                                       "waitteam\nwait 5\nteam create " + name +
                                       " open 0 Cleared by the panel\nteam dump\nrank dump\nupload\nwait 3\nquit\n",
                                   {"--cloud-url", server->url});
        EXPECT_EQ(run.status, 0) << run.err;
        account = StoreString(data, "CloudAccount");
        EXPECT_FALSE(account.empty());
        ServerStore store(server->Data() / "cloud.db");
        EXPECT_EQ(Members(store), 1u) << run.out;
        EXPECT_EQ(RankRows(store), 1u) << run.out;
        EXPECT_EQ(store.User(account).value("AvailabeStage", -1), 30) << store.User(account).dump();
        StoreDevelopMode(data);
        return data;
    }
    std::size_t Members(const ServerStore& store) const {
        const auto rows = store.Rows("TeamMemberTable");
        return std::count_if(rows.begin(), rows.end(), [&](const J& row) { return row.value("userId", "") == account; });
    }
    std::size_t RankRows(const ServerStore& store) const {
        const auto rows = store.Rows("RankPlayerTable");
        return std::count_if(rows.begin(), rows.end(), [&](const J& row) { return row.value("userId", "") == account; });
    }
    // Q on the map, the data tab, the deletion and its confirmation, then shots every five frames
    // while the run lasts and a last line that runs only when the program has not quit by itself.
    std::string DeleteScript(const std::string& tag) {
        std::string lines = std::string(kToMap) + "key Q\nwait 1\nclick UIDevelop TabData\nclick UIDevelop ButtonClearData\n"
                                                  "click UIMessageBox ButtonRight\n";
        for (int i = 0; i < kShots; ++i) lines += "frames 5\nscreenshot " + Shot(tag + "_" + std::to_string(i)).string() + "\n";
        lines += "wait 3\nscreenshot " + Shot(tag + "_late").string() + "\nquit\n";
        return lines;
    }
    // The address of the server's clear, with the app id the game's requests carry.
    std::string CodePrefix() const {
        static const std::regex app(R"(/api/apps/([^/"]+)/)");
        const std::string log = test_support::ReadFile(server->Data() / "requests.log");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(log, m, app)) << log;
        return "/api/apps/" + (m.empty() ? std::string("-") : m[1].str()) + "/server-code/versions/current/clear_user1";
    }
    std::unique_ptr<test_support::CloudServerProcess> server;
    std::string account;
};

TEST_F(DevelopDeleteAllTest, TheConfirmedDeletionClearsTheAccountItsRowsAndTheStoreThenQuits) {
    const fs::path data = Joined("Cleared");
    if (HasFailure()) return;
    const auto run = RunScript(data, DeleteScript("delete_all"), {"--cloud-url", server->url});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("]---line "), std::string::npos) << "every line ran: " << run.err;

    ServerStore store(server->Data() / "cloud.db");
    const J user = store.User(account);
    ASSERT_TRUE(user.is_object()) << "the account itself stays";
    for (const char* field : {"AvailabeStage", "UserCoin", "UserMoney"}) EXPECT_FALSE(user.contains(field)) << field << " " << user.dump();
    EXPECT_EQ(Members(store), 0u);
    EXPECT_EQ(RankRows(store), 0u);

    // The store is emptied and the program quits half a second after the clear's answer: the
    // script's later lines never run.
    EXPECT_TRUE(StoreKeys(data).empty()) << "left: " << StoreKeys(data).front();
    EXPECT_FALSE(fs::exists(Shot("delete_all_late")));
    const auto sent = LineSeconds(run.err, "Delete:" + account);
    const auto quit = LineSeconds(run.err, "all data was deleted");
    ASSERT_TRUE(sent && quit) << run.err;
    EXPECT_GE(*quit - *sent, 0.5);
    EXPECT_LT(*quit - *sent, 2.0);
    // The last picture before the quit shows the success tip; the first, with the confirmation
    // still hiding, does not.
    int last = -1;
    for (int i = 0; i < kShots; ++i)
        if (fs::exists(Shot("delete_all_" + std::to_string(i)))) last = i;
    ASSERT_GE(last, 1);
    EXPECT_TRUE(TipShown(Shot("delete_all_" + std::to_string(last))));
    EXPECT_FALSE(TipShown(Shot("delete_all_0")));
}

TEST_F(DevelopDeleteAllTest, AFailedClearLeavesTheAccountAndTheStoreAndTheRunGoesOn) {
    const fs::path data = Joined("Kept");
    if (HasFailure()) return;
    // Only the server's clear fails; the login, the team and the leaderboard answer as before.
    server->SetFaults(R"({"rules": [{"prefix": ")" + CodePrefix() + R"(", "kind": "error500"}]})");
    const auto run = RunScript(data, DeleteScript("delete_failed"), {"--cloud-url", server->url});
    ASSERT_EQ(run.status, 0) << run.err;

    ServerStore store(server->Data() / "cloud.db");
    EXPECT_EQ(store.User(account).value("AvailabeStage", -1), 30) << "the account is not cleared";
    // The team and the leaderboard row are left at once, beside the clear, and stay left: the
    // account is kept for a retry.
    EXPECT_EQ(Members(store), 0u);
    EXPECT_EQ(RankRows(store), 0u);
    EXPECT_NE(run.err.find("the cloud did not clear the account; nothing more is deleted"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("all data was deleted"), std::string::npos);
    EXPECT_TRUE(fs::exists(Shot("delete_failed_late"))) << "the run went on to its own quit";
    for (int i = 0; i < kShots; ++i) EXPECT_FALSE(TipShown(Shot("delete_failed_" + std::to_string(i)))) << i;
    const std::vector<std::string> keysAfter = StoreKeys(data);
    for (const char* key : {"AvailabeStage", "UserCoin", "UserMoney", "GameInstalled", "DevelopMode", "CloudAccount"})
        EXPECT_NE(std::find(keysAfter.begin(), keysAfter.end(), key), keysAfter.end()) << key;
}

// ---- Test ads -----------------------------------------------------------------------------------

bool Teal(const engine::Color& c) {
    return std::abs(c.r - 0.10f) < 0.06f && std::abs(c.g - 0.50f) < 0.06f && std::abs(c.b - 0.62f) < 0.06f;
}

// The share of a grid of probes over the frame that shows the ad card's teal.
double CardShare(const fs::path& file) {
    auto shot = engine::Texture2D::LoadPNG(file.string());
    if (!shot) return -1.0;
    int teal = 0, probes = 0;
    for (int y = 100; y < shot->height(); y += 200)
        for (int x = 60; x < shot->width(); x += 160) {
            ++probes;
            teal += Teal(shot->GetPixel(x, shot->height() - 1 - y)) ? 1 : 0;
        }
    return static_cast<double>(teal) / probes;
}

TEST_F(DevelopPanelRunTest, TheTestVideoShowsTheCardAndTheTestInterstitialWaitsForItsFirstCooldown) {
    const fs::path data = Device("ads", R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false},
                                          "adMediation": {"cardSeconds": 600}})");
    FirstStart(data);
    if (HasFatalFailure()) return;
    const auto run = RunScript(data, std::string(kToMap) + "key Q\nwait 1\nclick UIDevelop TabAds\n"
                                     "click UIDevelop ButtonAdsInsert\nframes 60\nscreenshot " + Shot("develop_test_interstitial").string() +
                                     "\nclick UIDevelop ButtonAdsVideo\nframes 60\nscreenshot " + Shot("develop_test_video").string() +
                                     "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("]---line "), std::string::npos) << "every line ran: " << run.err;
    const std::vector<std::string> mediation = SdkLines(run.err, "AdMediation");
    const auto shows = std::count_if(mediation.begin(), mediation.end(), [](const std::string& l) { return l.rfind("show ", 0) == 0; });
    const auto videos = std::count_if(mediation.begin(), mediation.end(), [](const std::string& l) { return l.rfind("show video ", 0) == 0; });
    EXPECT_EQ(videos, 1) << run.err;
    EXPECT_EQ(shows, 1) << "the interstitial is not shown: " << run.err;
    // The interstitial's answer: the common cool-down of the first 300 s since the start.
    EXPECT_NE(run.err.find("首次打开应用有插屏公共CD"), std::string::npos) << run.err;
    // After the interstitial the panel is still on screen on its ads tab (its lit button at the
    // top right), with no card over it.
    EXPECT_LT(CardShare(Shot("develop_test_interstitial")), 0.2) << "no card after the interstitial";
    auto panel = engine::Texture2D::LoadPNG(Shot("develop_test_interstitial").string());
    ASSERT_NE(panel, nullptr);
    const engine::Color tab = panel->GetPixel(795, panel->height() - 1 - 342);
    EXPECT_GT(tab.r, tab.b + 0.2f) << tab.r << " " << tab.g << " " << tab.b;
    EXPECT_GE(CardShare(Shot("develop_test_video")), 0.8) << "the video's card covers the frame";
}

// ---- Test notification --------------------------------------------------------------------------

TEST_F(DevelopPanelRunTest, TheTestNotificationReachesTheDesktopServiceThirtySecondsOnTheClockLater) {
    test_support::PrivateSessionBus bus;
    if (bus.address.empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    test_support::FakeNotificationService service(bus.address, false);
    ASSERT_TRUE(service.Owned());
    const fs::path data = Device("notify", R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})");
    FirstStart(data);
    if (HasFatalFailure()) return;
    // The clock is fixed from the first line on and moves with the frames; the script moves it on
    // 28.5 s past the press (and the few frames the press line itself lasts), takes a picture,
    // then moves it past the notification's time.
    const fs::path before = Shot("develop_notification_before");
    const std::string script = "advance 0\n" + std::string(kToMap) + "key Q\nwait 1\nclick UIDevelop TabServer\n"
                               "click UIDevelop ButtonTestHUDReward\nadvance 28\nframes 30\nscreenshot " + before.string() +
                               "\nadvance 2\nframes 30\nwait 1\nquit\n";
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kept = old ? old : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    const auto run = RunScript(data, script);
    if (old) ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("]---line "), std::string::npos) << "every line ran: " << run.err;
    EXPECT_TRUE(Has(SdkLines(run.err, "LocalNotifications"), "schedule OpenFromTest in 30 s")) << run.err;
    const std::vector<std::string> desktop = SdkLines(run.err, "DesktopNotifications");
    EXPECT_TRUE(Has(desktop, "schedule in 30 s")) << run.err;
    EXPECT_TRUE(Has(desktop, "shown")) << run.err;
    const auto received = service.Received();
    ASSERT_EQ(received.size(), 1u) << run.err;
    EXPECT_EQ(received[0].first, "A reward is waiting");
    EXPECT_EQ(received[0].second, "Open Hollowtop to collect your reward.");
    // Not handed over before it was due: the service had it only after the picture at 28.5 s.
    ASSERT_TRUE(fs::exists(before));
    const auto pictureAt = std::chrono::file_clock::to_sys(fs::last_write_time(before));
    EXPECT_GT(service.ReceivedAt()[0], pictureAt);
}

}  // namespace
