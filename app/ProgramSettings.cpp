#include "app/ProgramSettings.h"

#include <cstdlib>

// The build gives the folders of the content it makes; a build without them reads the content
// from the working folder.
#ifndef HOLLOWTOP_ASSETS_DIR
#define HOLLOWTOP_ASSETS_DIR "assets"
#endif
#ifndef HOLLOWTOP_BUNDLES_DIR
#define HOLLOWTOP_BUNDLES_DIR "bundles"
#endif
#ifndef HOLLOWTOP_GENERATED_RESOURCES_DIR
#define HOLLOWTOP_GENERATED_RESOURCES_DIR ""
#endif

namespace hollowtop {

namespace {

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    // XDG asks for an absolute path; a relative XDG_DATA_HOME is ignored.
    if (const char* xdg = Environment("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "hollowtop";
    }
    if (const char* home = Environment("HOME")) return std::filesystem::path(home) / ".local" / "share" / "hollowtop";
    return {};
}

engine::EngineSettings ProgramEngineSettings(std::filesystem::path dataDir) {
    engine::EngineSettings settings;
    settings.windowTitle = "Hollowtop";
    settings.softwareRendererName = "Hollowtop Software Renderer";
    // Recordings made so far begin with this line; keep it so they still replay.
    settings.inputJournalHeader = "hollowtop-input 1";
    settings.tempFilePrefix = "hollowtop-";

    settings.dataDir = std::move(dataDir);
    if (const char* cache = Environment("HOLLOWTOP_BUNDLE_CACHE")) settings.bundleCacheDir = cache;
    const char* assets = Environment("HOLLOWTOP_ASSETS");
    settings.resourcesDir = std::filesystem::path(assets ? assets : HOLLOWTOP_ASSETS_DIR) / "resources";
    const char* generated = Environment("HOLLOWTOP_GENERATED_RESOURCES");
    settings.generatedResourcesDir = generated ? generated : HOLLOWTOP_GENERATED_RESOURCES_DIR;
    const char* bundles = Environment("HOLLOWTOP_BUNDLES");
    settings.packagedBundlesDir = bundles ? bundles : HOLLOWTOP_BUNDLES_DIR;
    return settings;
}

}  // namespace hollowtop
