/*
 * Turns a tree of source folders and generated art into bundle files, a manifest bundle and a JSON
 * catalogue. Pack first gathers a map from bundle name to folder and rejects clashing names before
 * anything is written. PackOne then builds each bundle in memory, with AddArt appending generated
 * atlases, and WriteFile puts the bytes on disk. The manifest and catalogue come last because they
 * record the hash, size and atlases found while packing. A failure stops the run and leaves the
 * bundles already written in place.
 */
#include "tools/bundletool/BundlePacker.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/assets/BundleFile.h"
#include "engine/json/Json.h"

namespace bundletool {

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Dot files stay out of bundles by this test, which is also why ".dependencies" is read separately
// in PackOne.
bool Hidden(const fs::path& p) { return !p.filename().empty() && p.filename().string()[0] == '.'; }

// Fails only when the file cannot be opened, and then leaves out as it was. An empty file gives an
// empty string and true.
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool WriteFile(const fs::path& p, const void* data, std::size_t n, std::string* error) {
    std::error_code ec;
    // The result in ec is not tested here: if the folder is missing, opening the temporary file
    // fails and is reported below.
    fs::create_directories(p.parent_path(), ec);
    // The temporary file sits beside its target, so the rename stays on one file system and
    // replaces an older file in one step.
    const fs::path tmp = p.string() + ".tmp";
    {
        // The inner scope closes the stream, which flushes its last bytes, before the file is
        // renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        if (!out) {
            if (error) *error = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, p, ec);
    if (ec) {
        if (error) *error = "cannot rename " + tmp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// A bundle folder holds files of its own or an atlas folder.
bool IsBundleFolder(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (Hidden(e.path())) continue;
        if (e.is_regular_file()) return true;
        // A folder holding nothing but "icons.atlas" is a bundle, while one holding only ordinary
        // subfolders is just a step on the way to deeper bundles.
        if (e.is_directory() && e.path().extension() == ".atlas") return true;
    }
    return false;
}

// Bundle folders below root, by name.
bool FindBundles(const fs::path& root, const fs::path& dir, std::map<std::string, fs::path>& out, std::string* error) {
    std::error_code ec;
    std::vector<fs::path> subdirs;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_directory() && !Hidden(e.path()) && e.path().extension() != ".atlas") subdirs.push_back(e.path());
    std::sort(subdirs.begin(), subdirs.end());
    for (const auto& sub : subdirs) {
        // The descent stops at the first folder that qualifies, so everything below it belongs to
        // that bundle. With root/ui/icons/a.png and no files directly in ui, the bundle is named
        // "ui/icons".
        if (IsBundleFolder(sub)) {
            const std::string name = fs::relative(sub, root).generic_string();
            out[name] = sub;
        } else if (!FindBundles(root, sub, out, error)) {
            return false;
        }
    }
    return !ec;
}

bool AddArt(const ArtBundle& art, engine::BundleWriter& writer, PackedBundle& packed, std::string* error);

// Packs the files of a source folder (none when folder is empty) and the generated atlas of each
// art given for the bundle into one bundle file.
bool PackOne(const std::string& name, const fs::path& folder, const std::vector<const ArtBundle*>& arts, PackedBundle& packed,
             std::vector<std::uint8_t>& bytes, std::string* error) {
    // The name later becomes a path below the output folder, so it is checked before any file is
    // read.
    if (!engine::BundleFile::IsValidBundleName(name)) {
        if (error) *error = "invalid bundle name " + name;
        return false;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    // A default-constructed iterator is the end iterator, so a bundle made of art alone skips this
    // loop.
    for (auto it = folder.empty() ? fs::recursive_directory_iterator() : fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); ++it) {
        if (Hidden(it->path())) {
            // Skipping the entry alone would not be enough: the walk would still enter a hidden
            // folder and pack the files in it that have ordinary names.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the writer the same order on each run.
    std::sort(files.begin(), files.end());
    engine::BundleWriter writer(name);
    std::map<std::string, engine::OrderedJson> atlases;
    std::set<std::string> seen;
    for (const auto& file : files) {
        const std::string path = Lower(fs::relative(file, folder).generic_string());
        // Assets are stored under lower-case paths, so "Icon.png" and "icon.png" in one folder
        // would claim the same path.
        if (!seen.insert(path).second) {
            if (error) *error = "two files of bundle " + name + " are both " + path + " in lower case";
            return false;
        }
        std::string data;
        if (!ReadFile(file, data)) {
            if (error) *error = "cannot read " + file.string();
            return false;
        }
        if (!writer.Add(path, data)) {
            if (error) *error = "cannot pack " + file.string() + " as " + path;
            return false;
        }
        const fs::path parent = file.parent_path();
        // Only PNG files directly inside an .atlas folder become sprites; files in its subfolders
        // are packed as plain assets.
        if (parent.extension() == ".atlas" && Lower(file.extension().string()) == ".png") {
            const std::string atlasDir = Lower(fs::relative(parent, folder).generic_string());
            auto& atlas = atlases[atlasDir];
            if (atlas.is_null()) atlas["sprites"] = engine::OrderedJson::array();
            engine::OrderedJson sprite;
            // The sprite name keeps its case while the texture path is lower case:
            // "hud.atlas/Play.png" gives name "Play" and texture "hud.atlas/play.png".
            sprite["name"] = file.stem().string();
            sprite["texture"] = path;
            atlas["sprites"].push_back(std::move(sprite));
        }
    }
    for (auto& [dir, atlas] : atlases) {
        // For "hud/icons.atlas" the stem is "icons" and the parent "hud", giving
        // "hud/icons.spriteatlas". An atlas at the top of the bundle has no parent and gets no
        // leading slash.
        const std::string atlasName = fs::path(dir).stem().string();
        const std::string parentDir = fs::path(dir).parent_path().generic_string();
        const std::string path = (parentDir.empty() ? "" : parentDir + "/") + atlasName + ".spriteatlas";
        if (!writer.Add(path, engine::BundleAssetKind::SpriteAtlas, atlas.dump(2))) {
            if (error) *error = "cannot pack atlas " + path + " of bundle " + name;
            return false;
        }
        packed.atlases.push_back(atlasName);
    }
    for (const ArtBundle* art : arts)
        if (!AddArt(*art, writer, packed, error)) return false;
    std::string deps;
    // The file is optional and lists one dependency per line. Trailing spaces and carriage returns
    // are cut, and blank lines are skipped.
    if (!folder.empty() && ReadFile(folder / ".dependencies", deps)) {
        std::istringstream lines(deps);
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty()) packed.dependencies.push_back(line);
        }
    }
    // Size and hash describe the finished bytes, so nothing may be added to the bundle after this
    // point.
    bytes = writer.Build();
    packed.name = name;
    packed.size = bytes.size();
    packed.hash = engine::ContentHash::Of(std::span<const std::uint8_t>(bytes));
    return true;
}

// Adds the art generator's sprites of the chosen groups to a bundle as one atlas, named as given
// or after the bundle's last path element.
bool AddArt(const ArtBundle& art, engine::BundleWriter& writer, PackedBundle& packed, std::string* error) {
    std::string manifestText;
    if (!ReadFile(art.artFolder / "manifest.json", manifestText)) {
        if (error) *error = "cannot read " + (art.artFolder / "manifest.json").string();
        return false;
    }
    const auto manifest = engine::ParseJson(manifestText);
    if (!manifest || !manifest->is_object() || !manifest->contains("sprites") || !(*manifest)["sprites"].is_array()) {
        if (error) *error = "the art manifest of bundle " + art.name + " has no sprite list";
        return false;
    }
    // Pack's atlasOf applies the same default when it looks for clashes, so the two must change
    // together. Bundle "ui/menu" without an atlas name gets "menu".
    const std::string atlasName = art.atlas.empty() ? fs::path(art.name).filename().string() : art.atlas;
    engine::OrderedJson atlas;
    atlas["sprites"] = engine::OrderedJson::array();
    for (const auto& s : (*manifest)["sprites"]) {
        if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() || !s["file"].is_string())
            continue;
        const std::string file = s["file"].get<std::string>();
        // The group is the whole folder part of the file and must match exactly:
        // "icons/gems/red.png" belongs to "icons/gems", not to "icons".
        const std::string group = fs::path(file).parent_path().generic_string();
        if (std::find(art.groups.begin(), art.groups.end(), group) == art.groups.end()) continue;
        std::string data;
        if (!ReadFile(art.artFolder / file, data)) {
            if (error) *error = "cannot read " + (art.artFolder / file).string();
            return false;
        }
        // The stored path comes from the sprite's name, not its file: sprite "Red" in atlas "menu"
        // becomes "menu.atlas/red.png".
        const std::string path = Lower(atlasName + ".atlas/" + s["name"].get<std::string>() + ".png");
        if (!writer.Add(path, data)) {
            if (error) *error = "cannot pack " + file + " into bundle " + art.name;
            return false;
        }
        engine::OrderedJson sprite;
        sprite["name"] = s["name"].get<std::string>();
        sprite["texture"] = path;
        // The manifest gives left, top, right, bottom; the atlas keeps left, bottom, right, top.
        const auto border = s.find("border");
        // The border is optional; without a list of exactly four values the sprite is added with
        // no border. A manifest border of 1, 2, 3, 4 is stored as 1, 4, 3, 2.
        if (border != s.end() && border->is_array() && border->size() == 4) {
            const engine::Json& b = *border;
            sprite["border"] = engine::OrderedJson::array({b[0], b[3], b[2], b[1]});
        }
        atlas["sprites"].push_back(std::move(sprite));
    }
    if (!writer.Add(atlasName + ".spriteatlas", engine::BundleAssetKind::SpriteAtlas, atlas.dump(2))) {
        if (error) *error = "cannot pack the atlas of bundle " + art.name;
        return false;
    }
    packed.atlases.push_back(atlasName);
    return true;
}

}  // namespace

// Fills packedOut only when everything has been written, with the bundles in name order.
bool Pack(const PackOptions& options, std::vector<PackedBundle>* packedOut, std::string* error) {
    std::map<std::string, fs::path> bundles;
    std::error_code ec;
    if (!options.source.empty()) {
        if (!fs::is_directory(options.source, ec)) {
            if (error) *error = "no source folder " + options.source.string();
            return false;
        }
        if (!FindBundles(options.source, options.source, bundles, error)) return false;
    }
    for (const auto& [name, dir] : options.extra) {
        // The map grows as the loop runs, so this catches a clash with the source tree as well as
        // a name repeated among the extras.
        if (bundles.count(name)) {
            if (error) *error = "bundle " + name + " is given twice";
            return false;
        }
        bundles[name] = dir;
    }
    // Generated art joins the source folder of the same bundle, so a bundle can hold both its
    // templates and its atlases; several --art of one bundle each add an atlas of their own. Art
    // for a bundle given by --extra, or two atlases of one name in a bundle, is an error.
    std::map<std::string, std::vector<const ArtBundle*>> artBundles;
    for (const ArtBundle& art : options.art) {
        const bool fromExtra = std::any_of(options.extra.begin(), options.extra.end(),
                                           [&](const auto& e) { return e.first == art.name; });
        const auto atlasOf = [](const ArtBundle& a) {
            return a.atlas.empty() ? fs::path(a.name).filename().string() : a.atlas;
        };
        auto& given = artBundles[art.name];
        // Names are compared after the default is applied, so for bundle "ui/menu" an art with no
        // atlas name clashes with one named "menu".
        const bool sameAtlas = std::any_of(given.begin(), given.end(),
                                           [&](const ArtBundle* other) { return atlasOf(*other) == atlasOf(art); });
        if (fromExtra || sameAtlas) {
            if (error) *error = "bundle " + art.name + " is given twice";
            return false;
        }
        given.push_back(&art);
        // The empty path tells PackOne that there is no source folder to walk.
        if (!bundles.count(art.name)) bundles[art.name] = fs::path();
    }
    // A bundle name that is a folder of another ("a" and "a/b") cannot both be files.
    for (const auto& [name, dir] : bundles) {
        for (const auto& [other, otherDir] : bundles) {
            // The slash test lets "a" and "ab" coexist. Every pair is compared because "a-b" sorts
            // between "a" and "a/b", so looking at neighbours would miss the clash.
            if (other.size() > name.size() && other.compare(0, name.size(), name) == 0 && other[name.size()] == '/') {
                if (error) *error = "bundle " + other + " lies inside bundle " + name;
                return false;
            }
        }
    }
    engine::AssetBundleManifest manifest;
    engine::OrderedJson catalogue;
    catalogue["Version"] = options.catalogueVersion;
    catalogue["Bunldes"] = engine::OrderedJson::array();
    std::vector<PackedBundle> packed;
    for (const auto& [name, dir] : bundles) {
        PackedBundle p;
        std::vector<std::uint8_t> bytes;
        // This only sets the flag in the catalogue; remote bundles are packed and written to the
        // same folder as the others.
        const bool local = !options.remote.count(name);
        const auto art = artBundles.find(name);
        if (!PackOne(name, dir, art != artBundles.end() ? art->second : std::vector<const ArtBundle*>{}, p, bytes, error))
            return false;
        if (!WriteFile(options.bundlesOut / name, bytes.data(), bytes.size(), error)) return false;
        manifest.Set(name, p.hash, p.dependencies);
        engine::OrderedJson entry;
        entry["name"] = name;
        entry["fileSize"] = p.size;
        entry["atlas"] = engine::OrderedJson::array();
        for (const auto& a : p.atlases) entry["atlas"].push_back(engine::OrderedJson{{"name", a}});
        entry["local"] = local;
        catalogue["Bunldes"].push_back(std::move(entry));
        packed.push_back(std::move(p));
    }
    // Built after the loop, once the manifest holds the hash and dependencies of each bundle.
    engine::BundleWriter android("Android");
    android.Add(engine::kManifestAssetPath, engine::BundleAssetKind::Manifest, manifest.ToJson());
    const auto androidBytes = android.Build();
    if (!WriteFile(options.bundlesOut / "Android", androidBytes.data(), androidBytes.size(), error)) return false;
    const std::string text = catalogue.dump();
    if (!WriteFile(options.catalogueOut / "BundleStructure.json", text.data(), text.size(), error)) return false;
    if (packedOut) *packedOut = std::move(packed);
    return true;
}

}  // namespace bundletool
