// The local cloud server's query path over loopback: a query sorted by a number field with a
// limit of 50 over 10,000 records of one bucket, beside the same query without the sort (the
// baseline: the same request, reply size and match work, but no ordering) measured in the same
// run. Goal: the sorted query under 20 ms median.
//
// The leaderboard's world player query runs over 10,000 rows of "RankPlayerTable": rows
// modified after a bound and at most a released stage, sorted by "userLevel" descending, limit
// 300. Goal: under 25 ms median.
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
        // The leaderboard's player rows, one per player, as the game writes them.
        Seed(app + "/buckets/RankPlayerTable/objects", [](int i) {
            return nlohmann::json{{"userId", "player" + std::to_string(i)}, {"userName", "Player " + std::to_string(i)},
                                  {"userLevel", std::rand() % 1200}, {"achievementPoint", std::rand() % 900},
                                  {"language", 10}, {"countryCode", "US"}};
        });
    }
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

}  // namespace

BENCHMARK_MAIN();
