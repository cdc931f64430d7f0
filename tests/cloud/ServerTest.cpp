#include <sys/wait.h>

#include "engine/net/WebRequest.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

class CloudServerTest : public CloudTest {};

// Refusals come with an error object and leave the store as it was.
TEST_F(CloudServerTest, RefusalsCarryAnErrorObjectAndChangeNothing) {
    auto user = LoginNew("guard");
    ASSERT_TRUE(user);
    const std::string app = std::string("/api/apps/") + kAppId;
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::string appHeader;
        std::string token;
        std::string body;
        int status;
    };
    const std::string ok = kAppId;
    const std::string token = user->Token;
    const std::vector<Case> cases = {
        {"malformed JSON", "POST", app + "/buckets/Box/objects", ok, token, "{\"a\":", 400},
        {"an array for a record", "POST", app + "/buckets/Box/objects", ok, token, "[1]", 400},
        {"a record over the limit", "POST", app + "/buckets/Box/objects", ok, token,
         "{\"a\":\"" + std::string(1100 * 1024, 'x') + "\"}", 413},
        {"an unknown app in the header", "POST", app + "/buckets/Box/objects", "otherapp", token, "{}", 404},
        {"an unknown app in the path", "POST", "/api/apps/otherapp/buckets/Box/objects", ok, token, "{}", 404},
        {"no token", "POST", app + "/buckets/Box/objects", ok, "", "{}", 401},
        {"a bad token", "POST", app + "/buckets/Box/objects", ok, "0123", "{}", 401},
        {"a bucket name with a dot", "POST", app + "/buckets/Bo.x/objects", ok, token, "{}", 400},
        {"a bucket name too long", "POST", app + "/buckets/" + std::string(65, 'b') + "/objects", ok, token, "{}", 400},
        {"an unknown clause", "POST", app + "/buckets/Box/query", ok, token, R"({"bucketQuery":{"clause":{"type":"near"}}})", 400},
        {"a bad pagination key", "POST", app + "/buckets/Box/query", ok, token, R"({"bucketQuery":{},"paginationKey":"x"})", 400},
        {"a registration without password", "POST", app + "/users", ok, "", R"({"loginName":"nopw"})", 400},
        {"a login name with a slash", "POST", app + "/users", ok, "", R"({"loginName":"a/b","password":"p"})", 400},
    };
    for (const auto& c : cases) {
        auto request = c.method == "POST" ? engine::WebRequest::Post(server->BaseUrl() + c.path, c.body)
                                          : engine::WebRequest::Get(server->BaseUrl() + c.path);
        request->SetRequestHeader("wrenfold-appid", c.appHeader).SetRequestHeader("wrenfold-token", c.token);
        request->Send();
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); })) << c.what;
        EXPECT_EQ(request->ResponseCode(), c.status) << c.what;
        J reply = J::parse(request->Text(), nullptr, false);
        EXPECT_TRUE(reply.is_object() && reply.contains("errorCode") && reply.contains("message")) << c.what << ": " << request->Text();
        EXPECT_TRUE(request->GetResponseHeader("Date").has_value()) << c.what;
        EXPECT_EQ(request->Text().find('\n'), std::string::npos) << c.what;
    }
    auto box = CloudBucket::Create("Box", BucketScope::Application);
    auto records = QueryAll(box, nullptr);
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->empty());
    auto nobody = CloudUser::Create();
    nobody->SetAccount("nopw");
    CloudRequestState state;
    bool done = false;
    nobody->Refresh([&](const CloudUser::Ptr&, const CloudRequestState& s) {
        state = s;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(state.ResponseCode, 404);
}

TEST_F(CloudServerTest, TokensLastAsLongAsTheLoginAsks) {
    ASSERT_TRUE(LoginNew("shortlived"));
    const auto expiresAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch() + std::chrono::milliseconds(300))
                               .count();
    auto login = engine::WebRequest::Post(server->BaseUrl() + "/api/oauth2/token",
                                          J{{"username", "shortlived"}, {"password", kPassword}, {"expiresAt", expiresAt}}.dump());
    login->SetRequestHeader("x-kii-appid", kAppId).SetRequestHeader("x-kii-appkey", kAppKey);
    login->Send();
    ASSERT_TRUE(PumpUntil([&] { return login->IsDone(); }));
    ASSERT_EQ(login->ResponseCode(), 200);
    const std::string token = J::parse(login->Text())["access_token"];
    auto me = [&] {
        auto request = engine::WebRequest::Get(server->BaseUrl() + "/api/apps/" + kAppId + "/users/me");
        request->SetRequestHeader("x-kii-appid", kAppId).SetRequestHeader("x-kii-appkey", kAppKey);
        request->SetRequestHeader("Authorization", "Bearer " + token);
        request->Send();
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        return request->ResponseCode();
    };
    EXPECT_EQ(me(), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(me(), 401);
}

TEST(CloudServerProgram, BadCommandLinesExitTwoAndUnusableFoldersOne) {
    const std::string program = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/cloud-server/cloud-server";
    auto run = [&](const std::string& args) {
        const int status = std::system((program + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("--port 0"), 2);
    EXPECT_EQ(run("--port 70000 --data /tmp/x"), 2);
    EXPECT_EQ(run("--port 0 --data /tmp/x --app-id only"), 2);
    EXPECT_EQ(run("--port 0 --data /tmp/x --bogus"), 2);
    EXPECT_EQ(run("--port 0 --data /proc/no-such-folder"), 1);
}

}  // namespace
}  // namespace cloud_test
