/*
 * Turns a resource path into a file on disk, and a file into its text. Resolve first checks the
 * path with IsSafeRelativePath, then tries it under the two folders held by the engine's settings,
 * and the first regular file found wins. LoadText reads whatever Resolve gives. Results are not
 * kept, so each call looks at the disk again.
 */
#include "engine/assets/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"

namespace engine {

const std::filesystem::path& Resources::Root() { return EngineSettings::Current().resourcesDir; }

void Resources::SetRoot(std::filesystem::path root) { EngineSettings::Edit().resourcesDir = std::move(root); }

const std::filesystem::path& Resources::GeneratedRoot() { return EngineSettings::Current().generatedResourcesDir; }

void Resources::SetGeneratedRoot(std::filesystem::path root) {
    EngineSettings::Edit().generatedResourcesDir = std::move(root);
}

bool Resources::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // A backslash separates folders on Windows, and a NUL would cut the path short in system calls
    // that take C strings.
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The "<=" gives a trailing slash its empty last segment: for "a/" the second pass starts at
    // 2, the size, and refuses it. For "a/b" the start goes 0, 2, 4 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
    if (!IsSafeRelativePath(path)) {
        Log::Write(LogLevel::Error, "Resources: refused resource path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    // The order decides between files of one base name: the exact name comes first, then .txt
    // before .json and so on.
    static const char* extensions[] = {"", ".txt", ".json", ".bytes", ".png", ".wav", ".ogg"};
    for (const std::filesystem::path* root : {&Root(), &GeneratedRoot()}) {
        if (root->empty()) continue;
        std::filesystem::path base = *root / std::filesystem::path(std::string(path));
        for (const char* ext : extensions) {
            std::filesystem::path candidate = base;
            // Appends to the file name and keeps any dot already in it: "v1.2" becomes "v1.2.txt".
            candidate += ext;
            std::error_code ec;
            // With the error code this overload does not throw; a path that cannot be examined
            // counts as no match.
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

}  // namespace engine
