// The platform services layer in a real program run: the order in which the hub starts the
// outside services, as the SDK log shows it; the game-analytics service started only with the
// key and secret of a mirrored platform record override; and the remote configuration mirrored
// into the store a run late, read back from the data folder's store file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Marked values: each appears in the settings or the override, and must never reach the output.
constexpr const char* kGameKey = "gakey-5f1e0c7a";
constexpr const char* kGameSecret = "gasecret-9b2d44e1";
constexpr const char* kMediationKey = "maxkey-31c8aa02";
constexpr const char* kPushToken = "pushtoken-7ad0e613";
constexpr const char* kInstallationToken = "insttoken-c40b8f95";

struct ProgramRun {
    test_support::ChildRun child;
    std::vector<std::string> lines;  // standard error, line by line

    // The index of the first line holding `text` at or after `from`; lines.size() when none.
    std::size_t Find(const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return lines.size();
    }
    std::size_t Count(const std::string& text) const {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

fs::path Program() { return fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop"; }

ProgramRun RunProgram(const fs::path& data, bool develop, int frames = 600) {
    std::vector<std::string> args = {"--headless", "--verbose", "--data-dir", data.string(), "--frames", std::to_string(frames)};
    if (develop) args.push_back("--develop");
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    options.killAfterSeconds = 300;
    ProgramRun run{test_support::RunChild(Program().string(), args, options), {}};
    std::istringstream in(run.child.err);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

// Opens the run's store file for the duration of `read`.
void WithStore(const fs::path& data, const std::function<void()>& read) {
    engine::PlayerPrefs::Open((data / "prefs.sqlite").string());
    read();
    engine::PlayerPrefs::OpenInMemory();
}

void WriteSettings(const fs::path& data, const std::string& extra) {
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []})" << (extra.empty() ? "" : ", ") << extra << "}";
}

// The platform record override that gives the game-analytics key and secret and a mediation key.
std::string OverrideFlags() {
    const std::string record = std::string(R"({\"GA_AppId\": \")") + kGameKey + R"(\", \"GA_AppSecret\": \")" + kGameSecret +
                               R"(\", \"AppLovinKey\": \")" + kMediationKey +
                               R"(\", \"adUnitInsertId\": \"insert-unit\", \"adUnitVideoId\": \"video-unit\"})";
    return std::string(R"("remoteConfig": {"flags": {"AndroidSetting": ")") + record + R"("}})";
}

std::string TokenSettings() {
    return std::string(R"("eventAnalytics": {"pushToken": ")") + kPushToken + R"(", "installationToken": ")" +
           kInstallationToken + R"("})";
}

// Every file the run wrote under the data folder's log folder, as one text.
std::string LogFolderText(const fs::path& data) {
    std::string all;
    if (!fs::exists(data / "logs")) return all;
    for (const auto& entry : fs::recursive_directory_iterator(data / "logs"))
        if (entry.is_regular_file()) all += test_support::ReadFile(entry.path());
    return all;
}

void ExpectNoSecretIn(const std::string& text, const std::vector<std::string>& secrets, const char* where) {
    for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << where;
}

std::string StoredDeviceId(const fs::path& data) {
    std::string id;
    WithStore(data, [&] { id = engine::PlayerPrefs::GetString("DeviceUniqueIdentifier"); });
    return id;
}

}  // namespace

// A develop run from an empty data folder (with develop mode stored) against a local IP server:
// the first entry of each service comes in the hub's order, with the hub's steps between them in
// the debug log; later frames bring the mediation's start and first loads, then the install's
// conversion data, and only then the game-analytics start, which without a key is refused.
TEST(PlatformStartRunTest, TheHubStartsTheServicesInItsOrder) {
    test_support::LocalHttpServer ip;
    ip.Handle("GET", "/json", {200, {{"Content-Type", "application/json"}}, R"({"ip": "203.0.113.7", "country_code": "DE"})"});
    test_support::TempDir dir("hollowtop-start-order");
    const fs::path data = dir.Path() / "data";
    WriteSettings(data, R"("ipGeolocation": {"url": ")" + ip.Url("") + R"(", "timeoutSeconds": 5}, )" + TokenSettings());
    WithStore(data, [] { engine::PlayerPrefs::SetInt("DevelopMode", 1); });
    const ProgramRun run = RunProgram(data, true);
    ASSERT_EQ(run.child.status, 0) << run.child.err;

    const std::vector<std::string> services = {"CrashReports", "SocialNetwork", "Attribution", "TokenAttribution",
                                               "EventAnalytics", "AdMediation", "Store"};
    std::vector<std::size_t> first;
    for (const std::string& service : services) {
        first.push_back(run.Find("SDK " + service + ": "));
        EXPECT_LT(first.back(), run.lines.size()) << service << " never logged";
    }
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_LT(first[i - 1], first[i]) << services[i - 1] << " before " << services[i];
    // The hub's own steps between them: its start before every service, the ads adapter after
    // the crash reporter and before the market services.
    const std::size_t start = run.Find("<WrenfoldPlugin>---[");
    EXPECT_LT(start, first[0]);
    EXPECT_EQ(run.Find("Start InitSDK"), start);
    const std::size_t adapter = run.Find("Create Ads Adapter:ApplovinAdapter insert unit id = insert-unit  video unit id = video-unit");
    EXPECT_LT(first[0], adapter);
    EXPECT_LT(adapter, first[1]);

    // Later frames: the mediation is up and loads one ad of each kind, then the conversion data
    // arrives, and only after it the game-analytics service is asked to start.
    const std::size_t initialized = run.Find("SDK AdMediation: initialized");
    const std::size_t loadInsert = run.Find("SDK AdMediation: load insert insert-unit", initialized);
    const std::size_t loadVideo = run.Find("SDK AdMediation: load video video-unit", initialized);
    const std::size_t conversion = run.Find("SDK Attribution: conversion data");
    const std::size_t gaStart = run.Find("SDK GameAnalytics: initialize");
    EXPECT_LT(first.back(), initialized);
    EXPECT_LT(initialized, loadInsert);
    EXPECT_LT(initialized, loadVideo);
    EXPECT_LT(std::max(loadInsert, loadVideo), conversion);
    EXPECT_LT(conversion, gaStart);
    EXPECT_LT(gaStart, run.lines.size());
    // Without a key and a secret the service refuses, and the wrapper holds its design events.
    EXPECT_EQ(run.Count("SDK GameAnalytics: initialize refused"), 1u);
    EXPECT_EQ(run.Count("SDK GameAnalytics: design "), 0u);
    EXPECT_EQ(run.Count("dropped (not initialized): design"), 0u) << "design events wait in the wrapper";
    EXPECT_GT(run.Count("SDK GA: Resources:Get:"), 0u) << "the game did ask for design events";
    EXPECT_EQ(ip.Requests().size(), 1u);

    const std::string deviceId = StoredDeviceId(data);
    ASSERT_EQ(deviceId.size(), 32u);
    const std::vector<std::string> secrets = {deviceId, kPushToken, kInstallationToken};
    ExpectNoSecretIn(run.child.err, secrets, "standard error");
    ExpectNoSecretIn(run.child.out, secrets, "standard output");
    ExpectNoSecretIn(LogFolderText(data), secrets, "the log folder");
}

// The key and the secret reach the game-analytics service only through the platform record
// override mirrored by an earlier run: the first run is refused, the second starts the service
// and sends the held design events after it, none of them dropped. Neither run shows a key, a
// secret, a token or the device id.
TEST(PlatformStartRunTest, AMirroredPlatformRecordGivesTheGameAnalyticsKeyFromTheNextRun) {
    test_support::TempDir dir("hollowtop-ga-key");
    const fs::path data = dir.Path() / "data";
    WriteSettings(data, OverrideFlags() + ", " + TokenSettings());
    const ProgramRun first = RunProgram(data, false);
    ASSERT_EQ(first.child.status, 0) << first.child.err;
    EXPECT_EQ(first.Count("SDK GameAnalytics: initialize refused"), 1u) << "the record was read before this run's mirror";

    const ProgramRun second = RunProgram(data, false);
    ASSERT_EQ(second.child.status, 0) << second.child.err;
    EXPECT_EQ(second.Count("SDK GameAnalytics: initialize refused"), 0u);
    const std::size_t started = second.Find("SDK GameAnalytics: initialize build 1.0.0");
    ASSERT_LT(started, second.lines.size()) << second.child.err;
    const std::size_t design = second.Find("SDK GameAnalytics: design ");
    EXPECT_LT(started, design);
    EXPECT_LT(design, second.lines.size()) << "the held design events go out, one a second";
    EXPECT_EQ(second.Count("dropped (not initialized): design"), 0u);
    EXPECT_EQ(second.Count("SDK AdMediation: sdk key set (15)"), 1u) << "the mediation key is named only by its length";

    const std::vector<std::string> secrets = {StoredDeviceId(data), kGameKey, kGameSecret, kMediationKey, kPushToken,
                                              kInstallationToken};
    for (const ProgramRun* run : {&first, &second}) {
        ExpectNoSecretIn(run->child.err, secrets, "standard error");
        ExpectNoSecretIn(run->child.out, secrets, "standard output");
    }
    ExpectNoSecretIn(LogFolderText(data), secrets, "the log folder");
}

// The remote configuration over four runs on one data folder, read back from the store file:
// typed entries and the key list; a key gone remotely deleted with its line and a blank one
// without; a configuration with no keys deleting nothing; an upgrade start clearing the mirror.
TEST(PlatformStartRunTest, RemoteFlagsAreMirroredIntoTheStoreARunLate) {
    test_support::TempDir dir("hollowtop-flag-runs");
    const fs::path data = dir.Path() / "data";
    const auto runWith = [&](const std::string& flags) {
        WriteSettings(data, R"("remoteConfig": {"flags": )" + flags + "}");
        WithStore(data, [] { engine::PlayerPrefs::SetInt("DevelopMode", 1); });
        ProgramRun run = RunProgram(data, true, 240);
        EXPECT_EQ(run.child.status, 0) << run.child.err;
        return run;
    };
    const std::string kept = R"("HeartRecoverCD": 300, "Ratio": "1.5", "Record": {"a": [1, 2]}, "Big": 4294967301)";

    runWith("{" + kept + R"(, "Gone": 7, "Blank": "x"})");
    WithStore(data, [] {
        using engine::PlayerPrefs;
        EXPECT_EQ(PlayerPrefs::GetInt("FirebaseFlagHeartRecoverCD", -1), 300);
        EXPECT_EQ(PlayerPrefs::GetString("FirebaseFlagHeartRecoverCD", "?"), "?") << "an integer entry, not a text";
        EXPECT_EQ(PlayerPrefs::GetString("FirebaseFlagRatio"), "1.5");
        EXPECT_EQ(PlayerPrefs::GetInt("FirebaseFlagRatio", -1), -1) << "a text entry";
        EXPECT_EQ(PlayerPrefs::GetString("FirebaseFlagRecord"), R"({"a":[1,2]})");
        EXPECT_EQ(PlayerPrefs::GetInt("FirebaseFlagBig", -1), 5) << "the low 32 bits";
        EXPECT_EQ(PlayerPrefs::GetString("FirebaseFlagBlank"), "x");
        EXPECT_EQ(PlayerPrefs::GetString("FireBaseFlag_LocalKeys"),
                  R"({"data":["Big","Blank","Gone","HeartRecoverCD","Ratio","Record"]})");
    });

    const ProgramRun second = runWith("{" + kept + R"(, "Blank": "  "})");
    EXPECT_EQ(second.Count("Key = FirebaseFlagGone has remove in remote!"), 1u) << second.child.err;
    EXPECT_EQ(second.Count("has remove in remote!"), 1u) << "a blank value is deleted without the line";
    WithStore(data, [] {
        using engine::PlayerPrefs;
        EXPECT_FALSE(PlayerPrefs::HasKey("FirebaseFlagGone"));
        EXPECT_FALSE(PlayerPrefs::HasKey("FirebaseFlagBlank"));
        EXPECT_EQ(PlayerPrefs::GetInt("FirebaseFlagHeartRecoverCD", -1), 300);
        EXPECT_EQ(PlayerPrefs::GetString("FireBaseFlag_LocalKeys"), R"({"data":["Big","Blank","HeartRecoverCD","Ratio","Record"]})");
    });

    const ProgramRun empty = runWith("{}");
    EXPECT_EQ(empty.Count("has remove in remote!"), 0u);
    WithStore(data, [] {
        EXPECT_EQ(engine::PlayerPrefs::GetInt("FirebaseFlagHeartRecoverCD", -1), 300) << "no keys delete nothing";
        EXPECT_EQ(engine::PlayerPrefs::GetString("FirebaseFlagRatio"), "1.5");
        // The next start is the first of a new build: the store last saw another build number.
        engine::PlayerPrefs::SetInt("ClientVersion", engine::PlayerPrefs::GetInt("ClientVersion", 0) + 1);
    });
    runWith("{}");
    WithStore(data, [] {
        for (const char* key : {"FirebaseFlagHeartRecoverCD", "FirebaseFlagRatio", "FirebaseFlagRecord", "FirebaseFlagBig",
                                "FireBaseFlag_LocalKeys"})
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
    });
}
