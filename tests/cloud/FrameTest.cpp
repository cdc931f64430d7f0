/*
 * These tests cover the layer under records and users: the check on a reply's shape, the hiding of
 * secrets, the site table, the mapping of replies to results, and the headers of each operation.
 * The first two are plain functions and need no server. The others use the fixture's server and
 * its request log, or a small fake server where a test needs a reply of its own choosing.
 * Operations are started with callbacks that write to locals, and each test pumps until these are
 * set.
 */
#include "cloud/CloudRequestState.h"
#include "cloud/CloudServerCodeEntry.h"
#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/net/WebRequest.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace cloud_test {
namespace {

TEST(CloudShape, OneLineObjectsAndArraysPassAndLineFeedsFail) {
    struct Case {
        const char* text;
        bool passes;
    };
    // Blanks and line feeds around the text are ignored, so the third case passes, but a line feed
    // inside fails. A carriage return inside is allowed. The first and last characters must form a
    // pair, so an object that ends in ] fails, and so does a lone brace.
    const Case cases[] = {
        {R"({"a":1})", true},
        {"  [1,2]  \n", true},
        {"\n{\"a\":1}\n", true},
        {"{\"a\":\r1}", true},
        {"{\"a\":\"\xE2\x80\xA8\"}", true},  // a Unicode line separator is no line feed
        {"{\n\"a\":1}", false},
        {"[1,\n2]", false},
        {"", false},
        {"   ", false},
        {"{\"a\":1", false},
        {"{\"a\":1}]", false},
        {"text", false},
        {"{", false},
    };
    for (const auto& c : cases) {
        CloudRequestState state;
        // The state starts as Success, so a passing text shows that the check leaves it alone and
        // a failing one that the check itself writes the error.
        state.Result = CloudRequestResult::Success;
        EXPECT_EQ(CloudTool::ValidateJson(c.text, state), c.passes) << c.text;
        EXPECT_EQ(state.Result, c.passes ? CloudRequestResult::Success : CloudRequestResult::DataProcessingError) << c.text;
    }
}

TEST(CloudShape, SecretsAreLeftOutAtAnyDepth) {
    // The keys differ in case and sit in an object, in a nested object and in a list inside that
    // one. The test looks for the values, so it does not depend on what is written in their place.
    const std::string text = CloudTool::RedactSecrets(
        R"({"password":"p1","a":{"access_token":"t1","list":[{"Token":"t2","AppKey":"k1","keep":"v"}]}})");
    for (const char* secret : {"p1", "t1", "t2", "k1"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(text.find("\"keep\":\"v\""), std::string::npos);
    // Text that cannot be parsed comes back as it was.
    EXPECT_EQ(CloudTool::RedactSecrets("not json"), "not json");
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need the fixture
// run under this class and not under CloudShape.
class CloudSiteTest : public CloudTest {};

TEST_F(CloudSiteTest, SiteTableAnswersByKeyAndKindAndBadSettingsKeepDefaults) {
    // SetUp has already configured the client for the local server. Both resets are needed before
    // the built-in addresses can show.
    CloudInitializing::Reset();
    engine::SdkSettings::Reset();
    // The site is given in capitals and still finds the entry for "us".
    CloudInitializing::Init(nullptr, kAppId, "US");
    auto* client = CloudInitializing::Instance();
    EXPECT_EQ(client->Url, CloudSettings::kBuiltInBaseUrl);
    EXPECT_EQ(client->ServerType, CloudServerType::Wrenfold);
    for (const char* site : {"us", "jp", "sg", "cn", "bj", "us_taskel"}) {
        client->Site = site;
        EXPECT_EQ(client->GetUrlByServerType(CloudServerType::Wrenfold), CloudSettings::kBuiltInBaseUrl) << site;
    }
    // A known site may lack an address for one kind, and an unknown site has none at all; both
    // answer with an empty text.
    client->Site = "bj";
    EXPECT_EQ(client->GetUrlByServerType(CloudServerType::Kii), "");
    client->Site = "mars";
    EXPECT_EQ(client->GetUrlByServerType(CloudServerType::Wrenfold), "");

    errors.clear();
    // The pointer taken above is used again after this second Init, so Init must refill the same
    // instance. An unknown site leaves the address empty and logs one error that names it.
    CloudInitializing::Init(nullptr, kAppId, "mars");
    EXPECT_EQ(client->Url, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("mars"), std::string::npos);

    // A bad member keeps its default, logged; a good one is taken.
    errors.clear();
    // Loading succeeds because the text is valid JSON; the members are judged one by one later.
    // The ftp address, the text "slow" and the number 5 are refused, which makes the three errors
    // counted below, while the Kii address and 2048 are taken.
    ASSERT_TRUE(engine::SdkSettings::LoadText(
        R"({"cloud": {"sites": {"us": {"Wrenfold": "ftp://x", "Kii": "https://kii.example"}}, "timeoutSeconds": "slow",
             "mailDomain": 5, "maxReplyBytes": 2048}})"));
    CloudSettings s = CloudSettings::Load();
    EXPECT_EQ(s.BaseUrl("us", CloudServerType::Wrenfold), CloudSettings::kBuiltInBaseUrl);
    EXPECT_EQ(s.BaseUrl("us", CloudServerType::Kii), "https://kii.example");
    EXPECT_EQ(s.TimeoutSeconds, 30);
    EXPECT_EQ(s.MaxReplyBytes, 2048u);
    EXPECT_EQ(s.MailDomain, CloudSettings::BuiltIn().MailDomain);
    EXPECT_EQ(errors.size(), 3u);

    // The program's --cloud-url makes one base for every site and kind.
    EXPECT_FALSE(CloudSettings::SetOverrideUrl("file:///etc"));
    // The slash at the end is dropped, so that paths can be added to the base.
    EXPECT_TRUE(CloudSettings::SetOverrideUrl("http://127.0.0.1:9/"));
    // Loaded again, because the earlier value was taken before the override was set. The override
    // also wins for sites that the settings text above does not name.
    s = CloudSettings::Load();
    EXPECT_EQ(s.BaseUrl("cn", CloudServerType::Wrenfold), "http://127.0.0.1:9");
    EXPECT_EQ(s.BaseUrl("jp", CloudServerType::Kii), "http://127.0.0.1:9");
}

// The outcome of each kind of answer, through one operation that reads the reply.
TEST_F(CloudSiteTest, OutcomesMapStatusesAndMissingRepliesToTheResultKinds) {
    // The fake server gives fixed replies by path, so each status can be tried without the cloud
    // server's own rules.
    test_support::LocalHttpServer fake;
    fake.Handle("POST", "/redirect", test_support::HttpResponse{302, {{"Location", "/elsewhere"}}, ""});
    fake.Handle("POST", "/created", test_support::HttpResponse{201, {}, R"({"a":1})"});
    fake.Handle("POST", "/ok", test_support::HttpResponse{200, {}, R"({"a":1})"});
    fake.Handle("POST", "/conflict", test_support::HttpResponse{409, {}, R"({"errorCode":"X"})"});
    fake.Handle("POST", "/broken", test_support::HttpResponse{500, {}, "oops"});
    fake.Handle("POST", "/elsewhere", test_support::HttpResponse{200, {}, R"({"a":1})"});
    struct Case {
        std::string url;
        CloudRequestResult result;
        int code;
        // Whether the state keeps the reply text. Of the cases below this holds for status 200
        // alone: the 201 reply has the same body and counts as a success, yet its text is not
        // kept.
        bool dataText;
    };
    // The last address uses a port on which nothing listens, so the connection is refused and
    // there is no status to report: the code is -1.
    const Case cases[] = {
        {fake.Url("/ok"), CloudRequestResult::Success, 200, true},
        {fake.Url("/created"), CloudRequestResult::Success, 201, false},
        {fake.Url("/redirect"), CloudRequestResult::ProtocolError, 302, false},
        {fake.Url("/conflict"), CloudRequestResult::ProtocolError, 409, false},
        {fake.Url("/broken"), CloudRequestResult::ProtocolError, 500, false},
        {"http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/x", CloudRequestResult::ConnectionError,
         -1, false},
    };
    for (const auto& c : cases) {
        auto request = RequestHelper::POST(c.url, std::nullopt);
        std::optional<CloudRequestState> got;
        int calls = 0;
        CloudFrame frame;
        // The success path returns a function that the frame runs afterwards. It copies the state,
        // because the reference passed in may be gone by then, while the locals of this loop are
        // captured by reference.
        frame.process = [&](engine::WebRequest&, CloudRequestState& s) -> std::function<void()> {
            return [&, s] {
                got = s;
                ++calls;
            };
        };
        // Both paths raise the same counter, so a count of one shows that the frame took just one
        // of them.
        frame.onFailure = [&](CloudRequestState& s) {
            got = s;
            ++calls;
        };
        CloudFrame::Run(request, std::move(frame));
        // The callbacks point into this turn of the loop, so the turn must not end before the
        // outcome is there.
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; })) << c.url;
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got->Result, c.result) << c.url;
        EXPECT_EQ(got->ResponseCode, c.code) << c.url;
        EXPECT_EQ(got->Method, "POST");
        EXPECT_EQ(got->DataText == R"({"a":1})", c.dataText) << c.url;
        // An empty POST carries no request text.
        EXPECT_EQ(got->RequestData, "");
    }
    // The redirect was not followed.
    for (const auto& r : fake.Requests()) EXPECT_NE(r.path, "/elsewhere");

    // A default state reads as a success with code 200. A test that has not yet had its callback
    // cannot tell this from a real success, which is why the tests wait on a counter, a flag or an
    // optional.
    CloudRequestState nothing;
    EXPECT_EQ(nothing.Result, CloudRequestResult::Success);
    EXPECT_EQ(nothing.ResponseCode, 200);
    EXPECT_EQ(nothing.Url, "");
}

TEST_F(CloudSiteTest, ServerCodeEntriesAnswerObjectsAndRefuseOthers) {
    auto user = LoginNew("coder");
    ASSERT_TRUE(user);
    // The friend list is stored first and its update awaited, so that del_friend has an "a" to
    // remove.
    user->SetItem("Friends", J::array({"a", "b"}));
    bool updated = false;
    user->Update([&](const CloudUser::Ptr&, const CloudRequestState&) { updated = true; });
    ASSERT_TRUE(PumpUntil([&] { return updated; }));

    struct Case {
        std::string entry;
        std::optional<J> params;
        CloudRequestResult result;
        int code;
    };
    // clear_user1 takes a login name and refuses one that is not the caller's. An unknown entry
    // gives 404, while a name with a dot or with 65 characters is refused as malformed with 400.
    const Case cases[] = {
        {"del_friend", J{{"id", "a"}}, CloudRequestResult::Success, 200},
        {"clear_user", std::nullopt, CloudRequestResult::Success, 200},
        {"clear_user1", J{{"loginName", "someone-else"}}, CloudRequestResult::ProtocolError, 403},
        {"clear_user1", J{{"loginName", "coder"}}, CloudRequestResult::Success, 200},
        {"no_such_entry", std::nullopt, CloudRequestResult::ProtocolError, 404},
        {"bad.name", std::nullopt, CloudRequestResult::ProtocolError, 400},
        {std::string(65, 'e'), std::nullopt, CloudRequestResult::ProtocolError, 400},
    };
    for (const auto& c : cases) {
        CloudServerCodeEntry entry;
        int calls = 0;
        std::optional<J> reply;
        CloudRequestState state;
        entry.Execute(c.entry, c.params, [&](const std::optional<J>& r, const CloudRequestState& s) {
            reply = r;
            state = s;
            ++calls;
        });
        ASSERT_TRUE(PumpUntil([&] { return calls > 0; })) << c.entry;
        EXPECT_EQ(state.Result, c.result) << c.entry;
        EXPECT_EQ(state.ResponseCode, c.code) << c.entry;
        // The callback gets an object on success and none on any failure.
        EXPECT_EQ(reply.has_value(), c.result == CloudRequestResult::Success) << c.entry;
    }
    const auto requests = Requests();
    // The comparison is on the end of the path, so clear_user1 does not match. The call without
    // parameters must have sent an empty body, not an empty JSON object.
    const auto noParams = std::find_if(requests.begin(), requests.end(),
                                       [](const LoggedRequest& r) { return r.path.ends_with("/clear_user"); });
    ASSERT_NE(noParams, requests.end());
    EXPECT_EQ(noParams->body, "");

    // A reply that is an array passes the shape test but is no object.
    test_support::LocalHttpServer fake;
    fake.SetFallback([](const test_support::HttpRequestRecord&) { return test_support::HttpResponse{200, {}, "[1,2]"}; });
    // The address is swapped after the login, so the call below goes to the fake server, which
    // gives the same array for any path.
    CloudInitializing::Instance()->Url = fake.BaseUrl();
    CloudServerCodeEntry entry;
    CloudRequestState state;
    // Starts as true, so that false at the end proves that the callback set it.
    bool done = false, gotObject = true;
    entry.Execute("clear_user", std::nullopt, [&](const std::optional<J>& r, const CloudRequestState& s) {
        state = s;
        gotObject = r.has_value();
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    // The status was 200, but the caller expects an object, so the array is reported as a protocol
    // error.
    EXPECT_EQ(state.Result, CloudRequestResult::ProtocolError);
    EXPECT_FALSE(gotObject);
}

// Every operation's headers, as the server saw them, in both dialects.
TEST_F(CloudSiteTest, EveryOperationCarriesItsDialectsHeaders) {
    struct Op {
        const char* name;
        // A pointer to a member function, so that one loop can call each header setter from the
        // table. The two lists hold the header names expected in each dialect, in any order.
        void (IServerHead::*set)(engine::WebRequest&, const HeadParameters&);
        std::vector<std::string> kii;
        std::vector<std::string> maker;
    };
    const std::vector<std::string> makerSet = {"wrenfold-token", "Content-Type", "wrenfold-appid"};
    const std::vector<std::string> kiiAuth = {"x-kii-appid", "x-kii-appkey", "Authorization"};
    // An empty second list means that the operation sets no header of its own in the maker
    // dialect.
    const std::vector<Op> ops = {
        {"register", &IServerHead::SetRegisterHead, {"Content-Type", "x-kii-appid", "x-kii-appkey"}, makerSet},
        {"login", &IServerHead::SetLoginHead, {"Content-Type", "x-kii-appid", "x-kii-appkey"}, makerSet},
        {"tokenLogin", &IServerHead::SetLoginTokenHead, kiiAuth, makerSet},
        {"refresh", &IServerHead::SetRefreshHead, kiiAuth, makerSet},
        {"query", &IServerHead::SetQueryHead, {"Content-Type", "x-kii-appid", "x-kii-appkey", "Authorization"}, makerSet},
        {"updateUser", &IServerHead::SetUpdateUserHead, {"Content-Type", "x-kii-appid", "x-kii-appkey", "Authorization"}, makerSet},
        {"updateObject", &IServerHead::SetUpdateObjectHead, {"Content-Type", "x-kii-appid", "x-kii-appkey", "Authorization"}, makerSet},
        {"delete", &IServerHead::SetDeleteHead, kiiAuth, makerSet},
        {"entry", &IServerHead::SetServerEndPointHead, {"Content-Type", "x-kii-appid", "x-kii-appkey", "Authorization"}, makerSet},
        {"download", &IServerHead::SetDownLoadHead, {"x-kii-appid", "x-kii-appkey", "Authorization", "Accept"}, makerSet},
        {"uploadImg", &IServerHead::SetUploadLoadImgHead, {"x-kii-appid", "x-kii-appkey", "Authorization", "Content-Type"}, {}},
        {"uploadText", &IServerHead::SetUploadLoadTextHead, {"x-kii-appid", "x-kii-appkey", "Authorization", "Content-Type"}, makerSet},
        {"publish", &IServerHead::SetPublishHead, {"x-kii-appid", "x-kii-appkey", "Authorization", "Content-Type", "Accept"}, {}},
    };
    HeadParameters pars;
    pars.AppId = kAppId;
    pars.Appkey = kAppKey;
    pars.Token = "tok";
    pars.Url = server->BaseUrl();
    // The Kii pass runs first and the maker pass second; the check below finds its table row from
    // this order.
    for (CloudServerType type : {CloudServerType::Kii, CloudServerType::Wrenfold}) {
        pars.ServerType = type;
        for (const auto& op : ops) {
            auto request = RequestHelper::POST(server->BaseUrl() + "/api/heads/" + op.name, std::string("{}"));
            (HeadLoader::Instance()->*op.set)(*request, pars);
            bool done = false;
            // Only the arrival matters. The path exists to be logged, so the reply's status is not
            // looked at.
            CloudInitializing::Instance()->StartRoutine(request, [&](engine::WebRequest&) { done = true; });
            // Each request ends before the next starts, which keeps the log in the order of the
            // table.
            ASSERT_TRUE(PumpUntil([&] { return done; }));
        }
    }
    const auto requests = Requests();
    // This test does not log in, so the log holds nothing but these 26 requests: 13 operations in
    // two dialects.
    ASSERT_EQ(requests.size(), ops.size() * 2);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // With 13 operations, request 15 is row 15 % 13 = 2, tokenLogin, and as 15 is not below 13
        // it belongs to the maker pass.
        const Op& op = ops[i % ops.size()];
        const bool kii = i < ops.size();
        std::vector<std::string> expected = kii ? op.kii : op.maker;
        // The transport adds these two itself. The lists are compared as a whole, so one header
        // too many fails as surely as one too few.
        expected.push_back("Host");
        expected.push_back("Content-Length");
        std::vector<std::string> got;
        for (auto it = requests[i].headers.begin(); it != requests[i].headers.end(); ++it) got.push_back(it.key());
        // Works on a copy, lowers the names and sorts them, so neither case nor order counts.
        auto lower = [](std::vector<std::string> v) {
            for (auto& s : v)
                for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::sort(v.begin(), v.end());
            return v;
        };
        // The maker dialect sends the token header even when it is empty; the server log shows it.
        EXPECT_EQ(lower(got), lower(expected)) << op.name << (kii ? " (Kii)" : " (maker)");
        // The server's log masks this value, so the test can show that the header was sent but not
        // what it held.
        if (kii && requests[i].HasHeader("Authorization")) {
            EXPECT_EQ(requests[i].Header("Authorization"), "***");
        }
    }
    // Empty head parameters are refused with an exception before anything is sent.
    EXPECT_THROW(HeadLoader::Instance()->SetQueryHead(*RequestHelper::GET("http://127.0.0.1:1/"), HeadParameters{}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace cloud_test
