// A device killed with SIGKILL while its progress is on the way to the cloud loses nothing: killed
// while the server holds its upload unanswered (the "silent" fault), at frames between arming an
// upload and its answer, and on a fresh install while its registration is held. After each kill
// the store passes SQLite's integrity check, and after the next start's sync the profile holds
// exactly what it had earned (no coin lost or counted twice), the server's record equals it and no
// balance change is left unconfirmed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"
#include "tests/app/support/CloudServerProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using J = engine::OrderedJson;

const fs::path kFixtures = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/app/cloud";

// The start of every run: the cloud login, the map's start with its sync, and the profile then.
constexpr const char* kToMap = "waitlogin\nclick UILogin BtnLogin\nwait 2\n";

struct DeviceRun {
    test_support::ChildRun child;
    std::vector<J> dumps;
};

class CloudKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<test_support::CloudServerProcess>(dir.Path() / "server", dir.Path() / "faults.json");
        ASSERT_FALSE(server->url.empty()) << "the cloud server did not start";
    }

    fs::path Data(const std::string& device) const { return dir.Path() / device; }

    DeviceRun Run(const std::string& device, const std::string& script) {
        const fs::path data = Data(device);
        if (!fs::exists(data / "settings.json")) {
            fs::create_directories(data);
            fs::copy_file(kFixtures / "kill_settings.json", data / "settings.json");
        }
        std::ofstream(data / "run.script", std::ios::trunc) << script;
        test_support::ChildOptions options;
        options.outPath = (data / "run.out").string();
        options.errPath = (data / "run.err").string();
        options.killAfterSeconds = 240;
        DeviceRun run;
        run.child = test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
                                           {"--headless", "--develop", "--verbose", "--data-dir", data.string(),
                                            "--cloud-url", server->url, "--script", (data / "run.script").string()},
                                           options);
        std::istringstream out(test_support::ReadFile(data / "run.out"));
        for (std::string line; std::getline(out, line);)
            if (!line.empty() && line.front() == '{') run.dumps.push_back(J::parse(line, nullptr, false));
        return run;
    }

    // The cloud lines of a device's last run, for a failure's message.
    std::string CloudLines(const std::string& device) const {
        std::istringstream err(test_support::ReadFile(Data(device) / "run.err"));
        std::string out;
        for (std::string line; std::getline(err, line);)
            if (line.find("Cloud") != std::string::npos) out += line + "\n";
        return out;
    }

    // SQLite's own check of the device's store file, as the killed run left it.
    std::string Integrity(const std::string& device) const {
        sqlite3* db = nullptr;
        std::string result = "cannot open";
        if (sqlite3_open_v2((Data(device) / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    // The path of the last update of a user record the server was sent ("/api/apps/A/users/ID").
    std::string LastUpdatePath() const {
        std::istringstream log(test_support::ReadFile(server->Data() / "requests.log"));
        std::string found;
        for (std::string line; std::getline(log, line);) {
            const J request = J::parse(line, nullptr, false);
            if (!request.is_object() || request.value("method", "") != "POST") continue;
            const std::string path = request.value("path", "");
            if (std::regex_match(path, std::regex("/api/apps/[^/]+/users/[0-9a-f]+"))) found = path;
        }
        return found;
    }

    // The device's account as the server holds it, read by a password login with the install's
    // own secret (the login's answer is the whole record).
    J ServerRecord(const std::string& device) {
        engine::PreferenceStore store;
        store.Open(Data(device) / "prefs.sqlite");
        const std::string name = store.GetString("CloudAccount");
        const std::string secret = store.GetString("CloudSecret_" + name);
        store.Close();
        const fs::path input = dir.Path() / "cli.txt";
        std::ofstream(input, std::ios::trunc) << "login " << name << " " << secret << "\n";
        const std::string command = (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools/cloud-cli/cloud-cli").string() +
                                    " --server " + server->url + " < " + input.string() + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return J::object();
        std::string out;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
        fs::remove(input);
        std::istringstream text(out);
        for (std::string line; std::getline(text, line);) {
            const J json = J::parse(line, nullptr, false);
            if (json.is_object() && json.value("command", "") == "login" && json["result"].is_object()) return json["result"];
        }
        ADD_FAILURE() << "the server's record of " << device << " could not be read: " << out;
        return J::object();
    }

    bool HasKey(const std::string& device, const std::string& key) {
        engine::PreferenceStore store;
        store.Open(Data(device) / "prefs.sqlite");
        const bool has = store.HasKey(key);
        store.Close();
        return has;
    }

    // After a killed run: the store is sound, and the next start's sync (with the server's faults
    // off) gives the profile the earned values and the server the same record.
    void ExpectRecovered(const std::string& device, int coins, int stage) {
        EXPECT_EQ(Integrity(device), "ok");
        server->SetFaults(R"({"rules": []})");
        const DeviceRun next = Run(device, std::string(kToMap) + "upload\nwait 2\ndump\nquit\n");
        ASSERT_EQ(next.child.status, 0) << CloudLines(device);
        ASSERT_EQ(next.dumps.size(), 1u) << CloudLines(device);
        const J& fields = next.dumps[0]["fields"];
        EXPECT_EQ(next.dumps[0].value("CurrLoginState", ""), "LoginSuccess") << CloudLines(device);
        EXPECT_EQ(fields.value("UserCoin", -1), coins) << "no coin lost or counted twice\n" << CloudLines(device);
        EXPECT_EQ(fields.value("AvailabeStage", -1), stage);
        const J record = ServerRecord(device);
        EXPECT_EQ(record.value("UserCoin", -1), coins) << "the server's record equals the profile";
        EXPECT_EQ(record.value("UserMoney", -1), fields.value("UserMoney", -2));
        EXPECT_EQ(record.value("AvailabeStage", -1), stage);
        EXPECT_FALSE(HasKey(device, "UserCoin_Change")) << "every change of the balance is confirmed";
        EXPECT_FALSE(HasKey(device, "CloudBalanceNotes")) << "no request is left waiting for its answer";
    }

    test_support::TempDir dir{"hollowtop-cloudkill"};
    std::unique_ptr<test_support::CloudServerProcess> server;
};

// A device that has synced before earns coins and a stage, arms the upload and is killed: before
// the upload is sent, about when it goes out, after it could have been answered, and while the
// server holds it unanswered.
TEST_F(CloudKillTest, AKillBetweenArmingAnUploadAndItsAnswerLosesNothing) {
    struct Case {
        const char* label;
        bool held;    // the server holds the account's updates unanswered
        int frames;   // frames from arming the upload to the kill
    };
    // The pump sends an armed upload 0.25 s (15 frames) after it was armed; a headless frame
    // takes far less than 1/60 s, so the answer lands somewhere in the later rows.
    const Case cases[] = {
        {"killed as the upload is armed", false, 0},
        {"killed before the upload is sent", false, 8},
        {"killed as the upload goes out", false, 16},
        {"killed 20 frames after arming", false, 20},
        {"killed 90 frames after arming", false, 90},
        {"killed while the server holds the upload", true, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string device = "D" + std::to_string(&c - cases);
        // A first start registers the account, syncs and sends an update of the record.
        const DeviceRun first = Run(device, std::string(kToMap) + "earn coins 5\nwait 2\ndump\nquit\n");
        ASSERT_EQ(first.child.status, 0) << CloudLines(device);
        ASSERT_EQ(first.dumps.size(), 1u);
        ASSERT_EQ(first.dumps[0].value("CurrLoginState", ""), "LoginSuccess") << CloudLines(device);
        const std::string update = LastUpdatePath();
        ASSERT_FALSE(update.empty()) << "the first start sent no update";
        server->SetFaults(c.held ? R"({"rules": [{"prefix": ")" + update + R"(", "kind": "silent"}]})"
                                 : std::string(R"({"rules": []})"));

        const DeviceRun killed = Run(device, std::string(kToMap) + "dump\nearn coins 50\nreach 7\nframes " +
                                                 std::to_string(c.frames) + "\nkill\n");
        EXPECT_EQ(killed.child.signal, SIGKILL) << CloudLines(device);
        ASSERT_EQ(killed.dumps.size(), 1u) << CloudLines(device);
        ASSERT_EQ(killed.dumps[0].value("CurrLoginState", ""), "LoginSuccess") << CloudLines(device);
        const int coins = killed.dumps[0]["fields"].value("UserCoin", 0) + 50;
        if (c.held) {
            // Read with the faults off: a password login reads the record at the held path.
            server->SetFaults(R"({"rules": []})");
            EXPECT_LT(ServerRecord(device).value("UserCoin", -1), coins) << "the held upload was not applied";
        }
        ExpectRecovered(device, coins, 7);
    }
}

// A fresh install killed while the server holds its registration: the next start registers again
// and the server takes what the install had earned in the meantime.
TEST_F(CloudKillTest, AFreshInstallKilledWhileItsRegistrationIsHeldLosesNothing) {
    // Any device's first start shows the application's path.
    const DeviceRun probe = Run("P", std::string(kToMap) + "earn coins 5\nwait 2\nquit\n");
    ASSERT_EQ(probe.child.status, 0);
    const std::string update = LastUpdatePath();
    ASSERT_FALSE(update.empty());
    const std::string users = update.substr(0, update.rfind('/'));
    server->SetFaults(R"({"rules": [{"prefix": ")" + users + R"(", "kind": "silent"}]})");

    const DeviceRun killed = Run("F", "dump\nearn coins 30\nreach 4\nframes 120\nkill\n");
    EXPECT_EQ(killed.child.signal, SIGKILL);
    ASSERT_EQ(killed.dumps.size(), 1u) << CloudLines("F");
    EXPECT_NE(killed.dumps[0].value("CurrLoginState", ""), "LoginSuccess") << "the registration is held";
    ExpectRecovered("F", killed.dumps[0]["fields"].value("UserCoin", 0) + 30, 4);
}

}  // namespace
