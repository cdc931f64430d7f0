// Privacy of player records and the proof of a platform sign-in, with a second account's token:
// another account's user record reads only its public fields and cannot be changed or deleted;
// share-data queries and reads answer only the caller's own records; a login name of the platform
// form is taken at a login, a registration or a rename only with a valid platform token.

#include <ctime>

#include "engine/net/WebRequest.h"
#include "engine/sdk/PlatformToken.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

// The letter g and twenty digits: a name of the platform form, which a plain password cannot
// claim.
constexpr const char* kPlatformId = "g01234567890123456789";

class AccessTest : public CloudTest {
protected:
    // The key pair must exist and platformKeyFile must be set before the base SetUp brings the
    // server up. A server started without the key refuses platform names, and the tests that
    // expect 200 would fail.
    void SetUp() override {
        privateKey = dir.Path() / "platform-key.pem";
        ASSERT_TRUE(engine::PlatformToken::MakeKeyPair(privateKey, dir.Path() / "platform-key.pub.pem"));
        platformKeyFile = dir.Path() / "platform-key.pub.pem";
        CloudTest::SetUp();
    }
    // Signs with the private half of the key the server checks against. The expiry is now plus
    // fromNow seconds, so a negative value makes a token that has already run out. If signing
    // fails the result is empty, which Send treats as no token.
    std::string Token(const std::string& id, std::int64_t fromNow = 3600) {
        return engine::PlatformToken::Make(privateKey, 2, id, std::time(nullptr) + fromNow).value_or("");
    }
    // One plain request; the status and the reply.
    std::pair<int, J> Send(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& token, const std::string& platformToken = "") {
        const std::string url = server->BaseUrl() + "/api/apps/" + kAppId + path;
        std::shared_ptr<engine::WebRequest> request;
        // The body is used only by the last branch; GET and DELETE drop it.
        if (method == "GET") request = engine::WebRequest::Get(url);
        else if (method == "DELETE") request = engine::WebRequest::Delete(url);
        else request = engine::WebRequest::Post(url, body);
        // A PATCH travels as a POST with this header, which names the method the server should act
        // on.
        if (method == "PATCH") request->SetRequestHeader("X-HTTP-Method-Override", "PATCH");
        request->SetRequestHeader("wrenfold-appid", kAppId);
        // An empty token leaves the header out altogether, which is how the registrations below
        // are sent with no account signed in.
        if (!token.empty()) request->SetRequestHeader("wrenfold-token", token);
        if (!platformToken.empty()) request->SetRequestHeader("X-Platform-Token", platformToken);
        request->Send();
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        // Parsing without exceptions turns a reply that is not JSON into a discarded value, so the
        // status can still be checked.
        return {request->ResponseCode(), J::parse(request->Text(), nullptr, false)};
    }
    // Unlike Send, this goes to the token endpoint outside the app's path. For a platform name,
    // the password field carries the platform token.
    std::pair<int, J> PasswordLogin(const std::string& name, const std::string& password) {
        J body{{"username", name}, {"password", password}};
        const std::string url = server->BaseUrl() + "/api/oauth2/token";
        auto request = engine::WebRequest::Post(url, body.dump());
        request->SetRequestHeader("wrenfold-appid", kAppId);
        request->Send();
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        return {request->ResponseCode(), J::parse(request->Text(), nullptr, false)};
    }
    std::filesystem::path privateKey;
};

TEST_F(AccessTest, AnotherAccountReadsOnlyPublicFieldsAndChangesNothing) {
    auto first = LoginNew("first-player");
    ASSERT_TRUE(first);
    first->SetItem("UserCoin", 500);
    first->SetItem("HeadFrame", "frame2");
    bool done = false;
    first->Update([&](const CloudUser::Ptr&, const CloudRequestState&) { done = true; });
    // The update must have finished before the second account reads, or the record could still
    // lack both fields.
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    const std::string firstId = first->UserId().value_or("");
    auto second = LoginNew("second-player");
    ASSERT_TRUE(second);

    auto [status, record] = Send("GET", "/users/" + firstId, "", second->Token);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(record.value("loginName", ""), "first-player");
    EXPECT_EQ(record.value("HeadFrame", ""), "frame2");
    EXPECT_FALSE(record.contains("UserCoin")) << record.dump();
    // The owner sees 500, so the coin's absence above comes from who is asking and not from a
    // failed save.
    EXPECT_EQ(Send("GET", "/users/me", "", first->Token).second.value("UserCoin", 0), 500) << "the owner reads it whole";

    struct Case {
        const char* what;
        std::string method, path, body;
    } cases[] = {
        {"update", "POST", "/users/" + firstId, R"({"UserCoin": 1})"},
        {"delete", "DELETE", "/users/" + firstId, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Send(c.method, c.path, c.body, second->Token).first, 403) << c.what;
    // Read again after the refusals: the status alone would not prove that the record was left as
    // it was.
    EXPECT_EQ(Send("GET", "/users/me", "", first->Token).second.value("UserCoin", 0), 500);
    // The name exists, so a login with a different password must neither open that account nor
    // make a new one.
    EXPECT_EQ(PasswordLogin("first-player", "another-password").first, 400) << "another password is refused";
}

TEST_F(AccessTest, ShareDataAnswersOnlyItsOwner) {
    auto first = LoginNew("share-a");
    auto second = LoginNew("share-b");
    ASSERT_TRUE(first && second);
    auto [created, record] = Send("POST", "/buckets/GameUserShareData/objects", R"({"DataType": 6, "Value1": 3})",
                                  first->Token);
    ASSERT_EQ(created, 200) << record.dump();
    // The reply may carry the new record's id under either name; _id is tried first.
    const std::string id = record.value("_id", record.value("objectID", ""));
    ASSERT_FALSE(id.empty());
    // The clause matches all records, so an empty result for the second account can only come from
    // the limit to its own.
    const std::string query = R"({"bucketQuery":{"clause":{"type":"all"}}})";
    EXPECT_EQ(Send("POST", "/buckets/GameUserShareData/query", query, first->Token).second["results"].size(), 1u);
    EXPECT_TRUE(Send("POST", "/buckets/GameUserShareData/query", query, second->Token).second["results"].empty());
    // A read answers 404, as if there were no such record, while the changes below answer 403.
    EXPECT_EQ(Send("GET", "/buckets/GameUserShareData/objects/" + id, "", second->Token).first, 404);
    EXPECT_EQ(Send("PATCH", "/buckets/GameUserShareData/objects/" + id, R"({"Value1": 9})", second->Token).first, 403);
    EXPECT_EQ(Send("DELETE", "/buckets/GameUserShareData/objects/" + id, "", second->Token).first, 403);
    // Still 3, so neither the PATCH to 9 nor the DELETE took effect.
    EXPECT_EQ(Send("GET", "/buckets/GameUserShareData/objects/" + id, "", first->Token).second.value("Value1", 0), 3);
}

TEST_F(AccessTest, APlatformNameIsTakenOnlyWithItsPlatformsProof) {
    auto device = LoginNew("device-account");
    ASSERT_TRUE(device);
    const std::string path = "/users/" + device->UserId().value_or("");
    const std::string rename = std::string(R"({"loginName": ")") + kPlatformId + "\"}";
    const std::string other = "g99999999999999999999";
    // Four ways to lack proof. The last token is properly signed and in date but made for a
    // different id, so a valid signature is not enough: the token must belong to the name being
    // claimed.
    struct Case {
        const char* what;
        std::string token;
    } refused[] = {
        {"none", ""},
        {"forged", "v1.eyJ1c2VySWQiOiJnIn0.AAAA"},
        {"expired", Token(kPlatformId, -10)},
        {"another user's", Token(other)},
    };
    // Each token is tried on all three ways to a platform name: a rename, a registration and a
    // login, twelve refusals in all.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Send("POST", path, rename, device->Token, c.token).first, 403);
        J registration{{"loginName", kPlatformId}, {"password", "pw-1"}};
        EXPECT_EQ(Send("POST", "/users", registration.dump(), "", c.token).first, 403);
        EXPECT_EQ(PasswordLogin(kPlatformId, c.token).first, 403);
    }
    // The refused renames must leave the old name in place.
    EXPECT_EQ(Send("GET", "/users/me", "", device->Token).second.value("loginName", ""), "device-account");

    // With the proof: the rename binds the device account, and a platform login reaches it.
    EXPECT_EQ(Send("POST", path, rename, device->Token, Token(kPlatformId)).first, 200);
    auto [status, login] = PasswordLogin(kPlatformId, Token(kPlatformId));
    EXPECT_EQ(status, 200);
    // The same id as the device account: the login finds the renamed account and does not create a
    // second one.
    EXPECT_EQ(login.value("id", ""), device->UserId().value_or(""));
    J registration{{"loginName", other}, {"password", "pw-2"}};
    // Uses the other id because kPlatformId now belongs to the device account.
    EXPECT_EQ(Send("POST", "/users", registration.dump(), "", Token(other)).first, 200);

    // The header is masked in the request log.
    std::ifstream log(server->RequestLogPath());
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    // Searching for the first 40 characters also finds a token that was logged only in part.
    EXPECT_EQ(text.find(Token(kPlatformId).substr(0, 40)), std::string::npos);
}

// The token is well signed, yet with no key to check it the server must refuse the name instead of
// accepting it unproved.
TEST_F(AccessTest, WithoutAKeyEveryPlatformNameIsRefused) {
    // The running server already has the key, so it is stopped and a new one started after the
    // path is cleared.
    server.reset();
    platformKeyFile.clear();
    StartServer();
    Configure();
    J registration{{"loginName", kPlatformId}, {"password", "pw-1"}};
    EXPECT_EQ(Send("POST", "/users", registration.dump(), "", Token(kPlatformId)).first, 403);
}

TEST_F(AccessTest, AMalformedKeyFileStopsTheServer) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // reads it.
    std::ofstream(dir.Path() / "bad.pem") << "not a key";
    cloudserver::Options options;
    options.dataDir = dir.Path() / "other";
    options.platformKeyFile = dir.Path() / "bad.pem";
    cloudserver::CloudServer bad(options);
    std::string error;
    // A key file that cannot be read as a key stops the start, unlike no key file at all, and the
    // error names the file.
    EXPECT_FALSE(bad.Open(&error));
    EXPECT_NE(error.find("bad.pem"), std::string::npos);
}

}  // namespace
}  // namespace cloud_test
