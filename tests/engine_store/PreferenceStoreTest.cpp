#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct CapturedLog {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    CapturedLog() {
        engine::Log::SetSink([this](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    }
    ~CapturedLog() { engine::Log::SetSink({}); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& [level, line] : lines)
            if (level == engine::LogLevel::Error) out.push_back(line);
        return out;
    }
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A second, raw connection to a store file, as another program would have.
struct RawConnection {
    sqlite3* db = nullptr;
    explicit RawConnection(const fs::path& p) { sqlite3_open(p.string().c_str(), &db); }
    ~RawConnection() { sqlite3_close(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    std::string Text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "<null>";
        }
        sqlite3_finalize(s);
        return out;
    }
};

std::vector<std::string> FolderNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PreferenceStoreTest, ValuesKeepTheKindOfTheirLastWrite) {
    PreferenceStore store;
    store.OpenInMemory();
    ASSERT_TRUE(store.InMemory());

    EXPECT_TRUE(store.SetInt("i", std::numeric_limits<std::int32_t>::min()));
    EXPECT_TRUE(store.SetFloat("f", 0.1f));
    EXPECT_TRUE(store.SetString("s", "text"));
    EXPECT_TRUE(store.SetString("empty", ""));
    EXPECT_EQ(store.GetInt("i", 7), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetFloat("f", 7.0f), 0.1f);
    EXPECT_EQ(store.GetString("s", "d"), "text");
    // A stored empty text is a value, not an absent key.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "d"), "");

    // Read as another kind, a key gives the default; a float 3.0 is not an int 3, nor the text "5"
    // the int 5.
    EXPECT_EQ(store.GetFloat("i", 7.0f), 7.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    ASSERT_TRUE(store.SetFloat("three", 3.0f));
    EXPECT_EQ(store.GetInt("three", -1), -1);
    ASSERT_TRUE(store.SetString("five", "5"));
    EXPECT_EQ(store.GetInt("five", -1), -1);

    // The last write decides the kind.
    ASSERT_TRUE(store.SetString("i", "now text"));
    EXPECT_EQ(store.GetInt("i", 7), 7);
    EXPECT_EQ(store.GetString("i"), "now text");

    // Floats come back bit for bit, including the values SQLite treats specially.
    for (float f : {-0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}) {
        ASSERT_TRUE(store.SetFloat("f", f));
        const float back = store.GetFloat("f", 1.0f);
        EXPECT_EQ(back, f);
        EXPECT_EQ(std::signbit(back), std::signbit(f));
    }
    ASSERT_TRUE(store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(store.HasKey("nan"));
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_EQ(store.GetInt("nan", 4), 4);

    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetInt("absent", 9), 9);
    EXPECT_TRUE(store.DeleteKey("s"));
    EXPECT_TRUE(store.DeleteKey("s"));  // removing an absent key is not a failure
    EXPECT_FALSE(store.HasKey("s"));
    EXPECT_TRUE(store.HasKey("f"));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("f"));
    EXPECT_FALSE(store.HasKey("i"));
}

TEST(PreferenceStoreTest, KeysAndValuesAreBoundNeverSpliced) {
    PreferenceStore store;
    store.OpenInMemory();
    const std::vector<std::string> keys = {
        "plain",
        "",
        "it's",
        "say \"hi\"",
        "x'); DROP TABLE prefs; --",
        "k' OR '1'='1",
        "%_*?",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "\xE5\xAE\xB6 \xF0\x9F\x8F\xA0",
        std::string(5000, 'k'),
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i))) << i;
        ASSERT_TRUE(store.SetString(keys[i] + "#text", keys[i])) << i;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i)) << i;
        EXPECT_EQ(store.GetString(keys[i] + "#text", "?"), keys[i]) << i;
    }
    // A pattern-like key matches only itself.
    EXPECT_FALSE(store.HasKey("%"));
    EXPECT_FALSE(store.HasKey("nul"));
    EXPECT_TRUE(store.DeleteKey("k' OR '1'='1"));
    EXPECT_FALSE(store.HasKey("k' OR '1'='1"));
    EXPECT_TRUE(store.HasKey("plain"));
}

TEST(PreferenceStoreTest, FileStoreCommitsEachWriteAndKeepsItAcrossReopen) {
    TempDir dir;
    const fs::path file = dir.path / "nested" / "data" / "prefs.db";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));  // the folders are made
        EXPECT_FALSE(store.InMemory());
        EXPECT_EQ(store.Path(), file);
        ASSERT_TRUE(store.SetInt("count", 41));
        ASSERT_TRUE(store.SetInt("count", 42));
        ASSERT_TRUE(store.SetFloat("volume", 0.75f));
        ASSERT_TRUE(store.SetString("name", "it's me"));
        ASSERT_TRUE(store.SetInt("gone", 1));
        ASSERT_TRUE(store.DeleteKey("gone"));

        // Another connection sees the write while the store is still open: it was committed
        // by the call itself.
        RawConnection raw(file);
        EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'count'"), "42");
        EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");

        // The files as a crash would leave them (no checkpoint, no close) hold every write.
        fs::copy_file(file, dir.path / "crash.db");
        fs::copy_file(fs::path(file.string() + "-wal"), dir.path / "crash.db-wal");
        PreferenceStore crashed;
        ASSERT_TRUE(crashed.Open(dir.path / "crash.db"));
        EXPECT_EQ(crashed.GetInt("count"), 42);
        EXPECT_FALSE(crashed.HasKey("gone"));
    }
    PreferenceStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("count"), 42);
    EXPECT_EQ(again.GetFloat("volume"), 0.75f);
    EXPECT_EQ(again.GetString("name"), "it's me");
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST(PreferenceStoreTest, CheckpointEmptiesTheLogIntoTheFile) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    const fs::path wal = dir.path / "prefs.db-wal";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.SetInt("k" + std::to_string(i), i));
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    EXPECT_TRUE(store.Checkpoint());
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(store.GetInt("k19", -1), 19);
    // The values are in the store file itself now: a copy of it alone holds them.
    fs::copy_file(file, dir.path / "copy.db");
    PreferenceStore copy;
    ASSERT_TRUE(copy.Open(dir.path / "copy.db"));
    EXPECT_EQ(copy.GetInt("k19", -1), 19);

    PreferenceStore memory;
    memory.OpenInMemory();
    EXPECT_TRUE(memory.Checkpoint());
}

// Writes the fixture of one case into `file`; returns the bytes that should reappear aside.
using Fixture = std::string (*)(const fs::path& file);

std::string Garbage(const fs::path& file) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "this is not a database; ";
    WriteBytes(file, bytes);
    // A log beside it must go along, or it would be replayed into the new store.
    WriteBytes(fs::path(file.string() + "-wal"), std::string(5000, 'w'));
    WriteBytes(fs::path(file.string() + "-shm"), std::string(32768, 's'));
    return bytes;
}

std::string TrashedPages(const fs::path& file) {
    {
        PreferenceStore store;
        store.Open(file);
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(file);
    // Keep the header page, overwrite the next pages (the table's b-tree).
    for (std::size_t i = 4096; i < bytes.size() && i < 4 * 4096; ++i)
        bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    WriteBytes(file, bytes);
    return bytes;
}

// A store as a crash leaves it, its log and shared-memory index beside it, whose file has then
// been damaged where the log does not cover it.
std::string CrashedWithLog(const fs::path& file) {
    const fs::path live = file.parent_path() / "live" / file.filename();
    {
        PreferenceStore store;
        store.Open(live);
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
        store.Checkpoint();
        store.SetInt("late", 1);
        for (const char* companion : {"", "-wal", "-shm"})
            fs::copy_file(live.string() + companion, file.string() + companion);
    }
    std::string bytes = ReadBytes(file);
    for (std::size_t i = 4096; i < bytes.size() && i < 4 * 4096; ++i)
        bytes[i] = static_cast<char>(0x5A ^ (i & 0xff));
    WriteBytes(file, bytes);
    return bytes;
}

std::string ForeignDatabase(const fs::path& file) {
    {
        RawConnection raw(file);
        raw.Exec("CREATE TABLE prefs(id INTEGER PRIMARY KEY, payload TEXT)");
        raw.Exec("INSERT INTO prefs(payload) VALUES('theirs')");
    }
    return ReadBytes(file);
}

TEST(PreferenceStoreTest, UnusableFileIsMovedAsideAndANewStoreMade) {
    struct Case {
        const char* name;
        Fixture make;
    };
    const Case cases[] = {
        {"not a database", Garbage},
        {"failing its check", TrashedPages},
        {"another program's database", ForeignDatabase},
        {"crashed, with its log", CrashedWithLog},
    };
    engine::Clock::SetUtc(std::chrono::sys_days{std::chrono::year{2024} / 3 / 9} + std::chrono::hours{13} +
                          std::chrono::minutes{5} + std::chrono::seconds{7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path / "prefs.db";
        const std::string before = c.make(file);
        std::vector<std::pair<std::string, std::string>> companions;
        for (const char* companion : {"-wal", "-shm"})
            if (fs::exists(file.string() + companion)) companions.emplace_back(companion, ReadBytes(file.string() + companion));
        WriteBytes(dir.path / "unrelated.txt", "keep me");

        CapturedLog log;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_FALSE(store.InMemory());
        const fs::path aside = dir.path / "prefs.db.corrupt-20240309-130507";
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];

        EXPECT_EQ(store.MovedAside(), aside);

        // Nothing was lost: the old file sits aside byte for byte with its log, and its index
        // went with them (SQLite rewrites an index as it reads, so only the log keeps its bytes).
        EXPECT_EQ(ReadBytes(aside), before);
        for (const auto& [companion, bytes] : companions) {
            ASSERT_TRUE(fs::exists(aside.string() + companion)) << companion;
            if (companion == std::string("-wal")) {
                EXPECT_TRUE(ReadBytes(aside.string() + companion) == bytes);
            }
        }
        EXPECT_EQ(ReadBytes(dir.path / "unrelated.txt"), "keep me");

        // The new store is empty (the old log was not replayed into it) and works, and survives
        // a reopen without a second move.
        EXPECT_FALSE(store.HasKey("key1"));
        EXPECT_FALSE(store.HasKey("late"));
        ASSERT_TRUE(store.SetInt("fresh", 1));
        store.Close();
        log.lines.clear();
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("fresh"), 1);
        EXPECT_TRUE(store.MovedAside().empty());
        EXPECT_TRUE(log.Errors().empty());
    }
    engine::Clock::UseSystem();
}

TEST(PreferenceStoreTest, EveryCorruptCopyKeepsItsOwnName) {
    engine::Clock::SetUtc(std::chrono::sys_days{std::chrono::year{2024} / 1 / 2});
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    CapturedLog log;
    PreferenceStore store;
    WriteBytes(file, std::string(2048, 'x'));
    ASSERT_TRUE(store.Open(file));
    store.Close();
    WriteBytes(file, std::string(2048, 'y'));
    ASSERT_TRUE(store.Open(file));
    engine::Clock::UseSystem();

    EXPECT_EQ(ReadBytes(dir.path / "prefs.db.corrupt-20240102-000000"), std::string(2048, 'x'));
    EXPECT_EQ(ReadBytes(dir.path / "prefs.db.corrupt-20240102-000000-2"), std::string(2048, 'y'));
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(PreferenceStoreTest, EmptyFileIsAnEmptyStoreNotACorruptOne) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    WriteBytes(file, "");
    CapturedLog log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_EQ(FolderNames(dir.path), (std::vector<std::string>{"prefs.db", "prefs.db-shm", "prefs.db-wal"}));
}

TEST(PreferenceStoreTest, NoFolderForTheStoreFallsBackToMemory) {
    TempDir dir;
    WriteBytes(dir.path / "plain-file", "x");
    CapturedLog log;
    PreferenceStore store;
    EXPECT_FALSE(store.Open(dir.path / "plain-file" / "sub" / "prefs.db"));
    EXPECT_TRUE(store.InMemory());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(store.SetInt("a", 3));
    EXPECT_EQ(store.GetInt("a"), 3);
    EXPECT_EQ(ReadBytes(dir.path / "plain-file"), "x");
}

TEST(PreferenceStoreTest, RefusedWriteIsReportedAndChangesNothing) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    ASSERT_TRUE(store.SetInt("a", 1));

    // Another program holds the write lock for longer than the store waits.
    RawConnection other(file);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(store.SetInt("a", 2));
    EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();
    EXPECT_EQ(store.GetInt("a"), 1);  // reads go on
    other.Exec("ROLLBACK");

    EXPECT_TRUE(store.SetInt("a", 2));
    EXPECT_EQ(store.GetInt("a"), 2);

    PreferenceStore closed;
    EXPECT_FALSE(closed.SetString("a", "b"));
    EXPECT_FALSE(closed.DeleteAll());
    EXPECT_EQ(closed.GetString("a", "d"), "d");
    EXPECT_FALSE(closed.HasKey("a"));
}

TEST(PlayerPrefsTest, UseBeforeOpenRunsInMemoryUntilOpened) {
    TempDir dir;
    CapturedLog log;
    engine::PlayerPrefs::Close();
    EXPECT_TRUE(engine::PlayerPrefs::SetInt("early", 5));
    EXPECT_TRUE(engine::PlayerPrefs::InMemory());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("early"), 5);
    ASSERT_EQ(log.lines.size(), 1u);  // one note, not one per call
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Info);

    ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path / "prefs.db"));
    EXPECT_FALSE(engine::PlayerPrefs::InMemory());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("early"));
    EXPECT_TRUE(engine::PlayerPrefs::SetString("late", "x"));
    EXPECT_TRUE(engine::PlayerPrefs::Checkpoint());
    engine::PlayerPrefs::Close();
    EXPECT_FALSE(engine::PlayerPrefs::IsOpen());
}

}  // namespace

TEST(PreferenceStoreTest, BatchCommitsTogetherAndNestedBatchesJoinIt) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    ASSERT_TRUE(store.SetInt("a", 1));

    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetInt("a", 2));
    ASSERT_TRUE(store.BeginBatch());  // joins
    EXPECT_EQ(store.BatchDepth(), 2);
    ASSERT_TRUE(store.SetString("b", "x"));
    ASSERT_TRUE(store.DeleteKey("a"));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_TRUE(store.Checkpoint());  // nothing to do while the batch is open, and no error
    {
        // Another connection sees nothing of the batch before its outermost end.
        RawConnection raw(file);
        EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'a'"), "1");
        EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs WHERE key = 'b'"), "0");
    }
    EXPECT_EQ(store.GetString("b"), "x");  // our own connection reads its writes
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(store.BatchDepth(), 0);
    RawConnection raw(file);
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs WHERE key = 'a'"), "0");
    EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'b'"), "x");
    EXPECT_FALSE(store.EndBatch());  // none open
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"b"});
}

TEST(PreferenceStoreTest, AbandonedOrFailedBatchRollsBackAsAWhole) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    CapturedLog log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    ASSERT_TRUE(store.SetInt("a", 1));

    // An inner batch that gives up takes the outer one with it.
    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetInt("a", 2));
    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetInt("c", 3));
    EXPECT_FALSE(store.EndBatch(false));
    EXPECT_FALSE(store.EndBatch());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(log.Errors().size(), 1u);

    // Outside a batch every write is its own transaction again.
    ASSERT_TRUE(store.SetInt("a", 4));
    RawConnection raw(file);
    EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'a'"), "4");

    // A batch that cannot take the write lock does not open, and writes stay refused.
    ASSERT_EQ(raw.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(store.BeginBatch());
    EXPECT_EQ(store.BatchDepth(), 0);
    raw.Exec("ROLLBACK");

    // Closing with a batch open drops it, as a crash would.
    ASSERT_TRUE(store.BeginBatch());
    ASSERT_TRUE(store.SetInt("a", 5));
    store.Close();
    PreferenceStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("a"), 4);
    EXPECT_EQ(again.BatchDepth(), 0);
}
