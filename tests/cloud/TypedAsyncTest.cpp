// Typed queries and data saves against the local server, and the routine forms of the query and
// the save run by the engine's frame loop, which pumps the web requests at the start of a frame.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {

// A plain data record mapped field by name, as a caller of the typed forms declares it.
struct ScoreData {
    std::string name;
    int points = 0;
};
HT_JSON_FIELDS(ScoreData, name, points)

namespace {

class RoutineHost : public engine::Component {};

class CloudTypedTest : public CloudTest {
protected:
    void TearDown() override {
        engine::Engine::Reset();
        CloudTest::TearDown();
    }

    // Saves one record per (name, points) in a fresh application bucket; returns the bucket.
    CloudBucket::Ptr Fill(const std::string& bucketName, const std::vector<std::pair<std::string, J>>& rows) {
        auto bucket = CloudBucket::Create(bucketName, BucketScope::Application);
        for (const auto& [name, points] : rows) {
            auto record = bucket->CreateNewObj();
            record->SetItem("name", name);
            record->SetItem("points", points);
            EXPECT_EQ(Await([&](auto cb) { record->Save(cb); }).second.Result, CloudRequestResult::Success);
        }
        return bucket;
    }

    struct TypedAnswer {
        std::optional<std::vector<ScoreData>> items;
        std::optional<CloudBucket::Records> records;
        CloudRequestState state;
        int calls = 0;
    };
    TypedAnswer QueryTyped(const CloudBucket::Ptr& bucket, const CloudQuery* query) {
        TypedAnswer out;
        bucket->Query<ScoreData>(query, [&](const std::optional<std::vector<ScoreData>>& items,
                                            const std::optional<CloudBucket::Records>& records,
                                            const CloudRequestState& s) {
            out.items = items;
            out.records = records;
            out.state = s;
            ++out.calls;
        });
        EXPECT_TRUE(PumpUntil([&] { return out.calls > 0; }));
        return out;
    }

    using DataAnswer = std::pair<std::shared_ptr<ScoreData>, CloudRequestState>;
    DataAnswer SaveData(const CloudObject::Ptr& record, std::shared_ptr<ScoreData> data) {
        DataAnswer out;
        int calls = 0;
        record->Save<ScoreData>(std::move(data), [&](const std::shared_ptr<ScoreData>& d, const CloudRequestState& s) {
            out = {d, s};
            ++calls;
        });
        EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return out;
    }

    // Runs a routine on a scene object and steps frames, pumping the requests as the frame loop
    // does, until it has ended; false after the limit. `frames` gets the frames it took.
    bool RunRoutine(engine::Routine routine, std::int64_t* frames = nullptr) {
        if (!host) host = engine::GameObject::Create("cloud host")->AddComponent<RoutineHost>();
        auto ended = std::make_shared<bool>(false);
        const std::int64_t start = engine::Time::frameCount();
        host->StartCoroutine(Drive(std::move(routine), ended));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!*ended) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::WebRequests::WaitForResult(10ms);
            engine::Engine::Step(1.0f / 60.0f);
        }
        if (frames) *frames = engine::Time::frameCount() - start;
        return true;
    }
    static engine::Routine Drive(engine::Routine inner, std::shared_ptr<bool> ended) {
        co_await inner;
        *ended = true;
    }

    RoutineHost* host = nullptr;
};

// ---- Typed query ------------------------------------------------------------------------------

TEST_F(CloudTypedTest, TypedQueryReadsResultsIntoDataRecordsBesideTheRecords) {
    ASSERT_TRUE(LoginNew("typed"));
    auto bucket = Fill("Scores", {{"ann", 7}, {"bob", 12}, {"cy", 3}});

    CloudQuery byPoints;
    byPoints.SortByDesc("points");
    auto answer = QueryTyped(bucket, &byPoints);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.state.Result, CloudRequestResult::Success) << answer.state.Message;
    ASSERT_TRUE(answer.items && answer.records);
    ASSERT_EQ(answer.items->size(), 3u);
    ASSERT_EQ(answer.records->size(), 3u);
    // The data records follow the array's order, as the records do; server fields are ignored.
    const std::vector<std::pair<std::string, int>> expected = {{"bob", 12}, {"ann", 7}, {"cy", 3}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*answer.items)[i].name, expected[i].first);
        EXPECT_EQ((*answer.items)[i].points, expected[i].second);
        EXPECT_EQ((*answer.records)[i]->Get<std::string>("name"), expected[i].first);
        EXPECT_FALSE((*answer.records)[i]->Id().empty());
    }

    // A query that finds nothing gives two empty lists, not none.
    auto none = QueryTyped(CloudBucket::Create("EmptyScores", BucketScope::Application), nullptr);
    EXPECT_EQ(none.state.Result, CloudRequestResult::Success);
    ASSERT_TRUE(none.items && none.records);
    EXPECT_TRUE(none.items->empty());
    EXPECT_TRUE(none.records->empty());
}

// A result that does not map to the data type fails the whole query with one error line; a
// failed request passes none for both lists as well.
TEST_F(CloudTypedTest, TypedQueryFailuresPassNoneForBothLists) {
    ASSERT_TRUE(LoginNew("typedbad"));
    struct Case {
        const char* what;
        J points;            // the stored "points" of the one record
        const char* fault;   // a server fault on the query path, or none
        CloudRequestResult result;
        int code;
        std::size_t errorLines;
    };
    const Case cases[] = {
        {"text where a number is mapped", "many", nullptr, CloudRequestResult::ProtocolError, 200, 1},
        {"number beyond a 32-bit field", 1e12, nullptr, CloudRequestResult::ProtocolError, 200, 1},
        {"server error", 5, "error500", CloudRequestResult::ProtocolError, 500, 0},
        {"garbage reply", 5, "garbage", CloudRequestResult::DataProcessingError, 200, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "Bad" + std::to_string(++n);
        auto bucket = Fill(name, {{"ann", c.points}});
        if (c.fault)
            SetFaults(R"({"rules":[{"prefix":"/api/apps/testapp/buckets/)" + name + R"(/query","kind":")" + c.fault +
                      R"("}]})");
        errors.clear();
        auto answer = QueryTyped(bucket, nullptr);
        SetFaults(R"({"rules":[]})");
        EXPECT_EQ(answer.calls, 1) << c.what;
        EXPECT_EQ(answer.state.Result, c.result) << c.what;
        EXPECT_EQ(answer.state.ResponseCode, c.code) << c.what;
        EXPECT_FALSE(answer.items) << c.what;
        EXPECT_FALSE(answer.records) << c.what;
        EXPECT_EQ(errors.size(), c.errorLines) << c.what;
    }
}

// ---- Data save --------------------------------------------------------------------------------

TEST_F(CloudTypedTest, DataSaveCreatesThenUpdatesOnEitherDialect) {
    ASSERT_TRUE(LoginNew("datasave"));
    for (bool kii : {false, true}) {
        SCOPED_TRACE(kii ? "Kii dialect" : "maker dialect");
        if (kii) UseKiiDialect();
        auto bucket = CloudBucket::Create(kii ? "DataKii" : "DataMaker", BucketScope::Application);
        auto record = bucket->CreateNewObj();
        auto data = std::make_shared<ScoreData>(ScoreData{"dee", 40});

        // A create takes the id and both times; the server copy is not touched.
        auto [created, state] = SaveData(record, data);
        EXPECT_EQ(state.Result, CloudRequestResult::Success) << state.Message;
        EXPECT_EQ(created, data);
        EXPECT_FALSE(record->Id().empty());
        EXPECT_TRUE(record->Has("_created"));
        EXPECT_TRUE(record->Has("_modified"));
        EXPECT_FALSE(record->Has("name"));
        EXPECT_TRUE(record->m_serverdata.empty());
        const auto post = Last("POST", "/objects");
        EXPECT_EQ(post.body["name"], "dee");
        EXPECT_EQ(post.body["points"], 40);
        EXPECT_FALSE(post.HasHeader("X-HTTP-Method-Override"));

        // An update goes to the record with the PATCH override.
        data->points = 41;
        auto [updated, again] = SaveData(record, data);
        EXPECT_EQ(again.Result, CloudRequestResult::Success) << again.Message;
        EXPECT_EQ(updated, data);
        const auto patch = Last("POST", "/objects/" + record->Id());
        EXPECT_EQ(patch.Header("X-HTTP-Method-Override"), "PATCH");
        EXPECT_EQ(patch.body["points"], 41);

        auto [read, readState] = Await([&](auto cb) { record->Refresh(cb); });
        ASSERT_TRUE(read) << readState.Message;
        EXPECT_EQ(record->Get<std::string>("name"), "dee");
        EXPECT_EQ(record->Get<int>("points"), 41);
    }
}

TEST_F(CloudTypedTest, FailedDataSaveKeepsTheRecordAndNullDataThrows) {
    ASSERT_TRUE(LoginNew("datafail"));
    auto bucket = CloudBucket::Create("DataFail", BucketScope::Application);
    auto record = bucket->CreateNewObj();
    SetFaults(R"({"rules":[{"prefix":"/api/apps/testapp/buckets/DataFail","kind":"error500"}]})");
    auto [saved, state] = SaveData(record, std::make_shared<ScoreData>(ScoreData{"eve", 1}));
    EXPECT_FALSE(saved);
    EXPECT_EQ(state.Result, CloudRequestResult::ProtocolError);
    EXPECT_EQ(state.ResponseCode, 500);
    EXPECT_TRUE(record->Id().empty());
    EXPECT_TRUE(record->m_clientdata.empty());

    // After the fault the same record creates.
    SetFaults(R"({"rules":[]})");
    auto [later, laterState] = SaveData(record, std::make_shared<ScoreData>(ScoreData{"eve", 1}));
    EXPECT_TRUE(later) << laterState.Message;
    EXPECT_FALSE(record->Id().empty());

    EXPECT_THROW(record->Save<ScoreData>(nullptr, {}), std::invalid_argument);
}

// ---- Routine forms under the frame loop -------------------------------------------------------

TEST_F(CloudTypedTest, QueryAsyncAnswersOnALaterFrameAndEndsAfterItsCallback) {
    ASSERT_TRUE(LoginNew("qasync"));
    auto bucket = Fill("AsyncScores", {{"ann", 1}, {"bob", 2}});

    struct Case {
        const char* what;
        const char* fault;
        CloudRequestResult result;
        int code;
        std::optional<std::size_t> found;
    };
    const Case cases[] = {
        {"answer", nullptr, CloudRequestResult::Success, 200, 2u},
        {"server error", "error500", CloudRequestResult::ProtocolError, 500, std::nullopt},
        {"no reply", "silent", CloudRequestResult::ConnectionError, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SetFaults(c.fault ? R"({"rules":[{"prefix":"/api/apps/testapp/buckets/AsyncScores","kind":")" +
                                std::string(c.fault) + R"("}]})"
                          : std::string(R"({"rules":[]})"));
        int calls = 0;
        std::optional<CloudBucket::Records> records;
        CloudRequestState state;
        std::int64_t frames = 0;
        ASSERT_TRUE(RunRoutine(bucket->QueryAsync(std::nullopt,
                                                  [&](const std::optional<CloudBucket::Records>& r, const CloudRequestState& s) {
                                                      records = r;
                                                      state = s;
                                                      ++calls;
                                                  }),
                               &frames))
            << c.what;
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_GE(frames, 1) << c.what;
        EXPECT_EQ(state.Result, c.result) << c.what;
        EXPECT_EQ(state.ResponseCode, c.code) << c.what;
        ASSERT_EQ(records.has_value(), c.found.has_value()) << c.what;
        if (records) {
            EXPECT_EQ(records->size(), *c.found) << c.what;
            // The routine form posts the match-all query when given none.
            EXPECT_EQ(Last("POST", "/AsyncScores/query").body, J::parse(CloudQuery().ToString())) << c.what;
        }
    }
    SetFaults(R"({"rules":[]})");
}

TEST_F(CloudTypedTest, SafeSaveAsyncSavesFailsWithoutLossAndEndsAtOnceWithNothingToSend) {
    ASSERT_TRUE(LoginNew("sasync"));
    auto bucket = CloudBucket::Create("AsyncSaves", BucketScope::Application);
    auto record = bucket->CreateNewObj();
    record->SetItem("n", 1);

    CloudObject::Ptr answered;
    CloudRequestState state;
    int calls = 0;
    auto callback = [&](const CloudObject::Ptr& r, const CloudRequestState& s) {
        answered = r;
        state = s;
        ++calls;
    };
    std::int64_t frames = 0;
    ASSERT_TRUE(RunRoutine(record->SafeSaveAsync(callback, true), &frames));
    EXPECT_EQ(calls, 1);
    EXPECT_GE(frames, 1);
    EXPECT_EQ(answered, record);
    EXPECT_EQ(state.Result, CloudRequestResult::Success) << state.Message;
    ASSERT_FALSE(record->Id().empty());

    // A failed save leaves both copies as they were, so the next save sends the same change.
    record->SetItem("n", 2);
    const J client = record->m_clientdata, server = record->m_serverdata;
    SetFaults(R"({"rules":[{"prefix":"/api/apps/testapp/buckets/AsyncSaves","kind":"error500"}]})");
    calls = 0;
    ASSERT_TRUE(RunRoutine(record->SaveAsync(callback)));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answered);
    EXPECT_EQ(state.Result, CloudRequestResult::ProtocolError);
    EXPECT_EQ(state.ResponseCode, 500);
    EXPECT_EQ(record->m_clientdata, client);
    EXPECT_EQ(record->m_serverdata, server);

    SetFaults(R"({"rules":[]})");
    calls = 0;
    ASSERT_TRUE(RunRoutine(record->SaveAsync(callback)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state.Result, CloudRequestResult::Success) << state.Message;
    EXPECT_EQ(Last("POST", "/objects/" + record->Id()).body, (J{{"n", 2}}));

    // Nothing left to send: the callback runs when the routine starts and the routine has ended
    // before any frame.
    calls = 0;
    ASSERT_TRUE(RunRoutine(record->SaveAsync(callback), &frames));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(state.Result, CloudRequestResult::Success);
    EXPECT_EQ(state.ResponseCode, 200);
}

}  // namespace
}  // namespace cloud_test
