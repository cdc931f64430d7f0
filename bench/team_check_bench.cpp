// The team stream check over a full fetch: 500 messages of every kind from a team of 20 members,
// with answers among the player's sent messages, kept, dropped, counted and sorted into its four
// groups. The check should stay under 300 us median. The baseline restores the fetched list
// alone, which each check iteration also does before it runs.
//
// Run: team_check_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/PlayerPrefs.h"
#include "social/teams/TeamManager.h"

namespace {

struct Fetch {
    std::unique_ptr<TeamManager> teams;
    std::vector<TeamMessage::Ptr> rows;
};

Fetch MakeFetch() {
    engine::PlayerPrefs::OpenInMemory();
    Fetch f;
    f.teams = std::make_unique<TeamManager>();
    TeamManager& t = *f.teams;
    for (int i = 0; i < 20; ++i) {
        auto m = std::make_shared<TeamMember>();
        m->SetId("row" + std::to_string(i));
        m->userId(i == 0 ? std::string() : "u" + std::to_string(i));
        m->memberType(i == 0 ? MemberType::CoLeader : MemberType::Member);
        t.teamMembers.push_back(m);
    }
    t.currentMember = t.teamMembers.front();
    const DateTime start = DateTime::FromParts(2026, 12, 1, 0, 0, 0);
    for (int i = 0; i < 500; ++i) {
        auto m = std::make_shared<TeamMessage>();
        m->SetId("m" + std::to_string(i));
        m->teamId("t1");
        m->userId(i % 25 == 0 ? "gone" : "u" + std::to_string(1 + i % 19));
        const int kind = i % 8;
        m->messageType(static_cast<TeamMessageType>(kind));
        m->content(kind == 1 ? "5|" + std::to_string(i % 6) : kind == 2 ? (i % 3 ? "Request" : "Agree") : kind == 7 ? "" : "a chat line");
        m->SetCreateTime(start.AddSeconds((i * 7919) % 500));
        f.rows.push_back(m);
        // The player answered every third lives request and claimed every other gift.
        if (kind == 1 && i % 3 == 0) {
            auto life = std::make_shared<PersonalMessage>();
            life->fromMessage(m->Id());
            t.sendPersonalMessages.push_back(life);
        }
        if (kind == 6 && i % 2 == 0) {
            auto claim = std::make_shared<TeamMessage>();
            claim->fromMessage(m->Id());
            t.sendTeamMessages.push_back(claim);
        }
    }
    return f;
}

void RestoreOnly(benchmark::State& state) {
    Fetch f = MakeFetch();
    for (auto _ : state) {
        f.teams->receiveTeamMessages = f.rows;
        benchmark::DoNotOptimize(f.teams->receiveTeamMessages.data());
    }
}
BENCHMARK(RestoreOnly)->Unit(benchmark::kMicrosecond);

void CheckReceiveTeamMessage(benchmark::State& state) {
    Fetch f = MakeFetch();
    for (auto _ : state) {
        f.teams->receiveTeamMessages = f.rows;
        f.teams->CheckReceiveTeamMessage();
        benchmark::DoNotOptimize(f.teams->pendingMessageCount);
    }
    state.counters["kept"] = static_cast<double>(f.teams->receiveTeamMessages.size());
}
BENCHMARK(CheckReceiveTeamMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
