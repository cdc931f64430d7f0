#pragma once
// Where setting records and language files get their texts.
//
// Bundle texts are asked by bundle name ("datas/gamedatas") and plain asset name
// ("HollowtopSettingData"). Until the game installs its bundle manager with SetBundleText, they
// are read from the bundle source folders: <assets>/bundles/<bundle>/<asset>.json (or .txt or
// .bytes), the asset name matched without regard to case, with <assets> the folder the built-in
// resources live in (engine::Resources). Built-in texts always come from engine::Resources.
//
// Bundle and asset names are checked before they reach the file system: a name with an empty,
// "." or ".." segment, a leading "/", a "\" or a NUL is refused with an error line, and an asset
// name may not hold "/" at all. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class AssetLookup {
public:
    using BundleText = std::function<std::optional<std::string>(std::string_view bundle, std::string_view asset)>;

    // The bundle of the game's setting records.
    static constexpr const char* kGameDataBundle = "datas/gamedatas";

    AssetLookup() = delete;

    // The text of an asset of a bundle; none when the bundle or the asset is missing.
    static std::optional<std::string> GetBundleText(std::string_view bundle, std::string_view asset);
    // The text of a built-in resource ("Language/Local_English"); none when missing.
    static std::optional<std::string> GetBuiltInText(std::string_view path);

    // Installs the lookup of loaded bundles; an empty function goes back to the source folders.
    static void SetBundleText(BundleText lookup);

    // The source folder of the bundles: the built-in resources' folder's sibling "bundles".
    static std::filesystem::path BundleSourceRoot();
    // Reads an asset from bundle folders below `root` as described above.
    static std::optional<std::string> ReadFromFolder(const std::filesystem::path& root, std::string_view bundle,
                                                     std::string_view asset);
};
