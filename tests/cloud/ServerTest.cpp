/*
 * Drives a running cloud server over real HTTP and judges it by status codes, reply bodies and
 * what its store holds afterwards. The fixture tests log accounts in through the game's client,
 * then send requests built by hand, so that bad headers, tokens, paths and bodies can reach the
 * server. Requests made with engine::WebRequest finish only while PumpUntil runs, so each one is
 * sent, pumped until done and only then read. Tests that expect refusals query the store again at
 * the end, because a right status code alone would not show that nothing was written. The last
 * test needs no fixture: it starts the server program itself and checks its exit codes.
 */
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/net/WebRequest.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

// Adds nothing to CloudTest; it only gives these tests a suite name of their own.
class CloudServerTest : public CloudTest {};

// Connections to the loopback port that send nothing, as a stalled or slow client leaves them.
// Each connect has a time limit, the whole set one more, and every socket closes with the holder.
class IdleConnections {
public:
    // May stop with fewer than count sockets, on a failed socket or connect or once the time is
    // up, and reports none of these. The caller has to compare Count() with what it asked for.
    IdleConnections(int port, std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Value-initialised, so the padding bytes of the address are zero as well. Port and
        // address are stored in network byte order, hence htons and htonl below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The deadline is looked at only between connects. One that starts just before the 10 s
        // are over may still take its own 2 s, so the set-up can last about 12 s at worst.
        while (m_sockets.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Close-on-exec keeps the sockets out of any program started meanwhile; an inherited
            // copy would hold the connection open after the destructor closed this one.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            // On Linux the send time-out also limits a blocking connect, which would otherwise
            // wait through the kernel's much longer SYN retries.
            const timeval limit{2, 0};  // bounds the connect
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            // A descriptor that failed to connect is closed here, since the destructor knows only
            // those that reached m_sockets.
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(fd);
                break;
            }
            m_sockets.push_back(fd);
            // The server's listen backlog is short: a burst of connects beyond it waits for SYN
            // retransmits of a second and more, which only slows the set-up.
            std::this_thread::sleep_for(2ms);
        }
    }
    ~IdleConnections() {
        for (int fd : m_sockets) ::close(fd);
    }
    // A copy would close the same descriptor numbers a second time, and by then they could belong
    // to something else in the process.
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;
    std::size_t Count() const { return m_sockets.size(); }

private:
    // Connected descriptors, owned by this object until its destructor closes them.
    std::vector<int> m_sockets;
};

// Clients that open connections and send nothing must not hold up a request beside them: it is
// answered at once, well inside the client's connect time-out.
TEST_F(CloudServerTest, IdleConnectionsDoNotHoldUpARequest) {
    // The login comes before the idle sockets open, so the GET below is the only request that has
    // to get past them.
    auto user = LoginNew("patient");
    ASSERT_TRUE(user);
    // Stays in scope to the end of the test: the 64 sockets must still be open while the request
    // is answered.
    IdleConnections idle(server->Port(), 64);
    // With fewer connections the test would pass without putting the intended load on the server,
    // so a short set-up ends it.
    ASSERT_EQ(idle.Count(), 64u);
    // A fresh connection of its own, so no kept-alive connection of the game's client serves it.
    httplib::Client client("127.0.0.1", server->Port());
    // Both limits turn a server that is held up into a failed reply within seconds instead of a
    // test that hangs.
    client.set_connection_timeout(2);
    client.set_read_timeout(3);
    const httplib::Headers headers = {{"wrenfold-appid", kAppId}, {"wrenfold-token", user->Token}};
    const auto start = std::chrono::steady_clock::now();
    auto reply = client.Get((std::string("/api/apps/") + kAppId + "/users/me").c_str(), headers);
    const auto took = std::chrono::steady_clock::now() - start;
    // A false result holds no response, so the test must stop here before reply-> is used.
    ASSERT_TRUE(reply) << "no answer: " << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    // The 1 s bound lies under the 2 s connect time-out, so an answer that arrives only after a
    // long wait still fails.
    EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// Refusals come with an error object and leave the store as it was.
TEST_F(CloudServerTest, RefusalsCarryAnErrorObjectAndChangeNothing) {
    auto user = LoginNew("guard");
    ASSERT_TRUE(user);
    const std::string app = std::string("/api/apps/") + kAppId;
    // One bad request and the status it must get; what is the text printed when the case fails.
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
    // Each case spoils one thing and keeps the rest valid, so the status can be put down to that
    // one fault. The oversized record, for example, is well-formed JSON with 1100 * 1024 =
    // 1,126,400 letters in it, and only its size can earn the 413. The two unknown-app cases
    // likewise pair a wrong header with a right path, and the reverse.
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
        // Stops the test on a time-out, as the checks below need a finished request.
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); })) << c.what;
        EXPECT_EQ(request->ResponseCode(), c.status) << c.what;
        // Parsing without exceptions yields a discarded value for text that is not JSON.
        // is_object() is then false, and the case fails with its name and the text instead of
        // throwing.
        J reply = J::parse(request->Text(), nullptr, false);
        EXPECT_TRUE(reply.is_object() && reply.contains("errorCode") && reply.contains("message")) << c.what << ": " << request->Text();
        EXPECT_TRUE(request->GetResponseHeader("Date").has_value()) << c.what;
        EXPECT_EQ(request->Text().find('\n'), std::string::npos) << c.what;
    }
    // Most of the cases aimed at this bucket. It must still be empty, which shows that no refused
    // body was stored before the refusal.
    auto box = CloudBucket::Create("Box", BucketScope::Application);
    auto records = QueryAll(box, nullptr);
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->empty());
    // The registration without a password must not leave half an account behind, so looking up its
    // name has to end in 404.
    auto nobody = CloudUser::Create();
    nobody->SetAccount("nopw");
    CloudRequestState state;
    bool done = false;
    // The callback writes to locals by reference; the wait below keeps them alive until it has
    // run.
    nobody->Refresh([&](const CloudUser::Ptr&, const CloudRequestState& s) {
        state = s;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(state.ResponseCode, 404);
}

// The file server's token reaches every logged-in account, so it may only store head pictures:
// create a record in "HeadBucket", upload its body and publish it. Every other call is refused,
// and the file-server record, the head record and the service account stay as they were.
TEST_F(CloudServerTest, TheFileServerTokenOnlyStoresHeadPictures) {
    auto player = LoginNew("onlooker");
    ASSERT_TRUE(player);
    // The pointer can still be null right after the login, so it is awaited before the next line
    // dereferences it.
    ASSERT_TRUE(PumpUntil([&] { return CloudFileBucket::m_fileServer != nullptr; }));
    const auto& fileServer = *CloudFileBucket::m_fileServer;
    const std::string fileServerId = fileServer.Id();
    const std::string token = fileServer.Get<std::string>("Token");
    // An empty token would be refused as no login at all (401, as in the test above) and would say
    // nothing about this token's rights.
    ASSERT_FALSE(token.empty());
    ASSERT_EQ(fileServer.Get<std::string>("Url"), server->BaseUrl());
    const std::string app = server->BaseUrl() + "/api/apps/" + kAppId;

    struct Answer {
        int status = 0;
        std::string text;
    };
    // Sends one request with the file server's token and waits for it. The maker flag picks which
    // family of headers carries that token, so both ways of naming it can be tried against the
    // same rule.
    auto send = [&](const std::string& method, const std::string& path, const std::string& body, bool maker = false,
                    const std::string& contentType = "application/json") {
        const std::string url = app + path;
        engine::WebRequest::Ptr request;
        if (method == "GET")
            request = engine::WebRequest::Get(url);
        else if (method == "DELETE")
            request = engine::WebRequest::Delete(url);
        else if (method == "PUT")
            request = engine::WebRequest::Put(url, body, contentType);
        else
            request = engine::WebRequest::Post(url, body, contentType);
        // A PATCH travels as a POST with an override header. The refusal must therefore follow the
        // overriding method, not the one on the request line.
        if (method == "PATCH") request->SetRequestHeader("X-HTTP-Method-Override", "PATCH");
        if (maker) {
            request->SetRequestHeader("wrenfold-appid", kAppId).SetRequestHeader("wrenfold-token", token);
        } else {
            request->SetRequestHeader("x-kii-appid", kAppId).SetRequestHeader("x-kii-appkey", kAppKey);
            request->SetRequestHeader("Authorization", "Bearer " + token);
        }
        request->Send();
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a lambda that
        // answers an Answer cannot do.
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); })) << method << " " << path;
        return Answer{static_cast<int>(request->ResponseCode()), request->Text()};
    };

    // The head picture road still works with the token.
    const Answer created = send("POST", "/buckets/HeadBucket/objects", "{}");
    ASSERT_EQ(created.status, 201) << created.text;
    const std::string headId = J::parse(created.text)["objectID"];
    // Kept in a variable because the end of the test compares the bytes served at the published
    // address with it.
    const std::string picture = "\xFF\xD8\xFF head picture";
    EXPECT_EQ(send("PUT", "/buckets/HeadBucket/objects/" + headId + "/body", picture, false, "image/jpeg").status, 200);
    const Answer published = send("POST", "/buckets/HeadBucket/objects/" + headId + "/body/publish", R"({"expiresAt":0})");
    ASSERT_EQ(published.status, 201) << published.text;
    const std::string publishedUrl = J::parse(published.text)["url"];

    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::string body;
        bool maker = false;
    };
    // Both paths name records that exist, so a 403 for them is a decision about access and not
    // about a missing record.
    const std::string fileRecord = "/buckets/FileServerBucket/objects/" + fileServerId;
    const std::string headRecord = "/buckets/HeadBucket/objects/" + headId;
    // An address other than the server's own. Had any of the rewrites been stored, the Url check
    // at the end would see it.
    const std::string elsewhere = R"({"Url":"http://127.0.0.1:1"})";
    const std::vector<Case> refused = {
        {"rewrite the file-server record", "PATCH", fileRecord, elsewhere},
        {"rewrite it in the maker dialect", "PATCH", fileRecord, elsewhere, true},
        {"replace the file-server record", "PUT", fileRecord, elsewhere},
        {"delete the file-server record", "DELETE", fileRecord, ""},
        {"add a file-server record", "POST", "/buckets/FileServerBucket/objects", elsewhere},
        {"delete the file-server bucket", "DELETE", "/buckets/FileServerBucket", ""},
        {"create in another bucket", "POST", "/buckets/Box/objects", "{}"},
        {"create in a user bucket", "POST", "/users/me/buckets/HeadBucket/objects", "{}"},
        {"query the head bucket", "POST", "/buckets/HeadBucket/query", R"({"bucketQuery":{"clause":{"type":"all"}}})"},
        {"read a head record", "GET", headRecord, ""},
        {"change a head record", "PATCH", headRecord, R"({"a":1})"},
        {"replace a head record", "PUT", headRecord, "{}"},
        {"delete a head record", "DELETE", headRecord, ""},
        {"read a head body", "GET", headRecord + "/body", ""},
        {"delete a head body", "DELETE", headRecord + "/body", ""},
        {"read its own user", "GET", "/users/me", ""},
        {"change its own user", "POST", "/users/me", R"({"DisplayName":"x"})"},
        {"delete its own user", "DELETE", "/users/me", ""},
        {"read a player", "GET", "/users/" + *player->UserId(), ""},
        {"run server code", "POST", "/server-code/versions/current/clear_user", "{}"},
    };
    for (const auto& c : refused) {
        const Answer answer = send(c.method, c.path, c.body, c.maker);
        EXPECT_EQ(answer.status, 403) << c.what << ": " << answer.text;
        J reply = J::parse(answer.text, nullptr, false);
        // The && matters: value() throws on anything but an object, so the type is tested first.
        EXPECT_TRUE(reply.is_object() && reply.value("errorCode", "") == "ACCESS_DENIED") << c.what << ": " << answer.text;
    }

    // Nothing moved: one file-server record with its own address, the head picture still served,
    // and the token still stores head pictures.
    auto records = QueryAll(CloudBucket::Create("FileServerBucket", BucketScope::Application), nullptr);
    ASSERT_TRUE(records);
    // Exactly one row rules out both an accepted extra record and an accepted delete.
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0]->Get<std::string>("Url"), server->BaseUrl());
    // Fetched without app or token headers: the published address alone has to be enough.
    auto fetch = engine::WebRequest::Get(publishedUrl);
    fetch->Send();
    ASSERT_TRUE(PumpUntil([&] { return fetch->IsDone(); }));
    EXPECT_EQ(fetch->ResponseCode(), 200);
    EXPECT_EQ(fetch->Text(), picture);
    // A last upload with the same token shows that the refused calls on its own user, the delete
    // among them, did not end the service account's login.
    EXPECT_EQ(send("POST", "/buckets/HeadBucket/objects", "{}").status, 201);
}

TEST_F(CloudServerTest, TokensLastAsLongAsTheLoginAsks) {
    ASSERT_TRUE(LoginNew("shortlived"));
    // An absolute time in milliseconds since the epoch, 300 ms from now. It takes system_clock,
    // because steady_clock has no fixed relation to the epoch.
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
    // Asks for the account behind the token and answers only the status, so the same request can
    // be made before and after the expiry.
    auto me = [&] {
        auto request = engine::WebRequest::Get(server->BaseUrl() + "/api/apps/" + kAppId + "/users/me");
        request->SetRequestHeader("x-kii-appid", kAppId).SetRequestHeader("x-kii-appkey", kAppKey);
        request->SetRequestHeader("Authorization", "Bearer " + token);
        request->Send();
        EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        return request->ResponseCode();
    };
    // Login and this call together have to fit into the 300 ms, or the token is already too old
    // here.
    EXPECT_EQ(me(), 200);
    // 400 ms from here is past the 300 ms mark however quickly the steps before it ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(me(), 401);
}

TEST(CloudServerProgram, BadCommandLinesExitTwoAndUnusableFoldersOne) {
    const std::string program = std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/tools/cloud-server/cloud-server";
    // std::system answers a wait status, not the exit code, so it has to be unpacked. A program
    // ended by a signal gives -1, which matches none of the expected codes.
    auto run = [&](const std::string& args) {
        const int status = std::system((program + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("--port 0"), 2);
    // 70000 is above 65535, the highest TCP port.
    EXPECT_EQ(run("--port 70000 --data /tmp/x"), 2);
    EXPECT_EQ(run("--port 0 --data /tmp/x --app-id only"), 2);
    EXPECT_EQ(run("--port 0 --data /tmp/x --bogus"), 2);
    // This command line is well formed, so the program gets as far as the folder, which cannot be
    // created under /proc. That is exit 1, apart from the 2 for bad usage.
    EXPECT_EQ(run("--port 0 --data /proc/no-such-folder"), 1);
}

}  // namespace
}  // namespace cloud_test
