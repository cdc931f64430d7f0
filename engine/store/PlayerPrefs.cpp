/*
 * Forwards static calls to one shared PreferenceStore, which Ready opens in memory if it is
 * closed.
 */
#include "engine/store/PlayerPrefs.h"

#include "engine/core/Log.h"

namespace engine {

PreferenceStore& PlayerPrefs::Instance() {
    // Built on the first call, so static initializers elsewhere can use it.
    static PreferenceStore store;
    return store;
}

// Ready checks only IsOpen, so calls after Close land here too.
void PlayerPrefs::OpenBeforeUse(PreferenceStore& store) {
    Log::Write(LogLevel::Info, "PlayerPrefs: used before the store was opened; keeping values in memory");
    store.OpenInMemory();
}

bool PlayerPrefs::Open(const std::filesystem::path& path) {
    return Instance().Open(path);
}

void PlayerPrefs::OpenInMemory() {
    Instance().OpenInMemory();
}

void PlayerPrefs::Close() {
    Instance().Close();
}

bool PlayerPrefs::Checkpoint() {
    return Instance().Checkpoint();
}

}  // namespace engine
