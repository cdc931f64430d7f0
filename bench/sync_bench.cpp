// One server-to-local and one local-to-server pass of the cloud sync over the profile's tagged
// keys, with every converter of the game's sync adapter registered, on a store in memory. The
// server's copy holds what the profile uploaded, so every key is read, compared and merged. The
// two passes together should stay under 200 us median.
//
// Run: sync_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>

#include "account/CloudSyncManager.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "player/LocalUser.h"

namespace {

// A user record filled by the benchmark, without a server.
class BenchUser : public CloudUser {
public:
    static std::shared_ptr<BenchUser> Make() { return std::shared_ptr<BenchUser>(new BenchUser()); }
};

void SyncBothWays(benchmark::State& state) {
    engine::PlayerPrefs::OpenInMemory();
    DB::InitCoreResourcesSyncField({"UserCoin", "UserMoney"});
    LocalUser::ResetForTests();
    LocalUser::Current()->LoadUserDatas();
    CloudSyncManager::ResetForTests();
    CloudSyncManager* sync = CloudSyncManager::GetOrCreate();
    auto adapter = std::make_unique<HollowtopSyncAdapter>();
    sync->SetSyncLocalObject(*LocalUser::Current());
    auto server = BenchUser::Make();
    sync->SetSyncServerObject(server);
    sync->SetMixAccount("bench-device", "bench-user", false);
    // The server holds what this profile uploaded once.
    sync->SyncDataToCloud();
    server->m_serverData = server->m_userData;
    int passes = 0;
    for (auto _ : state) {
        sync->SyncDataToClient([&passes] { ++passes; });
        sync->SyncDataToCloud();
        benchmark::DoNotOptimize(server->m_userData);
    }
    if (passes != static_cast<int>(state.iterations())) state.SkipWithError("a server-to-local pass did not end");
    state.counters["keys"] = static_cast<double>(sync->GetSyncKeys().size());
    adapter.reset();
    CloudSyncManager::ResetForTests();
    LocalUser::ResetForTests();
    engine::PlayerPrefs::Close();
}
BENCHMARK(SyncBothWays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
