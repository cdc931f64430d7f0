#pragma once
// Packs folders of assets into bundle files, the build's manifest bundle "Android" and the
// catalogue "BundleStructure.json".
//
// Below the source folder, every folder that directly holds files (or an atlas folder) is one
// bundle, named by its path below the source ("datas/stage"). It takes every file below it, under
// its path relative to the bundle folder, lower-cased ("stage1_1.json"); folders below a bundle
// folder are part of it. A folder NAME.atlas inside a bundle also makes the sprite atlas NAME of
// the PNG pictures in it (one sprite per picture, named by the picture's stem). A file
// ".dependencies" in a bundle folder lists the bundles it depends on, one name a line. Files and
// folders whose names begin with "." are not packed. The same input gives the same bytes.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace bundletool {

// A bundle made of generated art: the pictures of some groups of an art folder (its
// manifest.json lists every sprite with its file, group folder and nine-slice border) packed as
// one sprite atlas named after the bundle's last path part, each sprite keeping its border.
struct ArtBundle {
    std::string name;                 // "ui/ui_common"
    std::filesystem::path artFolder;  // the folder of manifest.json
    std::vector<std::string> groups;  // "ui", "icons"
    std::string atlas;                // the atlas's name; empty: the bundle's last path element
};

struct PackOptions {
    std::filesystem::path source;
    std::vector<ArtBundle> art;
    // Further bundles from other folders: (bundle name, folder).
    std::vector<std::pair<std::string, std::filesystem::path>> extra;
    // Bundles the package does not carry (catalogue "local": false); they are still written, for
    // a content server's release folder.
    std::set<std::string> remote;
    std::filesystem::path bundlesOut;    // bundle files and "Android"
    std::filesystem::path catalogueOut;  // folder of BundleStructure.json
    int catalogueVersion = 1;
};

struct PackedBundle {
    std::string name;
    std::string hash;
    std::uint64_t size = 0;
    std::vector<std::string> atlases;
    std::vector<std::string> dependencies;
};

// Packs everything; false with the reason in *error (nothing is half written: files are written
// under temporary names and renamed).
bool Pack(const PackOptions& options, std::vector<PackedBundle>* packed, std::string* error);

}  // namespace bundletool
