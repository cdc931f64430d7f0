/*
 * These tests follow records through their whole life: the JSON of a query, the search on the
 * server, saves that send only what changed, access by other accounts, and the bodies attached to
 * records. Most log in a new account, create a bucket, save records through Await and then compare
 * the reply, the local record and the logged request. A bucket keeps the token and dialect it was
 * created with, so the order of login, dialect change and bucket creation matters throughout.
 * Where an odd reply is needed, a fake server takes the place of the cloud server.
 */
#include "cloud/CloudQuery.h"
#include "engine/render/PixelBuffer.h"
#include "engine/net/WebRequest.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

class CloudRecordTest : public CloudTest {};

TEST(CloudQueryBodies, ClausesAndQueriesWriteTheirJsonAndRefuseMisuse) {
    // A query without a clause asks for everything. This comparison is by value; those below
    // compare the written text, so there the order of the members counts too.
    EXPECT_EQ(CloudQuery().toJson(), J::parse(R"({"bucketQuery":{"clause":{"type":"all"}}})"));
    CloudQuery sorted(CloudClause::Equals("team", "red"));
    sorted.SortByDesc("point");
    sorted.SetLimit(20);
    sorted.SetNextPaginationKey("20/40");
    EXPECT_EQ(sorted.toJson().dump(),
              R"({"bucketQuery":{"clause":{"type":"eq","field":"team","value":"red"},"orderBy":"point","descending":true},)"
              R"("paginationKey":"20/40","bestEffortLimit":20})");
    struct Case {
        CloudClausePtr clause;
        const char* json;
    };
    // The number 1 shifted by 40 does not fit in 32 bits and must come out whole. Each comparison
    // writes one end of a range and says whether that end is included. "Not equals" has no type of
    // its own: it wraps an "eq" clause in a "not".
    const Case cases[] = {
        {CloudClause::Equals("a", true), R"({"type":"eq","field":"a","value":true})"},
        {CloudClause::Equals("a", std::int64_t{1} << 40), R"({"type":"eq","field":"a","value":1099511627776})"},
        {CloudClause::Equals("a", DateTime::FromParts(2026, 1, 2, 3, 4, 5)), R"({"type":"eq","field":"a","value":"2026-01-02T03:04:05"})"},
        {CloudClause::Equals("a", CloudClause::Text()), R"({"type":"eq","field":"a","value":null})"},
        {CloudClause::NotEquals("a", 3), R"({"type":"not","clause":{"type":"eq","field":"a","value":3}})"},
        {CloudClause::GreaterThan("a", 2.5), R"({"type":"range","field":"a","lowerLimit":2.5,"lowerIncluded":false})"},
        {CloudClause::GreaterThanOrEqual("a", "m"), R"({"type":"range","field":"a","lowerLimit":"m","lowerIncluded":true})"},
        {CloudClause::LessThan("a", 4), R"({"type":"range","field":"a","upperLimit":4,"upperIncluded":false})"},
        {CloudClause::LessThanOrEqual("a", 4), R"({"type":"range","field":"a","upperLimit":4,"upperIncluded":true})"},
        {CloudClause::InWithIntValue("a", std::vector<std::int32_t>{3, 1}), R"({"type":"in","field":"a","values":[3,1]})"},
        {CloudClause::InWithStringValue("a", std::vector<CloudClause::Text>{"x", "y"}), R"({"type":"in","field":"a","values":["x","y"]})"},
        {CloudClause::StartsWith("a", "pre"), R"({"type":"prefix","field":"a","prefix":"pre"})"},
        {CloudClause::Or(std::vector<CloudClausePtr>{CloudClause::Equals("a", 1), CloudClause::Equals("b", 2)}),
         R"({"type":"or","clauses":[{"type":"eq","field":"a","value":1},{"type":"eq","field":"b","value":2}]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.clause->ToJson().dump(), c.json);
    auto one = CloudClause::Equals("a", 1);
    // A conjunction of a single clause is that clause itself, the same pointer, with no "and"
    // around it.
    EXPECT_EQ(CloudClause::And(std::vector<CloudClausePtr>{one}), one);

    // Turns an exception into its text so that the table can compare it. If nothing is thrown, the
    // text returned matches no entry and the case fails.
    auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(nothing thrown)";
    };
    using Texts = std::vector<CloudClause::Text>;
    // An empty list counts as a missing value, while a list with a missing entry gets a different
    // message. "Equals" accepts an empty text value, as shown above, but "not equals" refuses it.
    // A query takes one sort key, so the second call fails although it names another field.
    const std::pair<std::function<void()>, const char*> faults[] = {
        {[] { CloudClause::Equals(std::nullopt, 1); }, "key is null"},
        {[] { CloudClause::NotEquals("a", CloudClause::Text()); }, "value is null"},
        {[] { CloudClause::InWithStringValue("a", Texts{}); }, "value is null"},
        {[] { CloudClause::InWithIntValue("a", std::nullopt); }, "value is null"},
        {[] { CloudClause::InWithStringValue("a", Texts{"x", std::nullopt}); }, "Invalid param given!"},
        {[] { CloudClause::StartsWith("a", std::nullopt); }, "value is null"},
        {[] { CloudClause::And(std::nullopt); }, "Clause can not be null"},
        {[] { CloudClause::And(std::vector<CloudClausePtr>{}); }, "No clause found"},
        {[] { CloudClause::And(std::vector<CloudClausePtr>{CloudClause::Equals("a", 1), nullptr}); }, "Invalid arugment."},
        {[] { CloudQuery q; q.SetLimit(0); }, "Expects value higher than 0 for limit"},
        {[] { CloudQuery q; q.SortByAsc(""); }, "Empty key is not acceptable."},
        {[] { CloudQuery q; q.SortByAsc("a"); q.SortByDesc("b"); }, "Invalid arugment."},
    };
    // The messages are compared exactly, so a changed wording fails here.
    for (const auto& [f, expected] : faults) EXPECT_EQ(message(f), expected);
}

TEST_F(CloudRecordTest, QueriesFilterSortPageAndCountOnTheServer) {
    ASSERT_TRUE(LoginNew("queen"));
    auto bucket = CloudBucket::Create("Scores", BucketScope::Application);
    // The rows are saved one after the other, and a query without a sort order is expected to
    // return them in this order.
    const std::vector<std::pair<std::string, int>> rows = {{"ann", 5}, {"ben", 9}, {"cat", 1}, {"dan", 7}, {"bea", 3}};
    for (const auto& [name, point] : rows) {
        auto record = bucket->CreateNewObj();
        record->SetItem("name", name);
        record->SetItem("point", point);
        // All five points are odd, so this is false for each row; the "or" case below therefore
        // finds all of them.
        record->SetItem("even", point % 2 == 0);
        auto [saved, state] = Await([&](auto cb) { record->Save(cb); });
        ASSERT_EQ(state.Result, CloudRequestResult::Success) << state.Message;
    }
    // A failed query and one without matches both give an empty list here, so the last check of
    // this test uses QueryAll itself.
    auto names = [&](const CloudQuery* query) {
        std::vector<std::string> out;
        auto records = QueryAll(bucket, query);
        if (records)
            for (const auto& r : *records) out.push_back(r->Get<std::string>("name"));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(nullptr), (V{"ann", "ben", "cat", "dan", "bea"}));
    struct Case {
        CloudClausePtr clause;
        V expected;
    };
    // The limits show at the edges: above 5 finds 9 and 7 but not ann's 5, and from 5 on includes
    // her. In the "and" case the prefix leaves ben with 9 and bea with 3, and only ben is above 4.
    const Case cases[] = {
        {CloudClause::Equals("name", "cat"), V{"cat"}},
        {CloudClause::NotEquals("name", "cat"), V{"ann", "ben", "dan", "bea"}},
        {CloudClause::GreaterThan("point", 5), V{"ben", "dan"}},
        {CloudClause::GreaterThanOrEqual("point", 5), V{"ann", "ben", "dan"}},
        {CloudClause::LessThan("point", 3), V{"cat"}},
        {CloudClause::LessThanOrEqual("point", 3), V{"cat", "bea"}},
        {CloudClause::InWithIntValue("point", std::vector<std::int32_t>{1, 9}), V{"ben", "cat"}},
        {CloudClause::StartsWith("name", "b"), V{"ben", "bea"}},
        {CloudClause::And(std::vector<CloudClausePtr>{CloudClause::StartsWith("name", "b"), CloudClause::GreaterThan("point", 4)}), V{"ben"}},
        {CloudClause::Or(std::vector<CloudClausePtr>{CloudClause::Equals("point", 1), CloudClause::Equals("even", false)}),
         V{"ann", "ben", "cat", "dan", "bea"}},
        {CloudClause::Equals("point", "5"), V{}},  // a text never equals a number
    };
    for (const auto& c : cases) {
        CloudQuery query(c.clause);
        EXPECT_EQ(names(&query), c.expected) << c.clause->ToJson().dump();
    }
    // Sorted downwards the points are 9, 7, 5, 3, 1. A limit of two gives ben and dan, and the key
    // "2/2" goes on after them with 5 and 3, ann and bea.
    CloudQuery top;
    top.SortByDesc("point");
    top.SetLimit(2);
    EXPECT_EQ(names(&top), (V{"ben", "dan"}));
    top.SetNextPaginationKey("2/2");
    EXPECT_EQ(names(&top), (V{"ann", "bea"}));
    CloudQuery ascending;
    ascending.SortByAsc("name");
    EXPECT_EQ(names(&ascending), (V{"ann", "bea", "ben", "cat", "dan"}));

    std::optional<std::int32_t> count;
    // Ben and bea match the prefix, so the count is 2.
    CloudQuery bees(CloudClause::StartsWith("name", "b"));
    bucket->Count(&bees, [&](std::int32_t n, const CloudRequestState&) { count = n; });
    ASSERT_TRUE(PumpUntil([&] { return count.has_value(); }));
    EXPECT_EQ(*count, 2);

    // An empty result is an empty list, not none.
    CloudQuery none(CloudClause::Equals("name", "zed"));
    auto empty = QueryAll(bucket, &none);
    // The optional must hold a value: the query worked and simply found nothing.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(CloudRecordTest, QueryAndCountRepliesAreReadAsTheirPartsSay) {
    test_support::LocalHttpServer fake;
    std::string reply;
    // The fallback reads the variable when a request comes in, so setting it before a request
    // chooses the reply.
    fake.SetFallback([&](const test_support::HttpRequestRecord&) { return test_support::HttpResponse{200, {}, reply}; });
    CloudInitializing::Instance()->Url = fake.BaseUrl();
    auto bucket = CloudBucket::Create("B", BucketScope::Application);
    // Entries that are not objects are passed over. Of the four, two become records, and the
    // second of these is the last entry with a = 3.
    reply = R"({"results":[{"a":1},2,"x",{"a":3}]})";
    auto records = QueryAll(bucket, nullptr);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1]->Get<int>("a"), 3);
    // A query given as null sends the same text as a default one.
    EXPECT_EQ(fake.Requests().back().body, CloudQuery().ToString());

    struct Case {
        const char* reply;
        int count;
        CloudRequestResult result;
    };
    // The count may come as a number or as digits in a text. Without the field the count is 0 and
    // the result a protocol error. The last reply has a line feed between its braces and already
    // fails the shape test.
    const Case cases[] = {
        {R"({"aggregations":{"count_field":12}})", 12, CloudRequestResult::Success},
        {R"({"aggregations":{"count_field":"12"}})", 12, CloudRequestResult::Success},
        {R"({"aggregations":{}})", 0, CloudRequestResult::ProtocolError},
        {R"({"results":[]})", 0, CloudRequestResult::ProtocolError},
        {"{\n}", 0, CloudRequestResult::DataProcessingError},
    };
    for (const auto& c : cases) {
        reply = c.reply;
        std::optional<std::pair<int, CloudRequestState>> got;
        // The inner braces build the pair and the outer ones fill the optional, whose state then
        // shows that the callback came.
        bucket->Count(nullptr, [&](std::int32_t n, const CloudRequestState& s) { got = {{n, s}}; });
        ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->first, c.count) << c.reply;
        EXPECT_EQ(got->second.Result, c.result) << c.reply;
    }
    // The request names the field that the count is to be put into, and the replies above are read
    // by that same name.
    auto body = J::parse(fake.Requests().back().body);
    EXPECT_EQ(body["bucketQuery"]["aggregations"], J::parse(R"([{"type":"COUNT","putAggregationInto":"count_field"}])"));
}

TEST_F(CloudRecordTest, SavesSendTheDifferenceAndStaleSavesLoseNothing) {
    auto user = LoginNew("rita");
    ASSERT_TRUE(user);
    auto bucket = CloudBucket::Create("Teams", BucketScope::Application);
    auto empty = bucket->CreateNewObj();
    // A record without items can be saved, but nothing is created. Code 200 alone would not show
    // this, since a default state has it too; the empty id does.
    auto [nothing, nothingState] = Await([&](auto cb) { empty->Save(cb); });
    EXPECT_EQ(nothingState.ResponseCode, 200);
    EXPECT_EQ(empty->Id(), "");

    auto record = bucket->CreateNewObj();
    // The flag adds "coverid" to the body, and the new record gets the user's id as its own. An
    // empty text such as the note is a value like any other and is sent.
    record->CoverIdWithUserId = true;
    record->SetItem("name", "red");
    record->SetItem("level", 5);
    record->SetItem("note", "");
    auto [created, state] = Await([&](auto cb) { record->Save(cb); });
    ASSERT_EQ(state.Result, CloudRequestResult::Success) << state.Message;
    EXPECT_EQ(record->Id(), *user->UserId());
    EXPECT_TRUE(record->Has("_modified"));
    EXPECT_EQ(Last("POST", "/buckets/Teams/objects").body, (J{{"name", "red"}, {"level", 5}, {"note", ""}, {"coverid", 1}}));
    // Saving again at once sends nothing; the number 5 over the text "5" is no change.
    record->SetItem("level", "5");
    EXPECT_FALSE(record->SaveBody(false));
    // With the safety flag "_modified" is sent even unchanged.
    EXPECT_EQ(*record->SaveBody(true), (J{{"_modified", record->m_clientdata["_modified"]}}));

    // Another copy of the record saves first: this copy's "_modified" is stale.
    auto copy = std::make_shared<CloudObject>();
    // Loading from another record gives the copy matching local and server data, so it has no
    // difference to send until an item is set.
    copy->LoadFromCloudObject(*record, true);
    EXPECT_FALSE(copy->SaveBody(false));
    copy->SetItem("level", 6);
    auto [copySaved, copyState] = Await([&](auto cb) { copy->Save(cb); });
    ASSERT_EQ(copyState.Result, CloudRequestResult::Success);
    // An update is sent as a POST that names PATCH in a header, to the address that ends in the
    // record's id.
    EXPECT_EQ(Last("POST", "/buckets/Teams/objects/").Header("X-HTTP-Method-Override"), "PATCH");

    record->SetItem("name", "blue");
    // This save sends the "_modified" value from before the other copy's save. The server holds a
    // newer one and refuses with 409.
    auto [stale, staleState] = Await([&](auto cb) { record->SafeSave(cb, true); });
    EXPECT_FALSE(stale);
    EXPECT_EQ(staleState.ResponseCode, 409);
    // Nothing was lost: the change is still there to send.
    EXPECT_EQ(record->SaveBody(false)->value("name", ""), "blue");
    // The refresh brings in level 6 and the current "_modified", and puts the server's name over
    // the unsent one.
    auto [fresh, freshState] = Await([&](auto cb) { record->Refresh(cb); });
    ASSERT_TRUE(fresh);
    EXPECT_EQ(record->Get<int>("level"), 6);
    EXPECT_EQ(record->Get<std::string>("name"), "red");  // the refresh reports the server's value
    // The change has to be set again after the refresh; with the new "_modified" the same safe
    // save now goes through.
    record->SetItem("name", "blue");
    auto [saved, savedState] = Await([&](auto cb) { record->SafeSave(cb, true); });
    ASSERT_EQ(savedState.Result, CloudRequestResult::Success) << savedState.Message;
    EXPECT_EQ(record->Get<std::string>("name"), "blue");

    // "_modified" counts milliseconds since 1970 and a millisecond is 10,000 ticks. The value 1000
    // set below is therefore one second past midnight on 1 January 1970.
    EXPECT_EQ(record->ModifyTime(), DateTime::FromUnixSeconds(0).AddTicks(record->Get<std::int64_t>("_modified") * 10'000));
    record->SetItem("_modified", 1000);
    EXPECT_EQ(record->ModifyTime(), DateTime::FromParts(1970, 1, 1, 0, 0, 1));
    // A null item exists, though reading it as a number gives 0. An object also reads as 0, while
    // a text of digits is converted.
    record->SetItem("x", nullptr);
    EXPECT_TRUE(record->Has("x"));
    EXPECT_EQ(record->Get<int>("x"), 0);
    record->SetItem("obj", J{{"a", 1}});
    EXPECT_EQ(record->Get<int>("obj"), 0);
    record->SetItem("digits", "12");
    EXPECT_EQ(record->Get<int>("digits"), 12);

    // The copy and the record share one id, so deleting through the copy makes the record's
    // refresh end in 404.
    auto [deleted, deleteState] = Await([&](auto cb) { copy->Delete(cb); });
    EXPECT_EQ(deleteState.Result, CloudRequestResult::Success);
    auto [gone, goneState] = Await([&](auto cb) { record->Refresh(cb); });
    EXPECT_EQ(goneState.ResponseCode, 404);
}

TEST_F(CloudRecordTest, KiiDialectSavesTheWholeCopyAndHonoursVersions) {
    // Set before the login and the bucket, so that both speak this dialect.
    UseKiiDialect();
    ASSERT_TRUE(LoginNew("kim"));
    auto bucket = CloudBucket::Create("KiiThings", BucketScope::Application);
    auto record = bucket->CreateNewObj();
    record->SetItem("a", 1);
    auto [created, state] = Await([&](auto cb) { record->Save(cb); });
    ASSERT_EQ(state.Result, CloudRequestResult::Success);
    EXPECT_EQ(state.ResponseCode, 201);
    // After a save the server-side copy stays empty here, so there is nothing to compare with and
    // the whole record counts as changed. The second save sets no item, yet it sends a = 1 and the
    // id again.
    EXPECT_TRUE(record->m_serverdata.empty());
    auto [updated, updateState] = Await([&](auto cb) { record->Save(cb); });
    ASSERT_EQ(updateState.Result, CloudRequestResult::Success);
    const J body = Last("POST", "/buckets/KiiThings/objects/").body;
    EXPECT_EQ(body.value("a", 0), 1);
    EXPECT_EQ(body.value("_id", ""), record->Id());
}

TEST_F(CloudRecordTest, AccountsReachOnlyWhatTheyMayAcrossScopes) {
    auto owner = LoginNew("owner");
    ASSERT_TRUE(owner);
    // This bucket lies in the owner's user scope, the other one in the application scope. Both are
    // made while the owner is logged in.
    auto privateBucket = owner->CreateBucket("Diary");
    auto appBucket = CloudBucket::Create("Shared", BucketScope::Application);
    auto secret = privateBucket->CreateNewObj();
    secret->SetItem("text", "mine");
    auto shared = appBucket->CreateNewObj();
    shared->SetItem("text", "ours");
    ASSERT_EQ(Await([&](auto cb) { secret->Save(cb); }).second.Result, CloudRequestResult::Success);
    ASSERT_EQ(Await([&](auto cb) { shared->Save(cb); }).second.Result, CloudRequestResult::Success);

    // The old bucket keeps the owner's token after another login.
    auto intruder = LoginNew("intruder");
    ASSERT_TRUE(intruder);
    auto records = QueryAll(privateBucket, nullptr);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 1u);

    auto intruderPrivate = intruder->CreateBucket("Diary");
    // The intruder's view of the owner's user-scope record: addressed by the owner's id.
    auto probe = CloudBucket::Create("Diary", BucketScope::User);
    // The client builds the address from the logged-in user, so the owner's record id is looked up
    // among the intruder's records and not found.
    auto stolen = probe->CreateNewObj();
    stolen->SetItem("_id", secret->Id());
    auto [read, readState] = Await([&](auto cb) { stolen->Refresh(cb); });
    EXPECT_FALSE(read);
    EXPECT_EQ(readState.ResponseCode, 404);  // the intruder's own user scope has no such record
    auto other = QueryAll(intruderPrivate, nullptr);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->empty());

    test_support::TempDir unused;
    // The address is put together by hand with the owner's user id, which the client would not do.
    // Now the record does exist at that address, and the server must refuse with 403 and keep its
    // text out of the reply.
    auto direct = engine::WebRequest::Get(server->BaseUrl() + "/api/apps/" + kAppId + "/users/" + *owner->UserId() +
                                          "/buckets/Diary/objects/" + secret->Id());
    // A raw request has no dialect, so the two maker headers are set here, with the intruder's
    // token.
    direct->SetRequestHeader("wrenfold-appid", kAppId).SetRequestHeader("wrenfold-token", intruder->Token);
    direct->Send();
    ASSERT_TRUE(PumpUntil([&] { return direct->IsDone(); }));
    EXPECT_EQ(direct->ResponseCode(), 403);
    EXPECT_EQ(direct->Text().find("mine"), std::string::npos);

    // Application scope: read by all, changed only by the owner.
    auto appView = CloudBucket::Create("Shared", BucketScope::Application);
    // Reading works for the intruder. The change, the removal of the record and the removal of the
    // whole bucket must then each fail with 403.
    auto found = QueryAll(appView, nullptr);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    (*found)[0]->SetItem("text", "hijacked");
    auto [changed, changeState] = Await([&](auto cb) { (*found)[0]->Save(cb); });
    EXPECT_EQ(changeState.ResponseCode, 403);
    auto [removed, removeState] = Await([&](auto cb) { (*found)[0]->Delete(cb); });
    EXPECT_EQ(removeState.ResponseCode, 403);
    std::optional<CloudRequestState> dropState;
    appView->Delete([&](const CloudBucket::Ptr&, const CloudRequestState& s) { dropState = s; });
    ASSERT_TRUE(PumpUntil([&] { return dropState.has_value(); }));
    EXPECT_EQ(dropState->ResponseCode, 403);

    // No token, and an unknown one.
    CloudInitializing::Instance()->Token = "";
    // A new bucket is needed after each change of the token, because a bucket keeps the one it was
    // created with.
    auto anonymous = CloudBucket::Create("Shared", BucketScope::Application);
    CloudRequestState state;
    EXPECT_FALSE(QueryAll(anonymous, nullptr, &state));
    EXPECT_EQ(state.ResponseCode, 401);
    CloudInitializing::Instance()->Token = "feedface";
    auto forged = CloudBucket::Create("Shared", BucketScope::Application);
    EXPECT_FALSE(QueryAll(forged, nullptr, &state));
    EXPECT_EQ(state.ResponseCode, 401);

    // A group bucket has no address.
    errors.clear();
    auto group = CloudBucket::Create("G", BucketScope::Group);
    // The query still calls back although there is no address to send to, and reports a connection
    // error. Both calls together log one error line.
    EXPECT_EQ(group->CreateUrl(BucketOpt::Query), "");
    EXPECT_FALSE(QueryAll(group, nullptr, &state));
    EXPECT_EQ(state.Result, CloudRequestResult::ConnectionError);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CloudRecordTest, BucketSafeSaveMarksFoundRecordsAndReportsEachIndex) {
    ASSERT_TRUE(LoginNew("saver"));
    auto bucket = CloudBucket::Create("Country", BucketScope::Application);
    for (int i = 0; i < 2; ++i) {
        auto r = bucket->CreateNewObj();
        r->SetItem("code", "FR");
        // The two records start with 0 and 10 points, and both match the query below.
        r->SetItem("points", 10 * i);
        ASSERT_EQ(Await([&](auto cb) { r->Save(cb); }).second.Result, CloudRequestResult::Success);
    }
    CloudQuery fr(CloudClause::Equals("code", "FR"));
    std::vector<int> indexes;
    // The first callback gets the records found, changes them and returns those to be saved. The
    // second is called for each saved record with its position in that list.
    bucket->SafeSave(
        &fr,
        [](const std::optional<CloudBucket::Records>& found, const CloudRequestState&) {
            for (const auto& r : *found) r->SetItem("points", r->Get<int>("points") + 5);
            return found;
        },
        [&](const CloudObject::Ptr& r, const CloudRequestState& s, int index) {
            EXPECT_TRUE(r);
            EXPECT_EQ(s.Result, CloudRequestResult::Success);
            indexes.push_back(index);
        });
    ASSERT_TRUE(PumpUntil([&] { return indexes.size() == 2; }));
    // The saves may finish in any order, so the positions are sorted before they are compared.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1}));
    int marked = 0;
    // A safe save shows in the log by its mark and the "_modified" value in the body. The two
    // first saves above carry no mark, so exactly two requests count.
    for (const auto& r : Requests())
        if (r.body.is_object() && r.body.value("safetySave", 0) == 1 && r.body.contains("_modified")) ++marked;
    EXPECT_EQ(marked, 2);

    bool asked = false, saved = false;
    bucket->SafeSave(
        &fr,
        [&](const std::optional<CloudBucket::Records>&, const CloudRequestState&) {
            asked = true;
            // An empty list leaves nothing to save, so the last callback is not called. It is not
            // the same as returning none.
            return std::optional<CloudBucket::Records>(CloudBucket::Records{});
        },
        [&](const CloudObject::Ptr&, const CloudRequestState&, int) { saved = true; });
    ASSERT_TRUE(PumpUntil([&] { return asked; }));
    EXPECT_FALSE(saved);
}

TEST_F(CloudRecordTest, FileBucketSpeaksKiiOnceTheFileServerLoadedAndPublishes) {
    // Before the file-server record has loaded, a file bucket speaks the client's own dialect.
    auto early = CloudFileBucket::Create("HeadBucket", BucketScope::Application);
    EXPECT_EQ(early->HeadPars.ServerType, CloudServerType::Wrenfold);
    ASSERT_TRUE(LoginNew("painter"));
    // The login starts the load of the file-server record, which is a request of its own and has
    // to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return CloudFileBucket::m_fileServer != nullptr; }));
    const std::size_t before = Requests().size();
    CloudFileBucket::LoadFileServerInfo();  // loaded: sends nothing
    engine::WebRequests::Pump();
    EXPECT_EQ(Requests().size(), before);

    // The dialect and key are chosen when a bucket is created, so the bucket made before the load
    // does not change and a second one is needed.
    auto bucket = CloudFileBucket::Create("HeadBucket", BucketScope::Application);
    EXPECT_EQ(bucket->HeadPars.ServerType, CloudServerType::Kii);
    EXPECT_EQ(bucket->HeadPars.Appkey, kAppKey);
    auto head = bucket->CreateNewObj();
    // In the Kii dialect even a record without items is created, with code 201 and an id. The
    // maker dialect behaves differently, as the end of this test shows.
    auto [created, state] = Await([&](auto cb) { head->Save(cb); });
    ASSERT_EQ(state.Result, CloudRequestResult::Success);
    EXPECT_EQ(state.ResponseCode, 201);
    ASSERT_FALSE(head->Id().empty());

    // The byte FF cannot occur in valid UTF-8, so the picture comes back whole only if no step
    // treats it as text.
    const std::string picture = "\xFF\xD8\xFF picture bytes";
    std::optional<CloudRequestState> upload;
    head->Body->UploadImgBody(picture, [&](const CloudObject::Ptr& r, const CloudRequestState& s) {
        EXPECT_TRUE(r);
        upload = s;
    });
    ASSERT_TRUE(PumpUntil([&] { return upload.has_value(); }));
    ASSERT_EQ(upload->Result, CloudRequestResult::Success);
    EXPECT_EQ(Last("PUT", "/body").Header("Content-Type"), "image/jpeg");

    // The outer optional says that the callback came, the inner one whether it brought an address.
    std::optional<std::optional<std::string>> url;
    head->Body->Publish([&](const std::optional<std::string>& u) { url = u; });
    ASSERT_TRUE(PumpUntil([&] { return url.has_value(); }));
    ASSERT_TRUE(*url);
    // The publish body is a tick count 50 years ahead, not milliseconds.
    const auto publishBody = Last("POST", "/body/publish").body;
    // Fifty years from any day since 2020 lies past the start of 2070. A value in milliseconds
    // would be far below this tick count and fail.
    EXPECT_GT(publishBody["expiresAt"].get<std::int64_t>(), DateTime::FromParts(2070, 1, 1).Ticks);
    // The published address is fetched without any header, so it must work with no token and no
    // app id.
    auto fetch = engine::WebRequest::Get(**url);
    fetch->Send();
    ASSERT_TRUE(PumpUntil([&] { return fetch->IsDone(); }));
    EXPECT_EQ(fetch->ResponseCode(), 200);
    EXPECT_EQ(fetch->Text(), picture);

    std::optional<std::string> text;
    bool textUploaded = false;
    // The text takes the place of the picture as the record's body, and the download below must
    // return it.
    head->Body->UploadTextBody("hello", [&](const CloudObject::Ptr&, const CloudRequestState&) { textUploaded = true; });
    bool downloaded = false;
    ASSERT_TRUE(PumpUntil([&] { return textUploaded; }));
    // The file server's token only stores head pictures: the player reads the body with its own.
    auto readable = CloudBucket::Create("HeadBucket", BucketScope::Application)->CreateNewObj();
    // The id is set by hand, so that the body's address leads to the record saved through the file
    // bucket.
    readable->SetItem("_id", head->Id());
    readable->Body->DownLoadText([&](const CloudObject::Ptr&, const std::optional<std::string>& t, const CloudRequestState&) {
        text = t;
        downloaded = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return downloaded; }));
    EXPECT_EQ(text, "hello");

    // The maker server: a new empty record keeps no id, so its body address has none: 404.
    auto maker = CloudBucket::Create("HeadBucket", BucketScope::Application);
    auto unsaved = maker->CreateNewObj();
    // The address is built from the record's id, and with an empty id two slashes meet.
    EXPECT_NE(unsaved->Body->BodyUrl().find("/objects//body"), std::string::npos);
    std::optional<CloudRequestState> missing;
    unsaved->Body->UploadTextBody("x", [&](const CloudObject::Ptr& r, const CloudRequestState& s) {
        EXPECT_FALSE(r);
        missing = s;
    });
    ASSERT_TRUE(PumpUntil([&] { return missing.has_value(); }));
    EXPECT_EQ(missing->ResponseCode, 404);
}

}  // namespace
}  // namespace cloud_test

namespace cloud_test {
namespace {

TEST_F(CloudRecordTest, ImageBodiesDecodeAndOtherBytesFail) {
    ASSERT_TRUE(LoginNew("imager"));
    const std::string file = dir.File("head.png");
    // A real PNG of 3 by 2 pixels is written and read back as bytes, so the test needs no picture
    // file of its own.
    ASSERT_TRUE(engine::PixelBuffer(3, 2, 0xff336699u).SavePng(file));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep the compiler from reading this line as a function declaration.
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    auto bucket = CloudBucket::Create("Heads", BucketScope::Application);
    for (const auto& [bytes, decodes] : {std::pair<std::string, bool>{png, true}, {"not an image", false}}) {
        // Each kind of content gets a record of its own, so the second download cannot return the
        // first picture.
        auto record = bucket->CreateNewObj();
        record->SetItem("kind", "head");
        ASSERT_EQ(Await([&](auto cb) { record->Save(cb); }).second.Result, CloudRequestResult::Success);
        bool uploaded = false;
        // Both contents go up through the text upload. Whether the download gives an image depends
        // on the bytes alone; the string carries its length, so zero bytes in the PNG do no harm.
        record->Body->UploadTextBody(bytes, [&](const CloudObject::Ptr&, const CloudRequestState&) { uploaded = true; });
        ASSERT_TRUE(PumpUntil([&] { return uploaded; }));
        std::optional<CloudRequestState> state;
        std::shared_ptr<engine::PixelBuffer> image;
        record->Body->DownLoadImg(
            [&](const CloudObject::Ptr&, const std::shared_ptr<engine::PixelBuffer>& i, const CloudRequestState& s) {
                image = i;
                state = s;
            });
        ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
        // The bytes that are no image do arrive, but they cannot be decoded. This is reported as a
        // protocol error, with a null image.
        EXPECT_EQ(state->Result, decodes ? CloudRequestResult::Success : CloudRequestResult::ProtocolError);
        EXPECT_EQ(image != nullptr, decodes);
        if (image) {
            EXPECT_EQ(image->width(), 3);
        }
    }
}

}  // namespace
}  // namespace cloud_test
