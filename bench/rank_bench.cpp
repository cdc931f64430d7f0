// The rebuild of a full world player list (300 rows fetched, the player's own row among them)
// as the leaderboard manager runs it after a fetch and on every change of the own row: the own
// row put in its place, missing points filled in, the stable two-key order and the own position.
// Beside it, in the same run, the baseline: copying the same 300 row handles, which every
// rebuild does at least. Goal: the rebuild under 200 us median.
//
// Run: rank_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/store/PlayerPrefs.h"
#include "player/LocalUser.h"
#include "social/TeamManager.h"

namespace {

std::vector<RankPlayerData::Ptr> Rows() {
    std::vector<RankPlayerData::Ptr> rows;
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        auto p = std::make_shared<RankPlayerData>();
        p->userId("player" + std::to_string(i));
        p->userName("Player " + std::to_string(i));
        p->userLevel(static_cast<int>(seed % 400));
        // Every fifth row has no points yet, as rows of new players do.
        p->achievementPoint(i % 5 == 0 ? 0 : static_cast<int>((seed >> 8) % 900));
        p->countryCode("US");
        p->SetItem("_modified", 1797760800000LL + i);
        rows.push_back(std::move(p));
    }
    return rows;
}

struct Setup {
    std::unique_ptr<TeamManager> teams;
    std::unique_ptr<RankManager> ranks;
    std::vector<RankPlayerData::Ptr> fetched;
    Setup() {
        engine::PlayerPrefs::OpenInMemory();
        LocalUser::ResetForTests();
        LocalUser::Current()->NickName = "Bench";
        LocalUser::Current()->AvailabeStage = 200;
        teams = std::make_unique<TeamManager>();
        ranks = std::make_unique<RankManager>();
        ranks->isActive = true;
        ranks->answerFromLists = true;
        ranks->InitData();
        ranks->RefreshCurrentUserData();
        fetched = Rows();
        // The own row is among the fetched ones (the account name is empty without a login).
        fetched[150]->userId(ranks->currentUser->userId());
    }
};

void BM_RebuildWorldPlayers300(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.ranks->playerWorldRank = s.fetched;
        s.ranks->RefreshPlayerWorldRank();
        benchmark::DoNotOptimize(s.ranks->playerWorldOrder);
    }
    if (s.ranks->playerWorldOrder < 0) state.SkipWithError("the own row was not found");
}
BENCHMARK(BM_RebuildWorldPlayers300)->Unit(benchmark::kMicrosecond);

void BM_CopyRowsBaseline(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.ranks->playerWorldRank = s.fetched;
        benchmark::DoNotOptimize(s.ranks->playerWorldRank.data());
    }
}
BENCHMARK(BM_CopyRowsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
