/*
 * SetUp captures the log, opens the store, starts the server and configures the client last,
 * because the settings text needs the server's base address. Replies arrive while the web requests
 * are pumped, so the helpers start an operation with a callback that sets locals, then spin
 * PumpUntil on those locals. What the client sent is checked through the server's request log,
 * which Requests and Last read anew on each call. TearDown takes the static parts down again, so
 * that the next test starts from nothing.
 */
#pragma once
// The cloud tests' fixture: a local cloud server on 127.0.0.1 with its data in a fresh folder, an
// in-memory preference store, the client configured for that server, a captured log and helpers
// that pump the web requests like a frame loop.

#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudBucket.h"
#include "cloud/CloudInitializing.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudObjectBody.h"
#include "cloud/CloudUser.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/net/WebRequests.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tools/cloud-server/CloudServer.h"

namespace cloud_test {

using J = engine::OrderedJson;
using namespace std::chrono_literals;

// StartServer gives the id and key to the server and Configure gives them to the client; both
// sides must use the same values.
inline constexpr const char* kAppId = "testapp";
inline constexpr const char* kAppKey = "testkey-4f1d";
inline constexpr const char* kPassword = "pw-Secret-8841";

// Pumps like a frame loop until `done` holds; false after the limit.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds returns true without
    // pumping, even with a limit of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::WebRequests::WaitForResult(10ms);
        engine::WebRequests::Pump();
    }
    return true;
}

// One request log line of the server.
struct LoggedRequest {
    // Requests fills this struct by position, so the fields must stay in the order method, path,
    // headers, body, status.
    std::string method;
    std::string path;
    J headers;
    J body;
    int status = 0;
    bool HasHeader(const std::string& name) const {
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            std::string a = it.key(), b = name;
            // Header names are compared without case. The cast to unsigned char is needed because
            // tolower is undefined for negative char values.
            for (auto& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (a == b) return true;
        }
        return false;
    }
    std::string Header(const std::string& name) const {
        for (auto it = headers.begin(); it != headers.end(); ++it)
            if (strcasecmp(it.key().c_str(), name.c_str()) == 0) return it->get<std::string>();
        // A missing header and an empty one both give an empty text; HasHeader tells them apart.
        return {};
    }
};

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds this, so TearDown must remove it before the fixture goes away. Error
        // lines land in both lists; tests clear errors before a step whose error count they check.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            logLines.push_back(line);
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        engine::PlayerPrefs::OpenInMemory();
        // The file-server record is static and would outlive a test; a bucket test relies on it
        // being absent before the first login.
        CloudFileBucket::m_fileServer.reset();
        StartServer();
        Configure();
    }
    void TearDown() override {
        // Requests stop first, so that no callback runs into the client, settings or server while
        // these are taken down. The log sink goes last and still catches lines written on the way.
        engine::WebRequests::Shutdown();
        CloudFileBucket::m_fileServer.reset();
        CloudInitializing::Reset();
        // The override is static too; left set, it would send the next test's client to the wrong
        // address.
        CloudSettings::SetOverrideUrl(std::nullopt);
        engine::SdkSettings::Reset();
        server.reset();
        engine::PlayerPrefs::Close();
        engine::Log::SetSink({});
    }

    // Port 0 asks for a free port. The key file and team capacity are read here, so a test that
    // changes them after SetUp must call RestartServer for them to count.
    void StartServer(int port = 0) {
        cloudserver::Options options;
        options.dataDir = dir.Path() / "data";
        options.appId = kAppId;
        options.appKey = kAppKey;
        options.faultsFile = dir.Path() / "faults.json";
        options.platformKeyFile = platformKeyFile;
        options.teamCapacity = teamCapacity;
        server = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(port, &error)) << error;
    }
    void RestartServer() {
        // The port is read before the server goes and is used again, so the address in the
        // client's settings stays right. The old server must be gone before the new one can bind
        // that port; the data folder is the same, so stored data carries over.
        const int port = server->Port();
        server.reset();
        StartServer(port);
    }

    // The client on the local server, with short transport limits for the fault tests.
    void Configure(const std::string& extra = "") {
        CloudInitializing::Reset();
        const std::string url = server->BaseUrl();
        // Both kinds get the same address, so a change of dialect stays on this server. The extra
        // text lands right after the last member of "cloud", so it must begin with a comma, as in
        // , "mailDomain": "x".
        const std::string text = R"({"cloud": {"sites": {"us": {"Wrenfold": ")" + url + R"(", "Kii": ")" + url +
                                 R"("}}, "appKey": ")" + kAppKey +
                                 R"(", "timeoutSeconds": 4, "connectTimeoutSeconds": 2, "lowSpeedBytesPerSecond": 64,
                                    "lowSpeedSeconds": 1, "maxReplyBytes": 65536)" + extra + "}}";
        ASSERT_TRUE(engine::SdkSettings::LoadText(text, "cloud test settings"));
        CloudInitializing::Init(nullptr, kAppId, "us");
    }

    void UseKiiDialect() {
        // Kind and address change together. The Kii record test calls this before it logs in or
        // creates a bucket, so both use the dialect from the start.
        CloudInitializing::Instance()->ServerType = CloudServerType::Kii;
        CloudInitializing::Instance()->Url = CloudInitializing::Instance()->GetUrlByServerType(CloudServerType::Kii);
    }

    void SetFaults(const std::string& json) {
        // The stream is a temporary and closes at the end of this statement, so the time set below
        // is not overwritten by a late flush. The tick puts the first write 1 s ahead of the clock
        // and the second 2 s ahead, so two quick writes of equal size still differ.
        std::ofstream(dir.Path() / "faults.json", std::ios::trunc) << json;
        // The server notices a change by time and size; make sure the time moves.
        std::filesystem::last_write_time(dir.Path() / "faults.json",
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++faultTick));
    }

    std::vector<LoggedRequest> Requests() const {
        std::vector<LoggedRequest> out;
        std::ifstream in(server->RequestLogPath());
        for (std::string line; std::getline(in, line);) {
            // Parsing without exceptions turns a broken line into a value that is no object, and
            // the next line skips it.
            J j = J::parse(line, nullptr, false);
            if (!j.is_object()) continue;
            out.push_back({j["method"], j["path"], j["headers"], j["body"], j["status"]});
        }
        return out;
    }

    // The last logged request of a method whose path contains `pathPart` (requests that other
    // work sent meanwhile, such as the file-server load after a login, are passed over).
    LoggedRequest Last(const std::string& method, const std::string& pathPart) const {
        const auto all = Requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->method == method && it->path.find(pathPart) != std::string::npos) return *it;
        // The function returns a value, so it cannot use ASSERT; it records the failure and hands
        // back an empty request.
        ADD_FAILURE() << "no " << method << " request to " << pathPart;
        return {};
    }

    // Registers and logs in an account; returns the logged-in user.
    CloudUser::Ptr LoginNew(const std::string& name, const std::string& password = kPassword) {
        auto user = CloudUser::Create();
        user->SetAccount(name);
        user->SetPassward(password);
        user->SetDisplayName("Player " + name);
        bool registered = false;
        user->Register([&](const CloudRequestState& s) {
            EXPECT_EQ(s.Result, CloudRequestResult::Success) << s.Message;
            registered = true;
        });
        // Registration must have finished before the login below starts. The callbacks write to
        // locals by reference, so the function waits for each before it goes on.
        EXPECT_TRUE(PumpUntil([&] { return registered; }));
        auto login = CloudUser::Create();
        login->SetAccount(name);
        login->SetPassward(password);
        CloudUser::Ptr result;
        bool done = false;
        login->Login([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
            EXPECT_EQ(s.Result, CloudRequestResult::Success) << s.Message;
            result = u;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        // Null when the login failed, which is why callers assert on the user first.
        return result;
    }

    // Waits for one callback of a record request.
    template <class Start>
    std::pair<CloudObject::Ptr, CloudRequestState> Await(Start start) {
        std::pair<CloudObject::Ptr, CloudRequestState> out;
        int calls = 0;
        // The caller passes a function that takes the callback, as in Await([&](auto cb) {
        // record->Save(cb); }), so one helper serves save, refresh and delete. A callback that
        // comes before start returns is counted as well.
        start([&](const CloudObject::Ptr& r, const CloudRequestState& s) {
            out = {r, s};
            ++calls;
        });
        EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return out;
    }

    std::optional<CloudBucket::Records> QueryAll(const CloudBucket::Ptr& bucket, const CloudQuery* query,
                                                 CloudRequestState* state = nullptr) {
        // None means the query failed; a query that matched nothing gives an empty list.
        std::optional<CloudBucket::Records> records;
        bool done = false;
        bucket->Query(query, [&](const std::optional<CloudBucket::Records>& r, const CloudRequestState& s) {
            records = r;
            if (state) *state = s;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return records;
    }

    // Declared before the server, so it is destroyed after it and the folder outlasts its user.
    test_support::TempDir dir{"hollowtop-cloud"};
    std::unique_ptr<cloudserver::CloudServer> server;
    std::vector<std::string> logLines;
    std::vector<std::string> errors;
    int faultTick = 0;
    // The public key of platform sign-in tokens the server checks (none: platform names refused).
    std::filesystem::path platformKeyFile;
    int teamCapacity = 20;
};

}  // namespace cloud_test
