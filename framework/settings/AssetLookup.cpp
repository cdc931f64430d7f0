/*
 * Finds the text of an asset either through an installed lookup function or by searching the
 * bundle source folders, and passes built-in texts on to engine::Resources. GetBundleText chooses
 * between the two ways at each call, so SetBundleText takes effect from the next request on. The
 * folder search checks the names, picks the best matching file and reads it whole.
 */
#include "framework/settings/AssetLookup.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/assets/Resources.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

// A function-local static is constructed on first use, so the lookup can be installed or asked for
// even during the static initialisation of other sources.
AssetLookup::BundleText& InstalledLookup() {
    static AssetLookup::BundleText lookup;
    return lookup;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Setting records and language files are a few hundred kilobytes at most.
constexpr std::uintmax_t kMaxTextBytes = 16u * 1024u * 1024u;

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::error_code ec;
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory. A size that cannot be read counts as a missing asset and logs nothing.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    if (size > kMaxTextBytes) {
        GameDebug::LogError("AssetLookup", "text asset " + file.string() + " is larger than 16 MiB; ignored");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::string> AssetLookup::GetBundleText(std::string_view bundle, std::string_view asset) {
    // An installed lookup has the last word: when it finds nothing, the source folders are not
    // tried.
    if (const BundleText& lookup = InstalledLookup()) return lookup(bundle, asset);
    return ReadFromFolder(BundleSourceRoot(), bundle, asset);
}

std::optional<std::string> AssetLookup::GetBuiltInText(std::string_view path) {
    return engine::Resources::LoadText(path);
}

void AssetLookup::SetBundleText(BundleText lookup) { InstalledLookup() = std::move(lookup); }

// A resource root of "game/resources" gives "game/bundles".
std::filesystem::path AssetLookup::BundleSourceRoot() { return engine::Resources::Root().parent_path() / "bundles"; }

std::optional<std::string> AssetLookup::ReadFromFolder(const std::filesystem::path& root, std::string_view bundle,
                                                       std::string_view asset) {
    // A bundle name may hold "/" because it can name nested folders, as "datas/gamedatas" does.
    // The asset is compared with the stem of a single file, so it may not.
    if (!engine::Resources::IsSafeRelativePath(bundle) || !engine::Resources::IsSafeRelativePath(asset) ||
        asset.find('/') != std::string_view::npos) {
        GameDebug::LogError("AssetLookup",
                            "refused asset name \"" + std::string(asset) + "\" of bundle \"" + std::string(bundle) + "\"");
        return std::nullopt;
    }
    const std::filesystem::path folder = root / std::filesystem::path(std::string(bundle));
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    // The first file whose name without extension matches, preferring .json, then .txt, then .bytes.
    static const char* extensions[] = {".json", ".txt", ".bytes"};
    std::optional<std::filesystem::path> best;
    // One past the last rank, so that any listed extension beats it. If "Foo.txt" is met first it
    // sets the rank to 1, a later "foo.json" replaces it with rank 0, and after that no file can
    // win. Of two files with equal rank the first one met stays.
    int bestRank = 3;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::filesystem::path& file = it->path();
        if (!SameNoCase(file.stem().string(), asset)) continue;
        for (int rank = 0; rank < bestRank; ++rank) {
            if (SameNoCase(file.extension().string(), extensions[rank])) {
                best = file;
                bestRank = rank;
                break;
            }
        }
    }
    if (!best) return std::nullopt;
    return ReadText(*best);
}
