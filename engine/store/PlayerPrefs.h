#pragma once
// The program's one preference store, reached through static calls. The application opens it on
// its data folder at start; tests open it in memory. A call made before Open works on a store in
// memory (with one note in the log), so nothing fails for want of an early Open; what was written
// there is dropped when Open is called.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/PreferenceStore.h"

namespace engine {

class PlayerPrefs {
public:
    // As PreferenceStore::Open: true when a file store is open, false when it runs in memory.
    static bool Open(const std::filesystem::path& path);
    static void OpenInMemory();
    static void Close();
    // Called by the kernel at pause and quit.
    static bool Checkpoint();

    static bool IsOpen() { return Instance().IsOpen(); }
    // The store's file; empty while closed or in memory.
    static std::filesystem::path Path() { return Instance().Path(); }
    static bool InMemory() { return Instance().InMemory(); }
    // Where the last Open moved an unusable store file; empty when it moved none.
    static std::filesystem::path MovedAside() { return Instance().MovedAside(); }

    static bool SetInt(std::string_view key, std::int32_t value) { return Ready().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Ready().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Ready().SetString(key, value);
    }
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Ready().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Ready().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Ready().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Ready().HasKey(key); }
    static std::vector<std::string> Keys() { return Ready().Keys(); }
    static bool DeleteKey(std::string_view key) { return Ready().DeleteKey(key); }
    static bool DeleteAll() { return Ready().DeleteAll(); }

    // Write batches of the one store (see PreferenceStore).
    static bool BeginBatch() { return Ready().BeginBatch(); }
    static bool EndBatch(bool commit = true) { return Instance().EndBatch(commit); }
    static int BatchDepth() { return Instance().BatchDepth(); }

    // Why the last failed write or read of the store failed.
    static const std::string& LastError() { return Instance().LastError(); }

private:
    static PreferenceStore& Instance();
    // The instance, opened in memory first when nobody has opened it.
    static PreferenceStore& Ready() {
        PreferenceStore& store = Instance();
        if (!store.IsOpen()) OpenBeforeUse(store);
        return store;
    }
    static void OpenBeforeUse(PreferenceStore& store);
};

}  // namespace engine
