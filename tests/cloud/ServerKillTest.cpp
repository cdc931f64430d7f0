// tools/cloud-server killed with SIGKILL in the middle of a burst of writes: started again on the
// same data folder it holds every write it had answered, and still takes logins and writes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "cloud/CloudBucket.h"
#include "cloud/CloudInitializing.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudQuery.h"
#include "cloud/CloudSettings.h"
#include "cloud/CloudUser.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAppId = "testapp";
// Goes to the server on its command line and to the client in its settings text, so both sides
// hold the same key.
constexpr const char* kAppKey = "burstkey-77a0";
constexpr const char* kPassword = "pw-Burst-5120";

// Runs the client's request loop on the calling thread until done() holds. The condition is tested
// before the deadline, so one that already holds returns true at once, and false means only that
// the limit passed.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::WebRequests::WaitForResult(5ms);
        engine::WebRequests::Pump();
    }
    return true;
}

// Owns one server process and the folder it stores its data in. The folder belongs to the fixture,
// not to the process, so Stop followed by Start gives a new process on the old data. Configure
// must follow each Start, because the address can change.
class ServerKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::PlayerPrefs::OpenInMemory();
        Start();
        ASSERT_FALSE(url.empty()) << "the cloud server did not start";
        Configure();
    }
    // Client requests end before the server is stopped. Stop does nothing if the test has already
    // stopped the server and not started another.
    void TearDown() override {
        engine::WebRequests::Shutdown();
        CloudInitializing::Reset();
        engine::SdkSettings::Reset();
        Stop(SIGTERM);
        engine::PlayerPrefs::Close();
        engine::Log::SetSink({});
    }

    // Launches the server and learns its address from the first line it prints. On failure url
    // stays empty, which callers must check.
    void Start() {
        const fs::path out = dir.Path() / "server.out";
        const std::string program = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/cloud-server/cloud-server";
        const std::string data = (dir.Path() / "data").string();
        std::error_code ec;
        // Removes the output of an earlier run; otherwise the loop below could read the old
        // process's address before the new one has written its own.
        fs::remove(out, ec);
        pid = fork();
        if (pid == 0) {
            // The redirected stdout stays open across execl, so the server's own output lands in
            // the file the parent polls.
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            // Port 0 lets the system choose a free port, which is why the address has to be read
            // back.
            execl(program.c_str(), program.c_str(), "--port", "0", "--data", data.c_str(), "--app-id", kAppId,
                  "--app-key", kAppKey, static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers and
            // buffer flushes copied from the test process; the parent then waits out its 20
            // seconds with url empty.
            _exit(127);
        }
        url.clear();
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (url.empty() && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(out);
            std::string line;
            // The prefix is 27 characters long, so substr(27) keeps just the address after it. A
            // missing or different first line leads to another try after 20 ms.
            if (std::getline(in, line) && line.rfind("cloud-server: listening on ", 0) == 0) url = line.substr(27);
            else std::this_thread::sleep_for(20ms);
        }
    }
    void Stop(int signal) {
        // Guards kill as well as repeated calls: a pid of -1 would send the signal to every
        // process this one may signal.
        if (pid <= 0) return;
        kill(pid, signal);
        int status = 0;
        // Waits until the process is really gone, so a following Start never shares the data
        // folder with the old one.
        waitpid(pid, &status, 0);
        pid = -1;
    }
    void Configure() {
        // Clears the earlier setup first, since this runs a second time after the restart with a
        // new url.
        CloudInitializing::Reset();
        // Both services under the "us" site get the same address, so one process serves them; the
        // site name must match the one passed to Init.
        const std::string text = R"({"cloud": {"sites": {"us": {"Wrenfold": ")" + url + R"(", "Kii": ")" + url +
                                 R"("}}, "appKey": ")" + std::string(kAppKey) + R"(", "timeoutSeconds": 4, "connectTimeoutSeconds": 2}})";
        ASSERT_TRUE(engine::SdkSettings::LoadText(text, "server kill test settings"));
        CloudInitializing::Init(nullptr, kAppId, "us");
    }
    // Registers the account if asked, then logs in through a separate user object. True means the
    // login succeeded within the wait; user then holds the object the callback delivered.
    bool LogIn(bool registerFirst) {
        bool done = false, ok = false;
        if (registerFirst) {
            auto fresh = CloudUser::Create();
            fresh->SetAccount("burst-player");
            fresh->SetPassward(kPassword);
            fresh->Register([&](const CloudRequestState& s) {
                ok = s.Result == CloudRequestResult::Success;
                done = true;
            });
            if (!PumpUntil([&] { return done; }) || !ok) return false;
        }
        user = CloudUser::Create();
        user->SetAccount("burst-player");
        user->SetPassward(kPassword);
        done = ok = false;
        user->Login([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
            ok = s.Result == CloudRequestResult::Success && u;
            if (u) user = u;
            done = true;
        });
        return PumpUntil([&] { return done; }) && ok;
    }

    test_support::TempDir dir{"hollowtop-serverkill"};
    pid_t pid = -1;
    std::string url;
    CloudUser::Ptr user;
};

TEST_F(ServerKillTest, EveryAnsweredWriteSurvivesAKillDuringABurst) {
    ASSERT_TRUE(LogIn(true));
    auto bucket = CloudBucket::Create("BurstTable", BucketScope::Application);
    constexpr int kWrites = 80;
    std::map<int, std::string> answered;  // write number -> record id, for the writes answered Success
    int ended = 0;
    for (int i = 0; i < kWrites; ++i) {
        auto record = bucket->CreateNewObj();
        record->SetItem("n", i);
        record->Save([&, i](const CloudObject::Ptr& saved, const CloudRequestState& s) {
            // Only a success that carries a record id is a promise to check later, while ended
            // counts failures too.
            if (s.Result == CloudRequestResult::Success && saved && !saved->Id().empty()) answered[i] = saved->Id();
            ++ended;
        });
    }
    // The user record's own writes go in the same burst.
    user->SetItem("Progress", 1);
    bool userAnswered = false;
    user->Update([&](const CloudUser::Ptr&, const CloudRequestState& s) {
        userAnswered = s.Result == CloudRequestResult::Success;
    });
    // Ten answers give the later check something to verify while the rest of the 80 writes may
    // still be under way.
    ASSERT_TRUE(PumpUntil([&] { return answered.size() >= 10; })) << "the burst was not answered";
    Stop(SIGKILL);
    // Writes cut off by the kill must end as well: their callbacks refer to locals of this test,
    // and answered is final only once all 80 have run.
    ASSERT_TRUE(PumpUntil([&] { return ended == kWrites; }));
    ASSERT_LT(answered.size(), static_cast<std::size_t>(kWrites)) << "the kill came after the whole burst";

    Start();
    ASSERT_FALSE(url.empty()) << "the cloud server did not start again on its data folder";
    Configure();
    // No registration this time, so the login can succeed only with the account kept in the data
    // folder.
    ASSERT_TRUE(LogIn(false)) << "the account survives";
    // An update that got no successful answer may or may not have been stored, so nothing is
    // expected of it.
    if (userAnswered) {
        EXPECT_EQ(user->Get<int>("Progress"), 1);
    }
    // A bucket reached through the new address.
    bucket = CloudBucket::Create("BurstTable", BucketScope::Application);
    CloudQuery query;
    // Above the 80 records the burst can have made, so the limit cannot hide a stored one.
    query.SetLimit(200);
    std::optional<CloudBucket::Records> rows;
    std::string failure;
    bool done = false;
    bucket->Query(&query, [&](const std::optional<CloudBucket::Records>& r, const CloudRequestState& s) {
        rows = r;
        failure = s.ToJsonLine();
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_TRUE(rows.has_value()) << failure;
    std::map<std::string, int> stored;
    for (const auto& row : *rows) stored[row->Id()] = row->Get<int>("n");
    // Checks one direction only: each answered id must be stored with its number, while extra rows
    // are allowed, since a write can be stored without its answer arriving. With 12 answered and
    // 15 stored, the 3 others pass unnoticed.
    for (const auto& [n, id] : answered) {
        auto it = stored.find(id);
        ASSERT_NE(it, stored.end()) << "answered write " << n << " is lost";
        EXPECT_EQ(it->second, n);
    }
    // It still takes writes.
    auto record = bucket->CreateNewObj();
    record->SetItem("n", kWrites);
    // Two flags, so a refused write ends the wait and fails on saved instead of running into the
    // time limit.
    bool saved = false, answeredAgain = false;
    record->Save([&](const CloudObject::Ptr&, const CloudRequestState& s) {
        saved = s.Result == CloudRequestResult::Success;
        answeredAgain = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return answeredAgain; }));
    EXPECT_TRUE(saved);
}

}  // namespace
