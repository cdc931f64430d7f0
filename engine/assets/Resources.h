#pragma once
// Built-in resources: a read-only folder of files shipped with the program, loaded by path
// without extension ("Config/BadWords" finds Config/BadWords.txt or .json or .bytes).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The folder the resources are read from, as the program set it in the engine's settings.
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // A second folder searched after Root: resources the build generates (the bundle catalogue
    // "BundleStructure"), as the program set it; an empty path turns it off.
    static const std::filesystem::path& GeneratedRoot();
    static void SetGeneratedRoot(std::filesystem::path root);

    // The text of a resource; nullopt when there is none. Paths with "..", a leading "/", a "\"
    // or a NUL never leave the folder: they are refused.
    static std::optional<std::string> LoadText(std::string_view path);
    // The file a resource path resolves to, if any.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);

    static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace engine
