#include "engine/store/PreferenceStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// How long a write waits for a lock that another connection holds before it fails. The game is
// the store's only user, so this only covers a second copy of the program or an outside tool.
constexpr int kBusyTimeoutMs = 250;

// The value column has no type affinity (declared BLOB), so SQLite keeps each value in the kind
// it was bound with: INTEGER for ints, REAL for floats, TEXT for texts. That kind is the kind of
// the key. A float that is not a number is stored by SQLite as NULL, which only a float write
// can produce, so NULL reads back as a float NaN.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kExists = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Resets a statement when the call leaves, so its read transaction ends and its locks go at once
// (a statement left on a row would keep the log from being checkpointed).
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

// Binds a text by length, so keys and values may hold any bytes. An empty view may carry a null
// pointer, which SQLite would bind as NULL, so it is bound as the empty text instead.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    static const char kEmpty[] = "";
    return sqlite3_bind_text64(stmt, index, text.empty() ? kEmpty : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Result codes that say the store file itself cannot be used, as opposed to the surroundings
// (memory, locks held by another program).
bool IsFileFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

std::string Stamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(Clock::UtcNow());
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &parts);
    return buf;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// SQLite's check reports one finding per line; the log gets one line, and the first findings
// are enough to tell what broke.
std::string OneLine(std::string_view text) {
    constexpr std::size_t kLimit = 200;
    std::string out;
    for (char c : text.substr(0, kLimit)) out += (c == '\n' || c == '\r') ? ' ' : c;
    if (text.size() > kLimit) out += "...";
    return out;
}

std::string Quoted(std::string_view key) { return Log::Quoted(key); }

// An empty file is a valid, empty database; any other starts with SQLite's 16-byte magic text.
bool HasDatabaseHeader(const std::string& path, std::string& reason) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    char head[sizeof kMagic];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        reason = std::string("cannot read it: ") + std::strerror(error);
        return false;
    }
    if (got == 0) return true;
    if (got == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0) return true;
    reason = "file is not a database";
    return false;
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

}  // namespace

PreferenceStore::~PreferenceStore() {
    Release();
}

void PreferenceStore::Release() {
    // Closing with a batch open drops its writes, as a crash would.
    if (m_db && m_batchDepth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_batchDepth = 0;
    m_batchFailed = false;
    for (sqlite3_stmt** stmt : {&m_upsert, &m_select, &m_exists, &m_delete, &m_deleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

void PreferenceStore::Close() {
    Release();
}

bool PreferenceStore::PrepareStatements(std::string& reason) {
    const std::pair<sqlite3_stmt**, const char*> all[] = {{&m_upsert, kUpsert},
                                                          {&m_select, kSelect},
                                                          {&m_exists, kExists},
                                                          {&m_delete, kDelete},
                                                          {&m_deleteAll, kDeleteAll}};
    for (auto [stmt, sql] : all) {
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            reason = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(const std::string& target, std::string& reason) {
    const bool inMemory = target == ":memory:";
    const bool existed = !inMemory && Exists(target);
    // Faults of a file that was already there make it unusable; anything else is a failure of the
    // surroundings, and a file that we have just created is never moved aside.
    auto fail = [&](int rc) {
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        Release();
        return existed && IsFileFault(rc) ? OpenResult::FileUnusable : OpenResult::Failed;
    };

    // A file that does not start as an SQLite file is refused before SQLite opens it: SQLite
    // would otherwise treat a log lying beside it as its own and remove it when it closes.
    if (existed && !HasDatabaseHeader(target, reason)) return OpenResult::FileUnusable;

    int rc = sqlite3_open_v2(target.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Until the file has proved usable, closing must not copy a log into it: a file that is
    // moved aside keeps the bytes it had.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    if (existed) {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check);
        std::string first;
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            first = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return fail(rc);
        if (first != "ok") {
            reason = "quick check: " + OneLine(first);
            Release();
            return OpenResult::FileUnusable;
        }
    }

    rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (!PrepareStatements(reason)) {
        // The schema statement succeeded, so a table of that name exists but is not ours: the
        // file is another program's database, which is left as it was.
        Release();
        return existed ? OpenResult::FileUnusable : OpenResult::Failed;
    }

    // Only a usable store is switched to its journal mode, which rewrites the file header.
    if (!inMemory) {
        rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

bool PreferenceStore::MoveAside(const std::filesystem::path& path, std::filesystem::path& aside,
                                std::string& reason) {
    const std::filesystem::path base = WithSuffix(path, ".corrupt-" + Stamp());
    // Two faults within one second get a counter, so an earlier copy is never overwritten.
    auto taken = [](const std::filesystem::path& p) {
        if (Exists(p)) return true;
        for (const char* companion : kCompanions)
            if (Exists(WithSuffix(p, companion))) return true;
        return false;
    };
    aside = base;
    for (int n = 2; taken(aside); ++n) {
        if (n > 1000) {
            reason = "no free name for the copy";
            return false;
        }
        aside = WithSuffix(base, "-" + std::to_string(n));
    }

    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    // A log left beside a new store file would be replayed into it, so a companion that cannot
    // be moved keeps the new store from being made.
    for (const char* companion : kCompanions) {
        const std::filesystem::path from = WithSuffix(path, companion);
        if (!Exists(from)) continue;
        std::filesystem::rename(from, WithSuffix(aside, companion), ec);
        if (ec) {
            reason = from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

bool PreferenceStore::Open(const std::filesystem::path& path) {
    Release();
    m_movedAside.clear();
    const std::string shown = path.string();

    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::Write(LogLevel::Error, "PreferenceStore: cannot make the folder of " + shown + " (" +
                                        ec.message() + "); the store runs in memory");
        OpenInMemory();
        return false;
    }

    std::string reason;
    OpenResult result = TryOpen(shown, reason);
    if (result == OpenResult::Ok) {
        m_path = path;
        return true;
    }
    if (result == OpenResult::Failed) {
        Log::Write(LogLevel::Error,
                   "PreferenceStore: cannot open " + shown + " (" + reason + "); the store runs in memory");
        OpenInMemory();
        return false;
    }

    std::filesystem::path aside;
    std::string moveReason;
    if (!MoveAside(path, aside, moveReason)) {
        Log::Write(LogLevel::Error, "PreferenceStore: store file " + shown + " is unusable (" + reason +
                                        ") and could not be moved aside (" + moveReason +
                                        "); the store runs in memory");
        OpenInMemory();
        return false;
    }
    m_movedAside = aside;
    std::string freshReason;
    if (TryOpen(shown, freshReason) != OpenResult::Ok) {
        Log::Write(LogLevel::Error, "PreferenceStore: store file " + shown + " is unusable (" + reason +
                                        "), moved to " + aside.string() + ", but a new one cannot be made (" +
                                        freshReason + "); the store runs in memory");
        OpenInMemory();
        return false;
    }
    Log::Write(LogLevel::Error, "PreferenceStore: store file " + shown + " is unusable (" + reason +
                                    "); moved it to " + aside.string() + " and started a new store");
    m_path = path;
    return true;
}

void PreferenceStore::OpenInMemory() {
    Release();
    std::string reason;
    // An in-memory database only fails to open when memory is exhausted; the store then stays
    // closed, and every call reports failure or returns its default.
    if (TryOpen(":memory:", reason) != OpenResult::Ok)
        Log::Write(LogLevel::Error, "PreferenceStore: cannot open a store in memory (" + reason + ")");
}

bool PreferenceStore::Write(sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) == SQLITE_DONE) return true;
    m_lastError = sqlite3_errmsg(m_db);
    if (m_batchDepth > 0) m_batchFailed = true;
    return false;
}

bool PreferenceStore::Exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    m_lastError = sqlite3_errmsg(m_db);
    return false;
}

bool PreferenceStore::BeginBatch() {
    if (!m_db) {
        m_lastError = "the store is not open";
        return false;
    }
    if (m_batchDepth > 0) {
        ++m_batchDepth;
        return true;
    }
    // IMMEDIATE takes the write lock now, so a batch that cannot write fails before any of its
    // writes rather than at the commit.
    if (!Exec("BEGIN IMMEDIATE")) {
        Log::Write(LogLevel::Error, "PreferenceStore: cannot open a write batch (" + m_lastError + ")");
        return false;
    }
    m_batchDepth = 1;
    m_batchFailed = false;
    return true;
}

bool PreferenceStore::EndBatch(bool commit) {
    if (!m_db || m_batchDepth == 0) {
        m_lastError = "no write batch is open";
        return false;
    }
    if (!commit) m_batchFailed = true;
    if (--m_batchDepth > 0) return !m_batchFailed;
    const bool failed = m_batchFailed;
    m_batchFailed = false;
    if (!failed && Exec("COMMIT")) return true;
    const std::string why = failed ? "a write inside it failed or it was abandoned" : m_lastError;
    m_lastError = why;
    // A failed COMMIT may leave the transaction open; ROLLBACK ends it either way.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Write(LogLevel::Error, "PreferenceStore: a write batch was rolled back (" + why + ")");
    return false;
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    if (!m_db) {
        m_lastError = "the store is not open";
        return false;
    }
    ResetOnExit reset{m_upsert};
    if (BindText(m_upsert, 1, key) != SQLITE_OK || sqlite3_bind_int(m_upsert, 2, value) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    return Write(m_upsert);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!m_db) {
        m_lastError = "the store is not open";
        return false;
    }
    ResetOnExit reset{m_upsert};
    if (BindText(m_upsert, 1, key) != SQLITE_OK || sqlite3_bind_double(m_upsert, 2, value) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    return Write(m_upsert);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!m_db) {
        m_lastError = "the store is not open";
        return false;
    }
    ResetOnExit reset{m_upsert};
    if (BindText(m_upsert, 1, key) != SQLITE_OK || BindText(m_upsert, 2, value) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    return Write(m_upsert);
}

void PreferenceStore::NoteFailure(const char* what, std::string_view key) {
    m_lastError = sqlite3_errmsg(m_db);
    Log::Write(LogLevel::Error,
               std::string("PreferenceStore: ") + what + " " + Quoted(key) + " failed (" + m_lastError + ")");
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    if (!m_db) return defaultValue;
    ResetOnExit reset{m_select};
    if (BindText(m_select, 1, key) != SQLITE_OK) {
        NoteFailure("reading", key);
        return defaultValue;
    }
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(m_select, 0) != SQLITE_INTEGER) return defaultValue;
        const sqlite3_int64 v = sqlite3_column_int64(m_select, 0);
        // Only another program could have stored an integer this wide.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            Log::Write(LogLevel::Error, "PreferenceStore: " + Quoted(key) +
                                            " holds an integer beyond 32 bits; using the default");
            return defaultValue;
        }
        return static_cast<std::int32_t>(v);
    }
    if (rc != SQLITE_DONE) NoteFailure("reading", key);
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    if (!m_db) return defaultValue;
    ResetOnExit reset{m_select};
    if (BindText(m_select, 1, key) != SQLITE_OK) {
        NoteFailure("reading", key);
        return defaultValue;
    }
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_type(m_select, 0);
        if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        if (type != SQLITE_FLOAT) return defaultValue;
        const double v = sqlite3_column_double(m_select, 0);
        // Only another program could have stored a real beyond the float range.
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
            Log::Write(LogLevel::Error, "PreferenceStore: " + Quoted(key) +
                                            " holds a number beyond float range; using the default");
            return defaultValue;
        }
        return static_cast<float>(v);
    }
    if (rc != SQLITE_DONE) NoteFailure("reading", key);
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (!m_db) return std::string(defaultValue);
    ResetOnExit reset{m_select};
    if (BindText(m_select, 1, key) != SQLITE_OK) {
        NoteFailure("reading", key);
        return std::string(defaultValue);
    }
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(m_select, 0) != SQLITE_TEXT) return std::string(defaultValue);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0));
        const int size = sqlite3_column_bytes(m_select, 0);
        return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    }
    if (rc != SQLITE_DONE) NoteFailure("reading", key);
    return std::string(defaultValue);
}

std::vector<std::string> PreferenceStore::Keys() {
    std::vector<std::string> keys;
    if (!m_db) return keys;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key FROM prefs ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
        NoteFailure("listing", "");
        return keys;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return keys;
}

bool PreferenceStore::HasKey(std::string_view key) {
    if (!m_db) return false;
    ResetOnExit reset{m_exists};
    if (BindText(m_exists, 1, key) != SQLITE_OK) {
        NoteFailure("looking up", key);
        return false;
    }
    const int rc = sqlite3_step(m_exists);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) NoteFailure("looking up", key);
    return false;
}

bool PreferenceStore::RunKeyStatement(sqlite3_stmt* stmt, std::string_view key) {
    if (!m_db) {
        m_lastError = "the store is not open";
        return false;
    }
    ResetOnExit reset{stmt};
    if (BindText(stmt, 1, key) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    return Write(stmt);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    return RunKeyStatement(m_delete, key);
}

bool PreferenceStore::DeleteAll() {
    if (!m_db) {
        m_lastError = "the store is not open";
        return false;
    }
    ResetOnExit reset{m_deleteAll};
    return Write(m_deleteAll);
}

bool PreferenceStore::Checkpoint() {
    if (!m_db || m_path.empty()) return true;
    // The log cannot be copied while our own transaction is open; the next checkpoint does it.
    if (m_batchDepth > 0) return true;
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // TRUNCATE waits for readers to finish; when another connection keeps reading, a passive
    // checkpoint still copies what it can.
    if (rc == SQLITE_BUSY)
        rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    m_lastError = sqlite3_errmsg(m_db);
    return false;
}

}  // namespace engine
