/*
 * Keeps downloaded bundles on disk as root/escaped bundle name/hash, so several versions of a
 * bundle can lie side by side. A download goes to the path from TempPathFor, then Store checks its
 * hash and renames it into place; StoreBytes does both for data in memory. PathOf is the common
 * gate that refuses bad names and hashes before a path is built. File system errors are mostly
 * taken as error codes and returned as failures.
 */
#include "engine/assets/BundleCache.h"

#include <fstream>
#include <random>

#include "engine/assets/Assets.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The cache folder, or none (with one error line per process) when the program gave none: a
// cache without a folder would write beside whatever the working folder happens to be.
std::optional<std::filesystem::path> UsableRoot() {
    std::filesystem::path root = BundleCache::Root();
    if (!root.empty()) return root;
    static bool told = false;
    if (!told) Log::Write(LogLevel::Error, "BundleCache: no cache folder is set; nothing is cached");
    told = true;
    return std::nullopt;
}

// Hash file names are lower case, so both spellings of a hash must lead to the same file.
std::string LowerHash(std::string_view hash) {
    std::string h(hash);
    for (char& c : h)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return h;
}

bool Valid(std::string_view bundle, std::string_view hash) {
    return BundleFile::IsValidBundleName(bundle) && ContentHash::IsValid(hash);
}

}  // namespace

// Read from the settings on each call, so a change through SetRoot applies to the next operation.
std::filesystem::path BundleCache::Root() { return EngineSettings::Current().BundleCacheFolder(); }
void BundleCache::SetRoot(std::filesystem::path root) { EngineSettings::Edit().bundleCacheDir = std::move(root); }

// Makes one folder name out of a bundle name: "ui/main" becomes "ui%2Fmain", since the slash is
// byte 2F. The percent sign is escaped too, so two different names never give the same result.
std::string BundleCache::EscapeName(std::string_view bundle) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char from a byte above 127 would index outside the hex table.
    for (unsigned char c : bundle) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // "." and ".." cannot be valid bundle names, but keep the escaped form clear of them anyway.
    if (out == "." || out == "..") out = "%2E" + out.substr(1);
    return out;
}

std::optional<std::filesystem::path> BundleCache::PathOf(std::string_view bundle, std::string_view hash) {
    if (!Valid(bundle, hash)) return std::nullopt;
    auto root = UsableRoot();
    if (!root) return std::nullopt;
    return *root / EscapeName(bundle) / LowerHash(hash);
}

// Tests only that a regular file is there; its content is not hashed again. The error code
// overload makes a failed lookup read as not cached instead of throwing.
bool BundleCache::IsVersionCached(std::string_view bundle, std::string_view hash) {
    auto path = PathOf(bundle, hash);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

// Creates the bundle's folder as a side effect, but not the file.
std::optional<std::filesystem::path> BundleCache::TempPathFor(std::string_view bundle, std::string_view hash) {
    auto path = PathOf(bundle, hash);
    if (!path) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(path->parent_path(), ec);
    if (ec) {
        Log::Write(LogLevel::Error, "BundleCache: cannot make " + path->parent_path().string() + ": " + ec.message());
        return std::nullopt;
    }
    static std::mt19937_64 rng{std::random_device{}()};
    // The temporary file sits beside its final place, so the rename in Store stays within one
    // folder. The random number keeps two downloads of the same version from sharing a name,
    // barring a rare repeat.
    return path->parent_path() / (LowerHash(hash) + "." + std::to_string(rng() % 1000000000ull) + ".download");
}

// Takes over the downloaded file: it is moved into the cache on success and removed on failure, so
// the caller must not count on it afterwards.
bool BundleCache::Store(std::string_view bundle, std::string_view hash, const std::filesystem::path& downloaded,
                        std::string* error) {
    std::error_code ec;
    auto fail = [&](std::string why) {
        std::filesystem::remove(downloaded, ec);
        if (error) *error = std::move(why);
        return false;
    };
    auto path = PathOf(bundle, hash);
    if (!path) return fail("invalid bundle name or hash");
    // Hashed before the rename, so a file that does not match never gets the final name that
    // IsVersionCached looks for.
    auto actual = ContentHash::OfFile(downloaded.string());
    if (!actual) return fail("cannot read the downloaded file");
    if (*actual != LowerHash(hash)) return fail("hash mismatch: expected " + LowerHash(hash) + ", got " + *actual);
    std::filesystem::create_directories(path->parent_path(), ec);
    std::filesystem::rename(downloaded, *path, ec);
    // The message text is built before fail runs, which matters because fail reuses ec for its own
    // removal. A folder that could not be made also shows up here, as a failed rename.
    if (ec) return fail("cannot move the file into the cache: " + ec.message());
    return true;
}

bool BundleCache::StoreBytes(std::string_view bundle, std::string_view hash, const std::vector<std::uint8_t>& bytes,
                             std::string* error) {
    auto tmp = TempPathFor(bundle, hash);
    if (!tmp) {
        if (error) *error = "invalid bundle name or hash";
        return false;
    }
    {
        // The inner block closes the stream at its end, so the buffered bytes are written out
        // before Store hashes and moves the file.
        std::ofstream out(*tmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + tmp->string();
            return false;
        }
    }
    return Store(bundle, hash, *tmp, error);
}

// A bundle with no folder counts as success. Everything not named exactly as keepHash goes,
// including temporary .download files; a keepHash that matches no file leaves nothing.
bool BundleCache::ClearOtherCachedVersions(std::string_view bundle, std::string_view keepHash) {
    if (!BundleFile::IsValidBundleName(bundle)) return false;
    const auto root = UsableRoot();
    if (!root) return false;
    const auto dir = *root / EscapeName(bundle);
    const std::string keep = LowerHash(keepHash);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return true;
    bool ok = true;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().filename().string() == keep) continue;
        // A separate code, so a failed removal is noted in ok and the loop goes on to the
        // remaining entries.
        std::error_code rm;
        std::filesystem::remove_all(entry.path(), rm);
        if (rm) ok = false;
    }
    return ok && !ec;
}

// Removing a folder that does not exist is not an error, so a bundle never cached gives true.
bool BundleCache::ClearAllCachedVersions(std::string_view bundle) {
    if (!BundleFile::IsValidBundleName(bundle)) return false;
    const auto root = UsableRoot();
    if (!root) return false;
    std::error_code ec;
    std::filesystem::remove_all(*root / EscapeName(bundle), ec);
    return !ec;
}

// Empties the root but keeps the folder itself. With no root set there is nothing to clear and the
// result is true, unlike the per-bundle calls; the first failed removal ends the run.
bool BundleCache::ClearCache() {
    const auto root = UsableRoot();
    if (!root) return true;
    std::error_code ec;
    if (!std::filesystem::exists(*root, ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(*root, ec)) {
        std::error_code rm;
        std::filesystem::remove_all(entry.path(), rm);
        if (rm) return false;
    }
    return !ec;
}

}  // namespace engine
