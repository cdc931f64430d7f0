/*
 * Drives a client through login, an update, token login, bucket queries, a file upload, publishing
 * and a server entry call, then searches everything logged for secret values. Each step starts a
 * request and pumps until its callback has run, so its log output exists before the next step
 * begins. After the requests are shut down, the in-memory log lines and two server files are
 * gathered into one list. The search runs last, because it needs the tokens the earlier steps
 * obtained.
 */
#include "cloud/CloudServerCodeEntry.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/framework/KernelTestHarness.h"

namespace cloud_test {
namespace {

class CloudSecretsTest : public CloudTest {
protected:
    // Engine, clock, system and device state are global, so they are put back before the base
    // class tears down its own part.
    void TearDown() override {
        engine::Engine::Reset();
        engine::Clock::UseSystem();
        engine::SystemInfo::Reset();
        DeviceInfo::ResetInstance();
        CloudTest::TearDown();
    }
    // A fixture member rather than a local of the test, so it still exists when TearDown resets
    // the engine.
    kernel_test::Journal journal;
};

// Gives the whole file as one string, or an empty string when the file cannot be opened.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole road in develop mode, where every request state is dumped: no log line, and nothing
// the server writes, carries a token, the password or the file server's key or token.
TEST_F(CloudSecretsTest, DevelopModeLogsCarryNoTokenPasswordOrFileServerKey) {
    App::SetProbeEndpoints({});
    kernel_test::LoaderSettings settings;
    settings.developPackage = true;
    engine::GameObject::Create("Loader")->AddComponent<kernel_test::TestLoader>(journal, settings);
    ASSERT_TRUE(App::DevelopMode());
    Configure();

    auto user = LoginNew("secretive");
    ASSERT_TRUE(user);
    // Set apart from the login result, so it needs its own wait; the file token is read through
    // this pointer near the end.
    ASSERT_TRUE(PumpUntil([&] { return CloudFileBucket::m_fileServer != nullptr; }));
    user->SetItem("Level", 3);
    user->SetPassward(kPassword);  // still in the copy: the update must not send it
    bool updated = false;
    user->Update([&](const CloudUser::Ptr&, const CloudRequestState& s) {
        CloudInitializing::Log(s);
        updated = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return updated; }));
    auto byToken = CloudUser::Create();
    bool tokenLogin = false;
    // Only the arrival of the callback counts here, not its result: the step is run for what it
    // logs.
    byToken->LoginWithToken([&](const CloudUser::Ptr&, const CloudRequestState&) { tokenLogin = true; });
    ASSERT_TRUE(PumpUntil([&] { return tokenLogin; }));

    auto fileServers = CloudBucket::Create("FileServerBucket", BucketScope::Application);
    ASSERT_TRUE(QueryAll(fileServers, nullptr));
    auto heads = CloudFileBucket::Create("HeadBucket", BucketScope::Application);
    auto head = heads->CreateNewObj();
    ASSERT_EQ(Await([&](auto cb) { head->Save(cb); }).second.Result, CloudRequestResult::Success);
    bool uploaded = false;
    head->Body->UploadImgBody("img", [&](const CloudObject::Ptr&, const CloudRequestState&) { uploaded = true; });
    ASSERT_TRUE(PumpUntil([&] { return uploaded; }));
    bool published = false;
    head->Body->Publish([&](const std::optional<std::string>&) { published = true; });
    ASSERT_TRUE(PumpUntil([&] { return published; }));
    // A reply that fails to be read writes the develop-mode fault line with the reply text.
    SetFaults(R"({"rules":[{"prefix":"/api/apps/testapp/buckets/FileServerBucket","kind":"error500"}]})");
    ASSERT_FALSE(QueryAll(CloudBucket::Create("FileServerBucket", BucketScope::Application), nullptr));
    bool entered = false;
    CloudServerCodeEntry().Execute("clear_user", J{{"userid", *user->UserId()}},
                                   [&](const std::optional<J>&, const CloudRequestState&) { entered = true; });
    ASSERT_TRUE(PumpUntil([&] { return entered; }));
    engine::WebRequests::Shutdown();

    const std::string fileToken = CloudFileBucket::m_fileServer->Get<std::string>("Token");
    // An empty secret would spoil the search: find("") returns 0, not npos, so every text would
    // count as a leak.
    ASSERT_FALSE(fileToken.empty());
    ASSERT_FALSE(user->Token.empty());
    std::vector<std::string> sources = logLines;
    sources.push_back(ReadAll(server->RequestLogPath()));
    sources.push_back(ReadAll(dir.Path() / "data" / "server.log"));
    EXPECT_GT(logLines.size(), 20u);
    // Shows that request states really were in the searched texts; without it the test could pass
    // because nothing was dumped.
    bool dumped = false;
    for (const auto& text : sources) {
        dumped = dumped || text.find("CloudRequestState") != std::string::npos;
        // Every text is checked for all four values: 25 log lines and the two files make 27 texts
        // and 108 searches.
        for (const std::string& secret : {user->Token, std::string(kPassword), std::string(kAppKey), fileToken})
            EXPECT_EQ(text.find(secret), std::string::npos) << "a secret in: " << text.substr(0, 300);
    }
    EXPECT_TRUE(dumped);
}

}  // namespace
}  // namespace cloud_test
