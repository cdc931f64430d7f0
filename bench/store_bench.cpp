// The preference store's hot path: one SetInt and one GetInt through DB on a store file, beside
// the same work done with raw SQLite (prepared upsert and select, same schema, WAL journal,
// synchronous=NORMAL). The DB round trip should stay under 50 us median and within 1.3 times the
// raw baseline measured in the same run.
//
// Run: store_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"

namespace fs = std::filesystem;

namespace {

// Both stores hold this many other keys, about the size of a player's record.
constexpr int kFillerKeys = 500;
constexpr const char* kKey = "BenchKey";

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void DbSetIntGetInt(benchmark::State& state) {
    TempFolder dir;
    if (!engine::PlayerPrefs::Open(dir.path / "prefs.db")) {
        state.SkipWithError("the store did not open on a file");
        return;
    }
    for (int i = 0; i < kFillerKeys; ++i) DB::SetInt("Filler" + std::to_string(i), i);
    int value = 0;
    for (auto _ : state) {
        DB::SetInt(kKey, ++value);
        benchmark::DoNotOptimize(DB::GetInt(kKey));
    }
    engine::PlayerPrefs::Close();
}
BENCHMARK(DbSetIntGetInt)->Unit(benchmark::kMicrosecond);

// The baseline: what the store does, written directly against SQLite with nothing around it.
struct RawStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;

    explicit RawStore(const fs::path& file) {
        sqlite3_open_v2(file.string().c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &select, nullptr);
    }
    ~RawStore() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    bool Ok() const { return db && upsert && select; }
    void Set(const std::string& key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
    int Get(const std::string& key) {
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
        sqlite3_reset(select);
        return value;
    }
};

void RawSqliteUpsertSelect(benchmark::State& state) {
    TempFolder dir;
    RawStore raw(dir.path / "raw.db");
    if (!raw.Ok()) {
        state.SkipWithError("raw SQLite store did not open");
        return;
    }
    for (int i = 0; i < kFillerKeys; ++i) raw.Set("Filler" + std::to_string(i), i);
    const std::string key = kKey;
    int value = 0;
    for (auto _ : state) {
        raw.Set(key, ++value);
        benchmark::DoNotOptimize(raw.Get(key));
    }
}
BENCHMARK(RawSqliteUpsertSelect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
