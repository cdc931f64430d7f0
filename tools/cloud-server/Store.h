#pragma once
// The cloud server's durable store: one SQLite file in WAL mode, every statement with bound
// parameters. Records are mirrored in memory by the server; this layer only reads and writes.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cloudserver {

class Statement;

class Store {
public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return m_db != nullptr; }

    // Runs a statement with text and integer parameters (bound in order); false on failure.
    using Value = std::optional<std::string>;  // nullopt binds NULL
    bool Exec(const std::string& sql, const std::vector<Value>& params = {});
    // Rows of text columns (NULL reads as nullopt).
    std::vector<std::vector<Value>> Rows(const std::string& sql, const std::vector<Value>& params = {});
    // Blob reads and writes for bodies.
    bool ExecBlob(const std::string& sql, const std::vector<Value>& params, const std::string& blob, int blobIndex);
    std::optional<std::string> Blob(const std::string& sql, const std::vector<Value>& params);

    const std::string& LastError() const { return m_error; }

private:
    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<Value>& params, int skipIndex = -1);
    sqlite3* m_db = nullptr;
    std::string m_error;
};

}  // namespace cloudserver
