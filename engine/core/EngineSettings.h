#pragma once
// What the program tells the engine about itself at start: its names (window title, the name the
// software renderer reports, the first line of an input journal, the prefix of temporary files)
// and its folders (the data folder, the built-in resources, the packaged bundles). The engine
// names no program of its own: until a program sets these, the names are neutral and the folders
// empty (no resources, no packaged bundles, no download cache).
//
// Set it once, before the first frame; the SetRoot calls of Resources, PackagedBundles and
// BundleCache change single folders afterwards (tests point them at temporary folders).

#include <filesystem>
#include <string>

namespace engine {

struct EngineSettings {
    std::string windowTitle;
    std::string softwareRendererName = "Software Renderer";
    // The first line of an input journal; a journal with another first line is not replayed.
    std::string inputJournalHeader = "input-journal 1";
    // Temporary files the engine makes outside the data folder begin with this.
    std::string tempFilePrefix = "engine-";

    // Where the program keeps its player data (the preference store, the download cache).
    std::filesystem::path dataDir;
    // The download cache; empty means dataDir / "bundlecache".
    std::filesystem::path bundleCacheDir;
    // Built-in resources, and the resources the build generates (searched after them).
    std::filesystem::path resourcesDir;
    std::filesystem::path generatedResourcesDir;
    // The bundles the program is shipped with.
    std::filesystem::path packagedBundlesDir;

    // The settings in force.
    static const EngineSettings& Current();
    static void Set(EngineSettings settings);
    // The settings in force, to change one field.
    static EngineSettings& Edit();

    // The download cache folder these settings give (bundleCacheDir, else under dataDir).
    std::filesystem::path BundleCacheFolder() const;
};

}  // namespace engine
