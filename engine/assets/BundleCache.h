#pragma once
// The versioned download cache: bundle files fetched from a content server, kept on disk by
// bundle name and content hash, so that a version once fetched loads again without the network.
//
// Files are named by this code alone, from the bundle name and the hash: the folder
// <root>/<escaped bundle name>/ holds one file per cached version, named by its hash. A bundle
// name must be a safe relative path ("datas/stage") and a hash 32 hexadecimal digits; anything
// else is refused, so no name can reach outside the cache folder. A file enters the cache only
// through Store, which checks its bytes against the hash first.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BundleCache {
public:
    // The cache folder: the one the program set, else the data folder's "bundlecache"; empty when
    // the program set neither, and then nothing is cached (one error line says so).
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // The file of a cached version; none for an invalid name or hash.
    static std::optional<std::filesystem::path> PathOf(std::string_view bundle, std::string_view hash);
    static bool IsVersionCached(std::string_view bundle, std::string_view hash);
    // A free temporary file name inside the bundle's folder (the folder is made), for a download.
    static std::optional<std::filesystem::path> TempPathFor(std::string_view bundle, std::string_view hash);
    // Moves a downloaded file into the cache when its bytes hash to `hash`; otherwise deletes it
    // and gives false with the reason.
    static bool Store(std::string_view bundle, std::string_view hash, const std::filesystem::path& downloaded,
                      std::string* error = nullptr);
    // Writes bytes as a cached version (after the same check).
    static bool StoreBytes(std::string_view bundle, std::string_view hash, const std::vector<std::uint8_t>& bytes,
                           std::string* error = nullptr);

    // Every cached version of the bundle but `keepHash`; true when nothing was left to fail.
    static bool ClearOtherCachedVersions(std::string_view bundle, std::string_view keepHash);
    static bool ClearAllCachedVersions(std::string_view bundle);
    // Every version of every bundle.
    static bool ClearCache();

    static std::string EscapeName(std::string_view bundle);
};

}  // namespace engine
