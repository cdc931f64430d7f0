#pragma once
// The preference store: one typed value (32-bit int, 32-bit float or text) per text key, kept in
// an SQLite file. The kind of a key is the kind of its last write; reading a key as another kind
// gives the caller's default. Every write is its own transaction, so it is on disk when the call
// returns (WAL journal, synchronous=NORMAL: safe against a crash of the program; a power cut may
// lose the writes since the last checkpoint, which the kernel runs at pause and quit).
//
// Every statement is prepared once when the store opens and gets its key and value as bound
// parameters, so a key or value can never change what a statement does.
//
// A store file that SQLite cannot use (not a database, failing its quick check, unreadable) is
// moved aside under path + ".corrupt-" + UTC time stamp, together with its journal files, and a
// new store is made in its place; nothing is deleted. When no file store can be had at all (the
// folder cannot be made, the file is locked by another program) the store runs in memory and
// says so in one error line, so the game still runs.
//
// Write batches: BeginBatch opens one SQLite transaction and EndBatch ends it, so the writes in
// between commit together or not at all. A batch opened inside another joins it: only the
// outermost EndBatch commits. A write that fails inside a batch, or an EndBatch(false), makes the
// whole batch roll back at its outermost end. Outside a batch every write is durable at once.
//
// Failures are reported by return values: setters and deletes return false when the write did not
// happen and LastError() says why; getters return the default and write one engine log line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    PreferenceStore() = default;
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens (or creates) the store file, making its folder when needed; closes a store that was
    // open. True when a file store is open; false when it fell back to memory (logged).
    bool Open(const std::filesystem::path& path);
    // Opens an empty store that lives in memory only (tests, and the fallback above).
    void OpenInMemory();
    void Close();

    bool IsOpen() const { return m_db != nullptr; }
    bool InMemory() const { return m_db != nullptr && m_path.empty(); }
    // The file of an open file store; empty while closed or in memory.
    const std::filesystem::path& Path() const { return m_path; }
    // Where the last Open moved a store file it could not use (its journal files beside it, under
    // the same name with their suffixes); empty when it moved none.
    const std::filesystem::path& MovedAside() const { return m_movedAside; }

    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // The stored value when the key holds one of this kind; the default otherwise.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Every key, in byte order (tools that show what a run stored).
    std::vector<std::string> Keys();

    // True when the key holds a value of any kind.
    bool HasKey(std::string_view key);
    // Removing an absent key succeeds.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Opens a batch, or joins the one that is open. False (and no batch) when the store is closed
    // or the transaction cannot start.
    bool BeginBatch();
    // Ends the batch opened by the matching BeginBatch. The outermost end commits when `commit`
    // is true and nothing inside failed, and rolls back otherwise. True when the outermost end
    // committed, or an inner end left the batch sound; false when it rolled back (LastError says
    // why) or no batch was open.
    bool EndBatch(bool commit = true);
    // How deep the open batches are nested; 0 outside a batch.
    int BatchDepth() const { return m_batchDepth; }

    // Copies the write-ahead log into the store file and empties the log (TRUNCATE; PASSIVE when
    // a reader is in the way). True in memory, where there is nothing to do.
    bool Checkpoint();

    // SQLite's text for the last failed call.
    const std::string& LastError() const { return m_lastError; }

private:
    enum class OpenResult { Ok, FileUnusable, Failed };

    OpenResult TryOpen(const std::string& target, std::string& reason);
    bool PrepareStatements(std::string& reason);
    void Release();
    bool MoveAside(const std::filesystem::path& path, std::filesystem::path& aside, std::string& reason);
    bool Write(sqlite3_stmt* stmt);
    bool Exec(const char* sql);
    bool RunKeyStatement(sqlite3_stmt* stmt, std::string_view key);
    void NoteFailure(const char* what, std::string_view key);

    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_movedAside;
    std::string m_lastError;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_exists = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    int m_batchDepth = 0;
    bool m_batchFailed = false;
};

}  // namespace engine
