// The local cloud server's query path over loopback: a query sorted by a number field with a
// limit of 50 over 10,000 records of one bucket, beside the same query without the sort (the
// baseline: the same request, reply size and match work, but no ordering) measured in the same
// run. Goal: the sorted query under 20 ms median.
//
// The leaderboard's world player query runs over 10,000 rows of "RankPlayerTable": rows
// modified after a bound and at most a released stage, sorted by "userLevel" descending, limit
// 300. Goal: under 25 ms median.
//
// The world team query runs over 10,000 rows of "TeamDataTable" sorted by "teamScore", limit
// 100. Goal: under 25 ms median. A member row's create goes through the team buckets' access
// rules with 10,000 member rows stored (team exists, not full, caller in no team, closed-team and
// barred checks); beside it, the same create in a bucket without rules is the baseline. Goal:
// under 5 ms median.
//
// Run: cloud_server_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>
#include <chrono>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "tools/cloud-server/CloudServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 10'000;
constexpr const char* kAppId = "benchapp";

// Sends one request the way the cloud client does and waits for its answer.
struct Answer {
    long status = 0;
    std::string body;
};

Answer Send(const engine::WebRequest::Ptr& request) {
    request->Send();
    while (!request->IsDone()) {
        engine::WebRequests::WaitForResult(std::chrono::milliseconds(100));
        engine::WebRequests::Pump();
    }
    return {request->ResponseCode(), request->Text()};
}

struct Fixture {
    fs::path dir;
    std::unique_ptr<cloudserver::CloudServer> server;
    std::string base;
    std::string token;

    engine::WebRequest::Ptr Post(const std::string& path, const std::string& body) {
        auto request = engine::WebRequest::Post(base + path, body);
        request->SetRequestHeader("wrenfold-appid", kAppId);
        if (!token.empty()) request->SetRequestHeader("wrenfold-token", token);
        return request;
    }

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "cloud-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir = pattern;
        cloudserver::Options options;
        options.dataDir = dir;
        options.appId = kAppId;
        options.appKey = "benchkey";
        server = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        if (!server->Start(0, &error)) throw std::runtime_error(error);
        base = server->BaseUrl() + "/api";
        const std::string app = std::string("/apps/") + kAppId;
        Send(Post(app + "/users", R"({"loginName":"bench","password":"bench-pw"})"));
        Answer login = Send(Post("/oauth2/token", R"({"username":"bench","password":"bench-pw"})"));
        if (login.status != 200) throw std::runtime_error("login failed");
        token = nlohmann::json::parse(login.body)["access_token"].get<std::string>();
        // Seeding: many saves in flight at once.
        std::srand(7);
        Seed(app + "/buckets/Rank/objects", [](int i) {
            return nlohmann::json{{"point", std::rand() % 100000}, {"name", "player" + std::to_string(i)}, {"level", i % 300}};
        });
        // The leaderboard's player rows, one per player, as the game writes them. Each player
        // writes only their own row, so many players' rows are seeded in-process.
        server->SeedRecords("RankPlayerTable", Rows([](int i) {
            return nlohmann::json{{"userId", "player" + std::to_string(i)}, {"userName", "Player " + std::to_string(i)},
                                  {"userLevel", std::rand() % 1200}, {"achievementPoint", std::rand() % 900},
                                  {"language", 10}, {"countryCode", "US"}};
        }));
        teams = server->SeedRecords("TeamDataTable", Rows([](int i) {
            return nlohmann::json{{"teamName", "Team " + std::to_string(i)}, {"teamLogo", "team_logo_" + std::to_string(i % 10)},
                                  {"teamType", true}, {"requiredLevel", 0}, {"language", 10},
                                  {"teamScore", std::rand() % 20000}, {"memberCount", 1}, {"activity", 1}};
        }));
        // One member a team, so the bench account's team has room.
        const auto& teamIds = teams;
        server->SeedRecords("TeamMemberTable", Rows([&teamIds](int i) {
            return MemberRow(teamIds[static_cast<std::size_t>(i)], "player" + std::to_string(i), 1);
        }));
    }
    static nlohmann::json MemberRow(const std::string& team, const std::string& user, int type) {
        return nlohmann::json{{"teamId", team},      {"userId", user},   {"memberType", type}, {"userName", user},
                              {"userLevel", 40},     {"hasTicket", false}, {"language", 10},   {"userHead", "1"},
                              {"teamName", "Team"},  {"teamLogo", "team_logo_0"}, {"achievementPoint", 0}, {"helpTimes", 0}};
    }
    template <class Make>
    static std::vector<std::string> Rows(Make make) {
        std::vector<std::string> rows;
        for (int i = 0; i < kRecords; ++i) rows.push_back(make(i).dump());
        return rows;
    }
    std::vector<std::string> teams;
    template <class Make>
    void Seed(const std::string& path, Make make) {
        std::vector<engine::WebRequest::Ptr> inFlight;
        for (int i = 0; i < kRecords; ++i) {
            inFlight.push_back(Post(path, make(i).dump()));
            inFlight.back()->Send();
            if (inFlight.size() == 32 || i + 1 == kRecords) {
                for (auto& r : inFlight) {
                    while (!r->IsDone()) {
                        engine::WebRequests::WaitForResult(std::chrono::milliseconds(100));
                        engine::WebRequests::Pump();
                    }
                    if (r->ResponseCode() != 200) throw std::runtime_error("seeding failed");
                }
                inFlight.clear();
            }
        }
    }
    ~Fixture() {
        engine::WebRequests::Shutdown();
        server.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    static Fixture& Get() {
        static Fixture fixture;
        return fixture;
    }
    void Query(benchmark::State& state, const std::string& body, const std::string& bucket = "Rank") {
        const std::string path = std::string("/apps/") + kAppId + "/buckets/" + bucket + "/query";
        for (auto _ : state) {
            Answer answer = Send(Post(path, body));
            if (answer.status != 200) {
                state.SkipWithError("query failed");
                break;
            }
            benchmark::DoNotOptimize(answer.body.size());
        }
    }
};

void BM_SortedQueryLimit50(benchmark::State& state) {
    Fixture::Get().Query(state, R"({"bucketQuery":{"clause":{"type":"all"},"orderBy":"point","descending":true},"bestEffortLimit":50})");
}
BENCHMARK(BM_SortedQueryLimit50)->Unit(benchmark::kMillisecond);

void BM_UnsortedQueryLimit50Baseline(benchmark::State& state) {
    Fixture::Get().Query(state, R"({"bucketQuery":{"clause":{"type":"all"}},"bestEffortLimit":50})");
}
BENCHMARK(BM_UnsortedQueryLimit50Baseline)->Unit(benchmark::kMillisecond);

// Rows modified after three days before today (all of them here) and at most stage 1000.
void BM_WorldPlayerQuery(benchmark::State& state) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    const double bound = static_cast<double>(now.count() - 4LL * 86'400'000LL);
    const nlohmann::json body{
        {"bucketQuery",
         {{"clause",
           {{"type", "and"},
            {"clauses",
             {{{"type", "range"}, {"field", "_modified"}, {"lowerLimit", bound}, {"lowerIncluded", false}},
              {{"type", "range"}, {"field", "userLevel"}, {"upperLimit", 1000}, {"upperIncluded", true}}}}}},
          {"orderBy", "userLevel"},
          {"descending", true}}},
        {"bestEffortLimit", 300}};
    Fixture::Get().Query(state, body.dump(), "RankPlayerTable");
}
BENCHMARK(BM_WorldPlayerQuery)->Unit(benchmark::kMillisecond);

void BM_WorldTeamQuery(benchmark::State& state) {
    Fixture::Get().Query(state, R"({"bucketQuery":{"clause":{"type":"all"},"orderBy":"teamScore","descending":true},"bestEffortLimit":100})",
                         "TeamDataTable");
}
BENCHMARK(BM_WorldTeamQuery)->Unit(benchmark::kMillisecond);

// Creates the bench account's member row in `bucket` and deletes it again untimed, so every
// create finds the account in no team.
void CreateMember(benchmark::State& state, const std::string& bucket) {
    Fixture& fixture = Fixture::Get();
    const std::string objects = std::string("/apps/") + kAppId + "/buckets/" + bucket + "/objects";
    const std::string body = Fixture::MemberRow(fixture.teams[kRecords / 2], "bench", 0).dump();
    for (auto _ : state) {
        Answer answer = Send(fixture.Post(objects, body));
        state.PauseTiming();
        if (answer.status != 200) {
            state.SkipWithError("create refused");
            state.ResumeTiming();
            break;
        }
        const std::string id = nlohmann::json::parse(answer.body)["objectID"].get<std::string>();
        auto remove = engine::WebRequest::Delete(fixture.base + objects + "/" + id);
        remove->SetRequestHeader("wrenfold-appid", kAppId);
        remove->SetRequestHeader("wrenfold-token", fixture.token);
        if (Send(remove).status != 200) state.SkipWithError("delete refused");
        state.ResumeTiming();
    }
}

void BM_MemberCreateThroughRules(benchmark::State& state) {
    CreateMember(state, "TeamMemberTable");
}
BENCHMARK(BM_MemberCreateThroughRules)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_MemberCreateWithoutRulesBaseline(benchmark::State& state) {
    CreateMember(state, "MemberBaseline");
}
BENCHMARK(BM_MemberCreateWithoutRulesBaseline)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
