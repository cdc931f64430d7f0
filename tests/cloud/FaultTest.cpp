/*
 * These tests make the server misbehave or restart it, and check that the client reports each
 * outcome and loses no data. The first test rewrites the fault file for each kind of fault, then
 * runs a save, a query and a server code call against it. The second stores a user, a record and a
 * body, replaces the server on the same port and data folder, and reads everything back through
 * new client objects. Both rest on the fixture's short transport limits and its pump.
 */
#include "cloud/CloudServerCodeEntry.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

class CloudFaultTest : public CloudTest {};

// With each fault switched on, each kind of operation ends once, with its outcome, within the
// transport limits; a record saved after the fault is off carries the changes made before.
TEST_F(CloudFaultTest, EachFaultEndsEachOperationOnceAndNoChangeIsLost) {
    auto user = LoginNew("fault");
    ASSERT_TRUE(user);
    auto bucket = CloudBucket::Create("Faulty", BucketScope::Application);
    auto record = bucket->CreateNewObj();
    record->SetItem("n", 0);
    // The first save runs without a fault and gives the record its id, so the later saves are
    // updates of a stored record.
    ASSERT_EQ(Await([&](auto cb) { record->Save(cb); }).second.Result, CloudRequestResult::Success);

    struct Case {
        const char* kind;
        CloudRequestResult reading;  // an operation that reads the reply
        int code;
    };
    // The first kind is refused by its status. The next two arrive with status 200 but fail the
    // reply's shape test. The last three end without a usable reply, which the state shows as code
    // -1.
    const Case cases[] = {
        {"error500", CloudRequestResult::ProtocolError, 500},
        {"garbage", CloudRequestResult::DataProcessingError, 200},
        {"multiline", CloudRequestResult::DataProcessingError, 200},
        {"oversize", CloudRequestResult::ConnectionError, -1},
        {"drip", CloudRequestResult::ConnectionError, -1},
        {"silent", CloudRequestResult::ConnectionError, -1},
    };
    const std::string prefix = std::string("/api/apps/") + kAppId;
    int n = 0;
    for (const auto& c : cases) {
        // The rule covers paths under this app's prefix, which the save, the query and the entry
        // call share.
        SetFaults(R"({"rules":[{"prefix":")" + prefix + R"(","kind":")" + c.kind + R"("}]})");
        // The save may take the full 4 s, and the query and entry call then run side by side for
        // up to 4 s more: about 8 s, well under the 15 s allowed below.
        const auto start = std::chrono::steady_clock::now();
        // The value grows by one each turn while each save fails, so after six cases the unsent
        // change is n = 6.
        record->SetItem("n", ++n);
        auto [saved, saveState] = Await([&](auto cb) { record->Save(cb); });
        EXPECT_FALSE(saved) << c.kind;
        EXPECT_EQ(saveState.Result, c.reading) << c.kind;
        EXPECT_EQ(saveState.ResponseCode, c.code) << c.kind;

        std::optional<CloudRequestState> queryState;
        int queryCalls = 0;
        bucket->Query(nullptr, [&](const std::optional<CloudBucket::Records>& r, const CloudRequestState& s) {
            EXPECT_FALSE(r);
            queryState = s;
            ++queryCalls;
        });
        std::optional<CloudRequestState> entryState;
        CloudServerCodeEntry().Execute("clear_user", std::nullopt, [&](const std::optional<J>&, const CloudRequestState& s) {
            entryState = s;
        });
        ASSERT_TRUE(PumpUntil([&] { return queryState && entryState; })) << c.kind;
        EXPECT_EQ(queryCalls, 1);
        EXPECT_EQ(queryState->Result, c.reading) << c.kind;
        EXPECT_EQ(entryState->Result, c.reading) << c.kind;
        // The transport limits of the test settings: 4 s in all.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << c.kind;
    }
    // Text that is no fault file counts as no faults, so this save gets through. Its body must be
    // just {"n": 6}: the failed saves left the change pending.
    SetFaults("this is not a fault file");
    auto [saved, state] = Await([&](auto cb) { record->Save(cb); });
    ASSERT_EQ(state.Result, CloudRequestResult::Success) << state.Message;
    EXPECT_EQ(Last("POST", "/buckets/Faulty/objects/").body, (J{{"n", n}}));
    SetFaults(R"({"rules":[]})");
    // The copy knows only the id, so the value read after the refresh comes from the server and
    // not from local data.
    auto copy = bucket->CreateNewObj();
    copy->SetItem("_id", record->Id());
    ASSERT_TRUE(Await([&](auto cb) { copy->Refresh(cb); }).first);
    EXPECT_EQ(copy->Get<int>("n"), n);
}

TEST_F(CloudFaultTest, ARestartedServerKeepsUsersTokensRecordsAndBodies) {
    auto user = LoginNew("stayer");
    ASSERT_TRUE(user);
    auto bucket = CloudBucket::Create("Keep", BucketScope::Application);
    auto record = bucket->CreateNewObj();
    record->SetItem("v", "kept");
    ASSERT_EQ(Await([&](auto cb) { record->Save(cb); }).second.Result, CloudRequestResult::Success);
    std::optional<CloudRequestState> upload;
    record->Body->UploadTextBody("body text", [&](const CloudObject::Ptr&, const CloudRequestState& s) { upload = s; });
    ASSERT_TRUE(PumpUntil([&] { return upload.has_value(); }));
    // Read now, because RestartServer destroys this server object and builds another.
    const std::string appKey = server->AppKey();

    // The client's requests end before the server they talk to is destroyed.
    engine::WebRequests::Shutdown();
    RestartServer();
    EXPECT_EQ(server->AppKey(), appKey);

    // No account is set here; the name checked below can only have come with the token login.
    auto byToken = CloudUser::Create();
    std::optional<CloudRequestState> state;
    byToken->LoginWithToken([&](const CloudUser::Ptr&, const CloudRequestState& s) { state = s; });
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
    EXPECT_EQ(state->Result, CloudRequestResult::Success);
    EXPECT_EQ(byToken->Account(), "stayer");
    // A new bucket object holds no earlier records, so what the query returns was read from the
    // data folder.
    auto again = CloudBucket::Create("Keep", BucketScope::Application);
    auto records = QueryAll(again, nullptr);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0]->Get<std::string>("v"), "kept");
    std::optional<std::string> text;
    bool done = false;
    (*records)[0]->Body->DownLoadText([&](const CloudObject::Ptr&, const std::optional<std::string>& t, const CloudRequestState&) {
        text = t;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(text, "body text");
    // A new registration gets the next number id, never one given before.
    auto next = LoginNew("newcomer");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->NumberId(), user->NumberId() + 1);
}

}  // namespace
}  // namespace cloud_test
