/*
 * Wraps one SQLite connection for the server's tables. Open makes the connection and the schema
 * and has to succeed before the other calls, which otherwise fail with "store not open". Each call
 * prepares its statement through Prepare, binds, steps and finalizes it before returning, so no
 * statement outlives a call. Failures come back as false, nullopt or an empty list.
 */
#include "tools/cloud-server/Store.h"

namespace cloudserver {

// No method leaves a statement unfinalized, which would make sqlite3_close refuse to close the
// connection.
Store::~Store() {
    if (m_db) sqlite3_close(m_db);
}

bool Store::Open(const std::string& path, std::string* error) {
    // FULLMUTEX lets several threads call on this one connection; SQLite serializes them.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. Its message must be
        // copied before the close, and the null pointer then keeps IsOpen false and the destructor
        // idle.
        if (error) *error = m_db ? sqlite3_errmsg(m_db) : "cannot open the store";
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // A statement that meets another connection's lock waits up to five seconds before it fails as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
    // Runs at every Open, so each table statement must tolerate an existing table. For the same
    // reason, a column added here does not reach a file that already has that table.
    const char* schema = R"(
        PRAGMA journal_mode=WAL;
        PRAGMA synchronous=NORMAL;
        CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS users(id TEXT PRIMARY KEY, login_name TEXT UNIQUE NOT NULL, numid INTEGER NOT NULL,
            salt TEXT NOT NULL, hash TEXT NOT NULL, record TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS records(space TEXT NOT NULL, bucket TEXT NOT NULL, id TEXT NOT NULL,
            seq INTEGER NOT NULL, record TEXT NOT NULL, PRIMARY KEY(space, bucket, id));
        CREATE TABLE IF NOT EXISTS bodies(space TEXT NOT NULL, bucket TEXT NOT NULL, id TEXT NOT NULL,
            content_type TEXT NOT NULL, data BLOB NOT NULL, PRIMARY KEY(space, bucket, id));
        CREATE TABLE IF NOT EXISTS published(token TEXT PRIMARY KEY, space TEXT NOT NULL, bucket TEXT NOT NULL,
            id TEXT NOT NULL, expires INTEGER NOT NULL);
    )";
    char* message = nullptr;
    if (sqlite3_exec(m_db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = message ? message : "cannot make the tables";
        // SQLite allocated the text, so SQLite must free it; a null pointer is accepted.
        sqlite3_free(message);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

// The caller owns the statement and must finalize it. Parameters fill positions from 1 upwards and
// step over skipIndex: four of them with skipIndex 3 land on 1, 2, 4 and 5.
sqlite3_stmt* Store::Prepare(const std::string& sql, const std::vector<Value>& params, int skipIndex) {
    sqlite3_stmt* stmt = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = m_db ? sqlite3_errmsg(m_db) : "store not open";
        return nullptr;
    }
    int index = 1;
    for (const auto& p : params) {
        if (index == skipIndex) ++index;
        // TRANSIENT makes SQLite copy the text, so the parameters need not outlive this call.
        // Numbers arrive as text too, and an INTEGER column stores "42" as 42.
        if (p)
            sqlite3_bind_text(stmt, index, p->c_str(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, index);
        ++index;
    }
    return stmt;
}

bool Store::Exec(const std::string& sql, const std::vector<Value>& params) {
    sqlite3_stmt* stmt = Prepare(sql, params);
    if (!stmt) return false;
    const int rc = sqlite3_step(stmt);
    // A row counts as success as well, but the statement is stepped once, so further rows are not
    // fetched.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) m_error = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// An empty answer stands for no rows and also for a statement that could not be prepared.
std::vector<std::vector<Store::Value>> Store::Rows(const std::string& sql, const std::vector<Value>& params) {
    std::vector<std::vector<Value>> rows;
    sqlite3_stmt* stmt = Prepare(sql, params);
    if (!stmt) return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // The length is asked for after the text, because it must be that of the converted
                // value; using it also keeps zero bytes inside a text.
                row.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

bool Store::ExecBlob(const std::string& sql, const std::vector<Value>& params, const std::string& blob, int blobIndex) {
    // Leaves the blob's position open for the bind that follows.
    sqlite3_stmt* stmt = Prepare(sql, params, blobIndex);
    if (!stmt) return false;
    sqlite3_bind_blob(stmt, blobIndex, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) m_error = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

std::optional<std::string> Store::Blob(const std::string& sql, const std::vector<Value>& params) {
    sqlite3_stmt* stmt = Prepare(sql, params);
    if (!stmt) return std::nullopt;
    std::optional<std::string> out;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const void* data = sqlite3_column_blob(stmt, 0);
        const int size = sqlite3_column_bytes(stmt, 0);
        // SQLite gives a null pointer for a blob of zero length. That becomes an empty string, so
        // nullopt still means no row or a failed statement.
        out = std::string(static_cast<const char*>(data ? data : ""), static_cast<std::size_t>(size));
    }
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace cloudserver
