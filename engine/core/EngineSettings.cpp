/*
 * Keeps one settings object for the process, made on the first call of Edit; Current and Set both
 * go through it, so they share that instance.
 */
#include "engine/core/EngineSettings.h"

namespace engine {

EngineSettings& EngineSettings::Edit() {
    static EngineSettings settings;
    return settings;
}

const EngineSettings& EngineSettings::Current() { return Edit(); }

void EngineSettings::Set(EngineSettings settings) { Edit() = std::move(settings); }

std::filesystem::path EngineSettings::BundleCacheFolder() const {
    if (!bundleCacheDir.empty()) return bundleCacheDir;
    if (dataDir.empty()) return {};
    return dataDir / "bundlecache";
}

}  // namespace engine
